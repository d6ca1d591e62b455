// Recognising the layout of a curve file from its lines.
#include "curve_input/curve_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/curve_input/curve_expect.h"
#include "tests/support/files.h"

namespace {

// A failed open marks the test failed but detection still runs, so each case reports its own
// layout mismatch too.
CurveLayout layout_of_file(const std::string& path) {
  LineReader reader;
  EXPECT_TRUE(reader.open(path)) << path;
  return detect_curve_layout(reader);
}

}  // namespace

// The cases pin each rule. "#$Format", "#$Legtxt", "XYDATA", "Abs_unit", "Ord_unit" and
// "Curveplot" match only at the very start and only in that case ("CurveplotXYZ" still counts).
// "Laboratory" matches in any case and after leading text, but not in "12,LABORATORY" nor cut
// short as "LABORATOR".
TEST(CurveLayout, EachRuleDecidesOnOneLine) {
  struct Case {
    const char* line;
    CurveLayout layout;
  };
  const Case cases[] = {
      {"#$Format (E15.7)", kLayoutColumnTable},
      {"#$Legtxt \"a\"", kLayoutColumnTable},
      {"#$Title \"x\"", kLayoutUnknown},
      {"#$format", kLayoutUnknown},
      {"XYDATA, Head", kLayoutXydata},
      {"XYDATA", kLayoutXydata},
      {"xydata, Head", kLayoutUnknown},
      {" XYDATA", kLayoutUnknown},
      {"Abs_unit s", kLayoutPamview},
      {"Ord_unit kN", kLayoutPamview},
      {"Title Abs_unit", kLayoutUnknown},
      {"Curveplot", kLayoutCurveplot},
      {"CurveplotXYZ", kLayoutCurveplot},
      {"Laboratory name : Crash Lab", kLayoutIsoMme},
      {"  the laboratory", kLayoutIsoMme},
      {"LaBoRaToRy", kLayoutIsoMme},
      {"12,LABORATORY", kLayoutUnknown},
      {"LABORATORY, 12", kLayoutIsoMme},
      {"LABORATOR", kLayoutUnknown},
      {"1 2 3", kLayoutUnknown},
      {"", kLayoutUnknown},
      // The rules are tried in order on each line.
      {"#$Format LABORATORY", kLayoutColumnTable},
      {"XYDATA, Laboratory sled", kLayoutXydata},
      {"Curveplot of the laboratory", kLayoutCurveplot},
  };
  // layout_of_line judges one line by itself, with no reader involved.
  for (const Case& c : cases) EXPECT_EQ(layout_of_line(c.line), c.layout) << c.line;
}

// The first deciding line of the file wins, however deep it stands.
TEST(CurveLayout, FixtureFiles) {
  struct Case {
    const char* file;
    CurveLayout layout;
  };
  const Case cases[] = {
      {"detect/format_after_twenty_lines.tab", kLayoutColumnTable},
      {"detect/legtxt_first_line.tab", kLayoutColumnTable},
      {"detect/xydata_after_text.dat", kLayoutXydata},
      {"detect/pamview_units.pv", kLayoutPamview},
      {"detect/curveplot_first_line.cur", kLayoutCurveplot},
      {"detect/laboratory_any_case.mme", kLayoutIsoMme},
      {"detect/laboratory_after_comma.txt", kLayoutUnknown},
      {"detect/keywords_not_at_line_start.txt", kLayoutUnknown},
      {"detect/first_deciding_line_wins.dat", kLayoutXydata},
  };
  // Each fixture is read through a LineReader, so the layout comes from the first line that
  // decides one, or stays unknown.
  for (const Case& c : cases) EXPECT_EQ(layout_of_file(curve_test::fixture(c.file)), c.layout) << c.file;
}

// A long line is one line: a keyword far inside it does not start a line.
TEST(CurveLayout, KeywordInsideALongLineDecidesNothing) {
  test_support::TempDir dir;
  // The keyword follows 4095, 8191 or 20000 digits on the same line, and the next line "1 2"
  // decides nothing, so each file must stay unknown.
  for (std::size_t at : {std::size_t{4095}, std::size_t{8191}, std::size_t{20000}}) {
    test_support::write_file(dir / "long.txt", std::string(at, '1') + "XYDATA, inside\n1 2\n");
    EXPECT_EQ(layout_of_file((dir / "long.txt").string()), kLayoutUnknown) << at;
  }
  // 100000 empty lines and a line of 30000 blanks come first; detection must read past all of them
  // and still find the Legtxt line.
  test_support::write_file(dir / "deep.txt",
                           std::string(100000, '\n') + std::string(30000, ' ') + "\n#$Legtxt \"a\"\n");
  EXPECT_EQ(layout_of_file((dir / "deep.txt").string()), kLayoutColumnTable);
}
