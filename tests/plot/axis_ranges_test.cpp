/*
 * Checks nice_axis_range and plot_time_range. nice_axis_range rounds a min/max pair outward in
 * place to readable steps and sets the interval count. plot_time_range starts from the signal's
 * t_min..t_max, moves the ends by the loadcase's pre_t and post_t factors and is limited by the
 * mean curve's span. Corridor file curves widen that range in the default y_norm_mode but not with
 * kYNormPeak. Inverted, empty or non-finite input must still come out as an ordered range.
 */
#include "plot/axis_ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/rating/rating_records.h"

namespace {

using rating_test::grid_curve;
using rating_test::owned;

struct AxisCase {
  double min, max;
  double want_min, want_max;
  int want_n;
};

TEST(NiceAxisRange, RoundsOutwardToReadableSteps) {
  // Worked: 10..32 spans 22 and rounds to steps of 3 from 9 to 33, which is 8 intervals. An empty
  // range at 5 becomes 4.5..5.5 in 10 steps of 0.1.
  const AxisCase cases[] = {
      {0.0, 7.3, 0.0, 8.0, 8},      {-0.37, 1.12, -0.6, 1.2, 6}, {5.0, 5.0, 4.5, 5.5, 10},  // empty: 10 % either side
      {0.0, 0.0, -0.5, 0.5, 10},                                                            // empty at 0
      {-5.0, -5.0, -5.5, -4.5, 10}, {-7.3, -1.0, -8.0, -1.0, 7}, {0.0, 1.0, 0.0, 1.0, 10},  // d exactly 1
      {0.0, 0.095, 0.0, 0.1, 10},                                                           // d above 9
      {10.0, 32.0, 9.0, 33.0, 8},  // d = 2.2: factor 2.4, step 3
  };
  for (const AxisCase& c : cases) {
    double min = c.min;
    double max = c.max;
    int n = 0;
    nice_axis_range(min, max, n);
    // A tolerance is used instead of equality, since ends such as -0.6 and 1.2 are multiples of
    // 0.3 that doubles hold only approximately.
    EXPECT_NEAR(min, c.want_min, 1e-12) << c.min << " " << c.max;
    EXPECT_NEAR(max, c.want_max, 1e-12) << c.min << " " << c.max;
    EXPECT_EQ(n, c.want_n) << c.min << " " << c.max;
  }
}

TEST(NiceAxisRange, InvertedAndNonFiniteInputStillGivesARange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double min = 7.3, max = 0.0;
  int n = 0;
  nice_axis_range(min, max, n);
  EXPECT_NEAR(min, 0.0, 1e-12);
  EXPECT_NEAR(max, 8.0, 1e-12);
  EXPECT_EQ(n, 8);

  // Only finiteness, order and a positive count are checked. No exact result is fixed for NaN,
  // infinite ends, or a span such as 2e308 that overflows a double.
  const std::pair<double, double> odd[] = {{nan, 3.0}, {3.0, inf}, {-inf, inf}, {nan, nan}, {-1e308, 1e308}};
  for (auto [lo, hi] : odd) {
    min = lo;
    max = hi;
    n = 0;
    nice_axis_range(min, max, n);
    EXPECT_TRUE(std::isfinite(min) && std::isfinite(max)) << lo << " " << hi;
    EXPECT_LT(min, max) << lo << " " << hi;
    EXPECT_GT(n, 0) << lo << " " << hi;
  }
}

TEST(PlotTimeRange, FactorsAndMeanCurveLimits) {
  Loadcase record;
  Signal signal;
  signal.t_min = 10;
  signal.t_max = 110;
  signal.mean_curve = owned(grid_curve(0, 10, std::vector<double>(16, 1.0)));  // 0 .. 150
  struct Case {
    double pre, post, xmin, xmax;
  };
  // The interval is 10..110, length 100. Factors 0.1 and 0.2 give 10-10=0 and 110+20=130. Factor
  // -0.05 pulls each end in by 5. Factors of -1 or -2 give the mean curve's end.
  const Case cases[] = {
      {0.1, 0.2, 0, 130},      {-2, 0.2, 0, 130},   {0.1, -1, 0, 150},
      {-1, 0.0, 0, 110},       {0.0, 0.5, 10, 150},  // lowered to the mean curve's end
      {-0.05, -0.05, 15, 105},
  };
  for (const Case& c : cases) {
    record.pre_t = c.pre;
    record.post_t = c.post;
    const TimeRange range = plot_time_range(record, signal);
    EXPECT_DOUBLE_EQ(range.min, c.xmin) << c.pre << " " << c.post;
    EXPECT_DOUBLE_EQ(range.max, c.xmax) << c.pre << " " << c.post;
  }
}

TEST(PlotTimeRange, CorridorFileCurvesWidenOnlyInCorridorMode) {
  Loadcase record;
  Signal signal;
  signal.t_min = 10;
  signal.t_max = 110;
  signal.mean_curve = owned(grid_curve(0, 10, std::vector<double>(16, 1.0)));
  signal.corridor_file_curves = {grid_curve(-5, 205, {0, 0}), grid_curve(0, 100, {0, 0})};
  // With the default loadcase and mode the two corridor curves set both ends: -5 from the first
  // curve and 200 from its second point, beyond the mean curve's 0..150.
  TimeRange range = plot_time_range(record, signal);
  EXPECT_DOUBLE_EQ(range.min, -5);
  EXPECT_DOUBLE_EQ(range.max, 200);

  signal.y_norm_mode = kYNormPeak;
  range = plot_time_range(record, signal);
  EXPECT_DOUBLE_EQ(range.min, 10);
  EXPECT_DOUBLE_EQ(range.max, 110);
}

TEST(PlotTimeRange, EmptyAndInvertedRanges) {
  Loadcase record;
  record.pre_t = -1;
  record.post_t = -1;
  Signal signal;
  TimeRange range;

  // A single point at 5. With pre_t and post_t at -1 the range is the mean curve's own, which has
  // zero width and is widened by 0.5 either side.
  signal.mean_curve = owned(grid_curve(5, 1, {1.0}));
  range = plot_time_range(record, signal);
  EXPECT_DOUBLE_EQ(range.min, 4.5);
  EXPECT_DOUBLE_EQ(range.max, 5.5);

  signal.mean_curve = owned(grid_curve(-5, 1, {1.0}));
  range = plot_time_range(record, signal);
  EXPECT_DOUBLE_EQ(range.min, -5.5);
  EXPECT_DOUBLE_EQ(range.max, -4.5);

  signal.mean_curve = owned(grid_curve(0, 1, {1.0}));
  range = plot_time_range(record, signal);
  EXPECT_DOUBLE_EQ(range.min, -0.5);
  EXPECT_DOUBLE_EQ(range.max, 0.5);

  // No mean curve: the interval itself; inverted ends are swapped.
  signal.mean_curve.reset();
  signal.t_min = 8;
  signal.t_max = 2;
  range = plot_time_range(record, signal);
  EXPECT_DOUBLE_EQ(range.min, 2);
  EXPECT_DOUBLE_EQ(range.max, 8);
}

}  // namespace
