/*
 * Settles each signal's evaluation interval [t_min, t_max] and its y_norm, then puts the signal on
 * a grid of whole steps over that interval and rebuilds its curves. settle_intervals makes two
 * passes in a fixed order. In the first, each signal that is not small goes through
 * settle_interval, which may take y_norm from the mean curve, run search_thresholds and
 * pull_back_end, and then calls regrid. In the second, every signal goes through
 * settle_small_signal, which copies its sibling's finished interval and warns about data curves
 * that do not cover the interval. One IntervalSearch serves the whole first pass. Every error ends
 * the run through fatal_error.
 */
#include "rating/evaluation_interval.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "curve_input/curve_file.h"
#include "rating/grid_step.h"
#include "rating/signal_preparation.h"
#include "run/messages.h"
#include "run/parameter_file_messages.h"

namespace {

// The working values of the threshold search; they carry over from one
// signal to the next.
struct IntervalSearch {
  double t_a = 0.0;
  double t_b = 0.0;
  double start = kUnsetLow;
  double end = kUnsetHigh;
};

// The signal and loadcase names for messages, each empty when it is unset.
struct Names {
  std::string signal;
  std::string loadcase;
};

// Compares the bit patterns, so the check asks for an exactly unchanged value: +0 and -0 differ,
// and a NaN matches an identical NaN.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Releases the signal's grid curves and builds them again on its interval.
// With the splines at hand, a grid that did not move leaves the curves as
// they are; the rebuilt mean curve would start with no largest |y|, so the
// kept one drops it too.
void rebuild_signal(Loadcase& loadcase, std::size_t s, LoadcaseSplines* splines) {
  Signal& signal = loadcase.signals[s];
  // The curves are kept only when splines are given, the grid origin and step equal bit for bit
  // those the splines were solved on, and a mean curve exists.
  if (splines != nullptr && same_bits(splines->grid_t0[s], signal.t_min) && same_bits(splines->grid_dt[s], signal.dt) &&
      signal.mean_curve) {
    signal.mean_curve->y_abs_max = 0.0;
    return;
  }
  if (signal.mean_curve) free_curve(*signal.mean_curve);
  signal.mean_curve.reset();
  if (signal.std_curve) free_curve(*signal.std_curve);
  signal.std_curve.reset();
  // Cleared together with the freed mean and deviation curves.
  signal.simulation_curve = nullptr;
  // Every data file's resampled curve of signal s is freed before the signal is resampled, so no
  // old points remain.
  for (DataFile& data_file : loadcase.data_files) free_curve(data_file.resampled[s]);
  if (splines != nullptr) {
    resample_signal(loadcase, s, *splines);
  } else {
    resample_signal(loadcase, s);
  }
  build_mean_curve(loadcase, s);
}

void regrid(Loadcase& loadcase, std::size_t s, const char* too_short_format, const Names& names,
            LoadcaseSplines* splines) {
  Signal& signal = loadcase.signals[s];
  const double length = signal.t_max - signal.t_min;
  // Ends the run when the interval is shorter than one step, which keeps the precondition dt <=
  // length that whole_grid_step expects: a length of 0.2 with dt 0.3 stops here.
  if (length < signal.dt) {
    fatal_error(strprintf(too_short_format, parameter_number_text(length).c_str(), signal.dt, names.loadcase.c_str(),
                          names.signal.c_str()));
  }
  // Rounds the step so the interval holds a whole number of steps. For length 1.0 and dt 0.3: q =
  // 3.33, ceil gives 4, which is not within 2^-23, so n = 3 and dt becomes 0.3333.
  signal.dt = whole_grid_step(length, signal.dt);
  rebuild_signal(loadcase, s, splines);
}

// Largest |y| of the mean curve between t_min and t_max.
double extremum_in_interval(const Curve& mean, double t_min, double t_max) {
  // Starting at 0 means an interval with no points gives 0. The scan stops at the first time past
  // t_max, so it relies on ascending times.
  double largest = 0.0;
  for (const CurvePoint& p : mean.points) {
    if (p.x > t_max) break;
    if (p.x >= t_min && std::fabs(p.y) > largest) largest = std::fabs(p.y);
  }
  return largest;
}

void search_thresholds(const Curve& mean, double y_norm, IntervalSearch& search, const Names& names) {
  const GlobalParameters& parameters = *global_state->parameters;
  const std::vector<CurvePoint>& p = mean.points;
  // Both ends start at kUnsetHigh, so a level that is never reached is caught by the
  // kUnsetThreshold checks below.
  search.t_a = kUnsetHigh;
  search.t_b = kUnsetHigh;

  // t_a is the first time, scanning forward, at which |y| reaches a_thres * y_norm.
  const double a_level = parameters.a_thres * y_norm;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (std::fabs(p[i].y) >= a_level) {
      search.t_a = p[i].x;
      if (i == 0) {
        print_message(strprintf("Warning: t_min calculated by A_THRES is first curve value; loadcase %s, signal %s.\n",
                                names.loadcase.c_str(), names.signal.c_str()));
      }
      break;
    }
  }
  if (search.t_a > kUnsetThreshold) {
    fatal_error(
        strprintf("Error: A value of a_thres * ynorm is never reached for loadcase %s, signal %s -> Can't "
                  "determine evaluation interval",
                  names.loadcase.c_str(), names.signal.c_str()));
  }

  const double b_level = parameters.b_thres * y_norm;
  // Scans backward for the last time at which |y| reaches b_thres * y_norm. The scan stops at
  // index 1, so point 0 is never examined here.
  for (std::size_t i = p.size() - 1; i >= 1; --i) {
    if (std::fabs(p[i].y) >= b_level) {
      search.t_b = p[i].x;
      if (i == p.size() - 1) {
        print_message(strprintf("Warning: t_max calculated by B_THRES is last curve value; loadcase %s, signal %s.\n",
                                names.loadcase.c_str(), names.signal.c_str()));
      }
      break;
    }
  }
  if (search.t_b > kUnsetThreshold) {
    fatal_error(
        strprintf("Error: A value of b_thres * ynorm is never reached for loadcase %s, signal %s -> Can't "
                  "determine evaluation interval",
                  names.loadcase.c_str(), names.signal.c_str()));
  }

  // The start moves back from t_a by a_eval times the span t_b - t_a. For example, t_a = 10, t_b =
  // 30 and a_eval = 0.1 give start = 8, with end = 30.
  search.start = search.t_a - (search.t_b - search.t_a) * parameters.a_eval;
  search.end = search.t_b;
}

// The end moved back to where the mean curve, walked back from `end`, has
// changed by more than `spread`. False when it never does.
bool pull_back_end(const Curve& mean, double end, double spread, double& t_max) {
  const std::vector<CurvePoint>& p = mean.points;
  // The segment [mid, mid + 1] that holds `end`, by bisection.
  std::size_t mid = 0;
  // v is the mean's value at `end`, interpolated as curve_value_at does. A one-point curve keeps
  // mid = 0, so the walk below does not run and the function returns false.
  double v = p.front().y;
  if (p.size() >= 2) {
    std::size_t lo = 0;
    std::size_t hi = p.size() - 1;
    for (;;) {
      mid = static_cast<std::size_t>((static_cast<double>(lo) + static_cast<double>(hi)) * 0.5);
      if (p[mid].x > end) {
        hi = mid;
      } else if (p[mid + 1].x >= end) {
        break;
      } else {
        lo = mid;
      }
      // Reached only when the times do not ascend: keep a valid segment.
      if (lo >= hi) {
        // Clamps mid so that mid + 1 is still a valid index.
        mid = lo < p.size() - 1 ? lo : p.size() - 2;
        break;
      }
    }
    const CurvePoint& a = p[mid];
    const CurvePoint& b = p[mid + 1];
    if (std::fabs(b.x - a.x) <= 1e-10) {
      v = (a.y + b.y) / 2;
    } else {
      v = a.y + (b.y - a.y) * (end - a.x) / (b.x - a.x);
    }
  }
  double largest = v;
  double smallest = v;
  // Walks back from mid to index 1 and widens a running max and min that start at v. For v = 5 and
  // spread 2, y = 6 gives a spread of 1; a next y = 2.5 gives 3.5 > 2, so t_max becomes that
  // point's time.
  for (std::size_t i = mid; i >= 1; --i) {
    if (p[i].y > largest) {
      largest = p[i].y;
    } else if (p[i].y < smallest) {
      smallest = p[i].y;
    }
    if (largest - smallest > spread) {
      t_max = p[i].x;
      return true;
    }
  }
  return false;
}

// Phase 5 for one signal that is not small.
void settle_interval(Loadcase& loadcase, std::size_t s, IntervalSearch& search, LoadcaseSplines* splines) {
  const GlobalParameters& parameters = *global_state->parameters;
  Signal& signal = loadcase.signals[s];
  const Signal& first = loadcase.signals.front();
  const Names names{signal.name.value_or(""), loadcase.name.value_or("")};

  // In first-signal mode the ends are copied from signals.front(). That signal's own values are
  // final only if it was settled earlier in this pass.
  if (signal.t_min_mode == kIntervalEndFirstSignal) signal.t_min = first.t_min;
  if (signal.t_max_mode == kIntervalEndFirstSignal) signal.t_max = first.t_max;
  const Curve& mean = *signal.mean_curve;
  // A y_norm still unset is resolved as the largest |y| of the mean over the interval as it stands
  // before this phase changes it.
  if (is_unset_high(signal.y_norm)) signal.y_norm = extremum_in_interval(mean, signal.t_min, signal.t_max);
  const double y_norm = signal.y_norm;

  // The threshold search runs only when at least one end is automatic; otherwise search keeps its
  // earlier values.
  if (signal.t_min_mode == kIntervalEndAutomatic || signal.t_max_mode == kIntervalEndAutomatic) {
    search_thresholds(mean, y_norm, search, names);
  }

  const Curve& simulation = *signal.simulation_curve;
  if (signal.t_min_mode != kIntervalEndGiven) {
    if (signal.t_min_mode == kIntervalEndFirstSignal) search.start = first.t_min;
    // t_min is the search start, or the first signal's t_min, but never before the first time of
    // the mean curve or of the simulation curve.
    signal.t_min = search.start > mean.points.front().x ? search.start : mean.points.front().x;
    if (simulation.points.front().x > signal.t_min) signal.t_min = simulation.points.front().x;
    if (signal.t_max < signal.t_min) {
      fatal_error(strprintf("Error: Calculated t_min= %s > t_max= %s, loadcase %s, signal %s",
                            parameter_number_text(signal.t_min).c_str(), parameter_number_text(signal.t_max).c_str(),
                            names.loadcase.c_str(), names.signal.c_str()));
    }
  }

  if (signal.t_max_mode == kIntervalEndFirstSignal) {
    signal.t_max = first.t_max;
    if (simulation.points.back().x < signal.t_max) signal.t_max = simulation.points.back().x;
  } else if (signal.t_max_mode == kIntervalEndAutomatic) {
    signal.t_max = search.end;
    if (signal.t_max < signal.t_min) {
      fatal_error(strprintf("Error: Calculated t_max= %s < t_min= %s, loadcase %s, signal %s",
                            parameter_number_text(signal.t_max).c_str(), parameter_number_text(signal.t_min).c_str(),
                            names.loadcase.c_str(), names.signal.c_str()));
    }
    // The end is pulled back only when B_DELTA_END is not negligible and the end lies within the
    // mean's time range. The spread allowed is y_norm * B_DELTA_END.
    if (std::fabs(parameters.b_delta_end) > 1e-5 && search.end >= mean.points.front().x &&
        search.end <= mean.points.back().x) {
      if (!pull_back_end(mean, search.end, y_norm * parameters.b_delta_end, signal.t_max)) {
        fatal_error(strprintf("Error: B_DELTA_END reduces time interval to 0, loadcase %s, signal %s",
                              names.loadcase.c_str(), names.signal.c_str()));
      }
    }
    // Extends t_max by a_eval times the threshold span, but only if the result stays before the
    // mean's last time. For t_max 30, a_eval 0.1 and a span of 20, that is 32. After that, t_max
    // is capped at the simulation's end.
    const double enlarged = signal.t_max + parameters.a_eval * (search.t_b - search.t_a);
    if (enlarged < mean.points.back().x) signal.t_max = enlarged;
    if (simulation.points.back().x < signal.t_max) signal.t_max = simulation.points.back().x;
  }
  // Checked again after the caps, which can move t_max below t_min.
  if (signal.t_max_mode != kIntervalEndGiven && signal.t_max < signal.t_min) {
    fatal_error(strprintf("Error: Calculated t_max= %s < t_min= %s, loadcase %s, signal %s",
                          parameter_number_text(signal.t_max).c_str(), parameter_number_text(signal.t_min).c_str(),
                          names.loadcase.c_str(), names.signal.c_str()));
  }

  regrid(loadcase, s, "Error: Calculated evaluation interval (%s) < time step (%f), loadcase %s, signal %s", names,
         splines);
}

// Phase 6 for one signal: a small signal takes its sibling's interval and
// its threshold as Y_norm; then every curve is checked against the interval.
void settle_small_signal(Loadcase& loadcase, std::size_t s, LoadcaseSplines* splines) {
  Signal& signal = loadcase.signals[s];
  const Names names{signal.name.value_or(""), loadcase.name.value_or("")};
  // small_sibling counts from 1; 0 means the signal has no sibling and keeps its own interval and
  // y_norm.
  if (signal.small_sibling != 0) {
    const Signal& sibling = loadcase.signals[static_cast<std::size_t>(signal.small_sibling - 1)];
    signal.y_norm = signal.small_threshold;
    // Regridding is needed only if at least one end was taken from the sibling.
    if (signal.t_min_mode != kIntervalEndGiven || signal.t_max_mode != kIntervalEndGiven) {
      if (signal.t_min_mode != kIntervalEndGiven) signal.t_min = sibling.t_min;
      if (signal.t_max_mode != kIntervalEndGiven) signal.t_max = sibling.t_max;
      regrid(loadcase, s, "Error: Calculated evaluation interval  (%s) < time step (%f), loadcase %s, signal %s", names,
             splines);
    }
  }
  // Warns, without stopping, about each data file whose curve for this signal starts after t_min
  // or ends before t_max.
  for (const DataFile& data_file : loadcase.data_files) {
    const std::vector<CurvePoint>& p = data_file.curves[s].points;
    const std::string path = data_file.path.value_or("");
    if (p.front().x > signal.t_min) {
      print_message(strprintf("%s from file %s has start time %f > t_min = %s\n", names.signal.c_str(), path.c_str(),
                              p.front().x, parameter_number_text(signal.t_min).c_str()));
    }
    if (p.back().x < signal.t_max) {
      print_message(strprintf("%s from file %s has end time %f < t_max = %s\n", names.signal.c_str(), path.c_str(),
                              p.back().x, parameter_number_text(signal.t_max).c_str()));
    }
  }
}

void settle_intervals(Loadcase& loadcase, LoadcaseSplines* splines) {
  IntervalSearch search;
  log_progress("  Calculating the evaluation intervals\n");
  // All non-small signals must be settled first, because the second pass copies each sibling's
  // finished interval.
  for (std::size_t s = 0; s < loadcase.signals.size(); ++s) {
    if (loadcase.signals[s].small_sibling == 0) settle_interval(loadcase, s, search, splines);
  }
  log_progress("  Assign values for 'small' signals\n");
  for (std::size_t s = 0; s < loadcase.signals.size(); ++s) settle_small_signal(loadcase, s, splines);
}

}  // namespace

void settle_evaluation_intervals(Loadcase& loadcase) { settle_intervals(loadcase, nullptr); }

void settle_evaluation_intervals(Loadcase& loadcase, LoadcaseSplines& splines) {
  // The splines are used only when they hold one entry per data file and one grid per signal;
  // otherwise every signal is rebuilt without them.
  const bool complete =
      splines.by_file.size() == loadcase.data_files.size() && splines.grid_t0.size() == loadcase.signals.size();
  settle_intervals(loadcase, complete ? &splines : nullptr);
}
