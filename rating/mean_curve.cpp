#include "rating/mean_curve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "rating/resample.h"
#include "rating/vector_lanes.h"
#include "run/messages.h"

namespace {

// Grid times of one block: the taken values of each file (0 where the file
// gave none), their sums and counts.
struct MeanBlock {
  static constexpr long long kSize = 512;
  std::vector<double> value, taken;  // file f's at f * kSize + b
  std::vector<double> x, sum, contributions;
  explicit MeanBlock(std::size_t files)
      : value(files * kSize), taken(files * kSize), x(kSize), sum(kSize), contributions(kSize) {}
  std::size_t files() const { return value.size() / kSize; }
};

// Mean y = sum / c and the deviation sqrt(sum over the taken values of
// (value - mean)^2 / c), two grid times side by side in the SSE2 registers of
// every x86-64 processor: each lane sees the operations of one grid time in
// the same order. A file that gave no value adds +0, which leaves the sum of
// squares (never -0) as it is. (Four and eight lanes gained nothing here: the
// walk that takes the points costs more than these divisions and roots.)
void finish_mean_block(const MeanBlock& block, std::size_t size, CurvePoint* mean, CurvePoint* deviation) {
  const std::size_t files = block.files();
  std::size_t b = 0;
  for (; b + 2 <= size; b += 2) {
    Lanes2 sum, c;
    load(sum, &block.sum[b]);
    load(c, &block.contributions[b]);
    const Lanes2 mean_y = sum / c;
    Lanes2 squares = Lanes2{} + 0.0;
    for (std::size_t f = 0; f < files; ++f) {
      Lanes2 value, taken;
      load(value, &block.value[f * MeanBlock::kSize + b]);
      load(taken, &block.taken[f * MeanBlock::kSize + b]);
      const Lanes2 term = (value - mean_y) * (value - mean_y) / c;
      squares += taken != 0.0 ? term : Lanes2{} + 0.0;
    }
    for (std::size_t l = 0; l < 2; ++l) {
      mean[b + l] = {block.x[b + l], mean_y[l]};
      deviation[b + l] = {block.x[b + l], std::sqrt(squares[l])};
    }
  }
  for (; b < size; ++b) {
    const double c = block.contributions[b];
    const double mean_y = block.sum[b] / c;
    double squares = 0.0;
    for (std::size_t f = 0; f < files; ++f) {
      const double value = block.value[f * MeanBlock::kSize + b];
      if (block.taken[f * MeanBlock::kSize + b] != 0.0) squares += (value - mean_y) * (value - mean_y) / c;
    }
    mean[b] = {block.x[b], mean_y};
    deviation[b] = {block.x[b], std::sqrt(squares)};
  }
}

}  // namespace

void mean_experiment_curve(Loadcase& loadcase, int signal_index, int excluded) {
  const auto s = static_cast<std::size_t>(signal_index);
  Signal& signal = loadcase.signals[s];
  const double dt = signal.dt;
  const int files = static_cast<int>(loadcase.data_files.size()) - excluded;

  auto curve_of = [&](int f) -> const Curve& { return loadcase.data_files[static_cast<std::size_t>(f)].resampled[s]; };

  // The grid spans every test curve; a curve without points spans nothing.
  bool have_range = false;
  double x_min = 0.0;
  double x_max = 0.0;
  for (int f = 0; f < (files < 1 ? 1 : files); ++f) {
    const std::vector<CurvePoint>& p = curve_of(f).points;
    if (p.empty()) continue;
    if (!have_range || p.front().x < x_min) x_min = p.front().x;
    if (!have_range || p.back().x > x_max) x_max = p.back().x;
    have_range = true;
  }
  const std::string signal_name = signal.name.value_or("");
  const std::string loadcase_name = loadcase.name.value_or("");
  if (!have_range) {
    fatal_error(strprintf("Internal error: no test curve point for the mean curve of signal %s ( (sub)loadcase %s )",
                          signal_name.c_str(), loadcase_name.c_str()));
  }

  const long long count = static_cast<long long>((x_max - x_min) / dt + 1.5);
  auto mean = std::make_unique<Curve>();
  auto deviation = std::make_unique<Curve>();
  mean->points.resize(static_cast<std::size_t>(count));
  deviation->points.resize(static_cast<std::size_t>(count));
  deviation->signal_index = 0;

  // Each file gives at most one point per grid time: the next one that lies
  // below the grid time plus 0.1*dt, which absorbs the rounding of the grids.
  // The walk takes the points and adds them up, a block of grid times at a
  // time; the divisions and roots of a block then run side by side.
  const std::size_t file_count = files > 0 ? static_cast<std::size_t>(files) : 0;
  std::vector<const std::vector<CurvePoint>*> points(file_count);
  for (std::size_t f = 0; f < file_count; ++f) points[f] = &curve_of(static_cast<int>(f)).points;
  std::vector<std::size_t> cursor(file_count, 0);
  MeanBlock block(file_count);
  double limit = x_min + 0.1 * dt;
  for (long long first = 0; first < count; first += MeanBlock::kSize) {
    const std::size_t size = static_cast<std::size_t>(std::min<long long>(MeanBlock::kSize, count - first));
    for (std::size_t b = 0; b < size; ++b) {
      const long long m = first + static_cast<long long>(b);
      const double x = static_cast<double>(m) * dt + x_min;
      double sum = 0.0;
      int contributions = 0;
      for (std::size_t f = 0; f < file_count; ++f) {
        const std::vector<CurvePoint>& p = *points[f];
        double& value = block.value[f * MeanBlock::kSize + b];
        double& taken = block.taken[f * MeanBlock::kSize + b];
        taken = 0.0;
        value = 0.0;
        if (cursor[f] < p.size() && p[cursor[f]].x < limit) {
          ++contributions;
          value = p[cursor[f]].y;
          sum += value;
          ++cursor[f];
          taken = 1.0;
        }
      }
      if (contributions == 0) {
        fatal_error(
            strprintf("Internal error: no test curve contributes to the mean curve of signal %s at time %f "
                      "( (sub)loadcase %s )",
                      signal_name.c_str(), x, loadcase_name.c_str()));
      }
      block.x[b] = x;
      block.sum[b] = sum;
      block.contributions[b] = contributions;
      limit += dt;
    }
    finish_mean_block(block, size, mean->points.data() + first, deviation->points.data() + first);
  }

  copy_curve_header(*mean, curve_of(0));
  mean->title = signal.name;
  signal.mean_curve = std::move(mean);
  signal.std_curve = std::move(deviation);
}
