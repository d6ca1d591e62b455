#include "rating/curve_value.h"

#include <gtest/gtest.h>

#include "tests/support/curves.h"

namespace {

using test_support::curve_of;

struct ValueCase {
  std::vector<CurvePoint> points;
  double x;
  std::optional<double> expected;
};

TEST(CurveValueAt, Table) {
  const std::vector<ValueCase> cases = {
      {{{0, 0}, {1, 10}}, 0.25, 2.5},
      {{{0, 0}, {1, 10}}, 1.0, 10.0},
      {{{0, 0}, {1, 10}}, 0.0, 0.0},
      {{{0, 0}, {1, 10}}, 1.5, std::nullopt},
      {{{0, 0}, {1, 10}}, -0.1, std::nullopt},
      // A vertical step gives the mean of its two values.
      {{{0, 0}, {1, 2}, {1, 4}, {2, 4}}, 1.0, 3.0},
      {{{0, 0}, {1, 1}, {2, 4}, {3, 9}, {4, 16}}, 3.5, 12.5},
      // Curves too short to interpolate.
      {{}, 0.0, std::nullopt},
      {{{2, 7}}, 2.0, 7.0},
      {{{2, 7}}, 2.5, std::nullopt},
      // x values that do not ascend still end the search, on the segment it finds.
      {{{0, 0}, {3, 1}, {1, 2}, {4, 3}}, 3.5, 2.0 + 2.5 / 3.0},
  };
  for (const ValueCase& c : cases) {
    const auto value = curve_value_at(curve_of(c.points), c.x);
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.x;
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.expected) << c.x;
    }
  }
}

}  // namespace
