// The time-shift search of the cross-correlation rating: the search that the
// rating uses against the plain double loop, for signals of 2,000 and
// 20,000 grid steps with INT_MIN 0.5 (shifts of up to half the interval
// either way). Reports pair updates (one pair summed for one shift) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "rating/shift_search.h"
#include "rating/vector_lanes.h"
#include "tests/rating/plain_shift_search.h"

namespace {

struct SearchData {
  std::vector<double> mean;
  std::vector<double> simulation;
  ShiftSearchInput input;
  long pairs = 0;
};

// A pulse with noise on a grid that reaches far enough around the
// interval for every shift; the simulation is the mean delayed and scaled.
SearchData make_search(int steps) {
  const double int_min = 0.5;
  const int max_shift = static_cast<int>((1.0 - int_min) * steps);
  const int count = steps + 2 * max_shift + 2;
  std::mt19937 generator(42);
  std::normal_distribution<double> noise(0.0, 0.05);
  SearchData data;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / count;
    data.mean.push_back(std::exp(-0.5 * std::pow((t - 0.5) / 0.08, 2)) + noise(generator));
    data.simulation.push_back(1.1 * std::exp(-0.5 * std::pow((t - 0.503) / 0.08, 2)) + noise(generator));
  }
  ShiftSearchInput& in = data.input;
  in.mean = data.mean.data();
  in.mean_count = count;
  in.simulation = data.simulation.data();
  in.simulation_count = count;
  in.m0 = max_shift;
  in.s0 = max_shift;
  in.n = steps;
  in.lo = -max_shift;
  in.hi = max_shift;
  for (const ShiftSums& s : shift_sums(in)) data.pairs += s.count;
  return data;
}

void report(benchmark::State& state, const SearchData& data) {
  state.counters["pair_updates_per_s"] =
      benchmark::Counter(static_cast<double>(data.pairs), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ShiftSearch(benchmark::State& state) {
  const SearchData data = make_search(static_cast<int>(state.range(0)));
  const int min_count = static_cast<int>(state.range(0)) / 2;
  const BestShift fast = choose_best_shift(data.input, shift_sums(data.input), min_count, BestShift{});
  const BestShift plain =
      choose_best_shift(data.input, rating_test::plain_shift_sums(data.input), min_count, BestShift{});
  if (fast.shift != plain.shift || fast.rho != plain.rho) state.SkipWithError("the searches chose different shifts");
  for (auto _ : state) {
    const auto sums = shift_sums(data.input);
    const BestShift best = choose_best_shift(data.input, sums, static_cast<int>(state.range(0)) / 2, BestShift{});
    benchmark::DoNotOptimize(best);
  }
  report(state, data);
}

// A chosen width: 2 lanes (8 shifts per pass in SSE2 registers), 4 (16 in
// AVX2) or 8 (32 in AVX-512 ones), where the processor has them.
void BM_ShiftSearchPerLanes(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(1));
  if (lanes > widest_vector_lanes()) {
    state.SkipWithError("the processor lacks the registers for this width");
    return;
  }
  const LaneCap cap(lanes);
  const SearchData data = make_search(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto sums = shift_sums(data.input);
    const BestShift best = choose_best_shift(data.input, sums, static_cast<int>(state.range(0)) / 2, BestShift{});
    benchmark::DoNotOptimize(best);
  }
  report(state, data);
}

void BM_PlainShiftSearch(benchmark::State& state) {
  const SearchData data = make_search(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto sums = rating_test::plain_shift_sums(data.input);
    const BestShift best = choose_best_shift(data.input, sums, static_cast<int>(state.range(0)) / 2, BestShift{});
    benchmark::DoNotOptimize(best);
  }
  report(state, data);
}

}  // namespace

BENCHMARK(BM_ShiftSearch)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftSearchPerLanes)->ArgsProduct({{2000, 20000}, {2, 4, 8}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainShiftSearch)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
