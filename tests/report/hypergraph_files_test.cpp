// HyperGraph command files: declarations and page numbers over loadcases,
// the page, axis and curve blocks, and the curves each page names.
#include "report/postprocessors/hypergraph.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/report/postprocessor_state.h"

using postprocessor_test::default_record;
using postprocessor_test::iso_record;
using postprocessor_test::PostprocessorState;
using postprocessor_test::with_subloadcases;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines that start with `prefix` (leading blanks ignored), without it.
std::vector<std::string> after(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(text)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) {
      found.push_back(line.substr(start + prefix.size()));
    }
  }
  return found;
}

// Page `n` (from 1) of a command file.
std::string page_of(const std::string& text, int n) {
  std::size_t at = 0;
  for (int k = 0; k < n; ++k) at = text.find("*BeginPage()", at + 1);
  return text.substr(at, text.find("*EndPage()\n", at) + 11 - at);
}

// "name color" of every curve block of a page.
std::vector<std::string> curves_of(const std::string& page) {
  const std::vector<std::string> names = after(page, "*BeginCurve(On, ");
  const std::vector<std::string> lines = after(page, "*Line(1, ");
  std::vector<std::string> curves;
  for (std::size_t k = 0; k < names.size() && k < lines.size(); ++k) {
    curves.push_back(names[k].substr(1, names[k].size() - 3) + " " + lines[k].substr(0, lines[k].size() - 4));
  }
  return curves;
}

TEST(HypergraphFiles, DeclarationsAndPagesOverLoadcasesAndSubloadcases) {
  PostprocessorState pp(kCurveFormatHypergraph);
  pp.add(default_record(2));
  pp.add(iso_record(1));
  pp.add(with_subloadcases(default_record(1)));
  write_hypergraph_files();

  const std::string master = pp.read("hypergraph/master.mvw");
  EXPECT_EQ(master.substr(0, master.find("*BeginPage")),
            "{ safe_quotes_on }\n"
            "{ PLOT_FILE_1 = \"../curves/lc1_sig1_exp.dat\" }\n"
            "{ PLOT_FILE_2 = \"../curves/lc1_sig1_res.dat\" }\n"
            "{ PLOT_FILE_3 = \"../curves/lc1_sig2_exp.dat\" }\n"
            "{ PLOT_FILE_4 = \"../curves/lc1_sig2_res.dat\" }\n"
            "{ PLOT_FILE_5 = \"../curves/lc2_sig1_exp.dat\" }\n"
            "{ PLOT_FILE_6 = \"../curves/lc2_sig1_exp.dat\" }\n"  // no res file for ISO9790
            "{ PLOT_FILE_7 = \"../curves/lc3_sub1_sig1_exp.dat\" }\n"
            "{ PLOT_FILE_8 = \"../curves/lc3_sub1_sig1_res.dat\" }\n"
            "*Id(\"HyperGraph\", \"7.*\")\n");
  EXPECT_EQ(after(master, "*BeginPage()   // Page "),
            (std::vector<std::string>{"1", "2", "3", "4", "1", "2", "3", "4", "1", "2", "3", "4", "1", "2", "3", "4"}));
  std::vector<std::string> names;
  for (int signal = 0; signal < 4; ++signal) {
    for (const char* name : {"\"page0\")", "\"page1\")", "\"page2\")", "\"page3\")"}) names.push_back(name);
  }
  EXPECT_EQ(after(master, "*Name("), names);
  for (int page = 1; page <= 16; ++page) {
    const std::string expected = "{PLOT_FILE_" + std::to_string((page + 1) / 2) + "})";
    for (const std::string& name : after(page_of(master, page), "*Filename(")) EXPECT_EQ(name, expected) << page;
  }

  const std::string loadcase2 = pp.read("hypergraph/loadcase_2.mvw");
  EXPECT_EQ(loadcase2.substr(0, loadcase2.find("*BeginPage")),
            "{ safe_quotes_on }\n"
            "{ PLOT_FILE_1 = \"../curves/lc2_sig1_exp.dat\" }\n"
            "{ PLOT_FILE_2 = \"../curves/lc2_sig1_exp.dat\" }\n"
            "*Id(\"HyperGraph\", \"7.*\")\n");
  // The same page as in the master file, reading the loadcase file's own numbers.
  std::string master_page = page_of(master, 11);
  for (std::size_t at; (at = master_page.find("PLOT_FILE_6")) != std::string::npos;) master_page[at + 10] = '2';
  EXPECT_EQ(page_of(loadcase2, 3), master_page);

  // A loadcase of subloadcases covers their signals, with files of their own.
  const std::string loadcase3 = pp.read("hypergraph/loadcase_3.mvw");
  EXPECT_EQ(loadcase3.substr(0, loadcase3.find("*BeginPage")),
            "{ safe_quotes_on }\n"
            "{ PLOT_FILE_1 = \"../curves/lc3_sub1_sig1_exp.dat\" }\n"
            "{ PLOT_FILE_2 = \"../curves/lc3_sub1_sig1_res.dat\" }\n"
            "*Id(\"HyperGraph\", \"7.*\")\n");
  EXPECT_EQ(pp.read("hypergraph/lc3_sub1_sig1.mvw"), loadcase3);
  master_page = page_of(master, 16);
  for (std::size_t at; (at = master_page.find("PLOT_FILE_8")) != std::string::npos;) master_page[at + 10] = '2';
  EXPECT_EQ(page_of(loadcase3, 4), master_page);

  const std::string signal2 = pp.read("hypergraph/lc1_sig2.mvw");
  EXPECT_EQ(signal2.substr(0, signal2.find("*BeginPage")),
            "{ safe_quotes_on }\n"
            "{ PLOT_FILE_1 = \"../curves/lc1_sig2_exp.dat\" }\n"
            "{ PLOT_FILE_2 = \"../curves/lc1_sig2_res.dat\" }\n"
            "*Id(\"HyperGraph\", \"7.*\")\n");
  EXPECT_EQ(after(signal2, "*BeginPage()"),
            (std::vector<std::string>{"   // Page 1", "   // Page 2", "   // Page 3", "   // Page 4"}));
}

TEST(HypergraphFiles, PageOfASignal) {
  PostprocessorState pp(kCurveFormatHypergraph);
  pp.add(default_record(1));
  write_hypergraph_files();
  const std::string file = pp.read("hypergraph/lc1_sig1.mvw");
  const std::string page = page_of(file, 1);
  EXPECT_EQ(page.substr(0, page.find("      *BeginCurve")),
            "*BeginPage()   // Page 1\n"
            "  *IsActive()\n"
            "  *Name(\"page0\")\n"
            "  *Layout(1)\n"
            "  *AnimationMode(Transient)\n"
            "  *Tag() // do not edit\n"
            "  *BeginWindow(Plot)         // Window 1\n"
            "    *IsActive()\n"
            "    *BeginPlot()\n"
            "      *Autoscale(Y)\n"
            "      *PlotType(0)\n"
            "      *BeginPlotHeader(On)\n"
            "        *PrimaryFont(\"Arial\", 0, 0, 32)\n"
            "        *SecondaryFont(\"Arial\", 0, 0, 24)\n"
            "        *TertiaryFont(\"Arial\", 0, 0, 24)\n"
            "        *Color(0)\n"
            "        *Text(\"SIG1\")\n"
            "        *HeaderAlignment(2)\n"
            "      *EndPlotHeader()\n"
            "      *BeginLegend(Off)\n"
            "        *Font(\"Arial\", 0, 0, 18)\n"
            "        *BorderWidth(1)\n"
            "        *Color(0)\n"
            "        *Leader(Left)\n"
            "        *Location(INSIDE)\n"
            "      *EndLegend()\n"
            "      *UniformAspectRatio(0)\n"
            "      *BorderColor(66)\n"
            "      *FrameColor(66)\n"
            "      *BackgroundColor(1)\n"
            "      *GridLineColor(9)\n"
            "      *ZeroLineColor(0)\n"
            "      *BeginAxis(X, \"Primary\", on)\n"
            "        *Label(\"Time [ms]\")\n"
            "        *Scale(Linear)\n"
            "        *TicMethod(PerAxis)\n"
            "        *Min(-5.000000)\n"
            "        *Max(37.000000)\n"
            "        *Format(Auto)\n"
            "        *Precision(2)\n"
            "        *Tics(10)\n"
            "        *Grids(1)\n"
            "        *Color(67)\n"
            "        *AutoFit(TRUE)\n"
            "        *LabelFont(\"Arial\", 0, 0, 24)\n"
            "        *TicsFont(\"Arial\", 0, 0, 24)\n"
            "      *EndAxis()\n"
            "      *BeginAxis(Y, \"Primary\", on)\n"
            "        *Label(\"Force [kN]\")\n"
            "        *Scale(Linear)\n"
            "        *TicMethod(PerAxis)\n"
            "        *Min(-1.500000)\n"
            "        *Max(4.250000)\n"
            "        *Format(Auto)\n"
            "        *Precision(2)\n"
            "        *Tics(10)\n"
            "        *Grids(1)\n"
            "        *Color(67)\n"
            "        *AutoFit(TRUE)\n"
            "        *LabelFont(\"Arial\", 0, 0, 24)\n"
            "        *TicsFont(\"Arial\", 0, 0, 24)\n"
            "      *EndAxis()\n");
  const std::string first_curve = page.substr(page.find("      *BeginCurve"));
  EXPECT_EQ(first_curve.substr(0, first_curve.find("*EndCurve()\n") + 12),
            "      *BeginCurve(On, \"test1\")\n"
            "        *Line(1, 7, 3)\n"
            "        *Symbol(0, 7, 1)\n"
            "        *Shade(False)\n"
            "        *Bar(0, 0, 2)\n"
            "        *ShowInLegend(True)\n"
            "        *BeginVector(Y, File)\n"
            "          *Filename({PLOT_FILE_1})\n"
            "          *Datatype(\"Unknown\")\n"
            "          *Request(\"test1\")\n"
            "          *Component(\"Column 2\")\n"
            "          *ScaleFactor(1)\n"
            "          *Offset(0)\n"
            "          *AxisIndex(1)\n"
            "        *EndVector()\n"
            "        *BeginVector(X, File)\n"
            "          *Filename({PLOT_FILE_1})\n"
            "          *Datatype(\"Unknown\")\n"
            "          *Request(\"test1\")\n"
            "          *Component(\"Column 1\")\n"
            "          *ScaleFactor(1)\n"
            "          *Offset(0)\n"
            "          *AxisIndex(1)\n"
            "        *EndVector()\n"
            "        *BeginVector(Time, File)\n"
            "          *Filename({PLOT_FILE_1})\n"
            "          *Datatype(\"Column 1\")\n"
            "          *ScaleFactor(1)\n"
            "          *Offset(0)\n"
            "        *EndVector()\n"
            "      *EndCurve()\n");
  EXPECT_TRUE(page.ends_with("      *EndCurve()\n    *EndPlot()\n  *EndWindow()\n*EndPage()\n"));
  EXPECT_NE(page_of(file, 2).find("      *BeginLegend(On)\n"), std::string::npos);
}

TEST(HypergraphFiles, CurvesOfEachView) {
  struct Case {
    const char* what;
    Loadcase record;
    std::vector<std::string> exp;
    std::vector<std::string> res;
  };
  const std::vector<std::string> corridor = {"limit_inn_low 3", "limit_inn_upp 3", "limit_out_low 4",
                                             "limit_out_upp 4"};
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    head.push_back("t_min 0");
    head.push_back("t_max 0");
    return head;
  };
  // Every test and the simulation under one title, the signal's name (the mean's title).
  Loadcase one_title = default_record(1, 4);
  for (DataFile& file : one_title.data_files) file.curves[0].title = file.resampled[0].title = "SIG1";
  Case cases[] = {
      // Three tests and two curve colours: the colours of list entries 1, 2, 1.
      {"three tests", default_record(1, 4), with({"test1 7", "test2 5", "test3 7", "SIG1 0"}, corridor),
       with({"SIG1 0", "sim 2"}, corridor)},
      // Each curve by a title of its own, as its curve file has it.
      {"one title", std::move(one_title), with({"SIG1 7", "SIG1_2 5", "SIG1_3 7", "SIG1_4 0"}, corridor),
       with({"SIG1 0", "SIG1_2 2"}, corridor)},
      // One data file: no mean curve is written, the file stands in the tests' place.
      {"one data file", default_record(1, 1), with({"sim 7"}, corridor), with({"sim 2"}, corridor)},
      // ISO9790: the exp file's mean and corridor-file curves on all pages.
      {"ISO9790 band", iso_record(1), with({"SIG1 0"}, corridor), with({"SIG1 0"}, corridor)},
      {"ISO9790 limit", iso_record(1, 1), with({"SIG1 0", "limit 3"}, {}), with({"SIG1 0", "limit 3"}, {})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostprocessorState pp(kCurveFormatHypergraph);
    pp.add(std::move(c.record));
    write_hypergraph_files();
    const std::string file = pp.read("hypergraph/lc1_sig1.mvw");
    EXPECT_EQ(curves_of(page_of(file, 1)), c.exp);
    EXPECT_EQ(curves_of(page_of(file, 2)), c.exp);
    EXPECT_EQ(curves_of(page_of(file, 3)), c.res);
    EXPECT_EQ(curves_of(page_of(file, 4)), c.res);
  }
}

TEST(HypergraphFiles, GivenOrdinateFactorsScaleTheStoredRange) {
  PostprocessorState pp(kCurveFormatHypergraph);
  Loadcase record = default_record(1);
  record.min_ord = 2.0;
  record.max_ord = 1.5;
  pp.add(std::move(record));
  write_hypergraph_files();
  const std::string page = page_of(pp.read("hypergraph/lc1_sig1.mvw"), 3);
  EXPECT_EQ(page.find("*Autoscale"), std::string::npos);
  EXPECT_EQ(after(page, "*Min("), (std::vector<std::string>{"-5.000000)", "-3.000000)"}));
  EXPECT_EQ(after(page, "*Max("), (std::vector<std::string>{"37.000000)", "6.375000)"}));
}

TEST(HypergraphFiles, QuotesInNamesCannotEndTheirString) {
  PostprocessorState pp(kCurveFormatHypergraph);
  Loadcase record = default_record(1);
  record.signals[0].name = "Belt \"B3\"";
  record.data_files[0].curves[0].title = "run\\1\"";
  record.signals[0].mean_curve->x_unit.reset();
  pp.add(std::move(record));
  write_hypergraph_files();
  const std::string page = page_of(pp.read("hypergraph/lc1_sig1.mvw"), 1);
  EXPECT_EQ(after(page, "*Text("), std::vector<std::string>{"\"Belt _B3_\")"});
  EXPECT_EQ(after(page, "*Label("), (std::vector<std::string>{"\"Time []\")", "\"Force [kN]\")"}));
  EXPECT_EQ(curves_of(page)[0], "run_1_ 7");
  EXPECT_EQ(after(page, "*Request(")[0], "\"run_1_\")");
}

}  // namespace
