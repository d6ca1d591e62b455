// The entry for any curve file: titles, free_curve, and files laid out as
// the report's curve writer writes them.
#include "curve_input/curve_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/units.h"
#include "tests/curve_input/curve_expect.h"
#include "tests/support/files.h"

using curve_test::expect_points;
using curve_test::fixture;
using curve_test::names_of;
using curve_test::read_curves;

// The directory "data.v1" and the file "run.7.dat" both hold dots, yet the title is "run": only
// the base name counts, and it is cut at its first dot. The copy taken before reading shows the
// path string comes back as it went in.
TEST(CurveFile, TitleIsTheBaseNameUpToItsFirstDot) {
  test_support::TempDir dir;
  std::filesystem::create_directories(dir / "data.v1");
  const std::string path = (dir / "data.v1" / "run.7.dat").string();
  test_support::write_file(path, "XYDATA, c\n1 2\nENDATA\n");
  const std::string before = path;
  const auto curves = read_curves(path);
  EXPECT_EQ(path, before);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].title, "run");
}

// sections.dat gives three curves and the ISO-MME test file gives none, so nothing from another
// file is added to the result.
TEST(CurveFile, ResultHoldsTheCurvesOfTheFileOnly) {
  EXPECT_EQ(read_curve_file(fixture("xydata/sections.dat")).size(), 3u);
  EXPECT_TRUE(read_curve_file(fixture("iso/noref/T0100.mme")).empty());
}

// Every text field and the point list are filled, plus three plain fields, so the checks below can
// tell what free_curve releases from what it leaves.
TEST(CurveFile, FreeCurveReleasesTextsAndPointsOnly) {
  Curve curve;
  curve.name = "n";
  curve.x_name = "";
  curve.title = "t";
  curve.mapped_name = "m";
  curve.y_formula = "TI";
  curve.points = {{1.0, 2.0}};
  curve.signal_index = 3;
  curve.y_type = kTypeFO;
  curve.y_max = 5.0;
  free_curve(curve);
  for (const Text* text : {&curve.x_name, &curve.x_unit, &curve.x_formula, &curve.y_name, &curve.y_unit,
                           &curve.y_formula, &curve.name, &curve.mapped_name, &curve.title}) {
    EXPECT_FALSE(*text);
  }
  EXPECT_TRUE(curve.points.empty());
  // Zero capacity shows the points' storage is given back, not only emptied.
  EXPECT_EQ(curve.points.capacity(), 0u);
  // Plain fields keep their values: 3, kTypeFO and 5.0 survive free_curve.
  EXPECT_EQ(curve.signal_index, 3);
  EXPECT_EQ(curve.y_type, kTypeFO);
  EXPECT_EQ(curve.y_max, 5.0);
}

namespace {

// title holds the name the writer gave the curve; expect_written_curves compares it with each read
// curve's name.
struct WrittenCurve {
  std::string title;
  std::vector<CurvePoint> points;
};

// The curves of the "_exp" files under roundtrip/, as the writer had them.
const std::vector<WrittenCurve> kWritten = {
    {"T0815", {{0.0, 0.5}, {0.001, -0.25}, {0.002, 0.125}}},
    {"mean", {{0.0, 1.5}, {0.001, -1.25}, {0.002, 10.125}}},
    {"cc_reference", {{-0.001, 1.5}, {0.0, -1.25}, {0.001, 10.125}}},
    {"limit_inn_low", {{0.0, -3.5}, {0.001, -4.25}, {0.002, 30.125}}},
    {"limit_inn_upp", {{0.0, 4.5}, {0.001, 5.25}, {0.002, 40.125}}},
    {"limit_out_low", {{0.0, -5.5}, {0.001, -6.25}, {0.002, 50.125}}},
    {"limit_out_upp", {{0.0, 6.5}, {0.001, 7.25}, {0.002, 60.125}}},
    {"t_min", {{0.001, -50.0}, {0.0010001, 50.0}}},
    {"t_max", {{0.002, -50.0}, {0.0020002, 50.0}}},
};

// The curves must come back in the writer's order. Each curve's name is its written title, while
// its title is the file's base name "lc1_sig1_exp" in every layout. Points must match exactly,
// e.g. t_min's second x of 0.0010001.
void expect_written_curves(const std::vector<Curve>& curves) {
  ASSERT_EQ(curves.size(), kWritten.size());
  for (std::size_t i = 0; i < kWritten.size(); ++i) {
    EXPECT_EQ(curves[i].name, kWritten[i].title);
    EXPECT_EQ(curves[i].title, "lc1_sig1_exp");
    expect_points(curves[i], kWritten[i].points);
  }
}

}  // namespace

// XYDATA gives the bare abscissa name "Time".
TEST(CurveFile, WrittenXydataReadsBack) {
  const auto curves = read_curves(fixture("roundtrip/lc1_sig1_exp.dat"));
  expect_written_curves(curves);
  for (const Curve& curve : curves) EXPECT_EQ(curve.x_name, "Time");
}

// Curveplot gives the abscissa name with its unit, "Time [s]".
TEST(CurveFile, WrittenCurveplotReadsBack) {
  const auto curves = read_curves(fixture("roundtrip/lc1_sig1_exp.cur"));
  expect_written_curves(curves);
  for (const Curve& curve : curves) EXPECT_EQ(curve.x_name, "Time [s]");
}

// The first line cuts titles to 12 characters; the Title line keeps them
// whole. The units come back as the formulas the writer put there.
TEST(CurveFile, WrittenPamviewReadsBack) {
  // No ordinate name comes back; the type is the code of "AC", and the units hold formula text
  // such as "(DS)/(TI*TI)".
  const auto curves = read_curves(fixture("roundtrip/lc1_sig1_exp.pv"));
  expect_written_curves(curves);
  for (const Curve& curve : curves) {
    EXPECT_EQ(curve.x_name, "Time");
    EXPECT_FALSE(curve.y_name);
    EXPECT_EQ(curve.y_type, signal_type_code("AC"));
    EXPECT_EQ(curve.x_unit, "TI");
    EXPECT_EQ(curve.y_unit, "(DS)/(TI*TI)");
  }
}

// Lines longer than any line buffer are one line in every layout: a point
// line stays one point, a long header line does not shift the lines after it.
TEST(CurveFile, LongLinesAreOneLineInEveryLayout) {
  // The gap of 5000 blanks sits inside a point line, and the 6000-character name fills a header
  // line.
  test_support::TempDir dir;
  const std::string gap(5000, ' ');
  const std::string long_name(6000, 'N');
  test_support::write_file(dir / "long.dat", "XYDATA, c\n1" + gap + "2\nENDATA\n");
  test_support::write_file(dir / "long.cur", "Curveplot\n\nT\n\n\nc #pts=1\n1" + gap + "2\nendcurve\n");
  // The Pamview point line has 1 and 2 right-aligned in 20-character columns. The case expects
  // long_name from the Title line and the point (1, 2), so the long Title line must not shift
  // Ord_unit or the point line.
  test_support::write_file(dir / "long.pv", "    1c" + std::string(11, ' ') + "    2\nTitle " + long_name +
                                                "\nOrd_unit\n                   1                   2\n");
  test_support::write_file(dir / "long.mme", "Laboratory\nName of channel 001 :" + long_name + "\n");
  // long.001 is not a case of its own; the long.mme case gets its one sample value 2 from it, at x
  // 0.
  test_support::write_file(dir / "long.001", "Number of samples :1\n2" + gap + "\n");
  struct Case {
    const char* file;
    std::string name;
    std::vector<CurvePoint> points;
  };
  const Case cases[] = {{"long.dat", "c", {{1.0, 2.0}}},
                        {"long.cur", "c", {{1.0, 2.0}}},
                        {"long.pv", long_name, {{1.0, 2.0}}},
                        {"long.mme", long_name, {{0.0, 2.0}}}};
  // Every layout must give exactly one curve with the listed name and points.
  for (const Case& c : cases) {
    const auto curves = read_curves((dir / c.file).string());
    ASSERT_EQ(curves.size(), 1u) << c.file;
    EXPECT_EQ(curves[0].name, c.name) << c.file;
    expect_points(curves[0], c.points);
  }
}
