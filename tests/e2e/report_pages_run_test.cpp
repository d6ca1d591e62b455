// The HTML report of whole runs: exactly the pages of the run's loadcases,
// subloadcases and signals, each link of the pages reachable from the main
// page naming a file the run wrote, and the print page holding every page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/html_links.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::copy_tree;
using test_support::links_of;
using test_support::list_files;
using test_support::read_file;
using test_support::run_zelk;
using test_support::TempDir;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
const fs::path kReportRuns = test_support::test_data_dir() / "report_runs";

// One report run: the control file, the name given with -h, and the pages the run must write.
struct PagesCase {
  const char* control;
  const char* main_page;                   // option -h, or null for the default
  std::vector<std::string> pages;          // besides the main page, all_pages.html and sorttable.js
  // Every other signal page of the run is expected to show a "_res.png" image (checked at the end
  // of the loop).
  std::vector<std::string> iso9790_pages;  // signal pages from the ISO9790 template
};

const PagesCase kCases[] = {
    {"subloadcases.ctl",
     nullptr,
     {"loadcase1.html", "loadcase2.html", "lc1_sub1.html", "lc1_sub2.html", "lc1_sub1_sig1.html", "lc1_sub1_sig2.html",
      "lc1_sub2_sig1.html", "lc2_sig1.html"},
     {}},
    {"total.ctl",
     "Report-v2.html",
     {"loadcase1.html", "loadcase2.html", "lc1_sig1.html", "lc1_sig2.html", "lc2_sig1.html", "lc2_sig2.html"},
     {"lc2_sig1.html", "lc2_sig2.html"}},
    {"mixed_methods.ctl",
     "side.html",
     {"loadcase1.html", "lc1_sub1.html", "lc1_sub2.html", "lc1_sub1_sig1.html", "lc1_sub1_sig2.html",
      "lc1_sub2_sig1.html", "lc1_sub2_sig2.html"},
     {"lc1_sub2_sig1.html", "lc1_sub2_sig2.html"}},
};

TEST(ReportPagesRun, WritesEveryPageAndEveryLinkNamesAWrittenFile) {
  for (const PagesCase& c : kCases) {
    SCOPED_TRACE(c.control);
    // Each case runs in a fresh working directory that holds both input trees, the shared inputs
    // copied first.
    TempDir work;
    copy_tree(kInputs, work.path());
    copy_tree(kReportRuns, work.path());
    std::vector<std::string> args{c.control};
    // Without -h the main page is result_zelk.html; with a name, that name is passed with -h and
    // expected in its place.
    const std::string main_page = c.main_page != nullptr ? c.main_page : "result_zelk.html";
    if (c.main_page != nullptr) args.insert(args.end(), {"-h", c.main_page});
    const auto result = run_zelk(work.path(), args);
    ASSERT_EQ(result.exit_code, 0) << result.err;

    std::vector<std::string> expected = c.pages;
    // The main page, the print page and the script are expected beside the listed pages; the list
    // is sorted because list_files is compared with it as a sorted list.
    expected.insert(expected.end(), {main_page, "all_pages.html", "sorttable.js"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_files(work / "html"), expected);

    const fs::path html = work / "html";
    // Depth-first walk over the links, starting at the main page; `reached` holds each page once,
    // so a page linked from several pages, or a link back to the main page, is read only once.
    std::set<std::string> reached{main_page};
    std::vector<std::string> pending{main_page};
    while (!pending.empty()) {
      const std::string page = pending.back();
      pending.pop_back();
      for (const std::string& link : links_of(read_file(html / page))) {
        if (link.starts_with("../images/")) continue;  // drawn after the pages
        // Every link other than an image, whether an .html page or a file such as sorttable.js,
        // must name a regular file in the html directory.
        EXPECT_TRUE(fs::is_regular_file(html / link)) << link << " on " << page;
        // Only .html links are followed; insert().second is false for a page already reached, so
        // it is not queued again.
        if (link.ends_with(".html") && reached.insert(link).second) pending.push_back(link);
      }
    }
    std::set<std::string> pages(expected.begin(), expected.end());
    pages.erase("sorttable.js");
    // An .html link to a file the run did not write is also put in `reached`, so it fails this
    // comparison as well as the check above.
    EXPECT_EQ(reached, pages);

    const std::string print_page = read_file(html / "all_pages.html");
    for (const std::string& page : c.pages) {
      // Each page's heading line is in the print page.
      const std::string text = read_file(html / page);
      const std::size_t title = text.find("font-size: 18pt");
      ASSERT_NE(title, std::string::npos) << page;
      // The heading is the text from "font-size: 18pt" to the end of its line; with no newline
      // after it, find gives npos and substr takes the rest of the text.
      const std::string line = text.substr(title, text.find('\n', title) - title);
      EXPECT_NE(print_page.find(line), std::string::npos) << page;
    }
    for (const std::string& page : c.pages) {
      // Only signal pages are checked: names starting with "lc" that hold "_sig", such as
      // lc1_sub2_sig1.html; loadcase and subloadcase pages are skipped.
      if (!page.starts_with("lc") || page.find("_sig") == std::string::npos) continue;
      const bool iso = std::find(c.iso9790_pages.begin(), c.iso9790_pages.end(), page) != c.iso9790_pages.end();
      // A page is in iso9790_pages exactly when it holds no "_res.png". For total.ctl,
      // lc1_sig1.html must hold one and lc2_sig1.html must not.
      EXPECT_EQ(read_file(html / page).find("_res.png") == std::string::npos, iso) << page;
    }
  }
}

}  // namespace
