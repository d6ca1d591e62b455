// The shared output names, and the recognition of the report's page names
// that keeps the main page (option -h) off them.
#include "run/output_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr SignalView kExp = SignalView::kExperiment;
constexpr SignalView kRes = SignalView::kResult;

TEST(OutputNames, PlacesCountFromOneAndSubloadcaseZeroIsTheLoadcaseItself) {
  const SignalPlace own{3, 0, 2};
  const SignalPlace sub{3, 4, 12};
  const struct {
    std::string got;
    const char* name;
  } cases[] = {
      {signal_stem(own), "lc3_sig2"},
      {signal_stem(sub), "lc3_sub4_sig12"},
      {signal_view_name(own, kExp), "lc3_sig2_exp"},
      {signal_view_name(sub, kRes), "lc3_sub4_sig12_res"},
      {curve_file_name(own, kRes, ".pv"), "lc3_sig2_res.pv"},
      {curve_file_path(sub, kExp, ".dat"), "curves/lc3_sub4_sig12_exp.dat"},
      {image_file_name(own, kExp, false), "lc3_sig2_exp.png"},
      {image_file_name(own, kRes, true), "big_lc3_sig2_res.png"},
      {image_file_path(sub, kExp, true), "images/big_lc3_sub4_sig12_exp.png"},
      {loadcase_page_name(3), "loadcase3.html"},
      {subcase_page_name(sub), "lc3_sub4.html"},
      {signal_page_name(own), "lc3_sig2.html"},
      {signal_page_name(sub), "lc3_sub4_sig12.html"},
      {html_file_path(signal_page_name(sub)), "html/lc3_sub4_sig12.html"},
      {html_file_path(kAllPagesName), "html/all_pages.html"},
      {path_in(kCurvesDirectory, "lc3_sig2_exp.pv"), "curves/lc3_sig2_exp.pv"},
      {hypergraph_postscript_path(), "images/curves.ps"},
      {master_file_path(kHypergraphDirectory, ".mvw"), "hypergraph/master.mvw"},
      {loadcase_file_path(kPamviewDirectory, 3, ".sh"), "pamview/loadcase_3.sh"},
      {signal_file_path(kLspostDirectory, sub, ".cfile"), "lspost/lc3_sub4_sig12.cfile"},
      {signal_view_file_path(kPamviewDirectory, own, kExp, ".cmdf"), "pamview/lc3_sig2_exp.cmdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.name);
}

TEST(OutputNames, SignalPlaceOfAnIndexKeepsTheRecordPlace) {
  const SignalPlace place = signal_place(RecordPlace{2, 1}, 0);
  EXPECT_EQ(signal_stem(place), "lc2_sub1_sig1");
  EXPECT_EQ(signal_stem(signal_place(RecordPlace{7, 0}, 9)), "lc7_sig10");
}

TEST(ReportPageNames, EveryNameTheReportGivesIsRecognised) {
  std::vector<std::string> names = {kAllPagesName, kSortScriptName};
  for (const int loadcase : {1, 2, 10, 123}) {
    names.push_back(loadcase_page_name(loadcase));
    for (const int subloadcase : {0, 1, 11}) {
      if (subloadcase != 0) names.push_back(subcase_page_name({loadcase, subloadcase}));
      for (const int signal : {1, 9, 40}) names.push_back(signal_page_name({loadcase, subloadcase, signal}));
    }
  }
  for (const std::string& name : names) EXPECT_TRUE(is_report_page_name(name)) << name;
}

TEST(ReportPageNames, OtherNamesAreFree) {
  for (const char* name : {
           "result_zelk.html",    // the default main page
           "loadcase.html",       // no number
           "loadcase1x.html",     // more after the number
           "Loadcase1.html",      // another case
           "lc1.html",            // neither subloadcase nor signal
           "lc1_sub.html",        // a part without its number
           "lc_sig1.html",        // a loadcase without its number
           "lc1_sig2_sub3.html",  // parts in the wrong order
           "lc1_sig2_exp.html",   // an image's stem
           "lc1_sig2.htm",        // another extension
           "lc1_sig2.html.bak",   // more after the extension
           "all_pages.htm",       // near the print page
           "sorttable.js.html",   // near the script
           "",
       }) {
    EXPECT_FALSE(is_report_page_name(name)) << name;
  }
}

}  // namespace
