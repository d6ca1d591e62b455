// The images of 100 signals: drawing, read-back and PNG compression apart,
// and the whole image phase with its files.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plot/plot_context.h"
#include "plot/png_file.h"
#include "plot/render.h"
#include "process/made_directories.h"
#include "run/model.h"

namespace {

constexpr int kSignals = 100;
constexpr int kPoints = 2000;  // 0.2 s at 10 kHz

Curve wave(const char* title, double amplitude, double delay, int seed) {
  Curve curve;
  curve.title = title;
  curve.x_name = "Time";
  curve.x_unit = "ms";
  curve.y_name = "Force";
  curve.y_unit = "kN";
  curve.points.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double t = i * 0.1;
    const double phase = (t - delay) / 120.0;
    const double y = phase > 0 && phase < 1 ? amplitude * std::sin(M_PI * phase) : 0.0;
    curve.points[static_cast<std::size_t>(i)] = {t, y + ((i * 31 + seed) % 17) * 0.02};
  }
  return curve;
}

ColorConfig report_colors() {
  ColorConfig colors;
  const struct {
    const char* name;
    float r, g, b;
  } table[] = {{"white", 1, 1, 1},
               {"black", 0, 0, 0},
               {"grey", 0.55f, 0.55f, 0.55f},
               {"red", 0.85f, 0.1f, 0.1f},
               {"blue", 0.1f, 0.25f, 0.85f},
               {"green", 0.1f, 0.6f, 0.2f},
               {"orange", 0.95f, 0.55f, 0.05f},
               {"lightgreen", 0.55f, 0.85f, 0.55f},
               {"lightred", 0.95f, 0.65f, 0.65f},
               {"magenta", 0.75f, 0.15f, 0.65f}};
  for (const auto& c : table) colors.entries.push_back({c.name, std::nullopt, c.r, c.g, c.b, 1.0f});
  colors.curve_colors = {4, 5, 6};
  colors.background = 0;
  colors.foreground = 1;
  colors.experiment = 1;
  colors.simulation = 3;
  colors.inner = 7;
  colors.outer = 8;
  colors.interval = 2;
  colors.reference = 9;
  return colors;
}

// One loadcase of three tests and a simulation with 100 signals, each with
// its mean and a corridor of four curves.
std::unique_ptr<GlobalState> hundred_signals() {
  auto state = std::make_unique<GlobalState>();
  state->colors = std::make_unique<ColorConfig>(report_colors());
  Loadcase& loadcase = state->loadcases.emplace_back();
  loadcase.pre_t = 0.1;
  loadcase.post_t = 0.1;
  loadcase.data_files.resize(4);
  for (int f = 0; f < 4; ++f) {
    for (int s = 0; s < kSignals; ++s) {
      Curve curve = wave(f < 3 ? "test" : "simulation", 40 + f + s % 7, 20 + f, s + f);
      loadcase.data_files[f].curves.push_back(curve);
      loadcase.data_files[f].resampled.push_back(curve);
    }
  }
  for (int s = 0; s < kSignals; ++s) {
    Signal& signal = loadcase.signals.emplace_back();
    signal.t_min = 10;
    signal.t_max = 160;
    signal.dt = 0.1;
    signal.best_shift = 5;
    signal.mean_curve = std::make_unique<Curve>(wave("mean", 41 + s % 7, 21, s));
    signal.simulation_curve = &loadcase.data_files[3].resampled[s];
    const double offsets[] = {-4, 4, -12, 12};
    const char* names[] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
    for (int k = 0; k < 4; ++k) {
      Curve limit = *signal.mean_curve;
      limit.title = names[k];
      for (CurvePoint& p : limit.points) p.y += offsets[k];
      signal.corridor.push_back(limit);
    }
    signal.plot_y_min = -12;
    signal.plot_y_max = 60;
  }
  return state;
}

// One context, charted and drawn views of every signal.
struct Bench {
  std::unique_ptr<GlobalState> state = hundred_signals();
  PlotContext context;
  Bench() { prepare_plot_context(context); }
  Loadcase& loadcase() { return state->loadcases[0]; }
  // Fills the chart for a view of signal s and draws it as `kind`; glFinish
  // makes the renderer do the work now rather than at read-back.
  void draw(int s, SignalView view, const ImageKind& kind) {
    fill_signal_chart(context.chart, *state->colors, loadcase(), loadcase().signals[s], s, view);
    draw_image(context, *state->colors, kind);
    glFinish();
  }
};

void BM_DrawImages(benchmark::State& bench_state) {
  Bench bench;
  for (auto _ : bench_state) {
    for (int s = 0; s < kSignals; ++s) {
      for (const SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
        for (const ImageKind& kind : kImageKinds) bench.draw(s, view, kind);
      }
    }
  }
  bench_state.SetItemsProcessed(bench_state.iterations() * kSignals * 4);
}
BENCHMARK(BM_DrawImages)->Unit(benchmark::kMillisecond);

// Read-back of 400 images (half of them large) drawn beforehand.
void BM_ReadBackImages(benchmark::State& bench_state) {
  Bench bench;
  for (auto _ : bench_state) {
    for (const ImageKind& kind : kImageKinds) {
      bench_state.PauseTiming();
      bench.draw(0, SignalView::kResult, kind);
      bench_state.ResumeTiming();
      for (int i = 0; i < kSignals * 2; ++i) bench.context.gl.read_back_rgb(bench.context.readback);
    }
  }
  bench_state.SetItemsProcessed(bench_state.iterations() * kSignals * 4);
}
BENCHMARK(BM_ReadBackImages)->Unit(benchmark::kMillisecond);

// PNG files (zlib level 9) of 400 read-back images, half of them large.
void BM_CompressImages(benchmark::State& bench_state) {
  Bench bench;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "zelk_images_bench.png";
  std::vector<unsigned char> pixels[2];
  for (int k = 0; k < 2; ++k) {
    bench.draw(0, SignalView::kResult, kImageKinds[k]);
    bench.context.gl.read_back_rgb(pixels[k]);
  }
  for (auto _ : bench_state) {
    for (int k = 0; k < 2; ++k) {
      for (int i = 0; i < kSignals * 2; ++i) {
        // Images are written only as new files.
        std::filesystem::remove(path);
        write_png_file(path.c_str(), kImageKinds[k].width, kImageKinds[k].height, pixels[k].data());
      }
    }
  }
  std::filesystem::remove(path);
  bench_state.SetItemsProcessed(bench_state.iterations() * kSignals * 4);
}
BENCHMARK(BM_CompressImages)->Unit(benchmark::kMillisecond);

// The whole image phase of 100 signals, files included.
void BM_RenderAllImages(benchmark::State& bench_state) {
  std::unique_ptr<GlobalState> state = hundred_signals();
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zelk_images_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // Made as a run makes it: the images go only there.
  make_output_directory("images");
  std::FILE* err = std::freopen("/dev/null", "w", stderr);  // the progress dots
  for (auto _ : bench_state) render_all_images(*state);
  if (err != nullptr) std::fclose(err);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  bench_state.SetItemsProcessed(bench_state.iterations() * kSignals * 4);
}
BENCHMARK(BM_RenderAllImages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
