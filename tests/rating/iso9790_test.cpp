/*
 * Tests rate_iso9790 on hand-built loadcases that each hold one signal, and checks the corridor
 * rating it writes for each y-norm mode. iso_record and window_record build a record with a mean
 * curve on a grid of step 1 and a list of corridor curves. Each test installs a RatingState for
 * the global state before rating. Peak modes use horizontal level curves, the time-window test
 * uses vertical lines, and corridor mode uses two limit curves plus two outer ones. Stderr is
 * captured where rating may warn, and a signal without a corridor must end the process with code
 * 1.
 */
#include "rating/iso9790.h"

#include <gtest/gtest.h>

#include "tests/rating/rating_records.h"

namespace {

using rating_test::curve_of;
using rating_test::grid_curve;
using rating_test::owned;
using rating_test::RatingState;

// One ISO9790 signal whose mean curve has the value `peak` at time 5 and
// half of it elsewhere on the grid 0 .. 10, interval [0, 10].
Loadcase iso_record(YNormMode mode, double peak, std::vector<Curve> corridor) {
  Loadcase record;
  record.name = "LC";
  record.method = kMethodIso9790;
  // Eleven values on the grid 0 .. 10, so index 5 is time 5; with peak 15 every other point holds
  // 7.5.
  std::vector<double> ys(11, 0.5 * peak);
  ys[5] = peak;
  Signal signal;
  signal.name = "SIG";
  signal.y_norm_mode = mode;
  signal.mean_curve = owned(grid_curve(0, 1, ys));
  signal.t_min = 0;
  signal.t_max = 10;
  signal.corridor_file_curves = std::move(corridor);
  record.signals.push_back(std::move(signal));
  return record;
}

// A horizontal line from time -1 to 11, wider than the grid 0 .. 10, so every mean point lies
// inside its span.
Curve level(double y) { return curve_of({{-1, y}, {11, y}}); }

// The signal's mode, the corridor levels in file order, the mean's peak value and the rating it
// must get.
struct PeakCase {
  YNormMode mode;
  std::vector<double> limits;  // one level per corridor curve
  double peak;
  double rating;
};

TEST(Iso9790, PeakModesAtTheirBoundaries) {
  // With levels 10, 20, 0, 30, peak 25 lies within w above U and rates 5, and 31 rates 0. With one
  // level 100, the 5 modes still rate 5 at 50 (Low5) or 200 (High5) and 0 beyond, while plain Low
  // and High drop to 0 at 99 and 101.
  const PeakCase cases[] = {
      // Band L = 10, U = 20, w = 10.
      {kYNormPeak, {10, 20, 0, 30}, 15, 10},
      {kYNormPeak, {10, 20, 0, 30}, 20, 10},
      {kYNormPeak, {10, 20, 0, 30}, 10, 10},
      {kYNormPeak, {10, 20, 0, 30}, 25, 5},
      {kYNormPeak, {10, 20, 0, 30}, 30, 5},
      {kYNormPeak, {10, 20, 0, 30}, 31, 0},
      {kYNormPeak, {10, 20, 0, 30}, 0, 5},  // exactly L - w
      {kYNormPeak, {10, 20, 0, 30}, -1, 0},
      {kYNormPeakLow5, {100}, 100, 10},
      {kYNormPeakLow5, {100}, 60, 5},
      {kYNormPeakLow5, {100}, 50, 5},
      {kYNormPeakLow5, {100}, 40, 0},
      {kYNormPeakLow, {100}, 100, 10},
      {kYNormPeakLow, {100}, 99, 0},
      {kYNormPeakHigh5, {100}, 100, 10},
      {kYNormPeakHigh5, {100}, 150, 5},
      {kYNormPeakHigh5, {100}, 200, 5},
      {kYNormPeakHigh5, {100}, 250, 0},
      {kYNormPeakHigh, {100}, 100, 10},
      {kYNormPeakHigh, {100}, 101, 0},
      // Limits at or below zero compare the lowest value, signed.
      {kYNormPeakLow, {-50}, -40, 10},
      {kYNormPeakLow, {-50}, -60, 0},
      {kYNormPeakHigh, {-50}, -60, 10},
      {kYNormPeakHigh, {-50}, -40, 0},
  };
  for (const PeakCase& c : cases) {
    RatingState rs;
    std::vector<Curve> corridor;
    for (double y : c.limits) corridor.push_back(level(y));
    Loadcase record = iso_record(c.mode, c.peak, std::move(corridor));
    // Warnings printed while rating are swallowed to keep the test output readable; their text is
    // not checked here.
    testing::internal::CaptureStderr();
    rate_iso9790(record);
    testing::internal::GetCapturedStderr();
    // The message names mode and peak, since one loop covers every case.
    EXPECT_EQ(record.signals[0].corridor_rating, c.rating) << "mode " << c.mode << " peak " << c.peak;
  }
}

// Window 50 .. 60, outer window 40 .. 70, as built from the plot range 0 .. 9.
std::vector<Curve> window(double lo = 0, double hi = 9) {
  std::vector<Curve> curves;
  // Each curve is a vertical line at time t from lo to hi, inner bounds 50 and 60 first, then
  // outer bounds 40 and 70.
  for (double t : {50.0, 60.0, 40.0, 70.0}) curves.push_back(curve_of({{t, lo}, {t, hi}}));
  return curves;
}

Loadcase window_record(double peak_time, std::vector<double> extra = {}) {
  Loadcase record;
  record.name = "LC";
  record.method = kMethodIso9790;
  Signal signal;
  signal.name = "SIG";
  signal.y_norm_mode = kYNormPeak;
  signal.iso_time_window = true;
  // A positive pulse of height 9 at peak_time on the grid 0, 1, ..., 100.
  std::vector<double> ys(101, 0.0);
  // The index equals the time because the grid step is 1, so peak_time must be a whole number from
  // 0 to 100.
  ys[static_cast<std::size_t>(peak_time)] = 9.0;
  // extra holds (time, value) pairs; an odd trailing entry is ignored because the loop needs i + 1
  // < size.
  for (std::size_t i = 0; i + 1 < extra.size(); i += 2) ys[static_cast<std::size_t>(extra[i])] = extra[i + 1];
  signal.mean_curve = owned(grid_curve(0, 1, ys));
  signal.t_min = 0;
  signal.t_max = 100;
  signal.corridor_file_curves = window();
  record.signals.push_back(std::move(signal));
  return record;
}

TEST(Iso9790, TimeWindow) {
  struct Case {
    double peak_time;
    std::vector<double> extra;
    double rating;
  };
  // Peaks inside 50 .. 60 rate 10, those between the inner and outer bounds rate 5, and those
  // outside 40 .. 70 rate 0. In the last case -12 at 56 outweighs 9 at 80, so the peak falls
  // inside the window.
  const Case cases[] = {
      {55, {}, 10},
      {50, {}, 10},
      {60, {}, 10},
      {62, {}, 5},
      {70, {}, 5},
      {40, {}, 5},
      {75, {}, 0},
      {30, {}, 0},
      // Peak at 45 while the mean at 50 already holds the peak value.
      {45, {50, 9.0}, 10},
      // A negative pulse: the peak is the largest magnitude.
      {80, {56, -12.0}, 10},
  };
  for (const Case& c : cases) {
    RatingState rs;
    Loadcase record = window_record(c.peak_time, c.extra);
    rate_iso9790(record);
    EXPECT_EQ(record.signals[0].corridor_rating, c.rating) << c.peak_time;
  }
}

TEST(Iso9790, TimeWindowPeakIsTheLargestMagnitudeWhateverTheWindowLines) {
  // Window lines drawn from a plot range starting at 0 or below would
  // otherwise pick the lowest value, outside the window.
  RatingState rs;
  // Adds -0.5 at time 20, outside the window; with lines drawn down to -0.5 the peak must still be
  // the 9 at time 55.
  Loadcase record = window_record(55, {20, -0.5});
  record.signals[0].corridor_file_curves = window(-0.5, 9);
  rate_iso9790(record);
  EXPECT_EQ(record.signals[0].corridor_rating, 10.0);
}

TEST(Iso9790, CorridorModeAgainstTwoLimitCurves) {
  struct Case {
    const char* name;
    std::vector<double> mean;
    double rating;
  };
  // Limits 0 .. 2 from time 1 to 9, W = 1.
  const Case cases[] = {
      {"inside", {9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9}, 10},
      {"touching both limits", {9, 0, 2, 1, 1, 1, 1, 1, 1, 2, 9}, 10},
      {"exactly W beyond", {9, 1, 3, 1, 1, -1, 1, 1, 1, 1, 9}, 5},
      {"further beyond", {9, 1, 1, 1, 1, 1, 1, 3.5, 1, 1, 9}, 0},
      {"beyond after points rated 5", {9, 1, 2.5, 1, 1, 1, 1, 1, -1.5, 1, 9}, 0},
  };
  for (const Case& c : cases) {
    RatingState rs;
    // The peak argument is unused here because the mean curve is replaced below. The four curves
    // lie at levels 0, 2, -1 and 3 from time 1 to 9.
    Loadcase record = iso_record(kYNormCorridor, 0,
                                 {curve_of({{1, 0}, {9, 0}}), curve_of({{1, 2}, {9, 2}}), curve_of({{1, -1}, {9, -1}}),
                                  curve_of({{1, 3}, {9, 3}})});
    Signal& signal = record.signals[0];
    signal.mean_curve = owned(grid_curve(0, 1, c.mean));
    // This sets the W of the cases, so 3 and -1 lie exactly W beyond the limits 2 and 0.
    signal.small_threshold = 1.0;
    rate_iso9790(record);
    EXPECT_EQ(signal.corridor_rating, c.rating) << c.name;
    // The interval becomes the span of the limit curves.
    EXPECT_EQ(signal.t_min, 1.0) << c.name;
    EXPECT_EQ(signal.t_max, 9.0) << c.name;
  }
}

TEST(Iso9790, IntervalWithoutMeanPointsRatesZeroWithAWarning) {
  RatingState rs;
  Loadcase record = iso_record(kYNormPeakLow, 50, {level(10)});
  // No grid point lies between 5.2 and 5.8, since the mean has points only at whole times.
  record.signals[0].t_min = 5.2;
  record.signals[0].t_max = 5.8;
  // Preset to 10 so the expected 0 proves that rate_iso9790 wrote the rating.
  record.signals[0].corridor_rating = 10.0;
  testing::internal::CaptureStderr();
  rate_iso9790(record);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(record.signals[0].corridor_rating, 0.0);
  EXPECT_EQ(err,
            "...Warning: No point of the mean curve in the evaluation interval t_min = 5.200000, t_max = 5.800000 for "
            "signal: SIG loadcase: LC; rating set to 0 !\n");

  // Corridor mode with limit curves between two grid points.
  Loadcase corridor = iso_record(kYNormCorridor, 0, {curve_of({{5.2, 0}, {5.8, 0}}), curve_of({{5.2, 2}, {5.8, 2}})});
  corridor.signals[0].corridor_rating = 10.0;
  testing::internal::CaptureStderr();
  rate_iso9790(corridor);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(corridor.signals[0].corridor_rating, 0.0);
}

TEST(Iso9790DeathTest, SignalWithoutCorridor) {
  RatingState rs;
  Loadcase record = iso_record(kYNormPeakLow, 50, {});
  // The call runs in a child process whose exit code must be 1 and whose stderr must match the
  // message.
  EXPECT_EXIT(rate_iso9790(record), testing::ExitedWithCode(1),
              "Error: No corridor defined for signal SIG, loadcase LC\n");
}

}  // namespace
