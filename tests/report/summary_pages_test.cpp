/*
 * Checks the HTML pages of the summary report. The main page and the loadcase and subloadcase
 * pages are filled from a ReportRun's state with fill_template, using the keyword sets from
 * main_page_keywords and record_page_keywords. Each result is compared byte for byte against rows
 * and rating cells rebuilt here from the same cell openings. Texts from the state show up
 * HTML-escaped, numbers go through format_value8, and the date comes from report_date_text.
 * fill_record splits a filled record page into parts, so each test can check the head, links, rows
 * and tail on their own.
 */
#include "report/html/summary_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "report/short_number.h"
#include "tests/report/report_run.h"

namespace {

using report_test::ReportRun;

// The cell openings and rows of the summary tables, as the pages write them.
const std::string kNumberCell =
    "            <td style=\"width: 10%; text-align: center; font-weight: normal; border-width:1px; "
    "border-color:#000000; border-style:solid;\">";
const std::string kLinkCell =
    "            <td style=\"width: 60%; text-align: left; font-weight: normal; border-width:1px; "
    "border-color:#000000; border-style:solid;\">";
const std::string kValueCell =
    "            <td style=\"width: 15%; text-align: center; font-weight: normal; border-width:1px; "
    "border-color:#000000; border-style:solid;\">";
const std::string kRatingCell =
    "            <th style=\"width: 15%; text-align: center; font-weight: bold; border-width:2px 0px 2px; "
    "border-color:#000000; border-style:solid;\">";
const std::string kWeightSumCell =
    "            <th style=\"width: 15%; text-align: center; font-weight: normal; border-width:2px; "
    "border-color:#000000; border-style:solid;\">";

// One table row as the pages write it: the number, the link, then the rating and the weight, each
// through format_value8, so the expected text follows whatever formatting that function applies.
std::string row(int number, const std::string& link, double rating, double weight) {
  return "          <tr>\n" + kNumberCell + std::to_string(number) + "</td>\n" + kLinkCell + link + "</td>\n" +
         kValueCell + format_value8(rating) + "</td>\n" + kValueCell + format_value8(weight) + "</td>\n" +
         "          </tr>\n";
}

// The two header cells that close a table: the rating, and the sum of the weights of the rows
// above it. A sum of 0.0 is what the pages show when the cells stand before any rows.
std::string rating_cells(double rating, double weight_sum) {
  return kRatingCell + format_value8(rating) + "</th>\n" + kWeightSumCell + format_value8(weight_sum) + "</th>\n";
}

// std::tm counts years from 1900 and months from 0, so 110 and 2 give March 2010. A one-digit day
// is padded with a space to two characters, and the hour of 23 leaves the date unchanged.
TEST(ReportDate, IsMonthDayInTwoCharactersAndYear) {
  std::tm time{};
  time.tm_year = 110;
  time.tm_mon = 2;
  time.tm_mday = 3;
  time.tm_hour = 23;
  EXPECT_EQ(report_date_text(time), "Mar  3 2010");
  time.tm_mon = 11;
  time.tm_mday = 24;
  time.tm_year = 126;
  EXPECT_EQ(report_date_text(time), "Dec 24 2026");
}

TEST(MainPage, FillsEveryKeywordAndCopiesTheRest) {
  ReportRun run;
  const std::string page =
      fill_template("<p>{DES_MOD}|{DES_GLO}|{DATUM}</p>\n<table>\n TABELLE_LC\n  x TABELLE_RATING y\n</table>\n",
                    main_page_keywords(run.state()));
  // The whole TABELLE_LC line, its leading space included, becomes the rows, and the text around
  // TABELLE_RATING is dropped. The weight sum 3.0 is 2.0 + 1.0 from the two rows, while the rating
  // 0.8125 comes from the run's state.
  EXPECT_EQ(page,
            "<p>{Model &lt;b&gt;v1&lt;/b&gt; &amp; co}|{Frontal &quot;sled&quot; tests}|{Mar  3 2010}</p>\n<table>\n" +
                row(1, "<a href=\"loadcase1.html\">Front &lt;i&gt;al&lt;/i&gt;</a>", 0.75, 2.0) +
                row(2, "<a href=\"loadcase2.html\">Side</a>", 0.875, 1.0) + rating_cells(0.8125, 3.0) + "</table>\n");
}

TEST(MainPage, RatingBeforeTheLoadcaseTableShowsNoWeightsAndAbsentTextsAreEmpty) {
  ReportRun run;
  // With no model description, DES_MOD fills as empty and gives "[]". With no loadcases,
  // TABELLE_LC writes nothing, not even a line end, and the rating placed before it has summed no
  // weight yet, hence 0.0.
  run.parameters().des_mod.reset();
  run.state().loadcases.clear();
  EXPECT_EQ(
      fill_template("[DES_MOD]\nTABELLE_RATING\nTABELLE_LC\nDES_MOD TABELLE_LC\n", main_page_keywords(run.state())),
      "[]\n" + rating_cells(0.8125, 0.0));
}

// Every keyword of the loadcase and subloadcase pages between braces.
constexpr const char* kRecordTemplate =
    "{DES_MOD}{NAM_LC}{DES_LC}{DATUM}\n"
    "{EXP_SIG}{EXPERIMENT}{LOADCASE}{EXPERIMENTS}\n"
    "<td>{LINK_PREV_LC}</td>\n"
    "<td>{LINK_NEXT_LC}</td>\n"
    "<td>{LINK_UP}</td>\n"
    "<td>{LINK_MAIN}</td>\n"
    "TABELLE_LC_RATING\n"
    "<tbody>TABELLE_SIGNAL</tbody>\n"
    "TABELLE_LC_RATING\n";

// The parts of a filled record page, in page order.
struct RecordPage {
  std::string head;   // the first two lines
  std::string links;  // the four link lines
  std::string rows;
  std::string tail;  // the rating cells after the table
};

// Fills kRecordTemplate for one record and cuts it at line ends and at rating cells: two head
// lines, then four link lines, then the first TABELLE_LC_RATING. That cell stands before the
// signal table, so it must show a weight sum of 0.0. Then come the rows up to the next rating
// cell, and the rest is the tail. The cut relies on rows using only td cells, so the first
// kRatingCell after them starts the tail.
RecordPage fill_record(const GlobalState& state, const Loadcase& record, RecordPlace place) {
  const std::string page = fill_template(kRecordTemplate, record_page_keywords(state, record, place));
  RecordPage parts;
  std::size_t at = 0;
  const auto take_lines = [&](int count) {
    const std::size_t from = at;
    // Each pass moves past the next line end, so at ends on the start of the line after the last
    // one taken.
    for (int i = 0; i < count; ++i) at = page.find('\n', at) + 1;
    return page.substr(from, at - from);
  };
  parts.head = take_lines(2);
  parts.links = take_lines(4);
  const std::string zero_rating = rating_cells(record.rating, 0.0);
  EXPECT_EQ(page.substr(at, zero_rating.size()), zero_rating) << "a rating before the table sums nothing";
  at += zero_rating.size();
  const std::size_t rating = page.find(kRatingCell, at);
  parts.rows = page.substr(at, rating - at);
  parts.tail = page.substr(rating);
  return parts;
}

TEST(LoadcasePage, OfTheFirstLoadcaseListsItsSignals) {
  ReportRun run;
  const Loadcase& first = run.state().loadcases[0];
  // The place {1, 0} makes this a loadcase page. EXPERIMENT then shows the loadcase number, and
  // EXPERIMENTS is that value with the template's S glued on.
  const RecordPage page = fill_record(run.state(), first, {1, 0});
  EXPECT_EQ(page.head,
            "{Model &lt;b&gt;v1&lt;/b&gt; &amp; co}{Front &lt;i&gt;al&lt;/i&gt;}{Belted &amp; &lt;u&gt;fast&lt;/u&gt;}"
            "{Mar  3 2010}\n{Signals}{1}{1}{1S}\n");
  // The first loadcase has no previous loadcase and no parent, so those links are empty braces.
  EXPECT_EQ(page.links,
            "<td>{}</td>\n<td>{<a href=\"loadcase2.html\">Next Loadcase</a>}</td>\n<td>{}</td>\n"
            "<td>{<a href=\"result_zelk.html\">Up to Summary</a>}</td>\n");
  EXPECT_EQ(page.rows, row(1, "<a href=\"lc1_sig1.html\">Front &lt;i&gt;al&lt;/i&gt; signal 1</a>", 0.5, 0.25) +
                           row(2,
                               "<a href=\"lc1_sig2.html\">Head &lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                               "&quot;x&quot; 90\xb0</a>",
                               0.625, 0.5) +
                           row(3, "<a href=\"lc1_sig3.html\">Front &lt;i&gt;al&lt;/i&gt; signal 3</a>", 0.75, 0.75));
  // The weight sum 1.5 is 0.25 + 0.5 + 0.75 from the three rows.
  EXPECT_EQ(page.tail, rating_cells(0.75, 1.5));
}

TEST(LoadcasePage, OfTheLastLoadcaseWithoutSignalsListsItsSubloadcases) {
  ReportRun run;
  // A loadcase without signals fills EXP_SIG with Experiment and lists its subloadcases as rows.
  // Its absent description fills as empty braces.
  const RecordPage page = fill_record(run.state(), run.state().loadcases[1], {2, 0});
  EXPECT_EQ(page.head, "{Model &lt;b&gt;v1&lt;/b&gt; &amp; co}{Side}{}{Mar  3 2010}\n{Experiment}{2}{2}{2S}\n");
  EXPECT_EQ(page.links,
            "<td>{<a href=\"loadcase1.html\">Previous Loadcase</a>}</td>\n<td>{}</td>\n<td>{}</td>\n"
            "<td>{<a href=\"result_zelk.html\">Up to Summary</a>}</td>\n");
  EXPECT_EQ(page.rows, row(1, "<a href=\"lc2_sub1.html\">Side A</a>", 0.5, 0.25) +
                           row(2, "<a href=\"lc2_sub2.html\">Side \xb0 B</a>", 1.0, 0.75));
  // The weight sum 1.0 is 0.25 + 0.75.
  EXPECT_EQ(page.tail, rating_cells(0.875, 1.0));
}

TEST(LoadcasePage, OfTheOnlyLoadcaseHasNeitherNeighbour) {
  ReportRun run;
  // Dropping the second loadcase leaves no Next link, only the link up to the summary.
  run.state().loadcases.resize(1);
  const RecordPage page = fill_record(run.state(), run.state().loadcases[0], {1, 0});
  EXPECT_EQ(page.links,
            "<td>{}</td>\n<td>{}</td>\n<td>{}</td>\n<td>{<a href=\"result_zelk.html\">Up to Summary</a>}</td>\n");
}

TEST(SubcasePage, LinksItsNeighboursTheLoadcaseAndItsSignals) {
  ReportRun run;
  const Loadcase& side = run.state().loadcases[1];
  // A second place of 1 makes this the page of the first subloadcase of loadcase 2. Its neighbours
  // are sibling subloadcases, and Up leads to the loadcase page.
  const RecordPage first = fill_record(run.state(), side.subloadcases[0], {2, 1});
  EXPECT_EQ(first.head,
            "{Model &lt;b&gt;v1&lt;/b&gt; &amp; co}{Side A}{Side A description}{Mar  3 2010}\n{Signals}{1}{2}{1S}\n");
  EXPECT_EQ(first.links,
            "<td>{}</td>\n<td>{<a href=\"lc2_sub2.html\">Next Experiment</a>}</td>\n"
            "<td>{<a href=\"loadcase2.html\">Up to Loadcase</a>}</td>\n"
            "<td>{<a href=\"result_zelk.html\">Up to Summary</a>}</td>\n");
  EXPECT_EQ(first.rows, row(1, "<a href=\"lc2_sub1_sig1.html\">Side A signal 1</a>", 0.5, 0.25) +
                            row(2, "<a href=\"lc2_sub1_sig2.html\">Side A signal 2</a>", 0.625, 0.5));
  EXPECT_EQ(first.tail, rating_cells(0.5, 0.75));

  const RecordPage second = fill_record(run.state(), side.subloadcases[1], {2, 2});
  // Only the second head line is checked; EXPERIMENT follows the subloadcase's place, 2.
  EXPECT_EQ(second.head.substr(second.head.find('\n') + 1), "{Signals}{2}{2}{2S}\n");
  EXPECT_EQ(second.links,
            "<td>{<a href=\"lc2_sub1.html\">Previous Experiment</a>}</td>\n<td>{}</td>\n"
            "<td>{<a href=\"loadcase2.html\">Up to Loadcase</a>}</td>\n"
            "<td>{<a href=\"result_zelk.html\">Up to Summary</a>}</td>\n");
  std::string rows;
  // The four signals rate 0.5, 0.625, 0.75 and 0.875, with weights 0.25 to 1.0 that sum to the 2.5
  // the tail shows.
  for (int k = 1; k <= 4; ++k) {
    rows += row(
        k, "<a href=\"lc2_sub2_sig" + std::to_string(k) + ".html\">Side \xb0 B signal " + std::to_string(k) + "</a>",
        0.5 + 0.125 * (k - 1), 0.25 * k);
  }
  EXPECT_EQ(second.rows, rows);
  EXPECT_EQ(second.tail, rating_cells(1.0, 2.5));
}

}  // namespace
