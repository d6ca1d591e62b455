/*
 * Tests assign_curves_to_signals, which reorders a data file's curves so that the curve for the
 * signal at index i of the loadcase sits at position i. That curve gets the signal's name as
 * mapped_name and i as signal_index, while curves left over lose their name and points. Each test
 * first builds a PrepState, whose parameters and name mappings the assignment reads. The helpers
 * give the loadcase the name "Frontal" and the file the path "tests/run1.dat", and both appear
 * word for word in the fatal messages that the death test expects. The last test covers
 * compare_curve_signal, the ordering that puts unassigned curves last.
 */
#include "rating/curve_assignment.h"

#include <gtest/gtest.h>

#include "prep_state.h"

namespace {

using test_support::literal_regex;
using test_support::make_curve;
using test_support::make_data_file;
using test_support::make_signal;
using test_support::PrepState;

// The name "Frontal" is the one the fatal messages quote as the (sub)loadcase.
Loadcase loadcase_with_signals(const std::vector<std::string>& names) {
  Loadcase loadcase;
  loadcase.name = "Frontal";
  for (const std::string& name : names) loadcase.signals.push_back(make_signal(name));
  return loadcase;
}

// Every curve gets one point and type AC, and curve_count is kept equal to the number of curves,
// because the assignment checks that count against the number of signals.
DataFile file_with_curves(const std::vector<std::string>& names) {
  DataFile file = make_data_file("tests/run1.dat");
  for (const std::string& name : names) file.curves.push_back(make_curve(name, {{0, 1}}, kTypeAC));
  file.curve_count = static_cast<int>(file.curves.size());
  return file;
}

// The signals are CHST (0) and HEAD (1), and the file order is PELV, HEAD, NECKUP, CHST.
// Afterwards CHST is at 0 and HEAD at 1, the other two hold neither name nor points, and
// curve_count stays 4.
TEST(AssignCurves, CurvesMoveToTheirSignalsAndExtrasAreReleased) {
  PrepState run;
  const Loadcase loadcase = loadcase_with_signals({"11CHST0000H3ACXA", "11HEAD0000H3ACXA"});
  DataFile file = file_with_curves({"11PELV0000H3ACXA", "11HEAD0000H3ACXA", "11NECKUP00H3FOXA", "11CHST0000H3ACXA"});
  assign_curves_to_signals(loadcase, file);
  EXPECT_EQ(file.curve_count, 4);
  ASSERT_EQ(file.curves.size(), 4u);
  EXPECT_EQ(file.curves[0].mapped_name, "11CHST0000H3ACXA");
  EXPECT_EQ(file.curves[0].signal_index, 0);
  EXPECT_EQ(file.curves[1].mapped_name, "11HEAD0000H3ACXA");
  EXPECT_EQ(file.curves[1].signal_index, 1);
  for (std::size_t i = 2; i < 4; ++i) {
    EXPECT_FALSE(file.curves[i].name.has_value());
    EXPECT_TRUE(file.curves[i].points.empty());
  }
}

TEST(AssignCurves, SignalNameIsAPrefixOfTheMappedName) {
  PrepState run;
  // The first curve in file order whose name begins with the signal name;
  // a shorter name never matches.
  const Loadcase loadcase = loadcase_with_signals({"11HEAD0000H3AC"});
  // The 12-character curve is shorter than the 14-character signal and is skipped. ZA comes before
  // XA in the file, so ZA is chosen.
  DataFile file = file_with_curves({"11HEAD0000H3", "11HEAD0000H3ACZA", "11HEAD0000H3ACXA"});
  assign_curves_to_signals(loadcase, file);
  EXPECT_EQ(file.curves[0].mapped_name, "11HEAD0000H3ACZA");
}

TEST(AssignCurves, NameMappingLastMappingWins) {
  PrepState run;
  // The alias "hx" is listed under both HEAD_X and HEAD_Z, and the curve "hx" goes to HEAD_Z. The
  // curve literally named "HEAD_X" matches no signal. name keeps the name read from the file,
  // while mapped_name takes the signal's name.
  run.state.name_mappings = {{"HEAD_X", {"head x", "hx"}}, {"HEAD_Y", {"head y"}}, {"HEAD_Z", {"hx"}}};
  const Loadcase loadcase = loadcase_with_signals({"HEAD_Y", "HEAD_Z"});
  DataFile file = file_with_curves({"hx", "head y", "HEAD_X"});
  assign_curves_to_signals(loadcase, file);
  EXPECT_EQ(file.curves[0].mapped_name, "HEAD_Y");
  EXPECT_EQ(file.curves[0].name, "head y");
  EXPECT_EQ(file.curves[1].mapped_name, "HEAD_Z");
  EXPECT_EQ(file.curves[1].name, "hx");
}

TEST(AssignCurves, MappedNameIsCutAndGivesTheType) {
  PrepState run;
  const Loadcase loadcase = loadcase_with_signals({"11FEMRLE00H3FO", "ABCDEFGHIJKLM", "11FEMRLE00H3AC"});
  DataFile file;
  file.path = "f.dat";
  // A name longer than 16 characters is cut to 16, and the two characters after the first 12 ("FO"
  // here) set y_type and y_name.
  file.curves.push_back(make_curve("11FEMRLE00H3FOZAEXTRA", {{0, 1}}));      // 21 characters
  file.curves.push_back(make_curve("ABCDEFGHIJKLM", {{0, 1}}));              // 13: no type from the name
  file.curves.push_back(make_curve("11FEMRLE00H3ACZA", {{0, 1}}, kTypeMA));  // the reader's type stays
  file.curve_count = 3;
  assign_curves_to_signals(loadcase, file);
  EXPECT_EQ(file.curves[0].mapped_name, "11FEMRLE00H3FOZA");
  EXPECT_EQ(file.curves[0].y_type, kTypeFO);
  EXPECT_EQ(file.curves[0].y_name, "Force");
  EXPECT_EQ(file.curves[1].y_type, kTypeUnknown);
  EXPECT_EQ(file.curves[1].y_name, "unknown");
  EXPECT_EQ(file.curves[2].y_type, kTypeMA);
}

// With both flags set, the characters at positions 0-1 and 10-11 are left out of the comparison.
// The first curve still differs at position 14 (Y against X), so the second curve, which differs
// only at masked positions, is the match.
TEST(AssignCurves, IsoPositionsCanBeIgnored) {
  PrepState run;
  run.parameters().ignore_iso_1_2 = true;
  run.parameters().ignore_iso_11_12 = true;
  const Loadcase loadcase = loadcase_with_signals({"11HEAD0000H3ACXA"});
  DataFile file = file_with_curves({"99HEAD0000H3ACYA", "99HEAD0000B1ACXA"});
  assign_curves_to_signals(loadcase, file);
  // The curve keeps its own mapped name; only the comparison masks it.
  EXPECT_EQ(file.curves[0].mapped_name, "99HEAD0000B1ACXA");
}

// Each case runs in a child process that must exit with code 1 and print exactly the expected
// line. In the third case the shorter signal and the longer one both find the first curve first,
// so it is reported as shared although the second curve would fit. In the masked case, with
// positions 0-1 masked, both signals match "99HEAD...", and the message shows the mask as "**".
TEST(AssignCurvesDeathTest, MissingOrSharedCurvesEndTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> signals;
    std::vector<std::string> curves;
    bool ignore_1_2;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"fewer curves than signals",
       {"A", "B", "C"},
       {"A", "B"},
       false,
       "Error: File tests/run1.dat contains only 2 curves (3 signals)"},
      {"no curve for a signal",
       {"11HEAD0000H3ACXA", "11CHST"},
       {"11HEAD0000H3ACXA", "11PELV0000H3ACXA"},
       false,
       "Error: File tests/run1.dat doesn't contain a curve for signal 11CHST ( (sub)loadcase Frontal ) !"},
      {"two signals on the first matching curve",
       {"11HEAD0000H3ACX", "11HEAD0000H3ACXA"},
       {"11HEAD0000H3ACXA", "11HEAD0000H3ACXA"},
       false,
       "Error: Curve 11HEAD0000H3ACXA used for multiple signals ( (sub)loadcase Frontal ) !"},
      {"the message shows the masked name",
       {"11HEAD0000H3ACXA", "22HEAD0000H3ACXA"},
       {"99HEAD0000H3ACXA", "11PELV0000H3ACXA"},
       true,
       "Error: Curve **HEAD0000H3ACXA used for multiple signals ( (sub)loadcase Frontal ) !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The anchors "^" and "\n$" require the message to be the child's whole output, and the
    // PrepState is built inside so the child has its own.
    EXPECT_EXIT(
        {
          PrepState run;
          run.parameters().ignore_iso_1_2 = c.ignore_1_2;
          const Loadcase loadcase = loadcase_with_signals(c.signals);
          DataFile file = file_with_curves(c.curves);
          assign_curves_to_signals(loadcase, file);
        },
        testing::ExitedWithCode(1), "^" + literal_regex(c.message) + "\n$");
  }
}

// Any assigned index sorts before kNoSignal, and equal indices compare as 0.
TEST(CompareCurveSignal, UnusedCurvesSortLast) {
  Curve a;
  Curve b;
  a.signal_index = 3;
  b.signal_index = kNoSignal;
  EXPECT_LT(compare_curve_signal(a, b), 0);
  EXPECT_GT(compare_curve_signal(b, a), 0);
  b.signal_index = 3;
  EXPECT_EQ(compare_curve_signal(a, b), 0);
}

}  // namespace
