/*
 * Tests the HTML page made for each signal, built on the ReportRun fixture. signal_page_keywords
 * supplies the values that fill_template puts in place of keywords. The checks cover loadcase
 * signals, subloadcase signals and ISO9790 records, including HTML escaping of input text. Further
 * tests cover colour texts taken from the colour table, time texts and the millisecond switch, and
 * the legend rows from legend_rows, whose curve names must match the labels fill_signal_chart
 * gives. ReportRun points the global state at its own run while it lives, so tests that need a run
 * construct one first.
 */
#include "report/html/signal_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plot/signal_charts.h"
#include "report/html/html_escape.h"
#include "report/short_number.h"
#include "tests/report/report_run.h"

namespace {

using report_test::ReportRun;

// The probe template lists the keywords in this order, and the returned pairs keep it, so every
// expected list must follow it too.
constexpr const char* kKeywordOrder[] = {
    "DATUM",       "DES_MOD",    "NAM_LC",      "LOAD_EXP", "EXPERIMENT", "LOADCASE", "FUNCTION_A",
    "IMAGE1_BIG",  "IMAGE2_BIG", "IMAGE1",      "IMAGE2",   "INTERVALL",  "INTERVAL", "LINK_PREV",
    "LINK_NEXT",   "LINK_UP",    "LINK_MAIN",   "METHOD",   "NAM_SIG",    "SIGNAL",   "VALUE_DELTA_MINMAX",
    "VALUE_DELTA", "VALUE_EXPK", "VALUE_YNORM", "VALUE_A0", "VALUE_B0",   "VALUE_C3", "VALUE_C2",
    "VALUE_C1",    "VALUE_FXY",  "VALUE_G1G2",  "VALUE_GV", "VALUE_GG",   "VALUE_GP", "VALUE_G1",
    "VALUE_G2",    "VALUE_KG",   "VALUE_KP",    "VALUE_KV", "VALUE_G",    "VALUE_K",  "VALUE_P",
    "VALUE_V",     "FONT_SMALL", "FONT_LARGE",
};

// Fills a template holding every keyword between braces, one per line, and
// returns the values by keyword.
std::vector<std::pair<std::string, std::string>> filled_values(const GlobalState& state, const Loadcase& record,
                                                               SignalPlace place) {
  // Each keyword sits in its own "<td>{KEY}</td>" line.
  std::string page_template;
  for (const char* keyword : kKeywordOrder) page_template += std::string("<td>{") + keyword + "}</td>\n";
  const std::string page = fill_template(page_template, signal_page_keywords(state, record, place));
  std::vector<std::pair<std::string, std::string>> values;
  // fill_template replaces only the keyword text and leaves the braces. Each value is therefore
  // found between the 5-character "<td>{" and the 7-character "}</td>\n", which works as long as
  // no value itself contains "}</td>\n".
  std::size_t at = 0;
  for (const char* keyword : kKeywordOrder) {
    const std::size_t open = page.find("<td>{", at);
    const std::size_t close = page.find("}</td>\n", open);
    EXPECT_NE(close, std::string::npos) << keyword;
    if (close == std::string::npos) break;
    values.emplace_back(keyword, page.substr(open + 5, close - open - 5));
    at = close + 7;
  }
  // Ending exactly at the page end shows that fill_template added nothing outside the cells.
  EXPECT_EQ(at, page.size()) << "nothing but the values changed";
  return values;
}

using Values = std::vector<std::pair<std::string, std::string>>;

// Sizes are asserted first so the index loop stays in range; a mismatched keyword name shows as
// its own failure.
void expect_values(const Values& got, const Values& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first);
    EXPECT_EQ(got[i].second, expected[i].second) << "keyword " << got[i].first;
  }
}

// Expected numeric cells are whatever format_value8 writes, so these tests do not depend on its
// exact spelling.
std::string f8(double value) { return format_value8(value); }

TEST(SignalPage, OfALoadcaseSignalFillsEveryKeyword) {
  ReportRun run;
  // Place {1, 0, 2} means loadcase 1, no subloadcase, signal 2. That is signals[1], which carries
  // kHostileName, and it is why the links point at lc1_sig1 and lc1_sig3.
  const Values got = filled_values(run.state(), run.state().loadcases[0], {1, 0, 2});
  // VALUE_DELTA is best_shift -3 times dt 0.1, giving -0.3. A d_max of 3e-7 shows as 0.0 because
  // it is under a micro. Times get one decimal because the fixture's factor of 0.001 selects
  // milliseconds. C1, C2, C3 and FXY show corridor_rating, e_p, e_g and size_ratio. G, K, P and V
  // show e_g, rho, e_p and e_v. EXPK, KV, KG and KP show k through k_p. FUNCTION_A is empty
  // because this signal has no corridor file.
  expect_values(got, {
                         {"DATUM", "Mar  3 2010"},
                         {"DES_MOD", "Model &lt;b&gt;v1&lt;/b&gt; &amp; co"},
                         {"NAM_LC", "Front &lt;i&gt;al&lt;/i&gt;"},
                         {"LOAD_EXP", "Load Case"},
                         {"EXPERIMENT", "1"},
                         {"LOADCASE", ""},
                         {"FUNCTION_A", ""},
                         {"IMAGE1_BIG", "../images/big_lc1_sig2_exp.png"},
                         {"IMAGE2_BIG", "../images/big_lc1_sig2_res.png"},
                         {"IMAGE1", "../images/lc1_sig2_exp.png"},
                         {"IMAGE2", "../images/lc1_sig2_res.png"},
                         {"INTERVALL", "12.5 - 80.0"},
                         {"INTERVAL", "12.5 - 80.0"},
                         {"LINK_PREV", "<a href=\"lc1_sig1.html\">Previous Signal</a>"},
                         {"LINK_NEXT", "<a href=\"lc1_sig3.html\">Next Signal</a>"},
                         {"LINK_UP", "<a href=\"loadcase1.html\">Up to Loadcase</a>"},
                         {"LINK_MAIN", "<a href=\"result_zelk.html\">Up to Summary</a>"},
                         {"METHOD", "Zelk"},
                         {"NAM_SIG", "Head &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot; 90\xb0"},
                         {"SIGNAL", "2"},
                         {"VALUE_DELTA_MINMAX", "-2.5 - 0.0"},
                         {"VALUE_DELTA", "-0.3"},
                         {"VALUE_EXPK", "2"},
                         {"VALUE_YNORM", f8(41.5)},
                         {"VALUE_A0", f8(0.05)},
                         {"VALUE_B0", f8(0.5)},
                         {"VALUE_C3", f8(0.625)},
                         {"VALUE_C2", f8(0.375)},
                         {"VALUE_C1", f8(0.25)},
                         {"VALUE_FXY", f8(0.75)},
                         {"VALUE_G1G2", f8(0.4 + 0.6)},
                         {"VALUE_GV", f8(0.5)},
                         {"VALUE_GG", f8(0.25)},
                         {"VALUE_GP", f8(0.125)},
                         {"VALUE_G1", f8(0.4)},
                         {"VALUE_G2", f8(0.6)},
                         {"VALUE_KG", "4"},
                         {"VALUE_KP", "5"},
                         {"VALUE_KV", "3"},
                         {"VALUE_G", f8(0.625)},
                         {"VALUE_K", f8(0.999)},
                         {"VALUE_P", f8(0.375)},
                         {"VALUE_V", f8(0.875)},
                         {"FONT_SMALL", "font-size: small"},
                         {"FONT_LARGE", "font-size: medium"},
                     });
}

// A missing keyword yields a marker naming it, so it can never pass for an expected empty value.
std::string value_of(const Values& values, const std::string& keyword) {
  for (const auto& [name, value] : values) {
    if (name == keyword) return value;
  }
  return "<no " + keyword + ">";
}

// A factor of 1.0 turns milliseconds off, so times get four decimals. Signal 3 is the last one, so
// it has no next link. It carries a corridor file and two corridor curves, and with them A0 and B0
// show "-". FUNCTION_A keeps only the part after the last slash, escaped.
TEST(SignalPage, OfTheLastSignalWithCorridorCurvesInSeconds) {
  ReportRun run;
  run.state().signal_types->factor[33] = 1.0;
  const Values got = filled_values(run.state(), run.state().loadcases[0], {1, 0, 3});
  EXPECT_EQ(value_of(got, "FUNCTION_A"), "head&lt;1&gt;.txt");
  EXPECT_EQ(value_of(got, "VALUE_A0"), "-");
  EXPECT_EQ(value_of(got, "VALUE_B0"), "-");
  EXPECT_EQ(value_of(got, "LINK_NEXT"), "");
  EXPECT_EQ(value_of(got, "LINK_PREV"), "<a href=\"lc1_sig2.html\">Previous Signal</a>");
  EXPECT_EQ(value_of(got, "INTERVAL"), "12.5000 - 80.0000");
  EXPECT_EQ(value_of(got, "VALUE_DELTA_MINMAX"), "-2.5000 - 0.0000");
  EXPECT_EQ(value_of(got, "VALUE_DELTA"), "-0.3000");
}

// {2, 1, 1} means loadcase 2, subloadcase 1, signal 1. LINK_UP holds the experiment link, then
// markup that ends the header cell and opens another, then the loadcase link. The font text from
// the parameters is escaped just like the input names.
TEST(SignalPage, OfASubloadcaseSignalNamesTheExperimentAndLinksBothLevels) {
  ReportRun run;
  run.parameters().font_small_text = "9pt\"><b>";
  run.state().loadcases[1].subloadcases[0].signals[0].corridor_file = "plain.txt";
  const Values got = filled_values(run.state(), run.state().loadcases[1].subloadcases[0], {2, 1, 1});
  EXPECT_EQ(value_of(got, "NAM_LC"), "Side A");
  EXPECT_EQ(value_of(got, "LOAD_EXP"), "Experiment");
  EXPECT_EQ(value_of(got, "EXPERIMENT"), "1");
  EXPECT_EQ(value_of(got, "LOADCASE"), "Load Case 2");
  EXPECT_EQ(value_of(got, "FUNCTION_A"), "plain.txt");
  EXPECT_EQ(value_of(got, "IMAGE1_BIG"), "../images/big_lc2_sub1_sig1_exp.png");
  EXPECT_EQ(value_of(got, "IMAGE2"), "../images/lc2_sub1_sig1_res.png");
  EXPECT_EQ(value_of(got, "LINK_PREV"), "");
  EXPECT_EQ(value_of(got, "LINK_NEXT"), "<a href=\"lc2_sub1_sig2.html\">Next Signal</a>");
  EXPECT_EQ(value_of(got, "LINK_UP"),
            "<a href=\"lc2_sub1.html\">Up to Experiment</a></th>\n          <th style=\"width: 20%;text-align: left;  "
            "font-weight: normal;\"><a href=\"loadcase2.html\">Up to Loadcase</a>");
  EXPECT_EQ(value_of(got, "FONT_SMALL"), "font-size: 9pt&quot;&gt;&lt;b&gt;");
}

// For an ISO9790 record the method name follows the signal's y_norm_mode. The lower pair of modes
// share one name, and so do the upper pair. Signal 4 is the last of four, so it has no next link.
TEST(SignalPage, MethodNamesFollowTheRecordAndTheNormMode) {
  ReportRun run;
  Loadcase& iso = run.state().loadcases[1].subloadcases[1];
  const std::pair<YNormMode, const char*> modes[] = {
      {kYNormCorridor, "Corridor"},          {kYNormPeak, "Peak"},
      {kYNormPeakLow5, "Peak lower limit"},  {kYNormPeakLow, "Peak lower limit"},
      {kYNormPeakHigh5, "Peak upper limit"}, {kYNormPeakHigh, "Peak upper limit"},
  };
  for (const auto& [mode, name] : modes) {
    iso.signals[3].y_norm_mode = mode;
    EXPECT_EQ(value_of(filled_values(run.state(), iso, {2, 2, 4}), "METHOD"), name);
  }
  EXPECT_EQ(value_of(filled_values(run.state(), iso, {2, 2, 4}), "LINK_NEXT"), "");
}

// Indices -5, -4 and -3 give named colours. Other negatives, and indices at or past the table's
// end, give black. Table entries give hex digits of r, g and b times 255, with the fraction
// dropped: 0.5 gives 7f (127.5 is cut, not rounded), 0.02 gives 05 and 0.55 gives 8c.
TEST(ColourText, NamesTableEntriesAndEverythingElseBlack) {
  ReportRun run;
  const ColorConfig& colors = run.colors();
  const std::pair<int, const char*> cases[] = {
      {-5, "\"blue\""},   {-4, "\"green\""},  {-3, "\"red\""},    {-6, "\"black\""},  {-2, "\"black\""},
      {-1, "\"black\""},  {-7, "\"black\""},  {5, "\"black\""},   {2, "\"#ff7f00\""}, {3, "\"#0500ff\""},
      {4, "\"#8c8c8c\""}, {0, "\"#ffffff\""}, {1, "\"#000000\""},
  };
  for (const auto& [index, text] : cases) EXPECT_EQ(html_colour_text(colors, index), text) << index;
  // One past the table's last entry, whatever its size.
  EXPECT_EQ(html_colour_text(colors, static_cast<int>(colors.entries.size())), "\"black\"");
}

// The flag chooses one decimal or four, and magnitudes under a micro print as zero. Of the factors
// tried below, only 0.001 and 0.00091 select milliseconds.
TEST(TimeText, ZeroBelowAMicroAndDecimalsByTheTimeUnit) {
  EXPECT_EQ(time_text(3e-7, true), "0.0");
  EXPECT_EQ(time_text(-9e-7, false), "0.0000");
  EXPECT_EQ(time_text(12.25, true), "12.2");
  EXPECT_EQ(time_text(0.0125, false), "0.0125");
  ReportRun run;
  for (const auto& [factor, ms] : std::vector<std::pair<double, bool>>{
           {0.001, true}, {0.00091, true}, {0.0009, false}, {0.0011, false}, {1.0, false}}) {
    run.state().signal_types->factor[33] = factor;
    EXPECT_EQ(output_times_in_milliseconds(run.state()), ms) << factor;
  }
}

// The legend cells, as the pages write them.
std::string colour_left(const std::string& colour) {
  return "        <td style=\"width: 5%; font-size: small;\" ><hr color=\"" + colour +
         "\" width=\"80%\" size=3 noshade=\"noshade\"></td>\n";
}
std::string text_cell(const std::string& width, const std::string& text) {
  return "        <td style=\"width: " + width + "; font-size: small;\">" + text + "</td>\n";
}
// Left half of a row that has no test curve left to list.
const std::string kEmptyLeft =
    "        <td style=\"width: 5%; font-size: small;\"></td>\n        <td style=\"width: 45%;font-size: "
    "small;\"></td>\n";
// Right-hand cells carry the left border that divides the two columns.
std::string colour_right(const std::string& colour) {
  return "        <td style=\"width: 5%; font-size: small; border-left:2px solid black;\"><hr color=\"" + colour +
         "\" width=\"80%\" size=3 noshade=\"noshade\"></td>\n";
}
// Right half for rows past the five right-hand entries: a white 1% rule and an empty text cell.
const std::string kSpacerRight =
    "        <td style=\"width: 5%; font-size: small; border-left:2px solid black;\"><hr color=\"white\" width=\"1%\" "
    "size=3 noshade=\"noshade\"></td>\n        <td style=\"width: 45%; font-size: small;\"></td>\n";
std::string legend_row(const std::string& left, const std::string& right) {
  return "        <tr>\n" + left + right + "        </tr>\n";
}

// Right column: experiment black, reference blue, simulation orange, outer grey, inner white.
const std::string kRight[] = {
    colour_right("#000000") + text_cell("45%", "Average of experiments"),
    colour_right("#0500ff") + text_cell("45%", "cross-correlation reference"),
    colour_right("#ff7f00") + text_cell("45%", "sim"),
    colour_right("#8c8c8c") + text_cell("45%", "Limits Outer corridor"),
    colour_right("#ffffff") + text_cell("45%", "Limits inner corridor"),
};

// The record has three data files, and the last one, "sim", is the simulation. The left column
// lists the curves of signal index 1 from the two test files, in the curve_colors order orange
// then blue, with the title escaped. The right column names the simulation by its own title. The
// rows after that keep empty left halves until all five right entries are used.
TEST(Legend, OfTwoTestsAndTheSimulationHasFiveRows) {
  ReportRun run;
  Loadcase& record = run.state().loadcases[0];
  record.data_files[1].curves[1].title = "t<2>";
  const std::string expected = legend_row(colour_left("#ff7f00") + text_cell("45%", "test1"), kRight[0]) +
                               legend_row(colour_left("#0500ff") + text_cell("45%", "t&lt;2&gt;"), kRight[1]) +
                               legend_row(kEmptyLeft, kRight[2]) + legend_row(kEmptyLeft, kRight[3]) +
                               legend_row(kEmptyLeft, kRight[4]);
  EXPECT_EQ(legend_rows(run.state(), record, 1), expected);
}

// With one data file, its only curve is the simulation. The right column starts at the reference
// and shows the simulation in orange under its title test1. There is no average row and nothing on
// the left.
TEST(Legend, OfASingleDataFileHasFourRowsFromTheReference) {
  ReportRun run;
  const Loadcase& record = run.state().loadcases[1].subloadcases[0];
  const std::string sim_test1 = colour_right("#ff7f00") + text_cell("45%", "test1");
  EXPECT_EQ(legend_rows(run.state(), record, 0), legend_row(kEmptyLeft, kRight[1]) + legend_row(kEmptyLeft, sim_test1) +
                                                     legend_row(kEmptyLeft, kRight[3]) +
                                                     legend_row(kEmptyLeft, kRight[4]));
}

// Eight files make seven tests plus the simulation. Test colours cycle through the three
// curve_colors. Rows six and seven come after the five right entries and get the spacer. The
// simulation is linked by hand because only the ReportRun constructor links curves.
TEST(Legend, OfSevenTestsWrapsTheCurveColoursAndAddsSpacers) {
  ReportRun run;
  Loadcase linked = ReportRun::record("Many", 1, 8, kMethodZelk);
  linked.signals[0].simulation_curve = &linked.data_files.back().curves[0];
  const char* colours[] = {"#ff7f00", "#0500ff", "#8c8c8c"};
  std::string expected;
  for (int i = 0; i < 7; ++i) {
    const std::string left = colour_left(colours[i % 3]) + text_cell("45%", "test" + std::to_string(i + 1));
    expected += legend_row(left, i < 5 ? kRight[i] : kSpacerRight);
  }
  EXPECT_EQ(legend_rows(run.state(), linked, 0), expected);
}

// The ISO9790 legend has a single 95% text column. Its first row, in the experiment colour, shows
// an empty text once this curve's title is reset.
TEST(Legend, OfTheIso9790MethodHasThreeRowsOfTwoCells) {
  ReportRun run;
  Loadcase& record = run.state().loadcases[1].subloadcases[1];
  record.data_files[0].curves[2].title.reset();
  EXPECT_EQ(legend_rows(run.state(), record, 2), "        <tr>\n" + colour_left("#000000") + text_cell("95%", "") +
                                                     "        </tr>\n" + "        <tr>\n" + colour_left("#8c8c8c") +
                                                     text_cell("95%", "Limits Outer corridor") + "        </tr>\n" +
                                                     "        <tr>\n" + colour_left("#ffffff") +
                                                     text_cell("95%", "Limits inner corridor") + "        </tr>\n");
}

// An empty ColorConfig makes every colour black. The rows still come out with no simulation and no
// curves in the first file, and a right-hand entry with an empty text still closes its row.
TEST(Legend, WithoutColoursOrCurvesStaysWellFormed) {
  ReportRun run;
  run.colors() = ColorConfig{};
  Loadcase& record = run.state().loadcases[0];
  record.signals[0].simulation_curve = nullptr;
  record.data_files[0].curves.clear();
  const std::string legend = legend_rows(run.state(), record, 0);
  const std::string first_row = "        <tr>\n" + colour_left("black") + text_cell("45%", "") + colour_right("black") +
                                text_cell("45%", "Average of experiments") + "        </tr>\n";
  EXPECT_EQ(legend.substr(0, first_row.size()), first_row);
  EXPECT_NE(legend.find(colour_right("black") + text_cell("45%", "") + "        </tr>"), std::string::npos);
}

// With the built-in charts the page names each curve as the chart's legend
// does, also where titles become one only as the curve files print them
// ('"' and '\' as '_'): the later one is renamed in both, the other keeps
// its own title in both.
TEST(Legend, NamesTheCurvesAsTheBuiltInChartDoes) {
  ReportRun run;
  Loadcase& record = run.state().loadcases[0];
  const int index = 1;
  Signal& signal = record.signals[index];
  // '"' and '_' print alike, so "a\"" and "a_" collide. The chart keeps the first and renames the
  // second to a__2. The same happens with the simulation "b\\" against the mean curve "b_", which
  // gives b__2.
  record.data_files[0].curves[index].title = "a\"";
  record.data_files[1].curves[index].title = "a_";
  record.data_files[2].curves[index].title = "b\\";  // the simulation
  signal.mean_curve = std::make_unique<Curve>();
  signal.mean_curve->title = "b_";
  const std::string legend = legend_rows(run.state(), record, index);

  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  // The experiment view labels the test curves. The result view below holds the simulation, which
  // is found by its curve pointer.
  fill_signal_chart(chart, run.colors(), record, signal, index, SignalView::kExperiment);
  ASSERT_GE(chart.curves.size(), 2u);
  EXPECT_EQ(chart.curves[0].label, "a\"");
  EXPECT_EQ(chart.curves[1].label, "a__2");
  for (int test = 0; test < 2; ++test) {
    const std::string cell = text_cell("45%", html_escape(chart.curves[test].label));
    EXPECT_NE(legend.find(cell), std::string::npos) << chart.curves[test].label << " in\n" << legend;
  }

  fill_signal_chart(chart, run.colors(), record, signal, index, SignalView::kResult);
  const auto simulation = std::find_if(chart.curves.begin(), chart.curves.end(),
                                       [&](const ChartCurve& c) { return c.curve == signal.simulation_curve; });
  ASSERT_NE(simulation, chart.curves.end());
  EXPECT_EQ(simulation->label, "b__2");
  EXPECT_NE(legend.find(colour_right("#ff7f00") + text_cell("45%", html_escape(simulation->label))), std::string::npos)
      << legend;
}

// NAM_SIG is filled first and stays. Everything after it on the LEGEND line, including the later
// SIGNAL keyword and the newline, gives way to the legend rows.
TEST(Legend, ReplacesItsTemplateLineAfterEarlierKeywords) {
  ReportRun run;
  const Loadcase& record = run.state().loadcases[0];
  const std::string page = fill_template("<table>\nNAM_SIG x LEGEND y SIGNAL\n</table>\n",
                                         signal_page_keywords(run.state(), record, {1, 0, 1}));
  EXPECT_EQ(page, "<table>\nFront &lt;i&gt;al&lt;/i&gt; signal 1" + legend_rows(run.state(), record, 0) + "</table>\n");
}

}  // namespace
