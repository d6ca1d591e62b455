// Curveplot files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/curve_input/curve_expect.h"
#include "tests/support/files.h"

using curve_test::expect_points;
using curve_test::fixture;
using curve_test::names_of;
using curve_test::read_curves;

// "#pts=0" and no "#pts=" reserve nothing yet read every point; an empty line
// after "endcurve" is the head of a curve with an empty name; the unfinished
// last curve is dropped.
TEST(Curveplot, HeadLinesAndPointLines) {
  const auto curves = read_curves(fixture("curveplot/edge_cases.cur"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"HEAD X", "NECK", ""}));
  ASSERT_EQ(curves[0].points.size(), 700u);
  EXPECT_EQ(curves[0].points[699].x, 699.0);
  EXPECT_EQ(curves[0].points[699].y, 1398.0);
  expect_points(curves[1], {{1.0, 2.0}, {3.0, 4.0}});
  expect_points(curves[2], {{5.0, 6.0}});
  for (const Curve& curve : curves) {
    EXPECT_EQ(curve.x_name, "Time [ms]");
    EXPECT_EQ(curve.title, "edge_cases");
    EXPECT_FALSE(curve.x_unit);
    EXPECT_FALSE(curve.y_name);
    EXPECT_EQ(curve.signal_index, kNoSignal);
  }
}

// Announced counts are hints: far too many, negative or unreadable ones
// give just the points that are there.
TEST(Curveplot, AnnouncedCountsAreHints) {
  test_support::TempDir dir;
  test_support::write_file(dir / "counts.cur",
                           "Curveplot\n\nTime\n\n\n"
                           "BIG #pts=2000000000\n1 2\nendcurve\n"
                           "HUGE #pts=99999999999999999999\n3 4\nendcurve\n"
                           "NEGATIVE #pts=-5\n5 6\n7 8\nendcurve\n"
                           "TEXT #pts=many\nendcurve\n");
  const auto curves = read_curves((dir / "counts.cur").string());
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"BIG", "HUGE", "NEGATIVE", "TEXT"}));
  expect_points(curves[0], {{1.0, 2.0}});
  expect_points(curves[1], {{3.0, 4.0}});
  expect_points(curves[2], {{5.0, 6.0}, {7.0, 8.0}});
  expect_points(curves[3], {});
  EXPECT_LT(curves[0].points.capacity(), 1000u);
}

TEST(Curveplot, FileEndingInItsHeadHasNoCurves) {
  test_support::TempDir dir;
  test_support::write_file(dir / "short.cur", "Curveplot\n\nTime\n");
  EXPECT_TRUE(read_curves((dir / "short.cur").string()).empty());
}
