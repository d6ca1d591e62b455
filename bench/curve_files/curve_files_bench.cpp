// Writing the curve files of a large case: 2 loadcases x 5 signals, three
// tests and a simulation of 200,000 points each, in XYDATA (1.2 GB), through
// write_signal_curve_files; beside it a plain loop that formats as many lines
// of two "%16e" numbers with std::to_chars into 1 MiB buffers and writes them
// with write(2). Both write under the system's temporary directory (/tmp),
// and remove their files after each iteration. Run the two alternately:
//   curve_files_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process/made_directories.h"
#include "report/curve_files.h"
#include "run/model.h"
#include "run/output_names.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLoadcases = 2;
constexpr int kSignals = 5;
constexpr std::size_t kTests = 3;
// Each curve has 200,000 points at a step of kDt = 1e-5, so its times run from -0.01 to 1.98999.
constexpr std::size_t kPoints = 200000;
constexpr double kDt = 1e-5;

// A pulse with some ripple: values with all their digits, as resampled curves have.
Curve pulse_curve(const char* title, double peak, double phase) {
  Curve curve;
  curve.title = title;
  curve.points.resize(kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) {
    const double t = static_cast<double>(i) * kDt - 0.01;
    // A Gaussian peak at t = 0.05 of width 0.02, plus a ripple of 1% of the peak; `phase` moves
    // the ripple, so no two curves of a record hold the same values.
    const double y = peak * std::exp(-std::pow((t - 0.05) / 0.02, 2)) + 0.01 * peak * std::sin(t * 3000.0 + phase);
    curve.points[i] = {t, y};
  }
  return curve;
}

// Builds one record with kTests + 1 data files of one curve per signal each: files 0 to 2 keep
// test curves (peaks 100 to 102) in `curves`, and the last keeps the simulation (peak 103) in
// `resampled`.
Loadcase large_loadcase() {
  Loadcase record;
  // The loop runs kTests + 1 times; the extra pass, f == kTests, is the simulation file.
  for (std::size_t f = 0; f <= kTests; ++f) {
    DataFile file;
    for (int n = 0; n < kSignals; ++n) {
      Curve curve = pulse_curve(f < kTests ? "test" : "sim", 100.0 + static_cast<double>(f), 0.1 * n + 0.3 * f);
      if (f == kTests) {
        file.resampled.push_back(std::move(curve));
      } else {
        file.curves.push_back(std::move(curve));
      }
    }
    record.data_files.push_back(std::move(file));
  }
  for (int n = 0; n < kSignals; ++n) {
    Signal signal;
    signal.mean_curve = std::make_unique<Curve>(pulse_curve("mean", 101.0, 0.1 * n));
    // The simulation of signal n is the nth resampled curve of the last data file, pointed to
    // rather than held.
    signal.simulation_curve = &record.data_files[kTests].resampled[static_cast<std::size_t>(n)];
    for (const char* limit : {"inner lower", "inner upper", "outer lower", "outer upper"}) {
      // The size grows from 0 to 3 as the limits are added, so the four limits peak at 90, 95, 100
      // and 105.
      signal.corridor.push_back(pulse_curve(limit, 90.0 + 5.0 * static_cast<double>(signal.corridor.size()), 0.0));
    }
    signal.dt = kDt;
    // With dt 1e-5, a best_shift of -37 gives the shifted mean an x offset of -(-37) x 1e-5 =
    // 0.00037, as BM_PlainToCharsLoop computes it.
    signal.best_shift = -37.0;
    signal.t_min = 0.0;
    signal.t_max = 1.9;
    signal.plot_y_min = -20.0;
    signal.plot_y_max = 130.0;
    record.signals.push_back(std::move(signal));
  }
  return record;
}

// The run state, the records and a scratch directory, made once.
struct LargeCase {
  GlobalState state;
  std::vector<Loadcase> loadcases;
  fs::path dir;

  // Sets the hypergraph format with the .dat extension and points global_state at this state
  // before any writer runs. It then builds both loadcases and changes into a fresh scratch
  // directory, so the relative curve file paths land there.
  LargeCase() {
    state.parameters = std::make_unique<GlobalParameters>();
    state.parameters->curve_format = kCurveFormatHypergraph;
    state.parameters->curve_extension = ".dat";
    global_state = &state;
    for (int i = 0; i < kLoadcases; ++i) loadcases.push_back(large_loadcase());
    // The process id gives each benchmark process a directory of its own.
    dir = fs::temp_directory_path() / ("zelk_curve_files_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    // Made as a run makes it: the curve files go only there.
    make_output_directory(kCurvesDirectory);
  }
  // Steps out of the scratch directory before removing it with all it holds.
  ~LargeCase() {
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);
  }
};

// The function-local static is built by the first benchmark that calls it, outside that
// benchmark's timed loop, and is shared by both benchmarks until exit.
LargeCase& large_case() {
  static LargeCase instance;
  return instance;
}

// Deletes each entry of the curves directory and returns their summed sizes, which the benchmarks
// report as the bytes written.
std::uintmax_t remove_curve_files() {
  std::uintmax_t bytes = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCurvesDirectory)) {
    bytes += entry.file_size();
    fs::remove(entry.path());
  }
  return bytes;
}

// Adds the smallest time of the repetitions to the reported statistics.
double min_of(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_WriteCurveFiles(benchmark::State& state) {
  LargeCase& run = large_case();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    // Loadcase i is given the place {i + 1, 0}: loadcases are numbered from 1, with subloadcase 0.
    for (int i = 0; i < kLoadcases; ++i) write_signal_curve_files(run.loadcases[i], {i + 1, 0});
    // Removal is not timed, so each iteration writes into an empty directory.
    state.PauseTiming();
    bytes = remove_curve_files();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // `bytes` holds the last iteration's total; with Iterations(1) that is the only iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
// Each repetition is one iteration of about 1.2 GB.
BENCHMARK(BM_WriteCurveFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", min_of);

// "%16e" with std::to_chars, right-aligned.
char* put_number(char* out, double value) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6).ptr;
  const auto length = static_cast<std::size_t>(end - text);
  const std::size_t blanks = length < 16 ? 16 - length : 0;
  std::memset(out, ' ', blanks);
  std::memcpy(out + blanks, text, length);
  return out + blanks + length;
}

// The same lines as the files' point lines (x with its offset, "    ", y), a
// file per signal and view, without the record heads.
void write_plain(const std::string& path, const std::vector<std::pair<const Curve*, double>>& curves) {
  constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  // One line needs two 16-character numbers, four blanks and the newline. Flushing when less room
  // remains keeps every line whole inside the buffer.
  constexpr std::size_t kLineRoom = 2 * 16 + 4 + 1;
  // The buffer is left uninitialised; every byte is written before it is flushed.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A failed open aborts the benchmark.
  if (fd < 0) std::abort();
  char* out = buffer.get();
  const auto flush = [&] {
    // A short or failed write also aborts, so no partial file is timed as a whole one.
    if (::write(fd, buffer.get(), static_cast<std::size_t>(out - buffer.get())) != out - buffer.get()) std::abort();
    out = buffer.get();
  };
  for (const auto& [curve, x_offset] : curves) {
    for (const CurvePoint& p : curve->points) {
      if (static_cast<std::size_t>(out - buffer.get()) + kLineRoom > kBufferBytes) flush();
      out = put_number(out, p.x + x_offset);
      std::memcpy(out, "    ", 4);
      out = put_number(out + 4, p.y);
      *out++ = '\n';
    }
  }
  flush();
  ::close(fd);
}

void BM_PlainToCharsLoop(benchmark::State& state) {
  LargeCase& run = large_case();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLoadcases; ++i) {
      const Loadcase& record = run.loadcases[i];
      for (std::size_t n = 0; n < record.signals.size(); ++n) {
        const Signal& signal = record.signals[n];
        // The mean's x offset: -(-37) x 1e-5 = 0.00037.
        const double shift = -signal.best_shift * signal.dt;
        // The experiment view holds 9 curves: three tests, the mean, the shifted mean and the four
        // corridor limits.
        std::vector<std::pair<const Curve*, double>> exp;
        for (std::size_t f = 0; f < kTests; ++f) exp.push_back({&record.data_files[f].curves[n], 0.0});
        exp.push_back({signal.mean_curve.get(), 0.0});
        exp.push_back({signal.mean_curve.get(), shift});
        for (const Curve& limit : signal.corridor) exp.push_back({&limit, 0.0});
        // The result view holds 7 curves: the mean, the simulation, the shifted mean and the four
        // limits.
        std::vector<std::pair<const Curve*, double>> res = {
            {signal.mean_curve.get(), 0.0}, {signal.simulation_curve, 0.0}, {signal.mean_curve.get(), shift}};
        for (const Curve& limit : signal.corridor) res.push_back({&limit, 0.0});
        // Signals are numbered from 1 within their loadcase's place.
        const SignalPlace place{{i + 1, 0}, static_cast<int>(n) + 1};
        write_plain(curve_file_path(place, SignalView::kExperiment, ".dat"), exp);
        write_plain(curve_file_path(place, SignalView::kResult, ".dat"), res);
      }
    }
    state.PauseTiming();
    bytes = remove_curve_files();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_PlainToCharsLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->ComputeStatistics("min", min_of);

}  // namespace
