#include "rating/corridor_widening.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "rating/curve_times.h"
#include "rating/grid_segments.h"
#include "rating/vector_lanes.h"

namespace {

// Grid points per block: the values of every test on a block stay in the
// first-level cache until the limits take them.
constexpr std::size_t kBlock = 256;

// The value of a test where it has none: no comparison holds for it, as for
// a value that is not a number, so neither moves a limit.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One test and the segments its values on the block lie on, at[j - begin]
// for grid point j, from its own walk or from that of a test with the same
// times.
struct TestSegments {
  const Curve* curve = nullptr;
  bool ascending = false;  // else every value comes from the bisection
  const std::int64_t* at = nullptr;
};

// The walks of the tests over the grid, one per set of times, block by block.
class TestWalks {
 public:
  TestWalks(const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests, BisectionEnds& ends)
      : grid_(grid), tests_(tests.size()), walk_of_(tests.size()) {
    for (std::size_t t = 0; t < tests.size(); ++t) {
      tests_[t].curve = tests[t];
      walk_of_[t] = walk_with_same_times(t);
      if (walk_of_[t] == walks_.size()) {
        walks_.push_back(grid_.walk(*tests[t], ends));
        latest_test_.push_back(t);
      }
      // The next test compares its times with those of this one, which are
      // still in the cache.
      latest_test_[walk_of_[t]] = t;
      tests_[t].ascending = walks_[walk_of_[t]].ascending();
    }
    at_.resize(walks_.size() * kBlock);
  }
  // The walks point at grid_.
  TestWalks(const TestWalks&) = delete;
  TestWalks& operator=(const TestWalks&) = delete;

  // The segments of every test on grid points [begin, end), after those of
  // the block before.
  const std::vector<TestSegments>& block(std::size_t begin, std::size_t end) {
    for (std::size_t w = 0; w < walks_.size(); ++w) {
      if (walks_[w].ascending()) walks_[w].segments(begin, end, at_.data() + w * kBlock);
    }
    for (std::size_t t = 0; t < tests_.size(); ++t) tests_[t].at = at_.data() + walk_of_[t] * kBlock;
    return tests_;
  }

 private:
  // The walk of an earlier test with the same times, or a new one's index:
  // tests of one rig often share their times, and comparing them is a
  // quicker pass than a walk.
  std::size_t walk_with_same_times(std::size_t t) const {
    const std::vector<CurvePoint>& mine = tests_[t].curve->points;
    for (std::size_t w = 0; w < walks_.size(); ++w) {
      const std::vector<CurvePoint>& theirs = tests_[latest_test_[w]].curve->points;
      if (theirs.size() == mine.size() && same_times(theirs.data(), mine.data(), mine.size())) return w;
    }
    return walks_.size();
  }

  const GridSegments grid_;
  std::vector<TestSegments> tests_;
  std::vector<std::size_t> walk_of_;  // per test
  std::vector<GridSegments::Walk> walks_;
  std::vector<std::size_t> latest_test_;  // per walk, the latest test on its times
  std::vector<std::int64_t> at_;          // per walk, the segments of the block
};

// The value of the test at point i of the block.
double value_at(const TestSegments& test, std::size_t i, double x) {
  if (test.ascending && test.at[i] != GridSegments::kLeftToBisection) {
    const CurvePoint* const p = test.curve->points.data() + test.at[i];
    return interpolate_segment(p[0], p[1], x);
  }
  const std::optional<double> found = curve_value_at(*test.curve, x);
  return found ? *found : kNoValue;
}

// The test's values at points [from, to) of the block (grid, the block's
// first point on) into values[from, to).
void segment_values_plain(const TestSegments& test, const CurvePoint* grid, std::size_t from, std::size_t to,
                          double* values) {
  for (std::size_t i = from; i < to; ++i) values[i] = value_at(test, i, grid[i].x);
}

// A test value against the limits of its grid point, as the walk point by
// point has it: below the lower limit it lowers it, else above the upper one
// it raises it, and either may widen the plot range.
void widen_point(double v, double& low, double& up, PlotExtremes& plot) {
  if (v < low) {
    low = v;
    if (v < plot.y_min) plot.y_min = v;
  } else if (v > up) {
    up = v;
    if (v > plot.y_max) plot.y_max = v;
  }
}

// Grid points [begin, end) of the block that starts at block_begin, each
// with the tests in their order.
void widen_limits_plain(const double* values, std::size_t tests, std::size_t block_begin, std::size_t begin,
                        std::size_t end, CurvePoint* low, CurvePoint* up, PlotExtremes& plot) {
  for (std::size_t j = begin; j < end; ++j) {
    const double* const value = values + (j - block_begin);
    for (std::size_t t = 0; t < tests; ++t) widen_point(value[t * kBlock], low[j].y, up[j].y, plot);
  }
}

// The y values of four consecutive points.
__attribute__((target("avx2"))) inline void y_of_4(Lanes4& y, const CurvePoint* p) {
  Lanes4 a, b;
  load(a, p);
  load(b, p + 2);
  y = __builtin_shufflevector(a, b, 1, 3, 5, 7);
}

// Four values of interpolate_segment at once, in independent lanes: the same
// operations in the same order, the vertical steps chosen lane by lane.
// Groups with a time left to the bisection go one by one.
__attribute__((target("avx2"))) void segment_values_4(const TestSegments& test, const CurvePoint* grid,
                                                      std::size_t count, double* values) {
  if (!test.ascending) {
    segment_values_plain(test, grid, 0, count, values);
    return;
  }
  const CurvePoint* const p = test.curve->points.data();
  const std::int64_t* const at = test.at;
  const Mask4 no_sign = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    if ((at[i] | at[i + 1] | at[i + 2] | at[i + 3]) < 0) {
      segment_values_plain(test, grid, i, i + 4, values);
      continue;
    }
    // Each lane's segment as (a.x, a.y, b.x, b.y), turned into one vector per coordinate.
    Lanes4 s0, s1, s2, s3;
    load(s0, p + at[i]);
    load(s1, p + at[i + 1]);
    load(s2, p + at[i + 2]);
    load(s3, p + at[i + 3]);
    const Lanes4 x01 = __builtin_shufflevector(s0, s1, 0, 4, 2, 6);
    const Lanes4 y01 = __builtin_shufflevector(s0, s1, 1, 5, 3, 7);
    const Lanes4 x23 = __builtin_shufflevector(s2, s3, 0, 4, 2, 6);
    const Lanes4 y23 = __builtin_shufflevector(s2, s3, 1, 5, 3, 7);
    const Lanes4 ax = __builtin_shufflevector(x01, x23, 0, 1, 4, 5);
    const Lanes4 bx = __builtin_shufflevector(x01, x23, 2, 3, 6, 7);
    const Lanes4 ay = __builtin_shufflevector(y01, y23, 0, 1, 4, 5);
    const Lanes4 by = __builtin_shufflevector(y01, y23, 2, 3, 6, 7);
    Lanes4 g0, g1;
    load(g0, grid + i);
    load(g1, grid + i + 2);
    const Lanes4 x = __builtin_shufflevector(g0, g1, 0, 2, 4, 6);
    const Lanes4 sloped = ay + (x - ax) * (by - ay) / (bx - ax);
    const Lanes4 vertical = (ay + by) / 2.0;
    const Lanes4 width = reinterpret_cast<Lanes4>(reinterpret_cast<Mask4>(bx - ax) & no_sign);
    const Lanes4 v = width > 1e-10 ? sloped : vertical;
    store(values + i, v);
  }
  segment_values_plain(test, grid, i, count, values);
}

// Four grid points at a time: where no test moves a limit of the four,
// nothing changes; else the four go point by point. Moves are rare, as the
// corridor mostly holds the tests.
__attribute__((target("avx2"))) void widen_limits_4(const double* values, std::size_t tests, std::size_t begin,
                                                    std::size_t end, CurvePoint* low, CurvePoint* up,
                                                    PlotExtremes& plot) {
  std::size_t j = begin;
  for (; j + 4 <= end; j += 4) {
    Lanes4 low_y, up_y;
    y_of_4(low_y, low + j);
    y_of_4(up_y, up + j);
    Mask4 moves = {0, 0, 0, 0};
    for (std::size_t t = 0; t < tests; ++t) {
      Lanes4 v;
      load(v, values + t * kBlock + (j - begin));
      moves |= (v < low_y) | (v > up_y);
    }
    if (lanes_that_hold(moves) != 0) {
      widen_limits_plain(values, tests, begin, j, j + 4, low, up, plot);
    }
  }
  widen_limits_plain(values, tests, begin, j, end, low, up, plot);
}

}  // namespace

PlotExtremes widen_outer_corridor(const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests,
                                  std::vector<CurvePoint>& lower, std::vector<CurvePoint>& upper, PlotExtremes plot,
                                  BisectionEnds& ends) {
  const bool four_lanes = vector_lanes() >= 4;
  // Block by block: first the segments of each test (a walk without
  // arithmetic), then the values, which no longer wait for each other, and
  // the limits point by point with the tests in their order.
  TestWalks walks(grid, tests, ends);
  const std::size_t n = grid.size();
  std::vector<double> values(tests.size() * kBlock);
  CurvePoint* const low = lower.data();
  CurvePoint* const up = upper.data();
  for (std::size_t begin = 0; begin < n; begin += kBlock) {
    const std::size_t end = begin + kBlock < n ? begin + kBlock : n;
    const std::vector<TestSegments>& segments = walks.block(begin, end);
    for (std::size_t t = 0; t < segments.size(); ++t) {
      double* const out = values.data() + t * kBlock;
      if (four_lanes) {
        segment_values_4(segments[t], grid.data() + begin, end - begin, out);
      } else {
        segment_values_plain(segments[t], grid.data() + begin, 0, end - begin, out);
      }
    }
    if (four_lanes) {
      widen_limits_4(values.data(), tests.size(), begin, end, low, up, plot);
    } else {
      widen_limits_plain(values.data(), tests.size(), begin, begin, end, low, up, plot);
    }
  }
  return plot;
}
