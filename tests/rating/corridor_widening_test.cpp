#include "rating/corridor_widening.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/rating/lane_widths.h"
#include "tests/rating/plain_widening.h"
#include "tests/support/curves.h"

namespace {

using rating_test::widen_point_by_point;
using test_support::curve_of;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct WideningCase {
  const char* name;
  std::vector<std::vector<CurvePoint>> tests;
  double band;  // half width of the corridor around slope * x
  PlotExtremes plot;
  double slope = 0.0;
};

// Grids that meet the tests' sample times and step between them, start
// before or after the tests, go back, or end in a part of a block and of a
// vector; tests that start late and end early, share their times (also
// where a time is -0 in one and +0 in the other) or all but one, or whose
// times do not ascend; and extremes reached as +0 and -0 by different tests
// at different points; and a band that slopes, so that no two neighbouring
// points share their limits: the widening gives the limits and the plot
// extremes of the walk point by point, to the bit, at each width.
class CorridorWidening : public rating_test::AtEachWidth {};

TEST_P(CorridorWidening, GivesWhatTheWalkPointByPointGives) {
  std::vector<CurvePoint> wavy;
  std::vector<CurvePoint> late;
  std::vector<CurvePoint> coarse;
  for (int i = 0; i <= 400; ++i) wavy.push_back({i * 0.05, std::sin(i * 0.3) * 3.0 / 7.0});
  for (int i = 0; i <= 100; ++i) late.push_back({5.0 + i * 0.1 + (i % 3) * 1e-3, std::cos(i * 0.7) / 3.0});
  for (int i = 0; i <= 20; ++i) coarse.push_back({i * 1.0, (i % 2 == 0 ? 1.0 : -1.0) * i / 10.0});
  // Zero values: +0 everywhere, and -0 only on a vertical step of two -0
  // points (their mean), the curves rising behind it.
  const std::vector<CurvePoint> plus_zero = {{0, 0.0}, {20, 0.0}};
  const std::vector<CurvePoint> minus_zero_first = {{0, -0.0}, {1e-11, -0.0}, {20, 1.0}};
  const std::vector<CurvePoint> minus_zero_late = {{10, -0.0}, {10 + 1e-11, -0.0}, {20, 1.0}};
  // Tests on the time base of `wavy`.
  std::vector<CurvePoint> wavy_other = wavy;
  for (std::size_t i = 0; i < wavy_other.size(); ++i) wavy_other[i].y = std::cos(i * 0.23) * 0.3 - 0.05;
  std::vector<CurvePoint> wavy_minus_zero = wavy_other;
  wavy_minus_zero[0].x = -0.0;
  for (CurvePoint& p : wavy_minus_zero) p.y = -p.y;
  std::vector<CurvePoint> wavy_moved = wavy_other;  // the lowest of its case
  wavy_moved[200].x += 0.03;
  for (CurvePoint& p : wavy_moved) p.y -= 0.5;
  std::vector<CurvePoint> jumbled = wavy_other;
  std::swap(jumbled[100].x, jumbled[101].x);
  std::vector<CurvePoint> jumbled_other = jumbled;
  for (CurvePoint& p : jumbled_other) p.y = p.y * 1.5 + 0.02;
  // Along a band that rises 0.02 a sample of `wavy` (half width 0.2), well
  // inside it, but for single samples a little beyond one limit: above the
  // upper and below the lower limit at each place in a group of four points
  // (on the grid of the samples). A
  // vector lane that took the limits of a neighbouring point would miss one
  // of them, while no other point of its group moves a limit.
  constexpr double kRise = 0.4;
  std::vector<CurvePoint> along_slope = wavy;
  for (std::size_t i = 0; i < along_slope.size(); ++i) {
    along_slope[i].y = kRise * along_slope[i].x + std::sin(i * 0.7) * 0.1;
  }
  const auto leave_band = [&](std::size_t i, double by) { along_slope[i].y = kRise * along_slope[i].x + by; };
  for (std::size_t lane = 0; lane < 4; ++lane) {
    leave_band(4 * (2 + 2 * lane) + lane, 0.21);    // groups 2, 4, 6, 8: above
    leave_band(4 * (20 + 2 * lane) + lane, -0.21);  // groups 20, 22, 24, 26: below
  }
  const std::vector<WideningCase> cases = {
      {"three tests", {wavy, late, coarse}, 0.2, {-0.25, 0.25}},
      {"one test beyond the plot range", {coarse}, 0.1, {0.0, 0.0}},
      {"narrow corridor, wide plot", {wavy, coarse, late}, 0.01, {-5.0, 5.0}},
      // An inverted corridor (lower above upper): zeros lower the lower limit.
      {"-0 at the first point, +0 by the next test", {minus_zero_first, plus_zero}, -0.5, {0.5, -0.5}},
      {"+0 at the first point, -0 by the next test", {plus_zero, minus_zero_first}, -0.5, {0.5, -0.5}},
      {"-0 by the first test at a later point", {minus_zero_late, plus_zero}, -0.5, {0.5, -0.5}},
      {"no test", {}, 0.2, {-1.0, 1.0}},
      {"tests on one time base, one with -0 for +0", {wavy, wavy_other, wavy_minus_zero}, 0.05, {-0.1, 0.1}},
      {"a test with one time of its own", {wavy, wavy_other, wavy_moved}, 0.05, {-0.1, 0.1}},
      {"tests whose times do not ascend", {jumbled, wavy, jumbled_other}, 0.05, {-0.1, 0.1}},
      {"a sloped band, left by single samples", {along_slope}, 0.2, {-0.1, 0.1}, kRise},
  };
  std::vector<std::vector<double>> grids;
  std::vector<double> on_samples;
  for (const CurvePoint& p : wavy) on_samples.push_back(p.x);
  grids.push_back(on_samples);
  std::vector<double> between;
  for (int m = 0; m < 300; ++m) between.push_back(-0.5 + m * 0.0713);
  grids.push_back(between);
  std::vector<double> quarters;  // meets 0, 10 and 20 exactly
  for (int m = 0; m <= 80; ++m) quarters.push_back(m * 0.25);
  grids.push_back(quarters);
  std::vector<double> fine;  // two blocks and a part, the last part not a whole vector
  for (int m = 0; m < 515; ++m) fine.push_back(-0.3 + m * 0.0391);
  grids.push_back(fine);
  std::vector<double> back;  // goes back by half
  for (int m = 0; m < 150; ++m) back.push_back(m < 100 ? m * 0.1 : (m - 50) * 0.1 + 0.05);
  grids.push_back(back);

  for (const WideningCase& c : cases) {
    std::vector<Curve> curves;
    for (const auto& points : c.tests) curves.push_back(curve_of(points));
    std::vector<const Curve*> tests;
    for (const Curve& curve : curves) tests.push_back(&curve);
    for (std::size_t g = 0; g < grids.size(); ++g) {
      SCOPED_TRACE(testing::Message() << c.name << ", grid " << g);
      std::vector<CurvePoint> grid;
      std::vector<CurvePoint> lower;
      std::vector<CurvePoint> upper;
      for (const double x : grids[g]) {
        grid.push_back({x, 0.0});
        lower.push_back({x, c.slope * x - c.band});
        upper.push_back({x, c.slope * x + c.band});
      }
      std::vector<CurvePoint> expected_lower = lower;
      std::vector<CurvePoint> expected_upper = upper;
      const PlotExtremes expected = widen_point_by_point(grid, tests, expected_lower, expected_upper, c.plot);
      BisectionEnds ends;
      const PlotExtremes got = widen_outer_corridor(grid, tests, lower, upper, c.plot, ends);
      EXPECT_EQ(bits(got.y_min), bits(expected.y_min));
      EXPECT_EQ(bits(got.y_max), bits(expected.y_max));
      for (std::size_t j = 0; j < grid.size(); ++j) {
        ASSERT_EQ(bits(lower[j].y), bits(expected_lower[j].y)) << "point " << j;
        ASSERT_EQ(bits(upper[j].y), bits(expected_upper[j].y)) << "point " << j;
      }
    }
  }
}

// The values one at a time, and four at once in AVX2 registers.
INSTANTIATE_TEST_SUITE_P(Widths, CorridorWidening, testing::Values(1, 4), rating_test::lanes_name);

}  // namespace
