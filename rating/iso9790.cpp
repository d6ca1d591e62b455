/*
 * Rates each signal of a loadcase 10, 5 or 0 against corridor limit curves. rate_iso9790 first
 * requires corridor curves and finite values, then calls rate_signal, which picks the check by
 * y_norm_mode. Corridor mode replaces the interval with the limits' time span and checks every
 * mean point inside it. The other modes find the mean's peak in the interval and compare it with
 * the first or last y of limit curve 0, with the band of curves 0 and 1, or with time windows
 * taken from the first times of curves 0 to 3. A result of -1 means no mean point lies in the
 * interval; it is logged and stored as 0.
 */
#include "rating/iso9790.h"

#include <cmath>
#include <optional>

#include "rating/curve_value.h"
#include "rating/rating_overflow.h"
#include "run/messages.h"
#include "run/parameter_file_messages.h"

namespace {

double first_y(const Curve& curve) { return curve.points.empty() ? 0.0 : curve.points.front().y; }
double first_x(const Curve& curve) { return curve.points.empty() ? 0.0 : curve.points.front().x; }
double last_y(const Curve& curve) { return curve.points.empty() ? 0.0 : curve.points.back().y; }

const Curve& corridor_curve(const Signal& signal, std::size_t k) {
  // A missing limit index yields a static empty curve, so first_x, first_y and last_y give 0 for
  // it.
  static const Curve missing;
  return k < signal.corridor_file_curves.size() ? signal.corridor_file_curves[k] : missing;
}

bool holds_mean_point(const Signal& signal) {
  for (const CurvePoint& point : signal.mean_curve->points) {
    if (signal.t_min <= point.x && point.x <= signal.t_max) return true;
  }
  return false;
}

// The mean curve against two limit curves widened by W on both sides.
double rate_corridor_mode(Signal& signal) {
  const Curve& lower_curve = corridor_curve(signal, 0);
  const Curve& upper_curve = corridor_curve(signal, 1);
  bool have_span = false;
  double t_min = 0.0;
  double t_max = 0.0;
  // The interval becomes the union of the nonempty limit curves' time spans; when both are empty,
  // the interval is left as it was.
  for (const Curve* curve : {&lower_curve, &upper_curve}) {
    if (curve->points.empty()) continue;
    const double first = curve->points.front().x;
    const double last = curve->points.back().x;
    t_min = have_span ? std::min(t_min, first) : first;
    t_max = have_span ? std::max(t_max, last) : last;
    have_span = true;
  }
  if (have_span) {
    signal.t_min = t_min;
    signal.t_max = t_max;
  }
  if (!holds_mean_point(signal)) return -1.0;

  const double width = signal.small_threshold;
  double rating = 10.0;
  for (const CurvePoint& point : signal.mean_curve->points) {
    if (point.x < signal.t_min || point.x > signal.t_max) continue;
    const auto lower_value = curve_value_at(lower_curve, point.x);
    const auto upper_value = curve_value_at(upper_curve, point.x);
    // Outside a limit curve's range, or for an empty limit curve, curve_value_at gives no value,
    // and ±1e41 then acts as no limit on that side.
    const double lower = lower_value ? *lower_value : -1e41;
    const double upper = upper_value ? *upper_value : 1e41;
    // For example, with lower 2, upper 8 and width 1, y = 8.5 lowers the rating to 5 and y = 9.5
    // returns 0 at once.
    if (point.y < lower - width || point.y > upper + width) return 0.0;
    if (point.y < lower || point.y > upper) rating = 5.0;
  }
  return rating;
}

struct Peak {
  double value;
  double time;
};

// Peak of the mean curve over the interval; of equal values the later point.
std::optional<Peak> find_peak(const Signal& signal, bool highest, bool by_magnitude) {
  std::optional<Peak> peak;
  for (const CurvePoint& point : signal.mean_curve->points) {
    if (point.x < signal.t_min || point.x > signal.t_max) continue;
    // The >= and <= comparisons let a later equal value replace the earlier one.
    bool better = !peak.has_value();
    if (peak) {
      if (by_magnitude) {
        better = std::fabs(point.y) >= std::fabs(peak->value);
      } else {
        better = highest ? point.y >= peak->value : point.y <= peak->value;
      }
    }
    if (better) peak = Peak{point.y, point.x};
  }
  return peak;
}

double rate_time_window(const Signal& signal, const Peak& peak) {
  const double start = first_x(corridor_curve(signal, 0));
  const double end = first_x(corridor_curve(signal, 1));
  const double outer_start = first_x(corridor_curve(signal, 2));
  const double outer_end = first_x(corridor_curve(signal, 3));
  // The window runs from the first time of curve 0 to the first time of curve 1; curves 2 and 3
  // give the outer bounds worth 5.
  if (start <= peak.time && peak.time <= end) return 10.0;
  // The mean already holds its peak value where the window starts.
  if (const auto v = curve_value_at(*signal.mean_curve, start)) {
    if (peak.value >= 0 ? *v >= peak.value : *v <= peak.value) return 10.0;
  }
  if ((outer_start <= peak.time && peak.time <= start) || (end <= peak.time && peak.time <= outer_end)) return 5.0;
  return 0.0;
}

double rate_peak_band(const Signal& signal, double p) {
  const double lower = first_y(corridor_curve(signal, 0));
  const double upper = first_y(corridor_curve(signal, 1));
  const double width = upper - lower;
  // The band is allowed one band width beyond either side for 5. For example, with lower 2 and
  // upper 6, p = 9 gives 5 and p = 11 gives 0.
  if (p > upper) return p <= upper + width ? 5.0 : 0.0;
  if (p < lower) return p >= lower - width ? 5.0 : 0.0;
  return 10.0;
}

// Rating of one signal; -1 when the interval holds no point of the mean.
double rate_signal(Signal& signal) {
  if (signal.y_norm_mode == kYNormCorridor) return rate_corridor_mode(signal);

  const Curve& limit = corridor_curve(signal, 0);
  const bool window = signal.y_norm_mode == kYNormPeak && signal.iso_time_window;
  // A positive first limit value looks for the highest mean value and any other for the lowest; in
  // time-window mode the peak is taken by magnitude.
  const auto peak = find_peak(signal, first_y(limit) > 0, window);
  if (!peak) return -1.0;
  const double p = peak->value;
  switch (signal.y_norm_mode) {
    case kYNormPeak:
      return window ? rate_time_window(signal, *peak) : rate_peak_band(signal, p);
    case kYNormPeakLow5: {
      const double l = first_y(limit);
      // With l = 10: p = 4 gives 0, p = 7 gives 5 and p = 12 gives 10.
      return p < 0.5 * l ? 0.0 : (p < l ? 5.0 : 10.0);
    }
    case kYNormPeakLow:
      return p < first_y(limit) ? 0.0 : 10.0;
    case kYNormPeakHigh5: {
      const double u = last_y(limit);
      // With u = 10: p = 25 gives 0, p = 15 gives 5 and p = 8 gives 10.
      return p > 2 * u ? 0.0 : (p > u ? 5.0 : 10.0);
    }
    case kYNormPeakHigh:
      return p > last_y(limit) ? 0.0 : 10.0;
    case kYNormCorridor:  // rated above
      break;
  }
  return 10.0;
}

}  // namespace

void rate_iso9790(Loadcase& loadcase) {
  for (Signal& signal : loadcase.signals) {
    log_progress("  signal ");
    log_progress(signal.name.value_or(""));
    log_progress("\n");
    if (signal.corridor_file_curves.empty()) {
      fatal_error(strprintf("Error: No corridor defined for signal %s, loadcase %s", text_of(signal.name),
                            text_of(loadcase.name)));
    }
    // A limit or mean value beyond the finite numbers would compare as
    // inside or outside by accident.
    if ((signal.mean_curve && !all_finite(*signal.mean_curve)) || !all_finite(signal.corridor_file_curves)) {
      overflow_error("ISO9790", signal, loadcase);
    }
    // A signal without a mean curve gets -1, so it is warned about and rated 0.
    const double rating = signal.mean_curve ? rate_signal(signal) : -1.0;
    if (rating < 0) {
      print_message(
          strprintf("Warning: No point of the mean curve in the evaluation interval t_min = %s, t_max = %s "
                    "for signal: %s loadcase: %s; rating set to 0 !\n",
                    parameter_number_text(signal.t_min).c_str(), parameter_number_text(signal.t_max).c_str(),
                    text_of(signal.name), text_of(loadcase.name)));
      signal.corridor_rating = 0.0;
    } else {
      signal.corridor_rating = rating;
    }
  }
}
