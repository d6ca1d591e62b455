/*
 * Tests how prepare_signals finds each signal's evaluation interval [t_min, t_max]. The interval
 * comes from the thresholds a_thres, b_thres, a_eval and b_delta_end, scaled by y_norm, and is
 * then clipped to the curves and laid on a grid of step dt. The curves are sampled per
 * millisecond, and the thresholds are written into the run parameters before prepare_signals runs.
 * Warnings go to stderr, which is captured and searched. Cases where no interval can be found must
 * end the process with code 1, and the loadcase name "LC" and signal names in the expected
 * messages come from make_loadcase.
 */
#include "rating/evaluation_interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "prep_state.h"
#include "rating/signal_preparation.h"

namespace {

using test_support::literal_regex;
using test_support::make_loadcase;
using test_support::PrepState;

// A curve sampled every millisecond (times in s): the values of f at the
// whole milliseconds `from` .. `to`.
std::vector<CurvePoint> per_ms(int from, int to, const std::function<double(int)>& f) {
  std::vector<CurvePoint> points;
  // Point j lies at j milliseconds, so from = -20 gives points before time 0.
  for (int j = from; j <= to; ++j) points.push_back({j * 0.001, f(j)});
  return points;
}

// Rises from 0 to 10 at 30 ms, falls back to 0 at 80 ms.
double triangle(int j) {
  // The peak of 10 at 30 ms becomes y_norm when none is given, so the default a_thres of 0.05 puts
  // the threshold at 0.5.
  if (j <= 0) return 0.0;
  if (j <= 30) return 10.0 * j / 30;
  if (j <= 80) return 10.0 * (80 - j) / 50;
  return 0.0;
}

// The defaults are the values that the first test's trace relies on. Each test changes only the
// fields its case needs.
struct Thresholds {
  double a_thres = 0.05;
  double b_thres = 0.05;
  double a_eval = 0.1;
  double b_delta_end = 0.0;
};

void set(PrepState& run, const Thresholds& t) {
  run.parameters().a_thres = t.a_thres;
  run.parameters().b_thres = t.b_thres;
  run.parameters().a_eval = t.a_eval;
  run.parameters().b_delta_end = t.b_delta_end;
}

// One test and the simulation, both with the same curve.
Loadcase one_signal(const std::vector<CurvePoint>& points) {
  // The loadcase uses kMethodZelk with signal "S" and two data files, each with one curve. The
  // second file acts as the simulation.
  return make_loadcase(kMethodZelk, {"S"}, {{points}, {points}});
}

bool on_grid(const Curve& curve, double t, double dt) {
  // The tolerance of 1e-6 is measured in steps, not seconds.
  const double steps = (t - curve.points.front().x) / dt;
  return std::fabs(steps - std::round(steps)) < 1e-6;
}

// t_a: the first time with |y| >= 0.5 (2 ms), t_b the last (77 ms); both
// ends move outward by a tenth of t_b - t_a unless the end would reach the
// end of the mean curve, which keeps t_b.
TEST(EvaluationInterval, ThresholdsAndEnlargement) {
  struct Case {
    const char* name;
    int first_ms;
    int last_ms;
    double t_min;
    double t_max;
    bool warning;
  };
  // In case 2 the curve ends at 80 ms, and 0.077 + 0.0075 would pass it, so the end stays at 77
  // ms. In case 3 the start 0.002 - 0.0075 falls before the first point at -2 ms and is held
  // there. In case 4 the first point (10 ms, 3.33) is already above 0.5, so t_min is 10 ms with a
  // warning and no enlargement. The end grows by 0.1 * (0.077 - 0.010) = 0.0067.
  const Case cases[] = {
      {"room on both sides", -20, 100, 0.002 - 0.0075, 0.077 + 0.0075, false},
      {"enlarged end would reach the end of the curve", -20, 80, 0.002 - 0.0075, 0.077, false},
      {"start limited by the mean curve", -2, 100, -0.002, 0.077 + 0.0075, false},
      {"mean above A_THRES at its first point", 10, 100, 0.010, 0.077 + 0.0067, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepState run;
    set(run, {});
    Loadcase loadcase = one_signal(per_ms(c.first_ms, c.last_ms, triangle));
    testing::internal::CaptureStderr();
    prepare_signals(loadcase);
    const std::string err = testing::internal::GetCapturedStderr();
    const Signal& signal = loadcase.signals[0];
    EXPECT_NEAR(signal.y_norm, 10.0, 1e-9);
    EXPECT_NEAR(signal.t_min, c.t_min, 1e-9);
    EXPECT_NEAR(signal.t_max, c.t_max, 1e-9);
    EXPECT_EQ(err.find("Warning: t_min calculated by A_THRES is first curve value; loadcase LC, signal S.\n") !=
                  std::string::npos,
              c.warning);
    // Rebuilt on the final grid: whole steps from t_min to t_max.
    const double steps = (signal.t_max - signal.t_min) / signal.dt;
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    EXPECT_TRUE(on_grid(*signal.mean_curve, signal.t_min, signal.dt));
    EXPECT_TRUE(on_grid(loadcase.data_files.back().resampled[0], signal.t_min, signal.dt));
    // simulation_curve points into the second file's resampled curves rather than to a copy.
    EXPECT_EQ(signal.simulation_curve, &loadcase.data_files[1].resampled[0]);
  }
}

// Flat from 60 to 90 ms: the end moves back from t_b (90 ms) to the first
// point where the curve has changed by more than 0.02 * 10 (59 ms), then
// the enlargement of a tenth of t_b - t_a is added.
TEST(EvaluationInterval, EndPulledBackWhereTheCurveStopsChanging) {
  PrepState run;
  Thresholds t;
  t.b_delta_end = 0.02;
  set(run, t);
  auto shape = [](int j) {
    if (j <= 30) return 10.0 * j / 30;
    if (j <= 60) return 10.0 - 9.0 * (j - 30) / 30;
    if (j <= 90) return 1.0;
    return 0.2;
  };
  Loadcase loadcase = one_signal(per_ms(0, 100, shape));
  testing::internal::CaptureStderr();
  prepare_signals(loadcase);
  testing::internal::GetCapturedStderr();
  // The limit is 0.02 * 10 = 0.2. The constant stretch from 60 to 90 ms stays within it, and the
  // last value of at least 0.5 is at 90 ms.
  EXPECT_NEAR(loadcase.signals[0].t_max, 0.059 + 0.1 * (0.090 - 0.002), 1e-9);
}

TEST(EvaluationInterval, EndFromTheFirstSignalIsOnlyLoweredToTheSimulation) {
  for (int simulation_end : {100, 60}) {
    PrepState run;
    Thresholds t;
    t.b_delta_end = 0.3;  // would move any end that is searched
    set(run, t);
    const auto tri = per_ms(-20, 100, triangle);
    const auto ramp = per_ms(0, 100, [](int j) { return 0.1 * j; });
    Loadcase loadcase = make_loadcase(kMethodZelk, {"A", "B"},
                                      {{tri, ramp}, {tri, per_ms(0, simulation_end, [](int j) { return 0.1 * j; })}});
    // Giving t_min explicitly keeps it, and kFirstSignalHigh makes B take its end from signal A
    // instead of searching it. The simulation ending at 60 ms can only lower that end.
    loadcase.signals[1].t_min = 0.0;
    loadcase.signals[1].t_max = kFirstSignalHigh;
    loadcase.signals[1].y_norm = 10;
    testing::internal::CaptureStderr();
    prepare_signals(loadcase);
    testing::internal::GetCapturedStderr();
    const Signal& b = loadcase.signals[1];
    EXPECT_EQ(b.t_max_mode, kIntervalEndFirstSignal);
    if (simulation_end == 100) {
      EXPECT_EQ(b.t_max, loadcase.signals[0].t_max);
    } else {
      // The last grid time of the simulation, at most one step before its end.
      EXPECT_LE(b.t_max, 0.06);
      EXPECT_GT(b.t_max, 0.06 - 0.001 - 1e-9);
    }
    EXPECT_EQ(b.t_min, 0.0);
  }
}

TEST(EvaluationInterval, CurvesThatDoNotCoverTheIntervalAreNamed) {
  PrepState run;
  set(run, {});
  auto flat = [](int) { return 1.0; };
  // There are three data files, each with a curve for A and for S. A's curves all cover the
  // interval, while S starts at 20 ms in the second file and ends at 85 ms in the third.
  Loadcase loadcase = make_loadcase(kMethodZelk, {"A", "S"},
                                    {{per_ms(0, 100, flat), per_ms(0, 100, flat)},
                                     {per_ms(0, 100, flat), per_ms(20, 100, flat)},
                                     {per_ms(0, 100, flat), per_ms(0, 85, flat)}});
  loadcase.signals[0].t_min = 0.01;
  loadcase.signals[0].t_max = 0.09;
  loadcase.signals[0].y_norm = 1;
  loadcase.signals[1].t_min = kFirstSignalLow;
  loadcase.signals[1].t_max = 0.09;
  loadcase.signals[1].y_norm = 1;
  testing::internal::CaptureStderr();
  prepare_signals(loadcase);
  const std::string err = testing::internal::GetCapturedStderr();
  // S takes A's t_min of 0.01 through kFirstSignalLow. The late start in run2.dat is only reported
  // and leaves t_min unchanged, but the early end of the third file lowers t_max from 0.09 to
  // 0.085.
  EXPECT_EQ(loadcase.signals[1].t_min, 0.01);
  EXPECT_EQ(loadcase.signals[1].t_max, 0.085);
  EXPECT_NE(err.find("S from file run2.dat has start time 0.020000 > t_min = 0.010000\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("A from file"), std::string::npos) << err;
}

// kUnsetLow and kUnsetHigh stand for values left for prepare_signals to compute, and a y_norm of
// kUnsetHigh is taken from the curve.
struct FatalCase {
  const char* name;
  std::function<double(int)> shape;
  Thresholds thresholds;
  double t_min;
  double t_max;
  double y_norm;
  std::string message;
};

TEST(EvaluationIntervalDeathTest, IntervalsThatCannotBeFoundEndTheRun) {
  Thresholds never_a;
  never_a.a_thres = 2.0;
  Thresholds strict;
  strict.a_thres = 0.55;
  strict.b_thres = 0.55;
  strict.a_eval = 0.0;
  Thresholds flat_end;
  flat_end.a_thres = 0.5;
  flat_end.b_thres = 0.5;
  flat_end.b_delta_end = 0.1;
  Thresholds no_margin;
  no_margin.a_thres = 0.5;
  no_margin.b_thres = 0.5;
  no_margin.a_eval = 0.0;
  // never_a needs 2.0 * 10 = 20, above the peak of 10. strict needs 5.5, first reached at 17 ms
  // and last at 52 ms, which clash with the given t_max of 10 ms and t_min of 60 ms. With a
  // constant of 5 and b_delta_end 0.1 the curve never changes by 0.5. The spike reaches 5 only at
  // 50 ms, so t_a = t_b and the interval of 0 is shorter than the 1 ms step.
  const std::vector<FatalCase> cases = {
      {"A_THRES never reached", triangle, never_a, kUnsetLow, kUnsetHigh, kUnsetHigh,
       "Error: A value of a_thres * ynorm is never reached for loadcase LC, signal S -> Can't determine evaluation "
       "interval\n"},
      {"B_THRES only at the first point", [](int j) { return j == 0 ? 10.0 : 0.0; }, no_margin, kUnsetLow, kUnsetHigh,
       10,
       "Error: A value of b_thres * ynorm is never reached for loadcase LC, signal S -> Can't determine evaluation "
       "interval\n"},
      {"start after a given end", triangle, strict, kUnsetLow, 0.01, 10,
       "Error: Calculated t_min= 0.017000 > t_max= 0.010000, loadcase LC, signal S\n"},
      {"end before a given start", triangle, strict, 0.06, kUnsetHigh, 10,
       "Error: Calculated t_max= 0.052000 < t_min= 0.060000, loadcase LC, signal S\n"},
      {"flat to the end", [](int) { return 5.0; }, flat_end, kUnsetLow, kUnsetHigh, 5,
       "Error: B_DELTA_END reduces time interval to 0, loadcase LC, signal S\n"},
      {"a single spike", [](int j) { return j == 50 ? 10.0 : 0.0; }, no_margin, kUnsetLow, kUnsetHigh, kUnsetHigh,
       "Error: Calculated evaluation interval (0.000000) < time step (0.001000), loadcase LC, signal S\n"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without anchors the message only has to appear somewhere in the child's stderr.
    EXPECT_EXIT(
        {
          PrepState run;
          set(run, c.thresholds);
          Loadcase loadcase = one_signal(per_ms(0, 100, c.shape));
          loadcase.signals[0].t_min = c.t_min;
          loadcase.signals[0].t_max = c.t_max;
          loadcase.signals[0].y_norm = c.y_norm;
          prepare_signals(loadcase);
        },
        testing::ExitedWithCode(1), literal_regex(c.message));
  }
}

// A small signal sampled more coarsely than its sibling's interval is long.
TEST(EvaluationIntervalDeathTest, SmallSignalIntervalShorterThanItsStep) {
  // min_norm is 0.1, and YA's peak of 5 is a twentieth of XA's 100. YA, sampled every 10 ms, is
  // reported with the 4 ms of the interval given for XA.
  EXPECT_EXIT(
      {
        PrepState run;
        set(run, {});
        run.parameters().min_norm = 0.1;
        auto bump = [](double peak) { return [peak](int j) { return peak * std::sin(M_PI * j / 100.0); }; };
        std::vector<CurvePoint> coarse;
        for (int j = 0; j <= 100; j += 10) coarse.push_back({j * 0.001, bump(5)(j)});
        Loadcase loadcase = make_loadcase(kMethodZelk, {"11CHST0000H3ACXA", "11CHST0000H3ACYA"},
                                          {{per_ms(0, 100, bump(100)), coarse}, {per_ms(0, 100, bump(100)), coarse}});
        loadcase.signals[0].t_min = 0.05;
        loadcase.signals[0].t_max = 0.054;
        prepare_signals(loadcase);
      },
      testing::ExitedWithCode(1),
      literal_regex("Error: Calculated evaluation interval  (0.004000) < time step (0.010000), loadcase LC, signal "
                    "11CHST0000H3ACYA\n"));
}

}  // namespace
