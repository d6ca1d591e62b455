/*
 * Tests how prepare_corridor_curves readies the corridor curves read from a file for one signal.
 * Under the default method, the four curves are renamed and the evaluation interval is moved onto
 * grid points that the corridor covers; times are first converted by T_UNIT. Under the ISO 9790
 * method, the curves are rebuilt according to the signal's y_norm_mode: a horizontal limit, a band
 * or time window of four lines, or outer limits set one widest distance away. Some errors are only
 * printed and the run goes on, while others end the run with exit code 1. Each test sets up a
 * RatingState before it prepares anything.
 */
#include "rating/corridor_files.h"

#include <gtest/gtest.h>

#include "tests/rating/rating_records.h"

namespace {

using rating_test::curve_of;
using rating_test::grid_curve;
using rating_test::owned;
using rating_test::RatingState;

// A record of the given method with one signal whose mean curve lies on the
// grid 0, 1, ..., 20 and whose interval is [t_min, t_max].
Loadcase corridor_record(RatingMethod method, double t_min, double t_max, std::vector<Curve> file_curves) {
  // The base record has a mean curve on the grid 0 to 20, an interval of [t_min, t_max] and a plot
  // range of −1 to 4, which later tests check is kept or widened.
  Loadcase record;
  record.name = "LC";
  record.method = method;
  Signal signal;
  signal.name = "SIG";
  signal.mean_curve = owned(grid_curve(0, 1, std::vector<double>(21, 0.0)));
  signal.t_min = t_min;
  signal.t_max = t_max;
  signal.plot_y_min = -1;
  signal.plot_y_max = 4;
  signal.corridor_file_curves = std::move(file_curves);
  record.signals.push_back(std::move(signal));
  return record;
}

// The curves come in the order inner low (−1), inner upper (1), outer low (−2) and outer upper
// (2), each a level line from start to end. The placeholder title makes any renaming visible.
std::vector<Curve> four_curves(double start, double end) {
  std::vector<Curve> curves;
  for (double y : {-1.0, 1.0, -2.0, 2.0}) {
    curves.push_back(curve_of({{start, y}, {end, y}}));
    curves.back().title = "from the file";
  }
  return curves;
}

// Returns what the preparation printed to standard error, so that errors that do not end the run
// can be compared as text.
std::string prepare(Loadcase& record) {
  testing::internal::CaptureStderr();
  prepare_corridor_curves(record, record.signals[0], "c.dat");
  return testing::internal::GetCapturedStderr();
}

TEST(CorridorFiles, DefaultMethodCoveringCorridorIsRenamedOnly) {
  RatingState rs;
  // A corridor from 0 to 20 covers the interval 2 to 18, so nothing is printed.
  Loadcase record = corridor_record(kMethodZelk, 2, 18, four_curves(0, 20));
  EXPECT_EQ(prepare(record), "");
  const Signal& signal = record.signals[0];
  const char* names[] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(signal.corridor_file_curves[k].title, names[k]);
  // The interval and the curves' times stay as they were; only the titles change.
  EXPECT_EQ(signal.t_min, 2);
  EXPECT_EQ(signal.t_max, 18);
  EXPECT_EQ(signal.corridor_file_curves[0].points[1].x, 20);
}

TEST(CorridorFiles, IntervalMovesOntoGridPointsTheCorridorCovers) {
  RatingState rs;
  std::vector<Curve> curves = four_curves(0, 20);
  // The corridor numbers in the messages start at 1. With a grid step of 1, t_min moves from 2 to
  // 5, the first grid point at or after 4.5, and t_max moves from 18 to 15, the last grid point at
  // or before 15.5.
  curves[1] = curve_of({{4.5, 1}, {20, 1}});  // starts 2.5 steps after t_min
  curves[3] = curve_of({{0, 2}, {15.5, 2}});  // ends 2.5 steps before t_max
  Loadcase record = corridor_record(kMethodZelk, 2, 18, std::move(curves));
  // Both problems are reported, and the run goes on with the narrowed interval.
  EXPECT_EQ(prepare(record),
            "Error: Start time of corridor 2 in file c.dat t_start = 4.500000 > t_min = 2.000000\n"
            "Error: End time of corridor 4 in file c.dat t_end = 15.500000 < t_max = 18.000000\n");
  EXPECT_EQ(record.signals[0].t_min, 5);
  EXPECT_EQ(record.signals[0].t_max, 15);
}

TEST(CorridorFiles, TimesAreConvertedFromTUnitBeforeTheyAreCompared) {
  RatingState rs;
  // With T_UNIT in ms, the curve times 1 and 19 become 0.001 and 0.019, which lie on the 0.001
  // grid and cover the interval 0.002 to 0.018.
  rs.parameters().t_unit_factor = 0.001;      // ms
  rs.state().signal_types->factor[33] = 1.0;  // output time unit s
  Loadcase record = corridor_record(kMethodZelk, 0.002, 0.018, four_curves(1, 19));
  Signal& signal = record.signals[0];
  signal.mean_curve = owned(grid_curve(0, 0.001, std::vector<double>(21, 0.0)));
  EXPECT_EQ(prepare(record), "");
  EXPECT_DOUBLE_EQ(signal.corridor_file_curves[2].points[0].x, 0.001);
  EXPECT_DOUBLE_EQ(signal.corridor_file_curves[2].points[1].x, 0.019);
  EXPECT_EQ(signal.t_min, 0.002);
  EXPECT_EQ(signal.t_max, 0.018);

  // Without T_UNIT the times are used as read.
  RatingState plain;
  Loadcase same = corridor_record(kMethodZelk, 2, 18, four_curves(1, 19));
  EXPECT_EQ(prepare(same), "");
  EXPECT_EQ(same.signals[0].corridor_file_curves[2].points[1].x, 19);
}

TEST(CorridorFilesDeathTest, DefaultMethodErrors) {
  RatingState rs;
  std::vector<Curve> three = four_curves(0, 20);
  // Three curves instead of four end the run with the count in the message.
  three.pop_back();
  Loadcase record = corridor_record(kMethodZelk, 2, 18, three);
  EXPECT_EXIT(prepare_corridor_curves(record, record.signals[0], "c.dat"), testing::ExitedWithCode(1),
              "^Error: Corridor file c.dat contains 3 != 4 curves\n$");

  // A corridor beyond the last grid point: the start cannot be moved.
  std::vector<Curve> late = four_curves(0, 25);
  // The grid ends at 20, so no grid point at or after 20.5 is left to move t_min onto. The message
  // is followed by an empty line.
  late[0] = curve_of({{20.5, 0}, {25, 0}});
  Loadcase beyond = corridor_record(kMethodZelk, 2, 22, late);
  beyond.signals[0].mean_curve = owned(grid_curve(0, 1, std::vector<double>(21, 0.0)));
  EXPECT_EXIT(prepare_corridor_curves(beyond, beyond.signals[0], "c.dat"), testing::ExitedWithCode(1),
              "^Error: Start time of corridor 1 in file c.dat t_start = 20.500000 > t_min = 2.000000\n\n$");

  // Also when it starts after the interval: the start check comes before the
  // overlap check.
  std::vector<Curve> after = four_curves(0, 25);
  // Corridor 2 starts at 21, after t_max = 18, yet the start message, not the overlap message,
  // ends the run.
  after[1] = curve_of({{21, 0}, {25, 0}});
  Loadcase past = corridor_record(kMethodZelk, 2, 18, after);
  past.signals[0].mean_curve = owned(grid_curve(0, 1, std::vector<double>(21, 0.0)));
  EXPECT_EXIT(prepare_corridor_curves(past, past.signals[0], "c.dat"), testing::ExitedWithCode(1),
              "^Error: Start time of corridor 2 in file c.dat t_start = 21.000000 > t_min = 2.000000\n\n$");
}

TEST(CorridorFilesDeathTest, CorridorOutsideTheIntervalEndsTheRun) {
  RatingState rs;
  struct Case {
    double start, end;
    int curve;
    const char* message;
  };
  // The first corridor ends before t_min and the second starts after t_max. The third, 7.2 to 7.8,
  // lies between the grid points 7 and 8, and a span with no grid point inside counts as no
  // overlap. The parentheses are escaped because the message is a pattern.
  const Case cases[] = {
      {-5, 1, 2,
       "Error: Corridor 2 in file c.dat \\(t_start = -5.000000, t_end = 1.000000\\) does not overlap the evaluation "
       "interval t_min = 2.000000, t_max = 18.000000 of signal SIG, loadcase LC\n"},
      {18.5, 30, 1, "Error: Corridor 1 in file c.dat \\(t_start = 18.500000, t_end = 30.000000\\) does not overlap"},
      // Between two grid points only.
      {7.2, 7.8, 3, "Error: Corridor 3 in file c.dat \\(t_start = 7.200000, t_end = 7.800000\\) does not overlap"},
  };
  for (const Case& c : cases) {
    std::vector<Curve> curves = four_curves(0, 20);
    curves[static_cast<std::size_t>(c.curve - 1)] = curve_of({{c.start, 0}, {c.end, 0}});
    Loadcase record = corridor_record(kMethodZelk, 2, 18, curves);
    EXPECT_EXIT(prepare_corridor_curves(record, record.signals[0], "c.dat"), testing::ExitedWithCode(1), c.message)
        << c.start;
  }

  // Each curve overlaps, but not the interval that the earlier ones left.
  std::vector<Curve> apart = four_curves(0, 20);
  // Curve 1 ends at 9, so its end message is printed and t_max shrinks from 18 to 9. Curve 2, from
  // 12 to 20, then lies outside the interval 2 to 9 and ends the run.
  apart[0] = curve_of({{0, 0}, {9, 0}});
  apart[1] = curve_of({{12, 0}, {20, 0}});
  Loadcase record = corridor_record(kMethodZelk, 2, 18, apart);
  EXPECT_EXIT(prepare_corridor_curves(record, record.signals[0], "c.dat"), testing::ExitedWithCode(1),
              "t_max = 18.000000\nError: Corridor 2 in file c.dat \\(t_start = 12.000000, t_end = 20.000000\\) does "
              "not overlap the evaluation interval t_min = 2.000000, t_max = 9.000000");
}

TEST(CorridorFiles, IsoPeakLimitBecomesAHorizontalLine) {
  RatingState rs;
  // The level of the line is the first point's y, 30, not the later 99. The line runs from t_min
  // to t_max, and plot_y_max is raised from 4 to 30.
  Loadcase record = corridor_record(kMethodIso9790, 2, 18, {curve_of({{5, 30}, {6, 99}, {7, 99}})});
  Signal& signal = record.signals[0];
  signal.y_norm_mode = kYNormPeakHigh5;
  prepare(record);
  ASSERT_EQ(signal.corridor_file_curves.size(), 1u);
  const auto& points = signal.corridor_file_curves[0].points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 2);
  EXPECT_EQ(points[0].y, 30);
  EXPECT_EQ(points[1].x, 18);
  EXPECT_EQ(points[1].y, 30);
  EXPECT_EQ(signal.plot_y_max, 30);
  EXPECT_EQ(signal.plot_y_min, -1);

  // A single point: the second starts as (0, 0).
  Loadcase single = corridor_record(kMethodIso9790, -8, -3, {curve_of({{-5, -7}})});
  single.signals[0].y_norm_mode = kYNormPeakLow;
  prepare(single);
  const auto& line = single.signals[0].corridor_file_curves[0].points;
  EXPECT_EQ(line[0].x, -8);
  EXPECT_EQ(line[1].x, 0);
  EXPECT_EQ(line[1].y, -7);
  EXPECT_EQ(single.signals[0].plot_y_min, -7);
}

TEST(CorridorFiles, IsoPeakBand) {
  RatingState rs;
  // The inner limits are 10 and 20, the y of each curve's first point, and their gap of 10 becomes
  // small_threshold. The outer limits are one gap further out, at 10 − 10 = 0 and 20 + 10 = 30.
  // The upper lines end at 30, the second curve's last time, and the lower lines end at t_max =
  // 18.
  Loadcase record = corridor_record(kMethodIso9790, 2, 18, {curve_of({{3, 10}}), curve_of({{4, 20}, {30, 25}})});
  Signal& signal = record.signals[0];
  signal.y_norm_mode = kYNormPeak;
  prepare(record);
  const auto& c = signal.corridor_file_curves;
  ASSERT_EQ(c.size(), 4u);
  const double ys[] = {10, 20, 0, 30};
  const double x0[] = {2, 2, 2, 2};
  const double x1[] = {18, 30, 18, 30};
  const char* names[] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(c[k].points.size(), 2u);
    EXPECT_EQ(c[k].points[0].y, ys[k]) << k;
    EXPECT_EQ(c[k].points[1].y, ys[k]) << k;
    EXPECT_EQ(c[k].points[0].x, x0[k]) << k;
    EXPECT_EQ(c[k].points[1].x, x1[k]) << k;
    EXPECT_EQ(c[k].title, names[k]);
  }
  EXPECT_EQ(signal.small_threshold, 10);
  // plot_y_min stays at −1, since the outer low line at 0 lies above it; plot_y_max rises to 30.
  EXPECT_EQ(signal.plot_y_min, -1);
  EXPECT_EQ(signal.plot_y_max, 30);
  EXPECT_FALSE(signal.iso_time_window);
}

TEST(CorridorFiles, IsoPeakTimeWindow) {
  struct Case {
    double plot_min, plot_max, lo, hi;
  };
  // A first curve with two points at the same time, 5, makes a time window of upright lines. These
  // stand at 5 and 8, and the outer ones one gap of 3 further out, at 2 and 11. The lines span the
  // plot range, which is unchanged. When that range is a single value v, they span v ± 0.1·|v|
  // (1.8 to 2.2 for v = 2), and for v = 0 they span ±0.5.
  const Case cases[] = {{-1, 4, -1, 4}, {2, 2, 1.8, 2.2}, {0, 0, -0.5, 0.5}};
  for (const Case& c : cases) {
    RatingState rs;
    Loadcase record = corridor_record(kMethodIso9790, 2, 18, {curve_of({{5, 0}, {5, 1}}), curve_of({{8, 3}})});
    Signal& signal = record.signals[0];
    signal.y_norm_mode = kYNormPeak;
    signal.plot_y_min = c.plot_min;
    signal.plot_y_max = c.plot_max;
    prepare(record);
    const double xs[] = {5, 8, 2, 11};
    for (int k = 0; k < 4; ++k) {
      const auto& points = signal.corridor_file_curves[k].points;
      EXPECT_EQ(points[0].x, xs[k]);
      EXPECT_EQ(points[1].x, xs[k]);
      EXPECT_DOUBLE_EQ(points[0].y, c.lo);
      EXPECT_DOUBLE_EQ(points[1].y, c.hi);
    }
    EXPECT_EQ(signal.small_threshold, 3);
    EXPECT_TRUE(signal.iso_time_window);
    EXPECT_EQ(signal.plot_y_min, c.plot_min);
    EXPECT_EQ(signal.plot_y_max, c.plot_max);
  }
}

TEST(CorridorFiles, IsoCorridorOuterLimitsAreTheWidestDistanceAway) {
  RatingState rs;
  Loadcase record = corridor_record(kMethodIso9790, 2, 18,
                                    {curve_of({{0, 0}, {10, 1}, {20, 0}}), curve_of({{0, 2}, {5, 4}, {20, 3}})});
  Signal& signal = record.signals[0];
  prepare(record);
  // At 5 the distance is 4 - 0.5 = 3.5; at 10 it is 3.666 - 1 = 2.666.
  EXPECT_DOUBLE_EQ(signal.small_threshold, 3.5);
  const auto& c = signal.corridor_file_curves;
  ASSERT_EQ(c.size(), 4u);
  ASSERT_EQ(c[2].points.size(), 3u);
  ASSERT_EQ(c[3].points.size(), 3u);
  EXPECT_DOUBLE_EQ(c[2].points[1].y, 1 - 3.5);
  EXPECT_DOUBLE_EQ(c[3].points[1].y, 4 + 3.5);
  // The plot range follows the outer lines: 0 − 3.5 = −3.5 and 4 + 3.5 = 7.5.
  EXPECT_DOUBLE_EQ(signal.plot_y_min, -3.5);
  EXPECT_DOUBLE_EQ(signal.plot_y_max, 7.5);
  EXPECT_EQ(c[3].title, "limit_out_upp");

  // Limit curves whose times do not overlap: W = 0.
  Loadcase apart = corridor_record(kMethodIso9790, 2, 18, {curve_of({{0, 0}, {5, 1}}), curve_of({{6, 2}, {9, 3}})});
  prepare(apart);
  EXPECT_EQ(apart.signals[0].small_threshold, 0);
  EXPECT_EQ(apart.signals[0].corridor_file_curves[2].points[1].y, 1);
}

TEST(CorridorFilesDeathTest, IsoCurveCountMustMatchTheMode) {
  RatingState rs;
  struct Case {
    YNormMode mode;
    std::size_t count;
    const char* message;
  };
  // Each case gives a count that does not suit the mode: peak and corridor need more than one
  // curve, peak low with 5 points is not given two, and peak high is not given three. The mode's
  // name appears in parentheses in the message.
  const Case cases[] = {
      {kYNormPeak, 1,
       "Error: Number of corridor curves \\(1\\) in file c.dat doesn't match signal \\(SIG\\) rating "
       "method \\(peak\\)\n"},
      {kYNormCorridor, 1, "\\(corridor\\)"},
      {kYNormPeakLow5, 2, "\\(peak low with 5 points\\)"},
      {kYNormPeakHigh, 3, "Number of corridor curves \\(3\\)"},
  };
  for (const Case& c : cases) {
    // Every curve is the same level line, so only the count can cause the failure.
    std::vector<Curve> curves(c.count, curve_of({{0, 1}, {20, 1}}));
    Loadcase record = corridor_record(kMethodIso9790, 2, 18, curves);
    record.signals[0].y_norm_mode = c.mode;
    EXPECT_EXIT(prepare_corridor_curves(record, record.signals[0], "c.dat"), testing::ExitedWithCode(1), c.message)
        << c.mode;
  }
}

}  // namespace
