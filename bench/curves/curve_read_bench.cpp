// Reading large curve files: a 20-channel column table of 200,000 rows
// (beside a plain std::from_chars loop over the same file) and an ISO-MME
// test of 100 channels of 20,000 samples. Reports the input read
// per second and the peak of live heap bytes per point read (one point is
// 16 bytes: 16 means one copy of the point data).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "curve_input/curve_file.h"

namespace fs = std::filesystem;

// Live heap bytes and their peak, counted by the global allocation functions.
namespace {

// Shared by all threads. live_bytes changes with each counted allocation and free, and peak_bytes
// only rises between the resets in read_and_measure.
std::atomic<long long> live_bytes{0};
std::atomic<long long> peak_bytes{0};
// Each block carries its size in a 16-byte header in front of the pointer handed out, so the
// returned pointer keeps malloc's alignment where that is 16 bytes.
constexpr std::size_t kHeader = 16;

// Records the size, adds it to live_bytes, and raises peak_bytes to the new live total. A failed
// exchange reloads `peak`, so the loop ends once peak_bytes is at least `now`. Example: with peak
// 100 and now 150, if another thread stores 170 first, the exchange fails, peak becomes 170, and
// the loop stops.
void* counted_alloc(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  // Throwing here is what the plain operator new forms require; the nothrow forms turn it into a
  // null return.
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const long long now = live_bytes += static_cast<long long>(size);
  long long peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + kHeader;
}

// The size comes from the header, so the sized deletes can ignore their size argument.
void counted_free(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  live_bytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

// These replacements route every allocation through the global operator new and delete, library
// ones included, through the counters.
void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
// The nothrow array form reuses the nothrow scalar form.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every delete form below goes through counted_free, matching the header written by counted_alloc.
void operator delete(void* pointer) noexcept { counted_free(pointer); }
void operator delete[](void* pointer) noexcept { counted_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { counted_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { counted_free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { counted_free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { counted_free(pointer); }

namespace {

// The table has 20 value columns plus its time column; the ISO-MME test has 100 channel files.
constexpr int kTableChannels = 20;
constexpr int kTableRows = 200000;
constexpr int kIsoChannels = 100;
constexpr int kIsoSamples = 20000;

// The generated files live in a temporary directory for the whole run.
struct BenchFiles {
  fs::path dir;
  std::string table;
  std::string iso_test;
  std::uintmax_t table_bytes = 0;
  std::uintmax_t iso_bytes = 0;

  // Generates both inputs once, in a directory named with the process id; the sizes recorded here
  // feed the throughput counters.
  BenchFiles() {
    dir = fs::temp_directory_path() / ("zelk_curve_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    table = (dir / "table.tab").string();
    write_table();
    iso_test = (dir / "T0815.mme").string();
    write_iso_test();
  }
  // Removal errors are taken into `error`, so the teardown at exit does not throw.
  ~BenchFiles() {
    std::error_code error;
    fs::remove_all(dir, error);
  }

  // Writes two '#' header lines, the title and 20 legend names, then rows of a time at step 1e-5
  // and 20 values. Each value is (row % 977 - 488) x (c + 1) x 0.0137; row 0 of the first channel
  // gives -488 x 0.0137 = -6.6856.
  void write_table() {
    std::FILE* out = std::fopen(table.c_str(), "w");
    std::fputs("#$Title \"generated sled test\"\n#$Legtxt", out);
    for (int c = 0; c < kTableChannels; ++c) std::fprintf(out, " \"channel %02d\"", c + 1);
    std::fputs("\n", out);
    for (int row = 0; row < kTableRows; ++row) {
      std::fprintf(out, "%.6e", row * 1e-5);
      for (int c = 0; c < kTableChannels; ++c) std::fprintf(out, "\t%.6e", (row % 977 - 488) * (c + 1) * 0.0137);
      std::fputs("\n", out);
    }
    std::fclose(out);
    table_bytes = fs::file_size(table);
  }

  // Writes a header file with one name line per channel, then channel files T0815.001 to
  // T0815.100, each with its own header and 20,000 samples. iso_bytes sums the header and all
  // channel files. The first sample of channel 1 is (0 - 455) x 0.0213 = -9.6915.
  void write_iso_test() {
    std::FILE* out = std::fopen(iso_test.c_str(), "w");
    std::fputs("Data Format edition number  :1.0\nLaboratory name             :Bench Lab\n", out);
    std::fputs("Customer test ref. number   :T0815\n", out);
    for (int c = 1; c <= kIsoChannels; ++c) std::fprintf(out, "Name of channel %03d         :CHANNEL %03d\n", c, c);
    std::fclose(out);
    iso_bytes = fs::file_size(iso_test);
    for (int c = 1; c <= kIsoChannels; ++c) {
      char name[32];
      std::snprintf(name, sizeof name, "T0815.%03d", c);
      const std::string path = (dir / name).string();
      std::FILE* channel = std::fopen(path.c_str(), "w");
      std::fprintf(channel, "Name of the channel         :CHANNEL %03d\nSampling interval           :0.0001\n", c);
      std::fprintf(channel, "Time of first sample        :-0.02\nUnit                        :g\n");
      std::fprintf(channel, "Number of samples           :%d\n", kIsoSamples);
      for (int j = 0; j < kIsoSamples; ++j) std::fprintf(channel, "%.6e\n", (j % 911 - 455) * 0.0213 * c);
      std::fclose(channel);
      iso_bytes += fs::file_size(path);
    }
  }
};

// The function-local static is generated on first call and removed at exit.
BenchFiles& files() {
  static BenchFiles generated;
  return generated;
}

// Resets peak_bytes to the live total before each read, so `peak - before` is the most the read
// added to the heap at any moment. The maximum over iterations is reported. Example: 4 million
// points with a peak of 64,000,000 bytes give 16 bytes per point.
void read_and_measure(benchmark::State& state, const std::string& path, std::uintmax_t bytes) {
  std::size_t points = 0;
  long long peak = 0;
  for (auto _ : state) {
    const long long before = live_bytes.load();
    peak_bytes = before;
    // The returned curves are still alive when the peak is taken, so the result counts toward it.
    const std::vector<Curve> curves = read_curve_file(path);
    peak = std::max(peak, peak_bytes.load() - before);
    points = 0;
    for (const Curve& curve : curves) points += curve.points.size();
    benchmark::DoNotOptimize(curves.data());
  }
  // `bytes` is the input size, so the rate is input read per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["points"] = static_cast<double>(points);
  state.counters["peak_bytes_per_point"] = points > 0 ? static_cast<double>(peak) / static_cast<double>(points) : 0.0;
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ColumnTable20x200000(benchmark::State& state) { read_and_measure(state, files().table, files().table_bytes); }
BENCHMARK(BM_ColumnTable20x200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The yardstick for the column-table reader: the same file read whole and
// every number of its data lines parsed by a plain std::from_chars loop into
// one array per column. The reader should not be slower.
void BM_PlainFromCharsTable20x200000(benchmark::State& state) {
  // Opening and reading the file happen inside the timed loop, as they do for the reader.
  const std::string& path = files().table;
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::string text(files().table_bytes, '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), in);
    std::fclose(in);
    // Trimming to what fread returned drops the zero fill if fewer bytes came back.
    text.resize(read);
    std::vector<std::vector<double>> columns;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
      const char* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (line_end == nullptr) line_end = end;
      // Lines starting with '#' (the title and legend) are skipped whole.
      if (*p != '#') {
        std::size_t column = 0;
        while (p != line_end) {
          while (p != line_end && (*p == ' ' || *p == '\t')) ++p;
          if (p == line_end) break;
          double value = 0.0;
          const auto result = std::from_chars(p, line_end, value);
          if (result.ec != std::errc()) break;
          // A column array is added the first time a line reaches that column, so the first data
          // line yields 21 columns: the time and 20 channels.
          if (column == columns.size()) columns.emplace_back();
          columns[column++].push_back(value);
          p = result.ptr;
        }
      }
      // Steps past the newline; a last line without one moves p to `end` and ends the loop.
      p = line_end == end ? end : line_end + 1;
    }
    benchmark::DoNotOptimize(columns.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(files().table_bytes) * state.iterations());
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(files().table_bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainFromCharsTable20x200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Reads through the header file, while `bytes` counts the header and all 100 channel files.
void BM_IsoMme100x20000(benchmark::State& state) { read_and_measure(state, files().iso_test, files().iso_bytes); }
BENCHMARK(BM_IsoMme100x20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
