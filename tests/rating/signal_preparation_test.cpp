/*
 * Tests prepare_signals on loadcases built by make_loadcase, with a PrepState alive for each test
 * so the run's parameters and types can be set before the call. The cases cover the choice of the
 * evaluation interval and grid step, resampling of every data file onto that grid, the mean,
 * deviation and simulation curves for the ISO9790 and default methods, and the marking of small
 * signals. They also check the progress titles written to the log, and the errors that end the
 * process with exit code 1 after a progress dot on stderr.
 */
#include "rating/signal_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "prep_state.h"

namespace {

using test_support::literal_regex;
using test_support::make_loadcase;
using test_support::PrepState;
using test_support::sampled;

// n points from x0 with the given step and values f(i).
template <class F>
std::vector<CurvePoint> curve(double x0, double step, int n, F f) {
  return sampled(x0, step, n, f);
}
// Values 0.5 * i, so 401 points end at the value 200 and 801 points at 400.
std::vector<CurvePoint> ramp(double x0, double step, int n) {
  return sampled(x0, step, n, [](int i) { return 0.5 * i; });
}

// Phases 1 to 3 alone: an ISO9790 loadcase stops after the mean curves.
TEST(PrepareSignals, AutomaticIntervalIsTheCommonRangeOnWholeSteps) {
  // The state is built before the loadcase and outlives prepare_signals, which reads the
  // parameters and types set through it.
  PrepState run;
  // The files span 0 to 0.2 at step 0.0005, 0.01 to 0.25 at step 0.0003, and -0.01 to 0.15 at step
  // 0.0004.
  Loadcase loadcase = make_loadcase(kMethodIso9790, {"S"},
                                    {{ramp(0.0, 0.0005, 401)}, {ramp(0.01, 0.0003, 801)}, {ramp(-0.01, 0.0004, 401)}});
  prepare_signals(loadcase);
  const Signal& signal = loadcase.signals[0];
  EXPECT_EQ(signal.t_min_mode, kIntervalEndAutomatic);
  EXPECT_EQ(signal.t_max_mode, kIntervalEndAutomatic);
  // The automatic start is the latest first time and the automatic end the earliest last time,
  // giving the range 0.01 to 0.15.
  EXPECT_DOUBLE_EQ(signal.t_min, 0.01);
  EXPECT_DOUBLE_EQ(signal.t_max, -0.01 + 400 * 0.0004);  // 0.15
  // The largest step 0.0005 fits 280 times into 0.14.
  EXPECT_DOUBLE_EQ(signal.dt, 0.14 / 280);
  // The plot range covers every file's values: the 801-point ramp reaches 0.5 * 800 = 400.
  EXPECT_EQ(signal.plot_y_min, 0.0);
  EXPECT_EQ(signal.plot_y_max, 400.0);
  EXPECT_EQ(loadcase.data_files[1].curves[0].y_max, 400.0);
  // Every data file's curve on the grid t_min + k*dt over its own range.
  for (const DataFile& file : loadcase.data_files) {
    ASSERT_EQ(file.resampled.size(), 1u);
    const Curve& resampled = file.resampled[0];
    // k counts grid steps from t_min to the first resampled time, and it must be a whole number.
    const double k = (resampled.points.front().x - signal.t_min) / signal.dt;
    EXPECT_NEAR(k, std::round(k), 1e-6);
  }
  // Three tests of the ISO9790 method: their mean and deviation.
  ASSERT_TRUE(signal.std_curve);
  // With three files of the ISO9790 method, the simulation is the last file's resampled curve.
  EXPECT_EQ(signal.simulation_curve, &loadcase.data_files[2].resampled[0]);
  EXPECT_EQ(signal.mean_curve->title, "S");
}

TEST(PrepareSignals, GivenIntervalIsConvertedFromTheTimeUnitAndClamped) {
  PrepState run;
  // Given ends are scaled by the time factor: 5 becomes 0.005 and 500 becomes 0.5. The end is then
  // cut to 0.1, the last time of the 101-point curves.
  run.parameters().t_unit_factor = 0.001;  // T_UNIT ms
  run.types().factor[33] = 1.0;            // output in s
  Loadcase loadcase = make_loadcase(kMethodIso9790, {"S"}, {{ramp(0.0, 0.001, 101)}, {ramp(0.0, 0.001, 101)}});
  loadcase.signals[0].t_min = 5;
  loadcase.signals[0].t_max = 500;
  prepare_signals(loadcase);
  const Signal& signal = loadcase.signals[0];
  EXPECT_EQ(signal.t_min_mode, kIntervalEndGiven);
  EXPECT_EQ(signal.t_max_mode, kIntervalEndGiven);
  EXPECT_DOUBLE_EQ(signal.t_min, 0.005);
  EXPECT_DOUBLE_EQ(signal.t_max, 0.1);  // 0.5 s clamped to the curves
}

TEST(PrepareSignals, OneTestOfTheIsoMethodIsNotResampled) {
  PrepState run;
  // The points are y = 0, 1, 4, 9 at x = 0, 0.002, 0.004 and 0.006, before the last time is moved
  // to 0.008.
  Loadcase loadcase = make_loadcase(kMethodIso9790, {"S"}, {{curve(0.0, 0.002, 4, [](int i) { return i * i; })}});
  loadcase.data_files[0].curves[0].points[3].x = 0.008;  // steps 0.002, 0.002, 0.004
  prepare_signals(loadcase);
  const Signal& signal = loadcase.signals[0];
  EXPECT_TRUE(loadcase.data_files[0].resampled.empty());
  // With one test, dt is the largest step, 0.004. The mean curve is that test's own points, so its
  // last value stays 9.
  EXPECT_DOUBLE_EQ(signal.dt, 0.004);
  ASSERT_EQ(signal.mean_curve->points.size(), 4u);
  EXPECT_EQ(signal.mean_curve->points[3].y, 9.0);
  // One test gives no deviation curve, and the simulation is that same file's unresampled curve.
  EXPECT_FALSE(signal.std_curve);
  EXPECT_EQ(signal.simulation_curve, &loadcase.data_files[0].curves[0]);
}

TEST(PrepareSignals, TwoFilesOfTheDefaultMethodCopyTheTest) {
  PrepState run;
  // File 0 is the test ramp and file 1 the simulation, constant at 7.
  Loadcase loadcase =
      make_loadcase(kMethodZelk, {"S"}, {{ramp(0.0, 0.001, 101)}, {curve(0.0, 0.001, 101, [](int) { return 7.0; })}});
  loadcase.signals[0].t_min = 0.0;
  loadcase.signals[0].t_max = 0.1;
  loadcase.signals[0].y_norm = 50;
  loadcase.data_files[0].curves[0].y_unit = "kN";
  prepare_signals(loadcase);
  const Signal& signal = loadcase.signals[0];
  EXPECT_FALSE(signal.std_curve);
  // Both curves span the same times: the grid copy and the simulation agree.
  EXPECT_EQ(signal.mean_curve->points.size(), signal.simulation_curve->points.size());
  // Grid point 40 lies at t = 0.04, where the ramp is 0.5 * 40 = 20.
  EXPECT_NEAR(signal.mean_curve->points[40].y, 20.0, 1e-9);
  // Once copied, the test's grid points are released; the simulation's
  // converted points too. The records and their headers stay.
  EXPECT_TRUE(loadcase.data_files[0].resampled[0].points.empty());
  EXPECT_EQ(loadcase.data_files[0].resampled[0].y_unit, "kN");
  EXPECT_TRUE(loadcase.data_files[1].curves[0].points.empty());
  // Only the grid copy and the simulation's points are released; the test's own 101 points remain.
  EXPECT_EQ(loadcase.data_files[0].curves[0].points.size(), 101u);
  EXPECT_EQ(signal.mean_curve->y_unit, "kN");
  EXPECT_EQ(signal.mean_curve->title, "S");
  EXPECT_EQ(signal.simulation_curve, &loadcase.data_files[1].resampled[0]);
  EXPECT_NEAR(signal.simulation_curve->points[40].y, 7.0, 1e-12);
}

// A single data file of the default method (a METHOD line between the
// DATAFILES and SIGNALS blocks allows one) is the simulation and, for the
// "_exp" curve file, the test as well: its converted points stay.
TEST(PrepareSignals, SingleFileOfTheDefaultMethodKeepsItsCurve) {
  PrepState run;
  Loadcase loadcase = make_loadcase(kMethodZelk, {"S"}, {{ramp(0.0, 0.001, 101)}});
  loadcase.signals[0].t_min = 0.0;
  loadcase.signals[0].t_max = 0.1;
  loadcase.signals[0].y_norm = 50;
  prepare_signals(loadcase);
  const Signal& signal = loadcase.signals[0];
  ASSERT_EQ(loadcase.data_files[0].curves[0].points.size(), 101u);
  // Point 100 of the ramp keeps its value 0.5 * 100 = 50.
  EXPECT_EQ(loadcase.data_files[0].curves[0].points[100].y, 50.0);
  EXPECT_EQ(signal.simulation_curve, &loadcase.data_files[0].resampled[0]);
  EXPECT_EQ(signal.mean_curve->points.size(), signal.simulation_curve->points.size());
}

TEST(PrepareSignals, ThreeFilesOfTheDefaultMethodAverageTheTwoTests) {
  PrepState run;
  // The first two files are tests with constant values 1 and 3; the third, constant at 100, is the
  // simulation.
  Loadcase loadcase = make_loadcase(kMethodZelk, {"S"},
                                    {{curve(0.0, 0.001, 101, [](int) { return 1.0; })},
                                     {curve(0.0, 0.001, 101, [](int) { return 3.0; })},
                                     {curve(0.0, 0.001, 101, [](int) { return 100.0; })}});
  loadcase.signals[0].t_min = 0.0;
  loadcase.signals[0].t_max = 0.1;
  loadcase.signals[0].y_norm = 5;
  prepare_signals(loadcase);
  const Signal& signal = loadcase.signals[0];
  ASSERT_TRUE(signal.std_curve);
  for (std::size_t m = 0; m < signal.mean_curve->points.size(); ++m) {
    // Values 1 and 3 have mean 2 and deviations of plus and minus 1. The expected deviation of 1
    // divides by the count 2, whereas dividing by count - 1 would give about 1.414.
    ASSERT_NEAR(signal.mean_curve->points[m].y, 2.0, 1e-12);
    ASSERT_NEAR(signal.std_curve->points[m].y, 1.0, 1e-12);
  }
}

TEST(PrepareSignals, SmallSiblingIsRatedByTheCorridorOnly) {
  PrepState run;
  // A min_norm above zero turns on the search for small signals.
  run.parameters().min_norm = 0.1;
  run.parameters().a_thres = 0.1;
  run.parameters().b_thres = 0.1;
  // A half sine over 0 to 0.1 that peaks at the given value.
  auto bump = [](double peak) {
    return curve(0.0, 0.001, 101, [peak](int i) { return peak * std::sin(M_PI * i / 100.0); });
  };
  // The first three names differ only in one letter, and the fourth differs earlier.
  const std::vector<std::string> names = {"11CHST0000H3ACXA", "11CHST0000H3ACYA", "11CHST0000H3ACZA",
                                          "11HEAD0000H3ACYA"};
  Loadcase loadcase = make_loadcase(kMethodZelk, names,
                                    {{bump(100), bump(5), bump(12), bump(1)}, {bump(100), bump(5), bump(12), bump(1)}});
  testing::internal::CaptureStderr();
  prepare_signals(loadcase);
  testing::internal::GetCapturedStderr();
  const Signal& x = loadcase.signals[0];
  const Signal& y = loadcase.signals[1];
  // Y peaks at 5, below 0.1 * 100 = 10, the share of X's peak, so it is marked small. Its
  // threshold and y_norm become 10.
  EXPECT_EQ(x.small_sibling, 0);
  EXPECT_EQ(y.small_sibling, 1);
  EXPECT_NEAR(y.small_threshold, 10.0, 1e-9);
  EXPECT_NEAR(y.y_norm, 10.0, 1e-9);
  // A small signal takes g_1 = 1 and g_2 = 0, so only its corridor rating counts.
  EXPECT_EQ(y.g_1, 1.0);
  EXPECT_EQ(y.g_2, 0.0);
  EXPECT_EQ(loadcase.signals[2].small_sibling, 0);  // 12 is above 0.1 * 100
  EXPECT_EQ(loadcase.signals[3].small_sibling, 0);  // another sensor
  // A signal not marked small keeps g_1 = 0.5 here.
  EXPECT_EQ(loadcase.signals[3].g_1, 0.5);
  // The small signal takes its sibling's interval and is resampled on it.
  EXPECT_EQ(y.t_min, x.t_min);
  EXPECT_EQ(y.t_max, x.t_max);
  EXPECT_GT(x.t_min, 0.0);
  // The small signal's t_min must be a whole number of steps from the first resampled time of its
  // curve in the last file.
  const double steps = (y.t_min - loadcase.data_files.back().resampled[1].points.front().x) / y.dt;
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
}

TEST(PrepareSignals, NoSmallSignalsWithoutMinNorm) {
  PrepState run;
  // min_norm is left at the PrepState default, so the constant 0.01 signal is not marked small and
  // keeps its given y_norm of 1.
  Loadcase loadcase = make_loadcase(kMethodZelk, {"11CHST0000H3ACXA", "11CHST0000H3ACYA"},
                                    {{ramp(0, 0.001, 101), curve(0, 0.001, 101, [](int) { return 0.01; })},
                                     {ramp(0, 0.001, 101), curve(0, 0.001, 101, [](int) { return 0.01; })}});
  for (Signal& s : loadcase.signals) {
    s.t_min = 0;
    s.t_max = 0.1;
    s.y_norm = 1;
  }
  prepare_signals(loadcase);
  EXPECT_EQ(loadcase.signals[1].small_sibling, 0);
  EXPECT_EQ(loadcase.signals[1].y_norm, 1.0);
}

TEST(PrepareSignals, ProgressTitlesGoToTheLog) {
  PrepState run;
  // Progress goes to two places: one dot per phase on stderr (six in all) and one title line per
  // phase in the log file.
  std::FILE* log = std::tmpfile();
  run.state.log_file = log;
  Loadcase loadcase = make_loadcase(kMethodZelk, {"S"}, {{ramp(0, 0.001, 101)}, {ramp(0, 0.001, 101)}});
  loadcase.signals[0].t_min = 0;
  loadcase.signals[0].t_max = 0.1;
  loadcase.signals[0].y_norm = 1;
  testing::internal::CaptureStderr();
  prepare_signals(loadcase);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "......");
  std::rewind(log);
  std::string text(4096, '\0');
  // Reads back at most 4096 bytes and shrinks the string to the count actually read.
  text.resize(std::fread(text.data(), 1, text.size(), log));
  std::fclose(log);
  // Clears the log pointer so the state no longer refers to the closed file.
  run.state.log_file = nullptr;
  EXPECT_EQ(text,
            "  Determining maximum time increment\n"
            "  Spline interpolation\n"
            "  Calculating mean experiment curve\n"
            "  Looking for 'small' signals\n"
            "  Calculating the evaluation intervals\n"
            "  Assign values for 'small' signals\n");
}

// curves holds, for each data file, one point list per signal.
struct FatalCase {
  const char* name;
  std::vector<std::vector<std::vector<CurvePoint>>> curves;
  double t_min;
  double t_max;
  std::string message;
};

// Each case runs in a child process. The output must be exactly the progress dot followed by the
// message, with literal_regex making the message's characters match literally.
TEST(PrepareSignalsDeathTest, IntervalAndCurveErrorsEndTheRun) {
  const auto good = ramp(0, 0.001, 101);
  // Traced interval cases: 0.2 lies past the curve end 0.1, 0.02 lies before the second file's
  // start 0.05, and 0.005 is shorter than that file's step of 0.01.
  const std::vector<FatalCase> cases = {
      {"t_min of the first signal for the first signal",
       {{good}, {good}},
       kFirstSignalLow,
       0.1,
       "Error: Can't use t_min from first signal for first signal: S, loadcase: LC.\n\n"},
      {"t_max of the first signal for the first signal",
       {{good}, {good}},
       0.0,
       kFirstSignalHigh,
       "Error: Can't use t_max from first signal for first signal: S, loadcase: LC.\n\n"},
      {"curves end before t_min",
       {{good}, {good}},
       0.2,
       0.3,
       "Error: T_min 0.200000 of Evaluation interval > end time of signal: S, loadcase: LC.\n\n"},
      {"t_max before the curves",
       {{good}, {ramp(0.05, 0.001, 50)}},
       -0.1,
       0.02,
       "Error: T_max 0.020000 of Evaluation interval < start time of signal: S, loadcase: LC.\n\n"},
      {"interval shorter than a step",
       {{good}, {ramp(0, 0.01, 11)}},
       0.0,
       0.005,
       "Error: Evaluation interval (0.005000) < time step (0.010000), loadcase: LC, signal: S\n"},
      {"a curve of three points",
       {{good}, {ramp(0, 0.03, 3)}},
       kUnsetLow,
       kUnsetHigh,
       "Error: Curve of signal S from file run2.dat has 3 points; the spline interpolation needs at least 4, "
       "loadcase: LC\n"},
      {"an empty curve",
       {{{}}, {good}},
       kUnsetLow,
       kUnsetHigh,
       "Error: Curve of signal S from file run1.dat has no points, loadcase: LC\n"},
      {"a time that does not ascend",
       {{good}, {{{0, 0}, {0.01, 1}, {0.03, 2}, {0.02, 3}, {0.1, 0}}}},
       kUnsetLow,
       kUnsetHigh,
       "Error: Curve of signal S from file run2.dat: time 0.02 of point 4 is not after time 0.03 of point 3, "
       "loadcase: LC\n"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          PrepState run;
          Loadcase loadcase = make_loadcase(kMethodZelk, {"S"}, c.curves);
          loadcase.signals[0].t_min = c.t_min;
          loadcase.signals[0].t_max = c.t_max;
          prepare_signals(loadcase);
        },
        testing::ExitedWithCode(1), "^\\." + literal_regex(c.message) + "$");
  }
}

// The ISO9790 method also fails on an empty curve. This regex has no anchors, so other output may
// surround the message.
TEST(PrepareSignalsDeathTest, EmptyCurveOfTheIsoMethodEndsTheRun) {
  EXPECT_EXIT(
      {
        PrepState run;
        Loadcase loadcase = make_loadcase(kMethodIso9790, {"S"}, {{{}}});
        prepare_signals(loadcase);
      },
      testing::ExitedWithCode(1),
      literal_regex("Error: Curve of signal S from file run1.dat has no points, loadcase: LC"));
}

}  // namespace
