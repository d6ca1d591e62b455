// The pages of a whole run, written with the shipped templates into a
// working directory: which files, how they link, the print page, and how
// missing templates and unwritable pages end the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report/html/pages.h"
#include "report/html/print_page.h"
#include "tests/report/report_run.h"
#include "tests/support/files.h"
#include "tests/support/html_links.h"

namespace fs = std::filesystem;
using test_support::links_of;

namespace {

using report_test::ReportRun;
using report_test::WorkDirectory;
using test_support::list_files;
using test_support::read_file;

// The expected pages in print-page order: the main page, then each loadcase followed either by its
// signal pages or by its subcases, each subcase followed by its own signal pages.
const std::vector<std::string> kPagesInReadingOrder = {
    "result_zelk.html",   "loadcase1.html",     "lc1_sig1.html",      "lc1_sig2.html",      "lc1_sig3.html",
    "loadcase2.html",     "lc2_sub1.html",      "lc2_sub1_sig1.html", "lc2_sub1_sig2.html", "lc2_sub2.html",
    "lc2_sub2_sig1.html", "lc2_sub2_sig2.html", "lc2_sub2_sig3.html", "lc2_sub2_sig4.html",
};

// write_all_pages comes last because it reads the pages written before it; a test below expects it
// to end the run on a missing page.
void write_every_page() {
  write_main_page();
  write_loadcase_pages();
  write_subcase_pages();
  write_signal_pages();
  write_all_pages();
}

class ReportPages : public testing::Test {
 protected:
  // Members are built in declaration order: the temporary directory, then the switch into it, then
  // the run, so the run's files land in dir_. install_path points at the shipped templates.
  ReportPages() : work_(dir_.path()) { run_.state().install_path = test_support::installation_dir().string(); }

  test_support::TempDir dir_;
  WorkDirectory work_;
  ReportRun run_;
};

TEST_F(ReportPages, WritesEveryPageOfTheRunAndTheDate) {
  // Cleared first, so the check shows that writing the pages fills date_text.
  run_.state().date_text.clear();
  write_every_page();
  std::set<std::string> expected(kPagesInReadingOrder.begin(), kPagesInReadingOrder.end());
  expected.insert("all_pages.html");
  const std::vector<std::string> written = list_files("html");
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
  const std::string& date = run_.state().date_text;
  // Eleven characters: a three-letter month, a space at index 3, a day whose last digit is at
  // index 5, a space at index 6, and a year ending at index 10.
  ASSERT_EQ(date.size(), 11u) << date;
  EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(date.substr(0, 3)), std::string::npos) << date;
  EXPECT_EQ(date.substr(3, 1) + date.substr(6, 1), "  ") << date;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[5])) && std::isdigit(static_cast<unsigned char>(date[10])))
      << date;
  // The date reaches at least the signal page lc1_sig1.html.
  EXPECT_NE(read_file("html/lc1_sig1.html").find(run_.state().date_text), std::string::npos);
}

TEST_F(ReportPages, EveryLinkFromTheMainPageNamesAWrittenFile) {
  write_every_page();
  // An empty sorttable.js is written because the pages link to it and the page writers do not
  // produce it.
  test_support::write_file("html/sorttable.js", "");  // copied by the report driver
  std::set<std::string> reached{"result_zelk.html"};
  std::vector<std::string> pending{"result_zelk.html"};
  // A depth-first walk over the links. Every link must name a regular file under html, and each
  // .html page is queued only the first time the set insert reports it as new.
  while (!pending.empty()) {
    const std::string page = pending.back();
    pending.pop_back();
    for (const std::string& link : links_of(read_file("html/" + page))) {
      if (link.starts_with("../images/")) continue;  // drawn after the pages
      EXPECT_TRUE(fs::is_regular_file("html/" + link)) << link << " on " << page;
      if (link.ends_with(".html") && reached.insert(link).second) pending.push_back(link);
    }
  }
  std::set<std::string> pages(kPagesInReadingOrder.begin(), kPagesInReadingOrder.end());
  pages.insert("all_pages.html");
  // The walk must reach exactly the pages written, all_pages.html included.
  EXPECT_EQ(reached, pages) << "every page is reachable from the main page";
}

TEST_F(ReportPages, SignalPagesNameTheirImages) {
  write_every_page();
  // lc2_sub1_sig2 links all four images: exp and res, each big and small.
  const std::vector<std::string> default_links = links_of(read_file("html/lc2_sub1_sig2.html"));
  const std::set<std::string> default_set(default_links.begin(), default_links.end());
  for (const char* image : {"../images/big_lc2_sub1_sig2_exp.png", "../images/lc2_sub1_sig2_exp.png",
                            "../images/big_lc2_sub1_sig2_res.png", "../images/lc2_sub1_sig2_res.png"}) {
    EXPECT_TRUE(default_set.count(image)) << image;
  }
  const std::vector<std::string> iso_links = links_of(read_file("html/lc2_sub2_sig1.html"));
  std::vector<std::string> images;
  for (const std::string& link : iso_links) {
    if (link.starts_with("../images/")) images.push_back(link);
  }
  // The page of lc2_sub2_sig1 links only the exp pair, big first, and nothing for res.
  EXPECT_EQ(images,
            (std::vector<std::string>{"../images/big_lc2_sub2_sig1_exp.png", "../images/lc2_sub2_sig1_exp.png"}));
}

// The print page as its rules make it from the written pages: bodies in
// reading order, navigation lines left out, a page break before the first
// text alignment of every page but the last.
std::string expected_print_page() {
  // The fixed head of the print page, declared as ISO-8859-1.
  std::string joined =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html lang=\"de-de\">\n<head>\n"
      "<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">\n<title>AlleSeiten</title>\n"
      "</head>\n<body>\n";
  for (std::size_t p = 0; p < kPagesInReadingOrder.size(); ++p) {
    const std::string page = read_file("html/" + kPagesInReadingOrder[p]);
    // Adding 7 skips "<body>\n" itself; the body ends before "</body>\n".
    const std::size_t start = page.find("<body>\n") + 7;
    const std::size_t end = page.find("</body>\n");
    std::string body = page.substr(start, end - start);
    // Every page but the last gets page-break-after:always; inserted right before its first
    // text-align:, which must lie on the body's first line.
    if (p + 1 < kPagesInReadingOrder.size()) {
      const std::size_t align = body.find("text-align:");
      EXPECT_LT(align, body.find('\n')) << "the wrapper comes first on " << kPagesInReadingOrder[p];
      body.insert(align, "page-break-after:always; ");
    }
    std::size_t line_start = 0;
    bool first_line = true;
    while (line_start < body.size()) {
      // line_end lies just past the newline, so each line keeps its line end.
      const std::size_t line_end = body.find('\n', line_start) + 1;
      const std::string line = body.substr(line_start, line_end - line_start);
      bool navigation = line.find("all_pages.html") != std::string::npos;
      for (const char* text : {">Up to ", ">Previous ", ">Next "})
        navigation = navigation || line.find(text) != std::string::npos;
      // The first line is the wrapper that carries the break and is always kept. Any later line
      // holding all_pages.html, >Up to, >Previous or >Next is dropped.
      if (first_line || !navigation) joined += line;
      first_line = false;
      line_start = line_end;
    }
  }
  // No line end follows the closing tag.
  return joined + "</body>\n</html>";
}

TEST_F(ReportPages, PrintPageJoinsTheBodiesInReadingOrder) {
  write_every_page();
  const std::string print_page = read_file("html/all_pages.html");
  EXPECT_EQ(print_page, expected_print_page());
  std::size_t breaks = 0;
  for (std::size_t at = print_page.find("page-break-after"); at != std::string::npos;
       at = print_page.find("page-break-after", at + 1)) {
    ++breaks;
  }
  // Fourteen pages give thirteen breaks, one on each page but the last.
  EXPECT_EQ(breaks, kPagesInReadingOrder.size() - 1);
  EXPECT_EQ(print_page.find(">Up to Summary<"), std::string::npos);
  EXPECT_EQ(print_page.find(">Next Signal<"), std::string::npos);
  EXPECT_EQ(print_page.find("all_pages.html"), std::string::npos);
}

TEST_F(ReportPages, PrintPageOfARunEndingWithoutSignalPagesBreaksEveryPage) {
  // Clearing the four signals of loadcase 2's second subcase leaves ten pages, with lc2_sub2.html
  // now last.
  run_.state().loadcases[1].subloadcases[1].signals.clear();
  write_every_page();
  const std::string print_page = read_file("html/all_pages.html");
  std::size_t breaks = 0;
  for (std::size_t at = print_page.find("page-break-after"); at != std::string::npos;
       at = print_page.find("page-break-after", at + 1)) {
    ++breaks;
  }
  // Ten breaks for ten pages: the new last page gets a break too.
  EXPECT_EQ(breaks, kPagesInReadingOrder.size() - 4);  // main, loadcases, subcases and 5 signal pages
}

TEST_F(ReportPages, SubcasePagesComeEvenWhenTheLoadcaseTemplateListsNone) {
  // A loadcase template without the signal table lists no subloadcases; the
  // subcase pages are still written, so the print page finds them.
  const fs::path install = dir_.path() / "inst";
  // A private installation whose loadcase template holds no keyword but NAM_LC.
  fs::create_directories(install);
  test_support::copy_tree(test_support::installation_dir() / "html", install / "html");
  test_support::write_file(install / "html" / "loadcaseTPL.html",
                           "<body>\n<div style=\"text-align: left;\">NAM_LC</div>\n</body>\n");
  run_.state().install_path = install.string();
  write_main_page();
  write_loadcase_pages();
  write_subcase_pages();
  write_signal_pages();
  write_all_pages();
  // The subcase page is written, and the print page holds the text "Experiment 2 of load case 2".
  EXPECT_TRUE(fs::is_regular_file("html/lc2_sub2.html"));
  EXPECT_NE(read_file("html/all_pages.html").find("Experiment 2 of load case 2"), std::string::npos);
}

// The run ends with exit code 1 and exactly this on standard error.
void expect_run_ends(const std::function<void()>& step, const std::string& message) {
  // testing::Eq compares the whole of standard error with message, so every character must match,
  // including a trailing newline or its absence.
  EXPECT_EXIT(step(), testing::ExitedWithCode(1), testing::Eq(message));
}

TEST_F(ReportPages, MissingTemplatesEndTheRunNamingThem) {
  const fs::path install = dir_.path() / "empty";
  fs::create_directories(install / "html");
  run_.state().install_path = install.string();
  const std::string html = install.string() + "/html/";
  // Each writer names the first template it cannot open. Only the main page's message has a
  // different wording and a line end.
  expect_run_ends(write_main_page, "Template file can't be opened: " + html + "mainTPL.html\n");
  expect_run_ends([] { write_loadcase_pages(); }, "Template file " + html + "loadcaseTPL.html can't be opened");
  expect_run_ends(write_subcase_pages, "Template file " + html + "subcaseTPL.html can't be opened");
  expect_run_ends(write_signal_pages, "Template file " + html + "signalTPL.html can't be opened");
  // With signalTPL.html present, the signal pages still need biofidelityTPL.html and end the run
  // on it.
  test_support::copy_tree(test_support::installation_dir() / "html" / "signalTPL.html",
                          install / "html" / "signalTPL.html");
  expect_run_ends(write_signal_pages, "Template file " + html + "biofidelityTPL.html can't be opened");
}

TEST_F(ReportPages, PagesThatCannotBeWrittenEndTheRunWithTheCreateMessage) {
  // A directory at the page's name makes creating the file fail with File exists.
  fs::create_directories("html/result_zelk.html");
  expect_run_ends(write_main_page, "Error: Can't create file html/result_zelk.html (File exists)\n");
  fs::remove("html/result_zelk.html");
  // A link at a page's name is not written through.
  test_support::write_file("notes.txt", "notes");
  // A symbolic link at a page's name is refused with File exists instead of being followed; the
  // link target notes.txt is checked as unchanged at the end.
  fs::create_symlink("../notes.txt", "html/loadcase2.html");
  expect_run_ends([] { write_loadcase_pages(); }, "Error: File html/loadcase2.html can't be created (File exists)");
  fs::create_symlink("../notes.txt", "html/lc2_sub2.html");
  expect_run_ends(write_subcase_pages, "Error: File html/lc2_sub2.html can't be created (File exists)");
  fs::create_symlink("../notes.txt", "html/lc2_sub2_sig3.html");
  expect_run_ends(write_signal_pages, "Error: File html/lc2_sub2_sig3.html can't be created (File exists)");
  fs::create_directories("html/all_pages.html");
  // For the print page, two messages follow each other with no line end between or after them.
  expect_run_ends(
      write_all_pages,
      "Error: File html/all_pages.html can't be openedError: File all_pages.html can't be created (File exists)");
  // Like every report file, not through a link.
  fs::remove("html/all_pages.html");
  fs::create_symlink("../notes.txt", "html/all_pages.html");
  expect_run_ends(
      write_all_pages,
      "Error: File html/all_pages.html can't be openedError: File all_pages.html can't be created (File exists)");
  // No write went through any of the links.
  EXPECT_EQ(read_file("notes.txt"), "notes");
}

// The print page was opened first: it goes with the run.
TEST_F(ReportPages, PrintPageEndsTheRunWhenAPageCannotBeRead) {
  // With nothing written, reading the first page, result_zelk.html, ends the run, and no print
  // page is left behind.
  expect_run_ends(write_all_pages, "Error: File html/result_zelk.html can't be opened");
  EXPECT_FALSE(fs::exists("html/all_pages.html"));
  write_main_page();
  write_loadcase_pages();
  // After the main and loadcase pages are written, the first page still missing in reading order
  // is lc1_sig1.html.
  expect_run_ends(write_all_pages, "Error: File html/lc1_sig1.html can't be opened");
  EXPECT_FALSE(fs::exists("html/all_pages.html"));
}

}  // namespace

namespace {

// The rules that the fill and the print page impose on the shipped templates.
std::vector<std::string> lines_of(const std::string& text) {
  // Splits on '\n' and drops the line ends. Text ending in a newline gives no empty last entry,
  // and a last line without one is kept.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string trimmed_line(const std::string& line) {
  // Cuts spaces, tabs and carriage returns from both ends, and a line of only these gives an empty
  // string. For example, "  <td>x</td>\r" gives "<td>x</td>".
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

TEST(ShippedTemplates, KeepTheRulesOfTheFillAndThePrintPage) {
  // Keywords ending in '_' are prefixes of a family of keywords, such as TABELLE_SIGNAL; the
  // others must appear as whole words.
  const std::vector<std::string> keywords = {"DES_MOD", "DES_GLO",    "DATUM",    "TABELLE_", "NAM_LC",   "DES_LC",
                                             "EXP_SIG", "EXPERIMENT", "LOADCASE", "LINK_",    "LOAD_EXP", "FUNCTION_A",
                                             "IMAGE1",  "IMAGE2",     "INTERVAL", "LEGEND",   "METHOD",   "NAM_SIG",
                                             "SIGNAL",  "VALUE_",     "FONT_"};
  for (const char* name :
       {"mainTPL.html", "loadcaseTPL.html", "subcaseTPL.html", "signalTPL.html", "biofidelityTPL.html"}) {
    SCOPED_TRACE(name);
    const std::string text = read_file(test_support::installation_dir() / "html" / name);
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_NE(text.find("charset=iso-8859-1"), std::string::npos);
    // The fill and the print page need <body> alone on a line and exactly one </body> line. The
    // line after <body> must be the wrapper div whose style starts with text-align:, where the
    // page break goes.
    const auto body = std::find(lines.begin(), lines.end(), "<body>");
    ASSERT_NE(body, lines.end()) << "<body> alone on its line";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "</body>"), 1);
    ASSERT_NE(body + 1, lines.end());
    EXPECT_TRUE(body[1].starts_with("<div style=\"text-align:")) << "the wrapper's alignment comes first: " << body[1];
    // in_table follows <table and </table> at the start of trimmed lines; nested tables are not
    // counted.
    bool in_table = false;
    for (const std::string& line : lines) {
      const std::string kept = trimmed_line(line);
      if (kept.starts_with("<table")) in_table = true;
      if (kept.starts_with("</table>")) in_table = false;
      if (kept.find("TABELLE_") != std::string::npos || kept.find("LEGEND") != std::string::npos) {
        // A table keyword must stand alone on its trimmed line, and only inside a table: TABELLE_
        // ones at the line's start, LEGEND as the whole line.
        EXPECT_TRUE(kept.starts_with("TABELLE_") || kept == "LEGEND") << "alone on the line: " << line;
        EXPECT_TRUE(in_table) << line;
      }
      if (kept.find("LINK_") != std::string::npos || kept.find("all_pages.html") != std::string::npos) {
        const bool cell = (kept.starts_with("<td") && kept.ends_with("</td>")) ||
                          (kept.starts_with("<th") && kept.ends_with("</th>"));
        // Each link keyword and the print-page link must fill exactly one <td> or <th> cell on its
        // line.
        EXPECT_TRUE(cell) << "one complete cell: " << line;
        const bool signal_template =
            std::string(name) == "signalTPL.html" || std::string(name) == "biofidelityTPL.html";
        if (signal_template && kept.find("LINK_UP") != std::string::npos) {
          // In the signal templates, the LINK_UP cell must be a header cell.
          EXPECT_TRUE(kept.starts_with("<th")) << line;
        }
      }
      // Upper-case words are keywords only: no other word begins with one.
      for (std::size_t at = 0; at < kept.size();) {
        // A word starts at an upper-case letter not preceded by a letter or digit, and runs over
        // letters, digits and underscores.
        const bool word_start = std::isupper(static_cast<unsigned char>(kept[at])) &&
                                (at == 0 || !std::isalnum(static_cast<unsigned char>(kept[at - 1])));
        if (!word_start) {
          ++at;
          continue;
        }
        std::size_t end = at;
        while (end < kept.size() && (std::isalnum(static_cast<unsigned char>(kept[end])) || kept[end] == '_')) ++end;
        const std::string word = kept.substr(at, end - at);
        for (const std::string& keyword : keywords) {
          // A word that lengthens a whole-word keyword is refused; for example, SIGNALS would fail
          // against SIGNAL. Only IMAGE1_BIG, IMAGE2_BIG and INTERVALL are allowed.
          if (word.starts_with(keyword) && word != keyword && !keyword.ends_with("_")) {
            const bool longer_keyword = word == "IMAGE1_BIG" || word == "IMAGE2_BIG" || word == "INTERVALL";
            EXPECT_TRUE(longer_keyword) << "a word beginning with a keyword: " << word;
          }
        }
        at = end;
      }
    }
    const bool iso = std::string(name) == "biofidelityTPL.html";
    // The ISO9790 template shows no second image but uses IMAGE1_BIG.
    if (iso) {
      EXPECT_EQ(text.find("IMAGE2"), std::string::npos);
      EXPECT_NE(text.find("IMAGE1_BIG"), std::string::npos);
    }
  }
  const std::string loadcase = read_file(test_support::installation_dir() / "html" / "loadcaseTPL.html");
  const std::string subcase = read_file(test_support::installation_dir() / "html" / "subcaseTPL.html");
  // In both templates, the signal table must come before the loadcase rating table.
  for (const std::string* text : {&loadcase, &subcase}) {
    EXPECT_NE(text->find("TABELLE_SIGNAL"), std::string::npos);
    EXPECT_LT(text->find("TABELLE_SIGNAL"), text->find("TABELLE_LC_RATING"));
  }
}

// Each page says what its ratings run over for both methods (the default
// method 0 to 1, ISO9790 0 to 10), the signal page calls D_min - D_max the
// limits of the phase rating, and long words wrap instead of widening a table.
TEST(ShippedTemplates, SayWhatTheRatingsRunOverPerMethod) {
  const std::string default_range = "default method (Zelk) run from 0 (no agreement) to 1 (full agreement)";
  // Each template with the sentences it must contain.
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"mainTPL.html", {default_range, "ratings of ISO 9790 load cases from 0 to 10"}},
      {"loadcaseTPL.html", {default_range, "ratings of the ISO 9790 method from 0 to 10"}},
      {"subcaseTPL.html", {default_range, "ratings of the ISO 9790 method from 0 to 10"}},
      {"signalTPL.html",
       {default_range, "Ratings of the ISO 9790 method run from 0 to 10",
        "Time shift (phase rating limits D_min - D_max for |time shift|: VALUE_DELTA_MINMAX)",
        "The phase rating P is 1 while |time shift| is at most D_min, falls to 0 at D_max"}},
      {"biofidelityTPL.html",
       {"Ratings of the ISO 9790 method run from 0 to 10", "Ratings of the default method (Zelk) run from 0 to 1"}},
  };
  for (const auto& page : cases) {
    SCOPED_TRACE(page.name);
    const std::string text = read_file(test_support::installation_dir() / "html" / page.name);
    for (const std::string& wanted : page.texts) EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    // The phrases "allowed range" and "Ratings run from" must not appear on any page.
    EXPECT_EQ(text.find("allowed range"), std::string::npos);
    EXPECT_EQ(text.find("Ratings run from"), std::string::npos);
    const std::vector<std::string> lines = lines_of(text);
    // The first wrapper line must let long words break with overflow-wrap: anywhere.
    const auto wrapper = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("<div style=\"text-align:");
    });
    ASSERT_NE(wrapper, lines.end());
    EXPECT_NE(wrapper->find("overflow-wrap: anywhere;"), std::string::npos) << *wrapper;
  }
}

}  // namespace
