#include "rating/signal_preparation.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rating/evaluation_interval.h"
#include "rating/grid_step.h"
#include "rating/mean_curve.h"
#include "rating/resample.h"
#include "rating/spline.h"
#include "run/messages.h"
#include "run/parameter_file_messages.h"

namespace {

constexpr int kSplineMinPoints = 4;

bool resampling_applies(const Loadcase& loadcase) {
  return loadcase.method == kMethodZelk || loadcase.data_files.size() > 1;
}

// The curve of signal s in a data file: on the grid when the file has been
// resampled, else as converted.
const Curve& grid_curve(const DataFile& data_file, std::size_t s) {
  return data_file.resampled.empty() ? data_file.curves[s] : data_file.resampled[s];
}

// Points every later step relies on: at least one, and for the spline four
// with strictly increasing times.
void check_curve_points(const Loadcase& loadcase, const DataFile& data_file, std::size_t s, bool resampled) {
  const Signal& signal = loadcase.signals[s];
  const std::vector<CurvePoint>& p = data_file.curves[s].points;
  const std::string name = signal.name.value_or("");
  const std::string path = data_file.path.value_or("");
  const std::string loadcase_name = loadcase.name.value_or("");
  if (p.empty()) {
    fatal_error(strprintf("Error: Curve of signal %s from file %s has no points, loadcase: %s", name.c_str(),
                          path.c_str(), loadcase_name.c_str()));
  }
  if (resampled && p.size() < kSplineMinPoints) {
    fatal_error(
        strprintf("Error: Curve of signal %s from file %s has %zu points; the spline interpolation needs at "
                  "least %d, loadcase: %s",
                  name.c_str(), path.c_str(), p.size(), kSplineMinPoints, loadcase_name.c_str()));
  }
  if (!resampled) return;
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (!(p[i].x > p[i - 1].x)) {
      fatal_error(
          strprintf("Error: Curve of signal %s from file %s: time %g of point %zu is not after time %g of "
                    "point %zu, loadcase: %s",
                    name.c_str(), path.c_str(), p[i].x, i + 1, p[i - 1].x, i, loadcase_name.c_str()));
    }
  }
}

// Phase 1 for one signal: the interval from its sentinels and the curves'
// common time range, the largest sampling step and the y ranges.
void resolve_interval(Loadcase& loadcase, std::size_t s, bool resampled) {
  const GlobalParameters& parameters = *global_state->parameters;
  const double output_time_factor = global_state->signal_types->factor[kTypeTI];
  Signal& signal = loadcase.signals[s];
  const Signal& first = loadcase.signals.front();
  const std::string name = signal.name.value_or("");
  const std::string loadcase_name = loadcase.name.value_or("");

  signal.plot_y_min = kUnsetHigh;
  signal.plot_y_max = kUnsetLow;
  signal.dt = 0.0;

  if (signal.t_min < -kUnsetThreshold) {
    signal.t_min_mode = kIntervalEndAutomatic;
  } else if (signal.t_min < -kFirstSignalThreshold) {
    if (s == 0) {
      fatal_error(strprintf("Error: Can't use t_min from first signal for first signal: %s, loadcase: %s.\n",
                            name.c_str(), loadcase_name.c_str()));
    }
    signal.t_min_mode = kIntervalEndFirstSignal;
    signal.t_min = first.t_min;
  } else if (parameters.t_unit_factor < kUnsetThreshold) {
    signal.t_min = signal.t_min * (parameters.t_unit_factor / output_time_factor);
  }
  if (signal.t_max > kUnsetThreshold) {
    signal.t_max_mode = kIntervalEndAutomatic;
  } else if (signal.t_max > kFirstSignalThreshold) {
    if (s == 0) {
      fatal_error(strprintf("Error: Can't use t_max from first signal for first signal: %s, loadcase: %s.\n",
                            name.c_str(), loadcase_name.c_str()));
    }
    signal.t_max_mode = kIntervalEndFirstSignal;
    signal.t_max = first.t_max;
  } else if (parameters.t_unit_factor < kUnsetThreshold) {
    signal.t_max = signal.t_max * (parameters.t_unit_factor / output_time_factor);
  }

  for (DataFile& data_file : loadcase.data_files) {
    check_curve_points(loadcase, data_file, s, resampled);
    Curve& curve = data_file.curves[s];
    const std::vector<CurvePoint>& p = curve.points;
    const double x0 = p.front().x;
    const double x_last = p.back().x;
    if (x_last < signal.t_min) {
      fatal_error(strprintf("Error: T_min %s of Evaluation interval > end time of signal: %s, loadcase: %s.\n",
                            parameter_number_text(signal.t_min).c_str(), name.c_str(), loadcase_name.c_str()));
    }
    if (signal.t_max < x0) {
      fatal_error(strprintf("Error: T_max %s of Evaluation interval < start time of signal: %s, loadcase: %s.\n",
                            parameter_number_text(signal.t_max).c_str(), name.c_str(), loadcase_name.c_str()));
    }
    if (signal.t_min < x0) signal.t_min = x0;
    if (signal.t_max > x_last) signal.t_max = x_last;

    // In locals, without branches: a y above the maximum cannot also be below
    // the minimum, so the two tests need no order.
    double y_min = p.front().y;
    double y_max = p.front().y;
    double largest_step = -1e30;
    for (std::size_t i = 1; i < p.size(); ++i) {
      const double y = p[i].y;
      const double step = p[i].x - p[i - 1].x;
      y_max = y > y_max ? y : y_max;
      y_min = y < y_min ? y : y_min;
      largest_step = step > largest_step ? step : largest_step;
    }
    curve.y_min = y_min;
    curve.y_max = y_max;
    if (largest_step > signal.dt) signal.dt = largest_step;
    if (curve.y_max > signal.plot_y_max) signal.plot_y_max = curve.y_max;
    if (curve.y_min < signal.plot_y_min) signal.plot_y_min = curve.y_min;
  }

  if (!resampled) return;
  const double length = signal.t_max - signal.t_min;
  if (signal.dt > length) {
    fatal_error(strprintf("Error: Evaluation interval (%s) < time step (%f), loadcase: %s, signal: %s",
                          parameter_number_text(length).c_str(), signal.dt, loadcase_name.c_str(), name.c_str()));
  }
  signal.dt = whole_grid_step(length, signal.dt);
}

// Phase 4: a signal whose mean curve stays below MIN_NORM times the
// amplitude of a sibling (the same sensor, another direction) is small.
void find_small_signals(Loadcase& loadcase) {
  const double min_norm = global_state->parameters->min_norm;
  std::vector<Signal>& signals = loadcase.signals;
  for (Signal& signal : signals) signal.small_sibling = 0;
  if (min_norm == 0.0) return;

  for (Signal& signal : signals) {
    Curve& mean = *signal.mean_curve;
    for (const CurvePoint& p : mean.points) {
      if (std::fabs(p.y) > mean.y_abs_max) mean.y_abs_max = std::fabs(p.y);
    }
  }
  // The key hides the direction letter, the last but one character.
  std::vector<std::optional<std::string>> keys;
  keys.reserve(signals.size());
  for (const Signal& signal : signals) {
    const Text& name = signal.mean_curve->mapped_name;
    if (!name || name->size() < 2) {
      keys.emplace_back();
      continue;
    }
    std::string key = *name;
    key[key.size() - 2] = '_';
    keys.emplace_back(std::move(key));
  }
  for (std::size_t s = 0; s < signals.size(); ++s) {
    if (!keys[s]) continue;
    for (std::size_t j = 0; j < signals.size(); ++j) {
      if (j == s || keys[j] != keys[s]) continue;
      const double v = min_norm * signals[j].mean_curve->y_abs_max;
      if (v > signals[s].mean_curve->y_abs_max && v > signals[s].small_threshold) {
        signals[s].small_threshold = v;
        signals[s].g_1 = 1.0;
        signals[s].g_2 = 0.0;
        signals[s].small_sibling = static_cast<int>(j) + 1;
      }
    }
  }
}

// Every later step needs at least one point of each curve on the grid.
void require_grid_points(const Loadcase& loadcase, const DataFile& data_file, std::size_t s) {
  const Signal& signal = loadcase.signals[s];
  if (data_file.resampled[s].points.empty()) {
    fatal_error(
        strprintf("Error: Curve of signal %s from file %s has no point on the grid from %s with time step %f, "
                  "loadcase: %s",
                  signal.name.value_or("").c_str(), data_file.path.value_or("").c_str(),
                  parameter_number_text(signal.t_min).c_str(), signal.dt, loadcase.name.value_or("").c_str()));
  }
}

// The spline is solved here unless a solved one is given.
void resample_curve(const Loadcase& loadcase, DataFile& data_file, std::size_t s, const SolvedSpline* spline) {
  const Signal& signal = loadcase.signals[s];
  Curve& resampled = data_file.resampled[s];
  if (spline != nullptr) {
    evaluate_spline(data_file.curves[s], *spline, resampled, signal.t_min, signal.dt);
  } else {
    spline_resample(data_file.curves[s], resampled, signal.t_min, signal.dt);
  }
  require_grid_points(loadcase, data_file, s);
}

// Once the mean curves stand, the rating and the report read, of the curves
// on the grid, only the simulation's; of the converted curves only the
// tests' (the "_exp" curve file writes every data file but the last, or the
// only one). The points nobody reads again are released; the records and
// their headers stay.
void release_spent_points(Loadcase& loadcase) {
  std::vector<DataFile>& files = loadcase.data_files;
  if (files.size() < 2) return;
  for (std::size_t f = 0; f + 1 < files.size(); ++f) {
    for (Curve& curve : files[f].resampled) std::vector<CurvePoint>().swap(curve.points);
  }
  for (Curve& curve : files.back().curves) std::vector<CurvePoint>().swap(curve.points);
}

}  // namespace

void resample_signal(Loadcase& loadcase, std::size_t s) {
  for (DataFile& data_file : loadcase.data_files) resample_curve(loadcase, data_file, s, nullptr);
}

void resample_signal(Loadcase& loadcase, std::size_t s, LoadcaseSplines& splines) {
  for (std::size_t f = 0; f < loadcase.data_files.size(); ++f) {
    resample_curve(loadcase, loadcase.data_files[f], s, &splines.by_file[f][s]);
  }
  splines.grid_t0[s] = loadcase.signals[s].t_min;
  splines.grid_dt[s] = loadcase.signals[s].dt;
}

void build_mean_curve(Loadcase& loadcase, std::size_t s) {
  Signal& signal = loadcase.signals[s];
  const std::size_t files = loadcase.data_files.size();
  const bool iso = loadcase.method == kMethodIso9790;
  if (files > 2 || (iso && files == 2)) {
    mean_experiment_curve(loadcase, static_cast<int>(s), iso ? 0 : 1);
  } else {
    const Curve& first = grid_curve(loadcase.data_files.front(), s);
    auto mean = std::make_unique<Curve>();
    copy_curve_header(*mean, first);
    mean->points = first.points;
    mean->title = signal.name;
    signal.mean_curve = std::move(mean);
    signal.std_curve.reset();
  }
  signal.simulation_curve = &grid_curve(loadcase.data_files.back(), s);
}

void prepare_signals(Loadcase& loadcase) {
  const bool resampled = resampling_applies(loadcase);
  const std::size_t signal_count = loadcase.signals.size();

  log_progress("  Determining maximum time increment\n");
  for (std::size_t s = 0; s < signal_count; ++s) resolve_interval(loadcase, s, resampled);

  log_progress("  Spline interpolation\n");
  // Each spline is solved once; the evaluation intervals reuse it.
  LoadcaseSplines splines;
  if (resampled) {
    for (DataFile& data_file : loadcase.data_files) {
      // The curves of a file are solved and evaluated side by side.
      data_file.resampled.assign(signal_count, Curve{});
      std::vector<const Curve*> curves;
      std::vector<SplineGrid> grids;
      for (std::size_t s = 0; s < signal_count; ++s) {
        curves.push_back(&data_file.curves[s]);
        grids.push_back({loadcase.signals[s].t_min, loadcase.signals[s].dt, &data_file.resampled[s]});
      }
      splines.by_file.push_back(solve_splines(curves, grids));
      for (std::size_t s = 0; s < signal_count; ++s) require_grid_points(loadcase, data_file, s);
    }
    for (const Signal& signal : loadcase.signals) {
      splines.grid_t0.push_back(signal.t_min);
      splines.grid_dt.push_back(signal.dt);
    }
  }

  log_progress("  Calculating mean experiment curve\n");
  for (std::size_t s = 0; s < signal_count; ++s) build_mean_curve(loadcase, s);
  if (loadcase.method == kMethodIso9790) {
    release_spline_work_arrays();
    return;
  }

  log_progress("  Looking for 'small' signals\n");
  find_small_signals(loadcase);
  settle_evaluation_intervals(loadcase, splines);
  release_spline_work_arrays();
  release_spent_points(loadcase);
}
