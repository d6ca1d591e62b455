// The shipped templates as a browser sees them: headless Chromium renders
// the pages of a run whose names carry markup, and the sorting script sorts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "report/html/pages.h"
#include "tests/report/report_run.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

using report_test::ReportRun;
using report_test::WorkDirectory;

// Walks PATH from left to right and returns the first regular file named chromium or
// chromium-browser, trying chromium first in each directory. An unset PATH falls back to
// /usr/bin:/bin, empty entries are skipped, and an empty path means none was found.
fs::path find_chromium() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path candidate = fs::path(dir) / name;
      if (!dir.empty() && fs::is_regular_file(candidate)) return candidate;
    }
  }
  return {};
}

// Each test gets its own temporary directory, which holds the pages, the browser profile and the
// HOME of the browser process.
class InBrowser : public testing::Test {
 protected:
  void SetUp() override {
    chromium_ = find_chromium();
    // Without a browser the test is skipped rather than failed.
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed";
  }

  // The document after loading and running its scripts, serialised (UTF-8).
  std::string dump_dom(const fs::path& page) {
    // The profile lies inside the test's directory, so the browser keeps no state between runs and
    // writes nothing into the user's home.
    const fs::path profile = dir_.path() / "profile";
    // --dump-dom makes the headless browser print the document to standard output after the page's
    // scripts ran, and that output is what is returned. The process sees only a minimal PATH and a
    // HOME inside the test directory.
    const test_support::ProcessResult result = test_support::run_process(
        chromium_.string(),
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + profile.string(), "--window-size=1200,900", "--dump-dom", "file://" + page.string()},
        {dir_.path(), {{"PATH", "/usr/bin:/bin"}, {"HOME", dir_.path().string()}}, ""});
    // EXPECT rather than ASSERT, so the output is still returned and checked; on failure the error
    // stream is shown.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  // Where every table cell of a page lies against the page: the page as it
  // is, with a script appended that measures it after the layout.
  std::string measure_layout(const fs::path& page) {
    // The copy lies beside the page, so its relative links resolve just as they do for the page
    // itself.
    const fs::path copy = page.parent_path() / ("measured_" + page.filename().string());
    // The appended script counts the cells whose right edge passes the right edge of their
    // enclosing top-level div by more than half a pixel, and tells whether the document is wider
    // than the window. It writes both into a pre element that the DOM dump carries out.
    test_support::write_file(copy, test_support::read_file(page) + R"(<script>
document.addEventListener("DOMContentLoaded", function () {
  var cells = document.querySelectorAll("td, th"), outside = 0;
  for (var i = 0; i < cells.length; i++) {
    var wrapper = cells[i].closest("body > div");
    if (cells[i].getBoundingClientRect().right > wrapper.getBoundingClientRect().right + 0.5) outside++;
  }
  var root = document.documentElement, pre = document.createElement("pre");
  pre.id = "measured";
  pre.textContent = "cells outside the page: " + outside + " of " + cells.length + "; page width " +
                    (root.scrollWidth > root.clientWidth ? "exceeds" : "within") + " the window";
  document.body.appendChild(pre);
});
</script>
)");
    const std::string dom = dump_dom(copy);
    const std::size_t start = dom.find("<pre id=\"measured\">");
    // Without the element, the whole dump is returned, so a failing expectation shows what the
    // browser produced.
    if (start == std::string::npos) return "no measurement: " + dom;
    const std::size_t text = start + std::string("<pre id=\"measured\">").size();
    return dom.substr(text, dom.find("</pre>", text) - text);
  }

  test_support::TempDir dir_;
  fs::path chromium_;
};

TEST_F(InBrowser, PagesShowNamesLiterallyAndMakeNoElementOfThem) {
  ReportRun run;
  run.state().install_path = test_support::installation_dir().string();
  {
    // The pages are written below the test directory while this block lasts.
    WorkDirectory work(dir_.path());
    write_main_page();
    write_loadcase_pages();
    write_subcase_pages();
    write_signal_pages();
  }
  const std::string loadcase = dump_dom(dir_.path() / "html" / "loadcase1.html");
  const std::string signal = dump_dom(dir_.path() / "html" / "lc1_sig2.html");
  // Text nodes serialise '<', '>' and '&' as references: the names stayed text.
  const std::string hostile_text = "Head &lt;script&gt;alert(1)&lt;/script&gt; &amp; \"x\" 90\xc2\xb0";
  EXPECT_NE(loadcase.find(hostile_text), std::string::npos) << loadcase;
  EXPECT_NE(signal.find(hostile_text), std::string::npos) << signal;
  EXPECT_NE(loadcase.find("Front &lt;i&gt;al&lt;/i&gt;"), std::string::npos);
  EXPECT_NE(loadcase.find("Belted &amp; &lt;u&gt;fast&lt;/u&gt;"), std::string::npos);
  EXPECT_NE(signal.find("Model &lt;b&gt;v1&lt;/b&gt; &amp; co"), std::string::npos);
  // No element was made from any of the names, in either page.
  for (const std::string* dom : {&loadcase, &signal}) {
    EXPECT_EQ(dom->find("<script>alert"), std::string::npos);
    EXPECT_EQ(dom->find("<i>"), std::string::npos);
    EXPECT_EQ(dom->find("<u>"), std::string::npos);
    EXPECT_EQ(dom->find("<b>"), std::string::npos);
  }
  // The degree sign of the ISO-8859-1 pages arrives as the degree sign.
  EXPECT_NE(signal.find("90\xc2\xb0"), std::string::npos);
  // The legend's colours: curve colours on the left, role colours on the right.
  for (const char* colour : {"#ff7f00", "#0500ff", "#000000", "#8c8c8c", "#ffffff"}) {
    // Each colour is looked for as the color attribute of an hr element.
    EXPECT_NE(signal.find(std::string("<hr color=\"") + colour + "\""), std::string::npos) << colour;
  }
  EXPECT_NE(signal.find(">cross-correlation reference<"), std::string::npos);
}

// A name of one 4,000-character word wraps inside its cell: the rating
// columns beside it stay on the page, on every kind of page.
TEST_F(InBrowser, LongWordsWrapInsideTheTables) {
  ReportRun run;
  run.state().install_path = test_support::installation_dir().string();
  // 4000 copies of one letter leave the layout no break point but those it makes inside the word.
  const std::string word(4000, 'W');
  run.parameters().des_mod = "M" + word;
  Loadcase& first = run.state().loadcases[0];
  first.name = "L" + word;
  first.signals[0].name = "S" + word;
  first.data_files[0].curves[0].title = "T" + word;
  // Subloadcase index 1 of loadcase index 1 shows on the page lc2_sub2, because page names count
  // from 1.
  Loadcase& iso = run.state().loadcases[1].subloadcases[1];
  iso.name = "I" + word;
  iso.signals[0].name = "J" + word;
  {
    WorkDirectory work(dir_.path());
    write_main_page();
    write_loadcase_pages();
    write_subcase_pages();
    write_signal_pages();
    write_all_pages();
  }
  const fs::path html = dir_.path() / "html";
  // One page of each kind: the main page, loadcase pages, a subloadcase page, signal pages of a
  // loadcase and of a subloadcase, and the page of all pages.
  for (const char* page : {"result_zelk.html", "loadcase1.html", "loadcase2.html", "lc2_sub2.html", "lc1_sig1.html",
                           "lc2_sub2_sig1.html", "all_pages.html"}) {
    SCOPED_TRACE(page);
    const std::string measured = measure_layout(html / page);
    // Both ends of the text must match: no cell outside its page, and no sideways overflow of the
    // window.
    EXPECT_TRUE(measured.starts_with("cells outside the page: 0 of ")) << measured;
    EXPECT_TRUE(measured.ends_with("; page width within the window")) << measured;
  }
}

TEST_F(InBrowser, SortingScriptSortsByTheClickedColumn) {
  const fs::path html = dir_.path() / "html";
  fs::create_directories(html);
  fs::copy_file(test_support::installation_dir() / "html" / "sorttable.js", html / "sorttable.js");
  // The page uses the installed script copied beside it. It has a body of four rows, a foot row
  // that must stay in place, and a mixed column in which x keeps the values from all being
  // numbers.
  test_support::write_file(html / "sort.html", R"(<!doctype html>
<html><head><meta charset="iso-8859-1"><script src="sorttable.js"></script></head>
<body>
<table class="sortable" id="t">
<thead><tr><th>name</th><th>value</th><th>mixed</th></tr></thead>
<tbody>
<tr><td>beta</td><td> 10</td><td>1</td></tr>
<tr><td>alpha</td><td>9.5</td><td>x</td></tr>
<tr><td>delta</td><td>-1.5e1</td><td>2</td></tr>
<tr><td>gamma</td><td>100</td><td>10</td></tr>
</tbody>
<tfoot><tr><td>total</td><td>0</td><td></td></tr></tfoot>
</table>
<pre id="result"></pre>
<script>
document.addEventListener("DOMContentLoaded", function () {
  var heads = document.querySelectorAll("#t thead th");
  var out = [];
  function order() {
    var rows = document.querySelectorAll("#t tbody tr"), names = [];
    for (var i = 0; i < rows.length; i++) names.push(rows[i].cells[0].textContent);
    return names.join(",");
  }
  heads[1].click(); out.push("value up:" + order());
  heads[1].click(); out.push("value down:" + order());
  heads[0].click(); out.push("name up:" + order());
  heads[2].click(); out.push("mixed up:" + order());
  out.push("foot:" + document.querySelector("#t tfoot td").textContent);
  document.getElementById("result").textContent = out.join(";");
});
</script>
</body></html>
)");
  const std::string dom = dump_dom(html / "sort.html");
  const std::size_t start = dom.find("<pre id=\"result\">");
  ASSERT_NE(start, std::string::npos) << dom;
  const std::size_t end = dom.find("</pre>", start);
  // 17 is the length of the opening pre tag. The value column sorts as numbers, leading blank and
  // exponent included: -15, 9.5, 10, 100, and a second click reverses that order. The mixed column
  // 1, x, 2, 10 sorts as text: 1, 10, 2, x.
  EXPECT_EQ(dom.substr(start + 17, end - start - 17),
            "value up:delta,alpha,beta,gamma;value down:gamma,beta,alpha,delta;name up:alpha,beta,delta,gamma;"
            "mixed up:beta,gamma,delta,alpha;foot:total");
}

}  // namespace
