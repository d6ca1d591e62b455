#include "rating/curve_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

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

// The cursor against the bisection, to the bit, on ascending grids that
// meet sample times exactly (where either neighbouring segment could serve
// and the bisection's choice matters), step between them, leave the range,
// go back, or are not numbers; and on curves the cursor leaves to the
// bisection.
TEST(CurveCursor, GivesWhatTheBisectionGivesToTheBit) {
  std::vector<CurvePoint> irregular;
  for (int i = 0; i < 301; ++i) {
    irregular.push_back({i * 0.1 + (i % 7) * 1e-3 + (i == 150 ? 0.0999999 : 0.0), std::sin(i * 0.37) * 1e3 / 3.0});
  }
  std::vector<CurvePoint> regular;
  for (int i = 0; i < 200; ++i) regular.push_back({i * 0.25, std::cos(i * 1.1) / 7.0 + i});
  std::vector<CurvePoint> long_regular;  // a deep bisection
  for (int i = 0; i < 4097; ++i) long_regular.push_back({i * 0.25, std::sin(i * 0.61) * 77.0 / 3.0});
  const std::vector<std::vector<CurvePoint>> curves = {
      irregular,
      regular,
      long_regular,
      {{0, 0}, {1, 10}},
      {{0, 1}, {1, 3}, {1 + 1e-11, 5}, {2, 7}},  // two times closer than 1e-10
      {{0, 0}, {3, 1}, {1, 2}, {4, 3}},          // not ascending: left to the bisection
      {{2, 7}},
      {},
  };
  std::vector<std::vector<double>> grids;
  std::vector<double> every_sample;
  for (const CurvePoint& p : irregular) every_sample.push_back(p.x);
  grids.push_back(every_sample);
  std::vector<double> eighths;  // meets every other point of the regular curve
  for (int m = -8; m < 420; ++m) eighths.push_back(m * 0.125);
  grids.push_back(eighths);
  std::vector<double> quarters;  // meets every point of the long curve
  for (int m = 0; m < 4097; ++m) quarters.push_back(m * 0.25);
  grids.push_back(quarters);
  std::vector<double> stepped;
  for (int m = 0; m < 700; ++m) stepped.push_back(-0.5 + m * 0.0471);
  grids.push_back(stepped);
  grids.push_back({0.0, 0.5, 1.0, 0.25, 1.0, 1 + 1e-11, 1.5, std::nan(""), 2.0, 3.0, 30.0, 1.0, 2.0});

  int segments_that_differ = 0;
  BisectionEnds shared;  // formed once per curve length, used by every other cursor
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const Curve curve = curve_of(curves[c]);
    for (std::size_t g = 0; g < grids.size(); ++g) {
      CurveCursor cursor(curve, g % 2 == 0 ? &shared : nullptr);
      for (const double x : grids[g]) {
        const auto expected = curve_value_at(curve, x);
        double got = 0.0;
        ASSERT_EQ(cursor.value_at(x, got), expected.has_value()) << "curve " << c << " grid " << g << " x " << x;
        if (expected) {
          ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(*expected))
              << "curve " << c << " grid " << g << " x " << x;
        }
      }
    }
    // Sample times where the segment before gives other bits than the one after.
    const std::vector<CurvePoint>& p = curves[c];
    for (std::size_t j = 1; j + 1 < p.size() && c < 3; ++j) {
      const double before = CurveCursor::segment_value(p[j - 1], p[j], p[j].x);
      const double after = CurveCursor::segment_value(p[j], p[j + 1], p[j].x);
      if (before != after) ++segments_that_differ;
    }
  }
  EXPECT_GT(segments_that_differ, 10);
}

}  // namespace
