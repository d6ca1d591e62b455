/*
 * Turns the curves read from a signal's corridor file into the limits the rating uses.
 * read_corridor_files reads each named file and hands its curves to prepare_corridor_curves, which
 * first converts the times to the output time unit. For the ISO9790 method it then builds four
 * curves from one or two given limits, chosen by the y-norm mode. For the other method it fits the
 * signal's evaluation interval to the grid points of the mean curve that all four corridors cover.
 * The signal's fields are changed in place, and any mismatch ends the run through fatal_error.
 */
#include "rating/corridor_files.h"

#include <algorithm>
#include <cmath>

#include "curve_input/curve_file.h"
#include "rating/curve_value.h"
#include "run/messages.h"
#include "run/parameter_file_messages.h"

namespace {

constexpr const char* kCorridorNames[4] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};

// Pushes out whichever bound y passes: the min when y lies below it, otherwise the max when y lies
// above it.
void widen_plot_range(Signal& signal, double y) {
  if (y < signal.plot_y_min) {
    signal.plot_y_min = y;
  } else if (y > signal.plot_y_max) {
    signal.plot_y_max = y;
  }
}

// The file's times are in the T_UNIT unit when one is given; everything
// after the reading compares them with the interval in the output time unit.
void convert_to_output_time_unit(Signal& signal) {
  const double t_unit_factor = global_state->parameters->t_unit_factor;
  // A T_UNIT factor at or above kUnsetThreshold counts as not given, and the times are left as
  // read.
  if (!(t_unit_factor < kUnsetThreshold)) return;
  // The factor is the T_UNIT factor over the output time factor, so times end up in the output
  // unit. It applies to every point of every corridor curve.
  const double factor = t_unit_factor / global_state->signal_types->factor[kTypeTI];
  for (Curve& curve : signal.corridor_file_curves) {
    for (CurvePoint& point : curve.points) point.x *= factor;
  }
}

// A limit curve of its first two points; a missing point starts as (0, 0).
void cut_to_two_points(Curve& curve) { curve.points.resize(2); }

// One horizontal limit L that spans at least the evaluation interval.
void build_peak_limit(Signal& signal) {
  // Only the first curve's first two points are kept; its first y becomes the level of both ends.
  Curve& limit = signal.corridor_file_curves[0];
  cut_to_two_points(limit);
  limit.points[0].x = std::min(limit.points[0].x, signal.t_min);
  limit.points[1].x = std::max(limit.points[1].x, signal.t_max);
  const double level = limit.points[0].y;
  limit.points[1].y = level;
  widen_plot_range(signal, level);
}

// Peak mode: a band of two limits, or a time window given by a vertical
// segment at its start and a point at its end; the outer pair is wider by
// one band (window) width on each side.
void build_peak_corridor(Signal& signal) {
  // The file holds two curves, and two more are added here for the outer pair. Each of the four is
  // cut to two points, so every index below exists.
  std::vector<Curve>& curves = signal.corridor_file_curves;
  curves.resize(4);
  cut_to_two_points(curves[0]);
  cut_to_two_points(curves[1]);
  curves[2].points.assign(2, CurvePoint{});
  curves[3].points.assign(2, CurvePoint{});
  const CurvePoint a = curves[0].points[0];
  const CurvePoint b = curves[0].points[1];
  const double x2 = curves[1].points[0].x;

  // A first curve with two distinct y values at one time is a vertical segment, and it marks the
  // time-window form.
  if (std::fabs(a.y - b.y) > 1e-5 && std::fabs(a.x - b.x) < 1e-5) {
    const double ymin = signal.plot_y_min;
    const double ymax = signal.plot_y_max;
    // The segments span the plot range when it has a height. A flat range at a non-zero level gets
    // 0.9 min to 1.1 max. A flat range at zero gets -0.5 to 0.5.
    double lo = -0.5;
    double hi = 0.5;
    if (std::fabs(ymax - ymin) >= 1e-10) {
      lo = ymin;
      hi = ymax;
    } else if (std::fabs(ymax) >= 1e-10) {
      lo = 0.9 * ymin;
      hi = 1.1 * ymax;
    }
    // The window width is the gap between the two curves' start times. With a.x = 0.02 and x2 =
    // 0.05 the width is 0.03, and the outer segments stand at -0.01 and 0.08.
    const double width = std::fabs(x2 - a.x);
    signal.small_threshold = width;
    const double times[4] = {a.x, x2, a.x - width, x2 + width};
    for (int c = 0; c < 4; ++c) {
      curves[c].points[0] = {times[c], lo};
      curves[c].points[1] = {times[c], hi};
    }
    signal.iso_time_window = true;
    return;
  }

  // Band form: both inner limits are stretched to cover the evaluation interval, and each outer
  // limit copies the times of its inner one.
  for (int c = 0; c < 2; ++c) {
    std::vector<CurvePoint>& points = curves[c].points;
    points[0].x = std::min(points[0].x, signal.t_min);
    points[1].x = std::max(points[1].x, signal.t_max);
    curves[c + 2].points[0].x = points[0].x;
    curves[c + 2].points[1].x = points[1].x;
  }
  const double lower = curves[0].points[0].y;
  const double upper = curves[1].points[0].y;
  // The band width is the gap between the two levels. With lower 10 and upper 30 the width is 20,
  // and the outer levels are -10 and 50.
  const double width = std::fabs(upper - lower);
  signal.small_threshold = width;
  const double levels[4] = {lower, upper, lower - width, upper + width};
  for (int c = 0; c < 4; ++c) {
    for (CurvePoint& point : curves[c].points) point.y = levels[c];
  }
  if (lower - width < signal.plot_y_min) signal.plot_y_min = lower - width;
  if (upper + width > signal.plot_y_max) signal.plot_y_max = upper + width;
}

// Corridor mode: the outer limits are the inner ones moved apart by the
// widest vertical distance between the two inner limit curves.
void build_limit_corridor(Signal& signal) {
  std::vector<Curve>& curves = signal.corridor_file_curves;
  curves.resize(4);
  // These references are taken after the resize, so they stay valid while curves[2] and curves[3]
  // are written below.
  const Curve& lower = curves[0];
  const Curve& upper = curves[1];
  double width = 0.0;
  // The width is checked in both directions, at every point of each curve where the other curve
  // has a value. Points outside the other curve's range add nothing.
  for (const CurvePoint& point : lower.points) {
    if (const auto v = curve_value_at(upper, point.x)) width = std::max(width, std::fabs(*v - point.y));
  }
  for (const CurvePoint& point : upper.points) {
    if (const auto v = curve_value_at(lower, point.x)) width = std::max(width, std::fabs(point.y - *v));
  }
  signal.small_threshold = width;
  // The outer lower limit is the inner lower one moved down by the width, and the outer upper is
  // the inner upper moved up. Every shifted point widens the plot range.
  curves[2].points = lower.points;
  for (CurvePoint& point : curves[2].points) {
    point.y -= width;
    widen_plot_range(signal, point.y);
  }
  curves[3].points = upper.points;
  for (CurvePoint& point : curves[3].points) {
    point.y += width;
    widen_plot_range(signal, point.y);
  }
}

const std::string& mode_name(YNormMode mode) {
  static const std::string unknown;
  // A mode with no entry in mode_names gets an empty name, so the error message below can still be
  // built.
  if (mode < 0 || mode >= static_cast<int>(global_state->parameters->mode_names.size())) return unknown;
  return global_state->parameters->mode_names[static_cast<std::size_t>(mode)];
}

void build_iso9790_corridor(Signal& signal, const std::string& path) {
  const int count = static_cast<int>(signal.corridor_file_curves.size());
  const YNormMode mode = signal.y_norm_mode;
  // One curve only goes with the four peak-limit modes, and two curves only with peak or corridor
  // mode. Any other pairing ends the run.
  const bool peak_limit =
      mode == kYNormPeakLow5 || mode == kYNormPeakLow || mode == kYNormPeakHigh5 || mode == kYNormPeakHigh;
  if (count == 1 && peak_limit) {
    build_peak_limit(signal);
  } else if (count == 2 && mode == kYNormPeak) {
    build_peak_corridor(signal);
  } else if (count == 2 && mode == kYNormCorridor) {
    build_limit_corridor(signal);
  } else {
    fatal_error(
        strprintf("Error: Number of corridor curves (%d) in file %s doesn't match signal (%s) rating method (%s)",
                  count, path.c_str(), text_of(signal.name), parameter_word_text(mode_name(mode)).c_str()));
  }
}

[[noreturn]] void no_overlap(const Loadcase& record, const Signal& signal, const std::string& path, int number,
                             const Curve& curve) {
  // An empty curve is reported with 0 as its start and end.
  const double first = curve.points.empty() ? 0.0 : curve.points.front().x;
  const double last = curve.points.empty() ? 0.0 : curve.points.back().x;
  fatal_error(
      strprintf("Error: Corridor %d in file %s (t_start = %f, t_end = %f) does not overlap the evaluation "
                "interval t_min = %s, t_max = %s of signal %s, loadcase %s",
                number, path.c_str(), first, last, parameter_number_text(signal.t_min).c_str(),
                parameter_number_text(signal.t_max).c_str(), text_of(signal.name), text_of(record.name)));
}

// Moves the interval onto grid points of the mean curve that the corridor
// covers; a corridor that leaves no such point ends the run.
void fit_interval_to_corridor(const Loadcase& record, Signal& signal, const std::string& path) {
  // Without a mean curve the grid is empty. A corridor that starts after t_min then ends the run
  // with the start message.
  static const std::vector<CurvePoint> no_points;
  const std::vector<CurvePoint>& grid = signal.mean_curve ? signal.mean_curve->points : no_points;
  // The four corridors are taken in turn, and each can only narrow the interval left by the ones
  // before. The interval ends up as the grid span that all four cover.
  for (int k = 0; k < 4; ++k) {
    const Curve& curve = signal.corridor_file_curves[static_cast<std::size_t>(k)];
    const int number = k + 1;
    if (curve.points.empty()) no_overlap(record, signal, path, number, curve);
    const double first = curve.points.front().x;
    const double last = curve.points.back().x;
    // The format's own start check comes first: a corridor that starts
    // after the last grid point gets its message, not the overlap one.
    const std::string start_text = strprintf("Error: Start time of corridor %d in file %s t_start = %f > t_min = %s\n",
                                             number, path.c_str(), first, parameter_number_text(signal.t_min).c_str());
    // This is the first grid point at or after the corridor's start; t_min moves to it below.
    const auto start = std::find_if(grid.begin(), grid.end(), [&](const CurvePoint& p) { return p.x >= first; });
    if (first > signal.t_min && start == grid.end()) fatal_error(start_text);
    if (last < signal.t_min || first > signal.t_max) no_overlap(record, signal, path, number, curve);

    if (first > signal.t_min) {
      signal.t_min = start->x;
      print_message(start_text);
    }
    if (last < signal.t_max) {
      const std::string text = strprintf("Error: End time of corridor %d in file %s t_end = %f < t_max = %s\n", number,
                                         path.c_str(), last, parameter_number_text(signal.t_max).c_str());
      // This scan finds the first grid point from index 1 on that lies after the corridor's end,
      // and t_max moves to the point before it. With a grid of 0, 1, 2, 3 and an end of 2.5, t_max
      // becomes 2. When no later point exists, the run ends with the end message.
      std::size_t i = 1;
      while (i < grid.size() && !(grid[i].x > last)) ++i;
      if (i >= grid.size()) fatal_error(text);
      signal.t_max = grid[i - 1].x;
      print_message(text);
    }
    // The corridor touched the interval only between two grid points.
    if (signal.t_min > signal.t_max) no_overlap(record, signal, path, number, curve);
  }
}

}  // namespace

void prepare_corridor_curves(const Loadcase& record, Signal& signal, const std::string& path) {
  convert_to_output_time_unit(signal);
  if (record.method == kMethodIso9790) {
    build_iso9790_corridor(signal, path);
  } else if (signal.corridor_file_curves.size() != 4) {
    fatal_error(strprintf("Error: Corridor file %s contains %d != 4 curves", path.c_str(),
                          static_cast<int>(signal.corridor_file_curves.size())));
  }
  // Only four curves get names; an ISO9790 peak limit keeps its single curve unnamed.
  if (signal.corridor_file_curves.size() == 4) {
    for (std::size_t k = 0; k < 4; ++k) signal.corridor_file_curves[k].title = kCorridorNames[k];
  }
  // The ISO9790 limits were already stretched to cover the interval, so only the other method fits
  // the interval to the corridor.
  if (record.method != kMethodIso9790) fit_interval_to_corridor(record, signal, path);
}

void read_corridor_files(Loadcase& loadcase) {
  for (Signal& signal : loadcase.signals) {
    if (!signal.corridor_file) continue;
    // The path is copied, because read_curve_file and the preparation take it separately from the
    // signal.
    const std::string path = *signal.corridor_file;
    signal.corridor_file_curves = read_curve_file(path);
    prepare_corridor_curves(loadcase, signal, path);
  }
}
