// Pamview curve files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/units.h"
#include "tests/curve_input/curve_expect.h"

using curve_test::expect_points;
using curve_test::fixture;
using curve_test::names_of;
using curve_test::read_curves;

TEST(Pamview, HeaderLinesFixedColumnsAndValues) {
  const auto curves = read_curves(fixture("pamview/edge_cases.pv"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"NECK_FX", "", "NEGATIVE"}));

  // No Title line: the name of the first line. "Force" is a dimension word.
  const Curve& neck = curves[0];
  EXPECT_EQ(neck.y_type, signal_type_code("FO"));
  EXPECT_FALSE(neck.y_name);
  EXPECT_EQ(neck.x_name, "Time");
  EXPECT_FALSE(neck.x_unit);
  EXPECT_EQ(neck.y_unit, "kN");
  EXPECT_EQ(neck.title, "edge_cases");
  EXPECT_EQ(neck.signal_index, kNoSignal);
  // Fields of 20 columns; a line shorter than 21 columns has no ordinate.
  expect_points(neck, {{1.0e-03, 25.0}, {2.0e-03, -3.5}, {3.0e-03, 0.0}});

  // A Title line with blanks only behind the word: an empty name. An ordinate
  // line without a dimension word is the y name. '$' among the values is a
  // value line.
  const Curve& second = curves[1];
  EXPECT_EQ(second.y_name, "Lateral thing");
  EXPECT_EQ(second.y_type, 0);
  EXPECT_EQ(second.x_name, "Time [s]");
  EXPECT_EQ(second.x_unit, "s");
  EXPECT_FALSE(second.y_unit);
  expect_points(second, {{1.0, 2.0}, {0.0, 0.0}, {3.0, 4.0}});

  // A negative number of header lines counts as none.
  const Curve& third = curves[2];
  EXPECT_FALSE(third.x_name);
  EXPECT_FALSE(third.y_name);
  expect_points(third, {{7.0, 8.0}});
}
