#include "rating/grid_segments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rating/curve_value.h"
#include "tests/support/curves.h"

namespace {

using test_support::curve_of;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

std::vector<CurvePoint> grid_of(const std::vector<double>& times) {
  std::vector<CurvePoint> grid;
  for (const double x : times) grid.push_back({x, 0.0});
  return grid;
}

// The segments of the walk, run after run of the grid, against the
// bisection, to the bit: on grids that meet every sample time of a curve or
// every other one (where the bisection's choice of the two neighbouring
// segments matters), start before a curve or after its start, end inside or
// after it, step between sample times, or go back and hold a time that is
// not a number (the walk then leaves such times to the bisection); and on
// curves the walk refuses.
TEST(GridSegments, GiveTheSegmentOfTheBisectionToTheBit) {
  std::vector<CurvePoint> irregular;
  for (int i = 0; i < 301; ++i) {
    irregular.push_back({i * 0.1 + (i % 7) * 1e-3 + (i == 150 ? 0.0999999 : 0.0), std::sin(i * 0.37) * 1e3 / 3.0});
  }
  std::vector<CurvePoint> regular;
  for (int i = 0; i < 200; ++i) regular.push_back({i * 0.25, std::cos(i * 1.1) / 7.0 + i});
  std::vector<CurvePoint> long_regular;  // a deep bisection
  for (int i = 0; i < 4097; ++i) long_regular.push_back({i * 0.25, std::sin(i * 0.61) * 77.0 / 3.0});
  struct CurveCase {
    std::vector<CurvePoint> points;
    bool walked;
  };
  const std::vector<CurveCase> curves = {
      {irregular, true},
      {regular, true},
      {long_regular, true},
      {{{0, 0}, {1, 10}}, true},
      {{{0, 1}, {1, 3}, {1 + 1e-11, 5}, {2, 7}}, true},  // two times closer than 1e-10
      {{{0, 0}, {3, 1}, {1, 2}, {4, 3}}, false},         // not ascending
      {{{0, 0}, {1, 1}, {1, 2}, {4, 3}}, false},         // a time twice
      {{{2, 7}}, false},
      {{}, false},
  };
  std::vector<std::vector<double>> grids;
  std::vector<double> quarters;  // meets every time of the long curve
  for (int m = -3; m < 4100; ++m) quarters.push_back(m * 0.25);
  grids.push_back(quarters);
  std::vector<double> every_sample;
  for (const CurvePoint& p : irregular) every_sample.push_back(p.x);
  grids.push_back(every_sample);
  std::vector<double> stepped;  // starts before the curves' start, ends inside the long one
  for (int m = 0; m < 700; ++m) stepped.push_back(-0.5 + m * 0.0471);
  grids.push_back(stepped);
  std::vector<double> late;  // starts after the curves' start
  for (int m = 0; m < 300; ++m) late.push_back(1.3 + m * 0.13);
  grids.push_back(late);
  std::vector<double> eighths;  // meets every other time of the regular curves
  for (int m = -8; m < 420; ++m) eighths.push_back(m * 0.125);
  grids.push_back(eighths);
  grids.push_back({0.0, 0.5, 1.0, 0.25, 1.0, 1 + 1e-11, 1.5, std::nan(""), 2.0, 3.0, 30.0, 1.0, 2.0});
  grids.push_back({std::nan("")});
  grids.push_back({});

  int segments_that_differ = 0;
  BisectionEnds ends;
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const Curve curve = curve_of(curves[c].points);
    for (std::size_t g = 0; g < grids.size(); ++g) {
      SCOPED_TRACE(testing::Message() << "curve " << c << ", grid " << g);
      const std::vector<CurvePoint> grid = grid_of(grids[g]);
      const GridSegments segments(grid);
      GridSegments::Walk walk = segments.walk(curve, ends);
      ASSERT_EQ(walk.ascending(), curves[c].walked);
      if (!walk.ascending()) continue;
      // In runs of 1, 2, 3, ... times.
      std::vector<std::int64_t> at(grid.size(), 12345);
      for (std::size_t begin = 0, run = 1; begin < grid.size(); begin += run++) {
        walk.segments(begin, std::min(begin + run, grid.size()), at.data() + begin);
      }
      for (std::size_t j = 0; j < grid.size(); ++j) {
        const double x = grid[j].x;
        const auto expected = curve_value_at(curve, x);
        // On a grid that never goes back, every time within the curve's
        // range goes to a segment, none to the bisection.
        const bool in_range = x >= curve.points.front().x && x <= curve.points.back().x;
        if (g < 5) {
          ASSERT_EQ(at[j] != GridSegments::kLeftToBisection, in_range) << "point " << j;
        }
        if (at[j] == GridSegments::kLeftToBisection) continue;
        ASSERT_GE(at[j], 0) << "point " << j;
        ASSERT_LT(static_cast<std::size_t>(at[j]) + 1, curve.points.size()) << "point " << j;
        ASSERT_TRUE(expected.has_value()) << "point " << j;
        const CurvePoint* p = curve.points.data() + at[j];
        ASSERT_EQ(bits(interpolate_segment(p[0], p[1], x)), bits(*expected)) << "point " << j << " x " << x;
      }
    }
    // Sample times where the segment before gives other bits than the one
    // after: there the walk must end where the bisection does.
    const std::vector<CurvePoint>& p = curves[c].points;
    for (std::size_t j = 1; j + 1 < p.size() && c < 3; ++j) {
      if (interpolate_segment(p[j - 1], p[j], p[j].x) != interpolate_segment(p[j], p[j + 1], p[j].x)) {
        ++segments_that_differ;
      }
    }
  }
  EXPECT_GT(segments_that_differ, 10);
}

}  // namespace
