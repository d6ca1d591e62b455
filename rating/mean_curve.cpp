#include "rating/mean_curve.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "rating/resample.h"
#include "run/messages.h"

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

  std::vector<std::size_t> cursor(files > 0 ? static_cast<std::size_t>(files) : 0, 0);
  std::vector<int> taken(cursor.size(), 0);
  std::vector<double> value(cursor.size(), 0.0);
  // Each file gives at most one point per grid time: the next one that lies
  // below the grid time plus 0.1*dt, which absorbs the rounding of the grids.
  double limit = x_min + 0.1 * dt;
  for (long long m = 0; m < count; ++m) {
    const double x = static_cast<double>(m) * dt + x_min;
    double sum = 0.0;
    int contributions = 0;
    for (std::size_t f = 0; f < cursor.size(); ++f) {
      taken[f] = 0;
      const std::vector<CurvePoint>& p = curve_of(static_cast<int>(f)).points;
      if (cursor[f] < p.size() && p[cursor[f]].x < limit) {
        ++contributions;
        value[f] = p[cursor[f]].y;
        sum += value[f];
        ++cursor[f];
        taken[f] = 1;
      }
    }
    if (contributions == 0) {
      fatal_error(strprintf("Internal error: no test curve contributes to the mean curve of signal %s at time %f "
                            "( (sub)loadcase %s )",
                            signal_name.c_str(), x, loadcase_name.c_str()));
    }
    const double mean_y = sum / contributions;
    double squares = 0.0;
    for (std::size_t f = 0; f < cursor.size(); ++f) {
      if (taken[f]) squares += (value[f] - mean_y) * (value[f] - mean_y) / contributions;
    }
    const auto index = static_cast<std::size_t>(m);
    mean->points[index] = {x, mean_y};
    deviation->points[index] = {x, std::sqrt(squares)};
    limit += dt;
  }

  copy_curve_header(*mean, curve_of(0));
  mean->title = signal.name;
  signal.mean_curve = std::move(mean);
  signal.std_curve = std::move(deviation);
}
