// The mean test curve and its deviation written plainly: one grid time after
// the other, the files in their order. The reference that the mean curve,
// whose divisions and roots run a block of grid times side by side, must
// match to the bit.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "run/model.h"

namespace rating_test {

struct PlainMean {
  std::vector<CurvePoint> mean;
  std::vector<CurvePoint> deviation;
};

// Each file gives a grid time its next point below the time plus 0.1*dt.
inline PlainMean plain_mean(const std::vector<std::vector<CurvePoint>>& files, double dt) {
  bool have_range = false;
  double x_min = 0.0;
  double x_max = 0.0;
  for (const std::vector<CurvePoint>& p : files) {
    if (p.empty()) continue;
    if (!have_range || p.front().x < x_min) x_min = p.front().x;
    if (!have_range || p.back().x > x_max) x_max = p.back().x;
    have_range = true;
  }
  PlainMean out;
  if (!have_range) return out;
  const long long count = static_cast<long long>((x_max - x_min) / dt + 1.5);
  std::vector<std::size_t> next(files.size(), 0);
  double limit = x_min + 0.1 * dt;
  for (long long m = 0; m < count; ++m) {
    const double x = static_cast<double>(m) * dt + x_min;
    std::vector<double> taken;
    double sum = 0.0;
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (next[f] < files[f].size() && files[f][next[f]].x < limit) {
        taken.push_back(files[f][next[f]].y);
        sum += taken.back();
        ++next[f];
      }
    }
    const double c = static_cast<double>(taken.size());
    const double mean = sum / c;
    double squares = 0.0;
    for (const double value : taken) squares += (value - mean) * (value - mean) / c;
    out.mean.push_back({x, mean});
    out.deviation.push_back({x, std::sqrt(squares)});
    limit += dt;
  }
  return out;
}

}  // namespace rating_test
