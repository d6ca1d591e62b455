// Filtering and resampling of 100 signals of 20,000 points each, and the
// mean test curve of three tests. The spline runs at a chosen width (the
// last argument: 2 or 4 lanes, where the processor has them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rating/cfc_filter.h"
#include "rating/mean_curve.h"
#include "rating/resample.h"
#include "rating/spline.h"
#include "rating/vector_lanes.h"
#include "run/model.h"

namespace {

constexpr int kSignals = 100;
constexpr int kPoints = 20000;

// 10 kHz channels with slightly irregular steps, as a test rig delivers them.
std::vector<Curve> make_channels() {
  std::vector<Curve> curves(kSignals);
  for (int s = 0; s < kSignals; ++s) {
    Curve& curve = curves[static_cast<std::size_t>(s)];
    curve.name = "channel";
    curve.points.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double x = i * 1e-4 + ((i * 7919 + s) % 13) * 1e-7;
      curve.points[static_cast<std::size_t>(i)] = {x, std::sin(x * (200 + s)) * 50 + ((i * 31 + s) % 17) * 0.1};
    }
  }
  return curves;
}

// Caps the width at the benchmark's argument `index`; false (the benchmark
// skipped) where the processor cannot run it.
bool cap_lanes(benchmark::State& state, int index, std::optional<LaneCap>& cap) {
  const int lanes = static_cast<int>(state.range(index));
  if (lanes > widest_vector_lanes()) {
    state.SkipWithError("the processor lacks the registers for this width");
    return false;
  }
  cap.emplace(lanes);
  return true;
}

void BM_CfcFilter(benchmark::State& state) {
  std::unique_ptr<GlobalState> run = std::make_unique<GlobalState>();
  global_state = run.get();
  const std::vector<Curve> channels = make_channels();
  DataFile file;
  file.path = "bench.dat";
  file.time_factor = 1.0;
  Signal signal;
  signal.name = "bench";
  signal.cfc_class = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Curve> curves = channels;
    state.ResumeTiming();
    for (Curve& curve : curves) cfc_filter(file, signal, curve);
    benchmark::DoNotOptimize(curves.data());
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kPoints);
  global_state = nullptr;
}
BENCHMARK(BM_CfcFilter)->Arg(60)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SplineResample(benchmark::State& state) {
  std::optional<LaneCap> cap;
  if (!cap_lanes(state, 1, cap)) return;
  const std::vector<Curve> channels = make_channels();
  const double dt = 1e-4 * static_cast<double>(state.range(0)) / 10.0;
  for (auto _ : state) {
    std::vector<Curve> resampled(kSignals);
    for (int s = 0; s < kSignals; ++s) {
      spline_resample(channels[static_cast<std::size_t>(s)], resampled[static_cast<std::size_t>(s)], 0.0005, dt);
    }
    benchmark::DoNotOptimize(resampled.data());
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kPoints);
}
// Grid steps of 1.1 and 2 times the sampling step.
BENCHMARK(BM_SplineResample)->ArgsProduct({{11, 20}, {2, 4}})->Unit(benchmark::kMillisecond);

// The curves of one column table: 40 channels on the same times, sampled
// at 10 kHz with the times as a table prints them, resampled side by side on
// a grid that starts at the first sample and steps nearly as the samples do
// (the case of an automatic interval).
void BM_SplinesSideBySide(benchmark::State& state) {
  std::optional<LaneCap> cap;
  if (!cap_lanes(state, 1, cap)) return;
  constexpr int kChannels = 40;
  std::vector<Curve> curves(kChannels);
  for (int c = 0; c < kChannels; ++c) {
    for (int i = 0; i < kPoints; ++i) {
      const double x = std::stod(std::to_string(-30.0 + 0.01 * i));
      curves[static_cast<std::size_t>(c)].points.push_back({x, std::sin(x * (0.05 + 0.001 * c)) * 50 + (i % 17) * 0.1});
    }
  }
  std::vector<const Curve*> sources;
  for (const Curve& curve : curves) sources.push_back(&curve);
  const double length = curves[0].points.back().x - curves[0].points.front().x;
  const double dt = length / static_cast<double>(kPoints - 1) * (state.range(0) / 1000.0);
  for (auto _ : state) {
    std::vector<Curve> resampled(kChannels);
    std::vector<SplineGrid> grids;
    for (Curve& destination : resampled) grids.push_back({curves[0].points.front().x, dt, &destination});
    benchmark::DoNotOptimize(solve_splines(sources, grids));
  }
  state.SetItemsProcessed(state.iterations() * kChannels * kPoints);
}
// Grid steps of 1.0 and 1.1 times the sampling step.
BENCHMARK(BM_SplinesSideBySide)->ArgsProduct({{1000, 1100}, {2, 4}})->Unit(benchmark::kMillisecond);

// The mean and deviation of three tests of 20,000 points resampled on one
// grid, one of them starting late, for each of the 100 signals.
void BM_MeanCurve(benchmark::State& state) {
  const double dt = 1e-4;
  Loadcase loadcase;
  loadcase.name = "bench";
  loadcase.data_files.resize(3);
  for (int s = 0; s < kSignals; ++s) {
    Signal signal;
    signal.name = "bench";
    signal.dt = dt;
    loadcase.signals.push_back(std::move(signal));
    for (int f = 0; f < 3; ++f) {
      Curve curve;
      for (int i = f == 2 ? 50 : 0; i < kPoints; ++i) {
        curve.points.push_back({i * dt, std::sin(i * dt * (200 + s + f)) * 50 + ((i * 31 + s) % 17) * 0.1});
      }
      loadcase.data_files[static_cast<std::size_t>(f)].resampled.push_back(std::move(curve));
    }
  }
  for (auto _ : state) {
    for (int s = 0; s < kSignals; ++s) mean_experiment_curve(loadcase, s, 0);
    benchmark::DoNotOptimize(loadcase.signals.data());
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kPoints);
}
BENCHMARK(BM_MeanCurve)->Unit(benchmark::kMillisecond);

}  // namespace
