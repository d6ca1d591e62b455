// The widening of the outer corridor by the tests, for 12 signals of three
// tests of 20,000 points on a grid of a slightly longer step, as a sled test
// workload has them: the widening the rating uses beside the walk point by
// point with a bisection per value. Argument 0: a corridor that holds the
// tests (nothing moves, as with b_sigma 2); 1: a narrow one that the tests
// leave at most points. Every pass starts with the tests out of the caches.
// BM_WideningPerLanes: the values formed one at a time or four at once;
// BM_TimeChecksPerLanes: the checks on the times alone.
// Reports test values per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rating/corridor_widening.h"
#include "rating/curve_times.h"
#include "rating/vector_lanes.h"
#include "tests/rating/plain_widening.h"

namespace {

constexpr int kSignals = 12;
constexpr int kTests = 3;
constexpr int kPoints = 20000;

struct SignalData {
  std::vector<Curve> tests;
  std::vector<CurvePoint> grid;
  std::vector<CurvePoint> lower;
  std::vector<CurvePoint> upper;
};

double pulse(double t, double at, double peak) { return peak * std::exp(-0.5 * std::pow((t - at) / 8.0, 2)); }

// Test times as a column table writes them (8 digits), values a pulse with a
// ripple; the grid starts a little after the tests and steps a little longer.
std::vector<SignalData> make_signals(bool narrow) {
  std::vector<SignalData> signals(kSignals);
  for (int s = 0; s < kSignals; ++s) {
    SignalData& signal = signals[static_cast<std::size_t>(s)];
    for (int k = 0; k < kTests; ++k) {
      Curve curve;
      curve.points.resize(kPoints);
      for (int i = 0; i < kPoints; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.8g", -30.0 + 0.01 * i);
        const double t = std::strtod(text, nullptr);
        curve.points[static_cast<std::size_t>(i)] = {
            t, pulse(t, 55.0 + k + s % 5, 40.0 + k) + 0.3 * std::sin(t * (3.0 + k + s))};
      }
      signal.tests.push_back(std::move(curve));
    }
    const double band = narrow ? 0.05 : 20.0;
    const double step = 0.010000656 + s * 1e-7;
    for (int j = 0; j < kPoints - 3; ++j) {
      const double t = -29.9910295 + j * step;
      const double mean = pulse(t, 56.0 + s % 5, 41.0);
      signal.grid.push_back({t, mean});
      signal.lower.push_back({t, mean - band});
      signal.upper.push_back({t, mean + band});
    }
  }
  return signals;
}

std::vector<const Curve*> test_pointers(const SignalData& signal) {
  std::vector<const Curve*> tests;
  for (const Curve& curve : signal.tests) tests.push_back(&curve);
  return tests;
}

// Writes over a buffer larger than the caches: in a run the tests were read
// long before their signal is rated (the corridor, formed just before the
// widening, is copied in afterwards).
void evict_caches(const std::vector<SignalData>& signals) {
  static std::vector<double> buffer(8 << 20);
  for (double& b : buffer) b += 1.0;
  benchmark::DoNotOptimize(buffer.data());
  double sum = 0.0;
  for (const SignalData& signal : signals) {
    for (const CurvePoint& p : signal.grid) sum += p.y;
  }
  benchmark::DoNotOptimize(sum);
}

template <class Widen>
void run(benchmark::State& state, Widen widen) {
  std::vector<SignalData> signals = make_signals(state.range(0) != 0);
  const std::vector<SignalData> fresh = signals;
  long values = 0;
  for (const SignalData& signal : signals) values += static_cast<long>(signal.grid.size()) * kTests;
  for (auto _ : state) {
    state.PauseTiming();
    evict_caches(signals);
    for (int s = 0; s < kSignals; ++s) {
      signals[static_cast<std::size_t>(s)].lower = fresh[static_cast<std::size_t>(s)].lower;
      signals[static_cast<std::size_t>(s)].upper = fresh[static_cast<std::size_t>(s)].upper;
    }
    state.ResumeTiming();
    for (SignalData& signal : signals) {
      const PlotExtremes plot = widen(signal.grid, test_pointers(signal), signal.lower, signal.upper, {-1.0, 1.0});
      benchmark::DoNotOptimize(plot);
    }
  }
  state.counters["values_per_s"] =
      benchmark::Counter(static_cast<double>(values), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Widening(benchmark::State& state) {
  BisectionEnds ends;
  run(state, [&](const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests,
                 std::vector<CurvePoint>& lower, std::vector<CurvePoint>& upper,
                 PlotExtremes plot) { return widen_outer_corridor(grid, tests, lower, upper, plot, ends); });
}
BENCHMARK(BM_Widening)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A chosen number of lanes for the values: 1, or 4 in AVX2 registers where
// the processor has them.
void BM_WideningPerLanes(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(1));
  if (lanes > widest_vector_lanes()) {
    state.SkipWithError("the processor lacks the registers for this width");
    return;
  }
  const LaneCap cap(lanes);
  BisectionEnds ends;
  run(state, [&](const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests,
                 std::vector<CurvePoint>& lower, std::vector<CurvePoint>& upper,
                 PlotExtremes plot) { return widen_outer_corridor(grid, tests, lower, upper, plot, ends); });
}
BENCHMARK(BM_WideningPerLanes)->Args({0, 1})->Args({0, 4})->Unit(benchmark::kMillisecond);

// The checks on the times that the widening makes of each test and the
// grid (ascending; the same times as the test before), in the caches, at 1
// or 4 lanes.
void BM_TimeChecksPerLanes(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(0));
  if (lanes > widest_vector_lanes()) {
    state.SkipWithError("the processor lacks the registers for this width");
    return;
  }
  const LaneCap cap(lanes);
  const std::vector<SignalData> signals = make_signals(false);
  long points = 0;
  for (auto _ : state) {
    points = 0;
    for (const SignalData& signal : signals) {
      benchmark::DoNotOptimize(times_never_fall(signal.grid.data(), signal.grid.size()));
      for (std::size_t t = 0; t < signal.tests.size(); ++t) {
        const std::vector<CurvePoint>& p = signal.tests[t].points;
        benchmark::DoNotOptimize(times_ascend(p.data(), p.size()));
        if (t > 0) benchmark::DoNotOptimize(same_times(signal.tests[t - 1].points.data(), p.data(), p.size()));
        points += static_cast<long>(p.size());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_TimeChecksPerLanes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_WideningPointByPoint(benchmark::State& state) { run(state, rating_test::widen_point_by_point); }
BENCHMARK(BM_WideningPointByPoint)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
