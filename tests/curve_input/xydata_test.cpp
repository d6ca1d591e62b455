// XYDATA sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/curve_input/curve_expect.h"

using curve_test::expect_points;
using curve_test::fixture;
using curve_test::names_of;
using curve_test::read_curves;

// Names with and without the comma, trimmed; lines that are not two numbers
// are no points; an empty section is a curve without points; the last
// section, never closed, is no curve.
TEST(Xydata, SectionsOfAFile) {
  const auto curves = read_curves(fixture("xydata/sections.dat"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"Head acc", "Chest acc", ", odd"}));
  expect_points(curves[0], {{0.0, 1.0}, {0.1, 2.0}});
  expect_points(curves[1], {});
  expect_points(curves[2], {{2.5e-3, -4.0}});
  for (const Curve& curve : curves) {
    EXPECT_EQ(curve.title, "sections");
    EXPECT_EQ(curve.x_name, "Time");
    EXPECT_FALSE(curve.y_name);
    EXPECT_FALSE(curve.x_unit);
    EXPECT_FALSE(curve.y_unit);
    EXPECT_EQ(curve.signal_index, kNoSignal);
  }
}
