#include "plot/chart_axes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plot/axis_ranges.h"
#include "rating/curve_value.h"
#include "run/messages.h"
#include "run/text.h"

namespace {

// Axis titles: "name [unit]".
std::string name_with_unit(const std::string& name, const std::string& unit) {
  return strprintf("%s [%s]", name.c_str(), unit.c_str());
}

// Rounds the range outward, keeps the ends at float precision and makes the
// tick labels. A range that cannot be rounded into at least one interval of
// distinct float ends becomes -0.5..0.5.
void set_axis_range(ChartAxis& axis, double min, double max) {
  int n = 0;
  nice_axis_range(min, max, n);
  float fmin = static_cast<float>(min);
  float fmax = static_cast<float>(max);
  if (n < 1 || !std::isfinite(fmin) || !std::isfinite(fmax) || !(fmax > fmin)) {
    min = -0.5;
    max = 0.5;
    nice_axis_range(min, max, n);
    fmin = static_cast<float>(min);
    fmax = static_cast<float>(max);
  }
  axis.interval_count = n;
  axis.min = fmin;
  axis.max = fmax;
  make_tick_labels(axis);
}

// Whether `format` prints every value so that it reads back within 3 %, and
// no two neighbouring ticks alike.
bool format_fits(const char* format, const std::vector<double>& values, double smallest_checked) {
  std::string previous;
  for (const double v : values) {
    const std::string text = strprintf(format, v);
    if (text == previous) return false;
    previous = text;
    if (!(std::fabs(v) > smallest_checked)) continue;
    const double r = std::strtod(text.c_str(), nullptr);
    if (!(std::fabs(1.0 - std::fabs(r / v)) <= 0.03)) return false;
  }
  return true;
}

// Tick k is min + k * step, so that no rounding error piles up from tick to
// tick. The ends are floats, so the zero tick of a range across 0 can miss 0
// by up to about a millionth of a step: a tick within 1e-5 of a step of 0 is
// 0, which prints without a sign or a stray exponent.
std::vector<double> tick_values(double min, double max, int n) {
  const double step = (max - min) / n;
  std::vector<double> values(n + 1);
  for (int k = 0; k <= n; ++k) {
    values[k] = min + k * step;
    if (std::fabs(values[k]) <= std::fabs(step) * 1e-5) values[k] = 0.0;
  }
  return values;
}

}  // namespace

void set_axis_titles(Chart& chart, const Curve& curve) {
  if (curve.x_name) {
    chart.x_axes[0].title = curve.x_unit ? name_with_unit(*curve.x_name, *curve.x_unit) : *curve.x_name;
  }
  if (curve.y_name) {
    const bool unit = curve.y_unit && !curve.y_unit->empty();
    chart.y_axes[0].title = unit ? name_with_unit(*curve.y_name, *curve.y_unit) : *curve.y_name;
  }
}

std::optional<DataRange> chart_y_data_range(const Chart& chart, double t_min, double t_max) {
  DataRange range{1e30, -1e30};
  bool found = false;
  auto take = [&](double y) {
    if (!std::isfinite(y)) return;
    if (y < range.min) range.min = y;
    if (y > range.max) range.max = y;
    found = true;
  };
  for (const ChartCurve& entry : chart.curves) {
    if (entry.owned_curve) continue;  // the interval lines follow the range, they do not make it
    for (const CurvePoint& p : entry.curve->points) {
      if (t_min <= p.x && p.x <= t_max) take(p.y);
    }
    // Curves whose points lie at or beyond the interval ends (two-point limit
    // lines) count with their values at the ends.
    for (const double t : {t_min, t_max}) {
      if (const auto y = curve_value_at(*entry.curve, t)) take(*y);
    }
  }
  if (!found) return std::nullopt;
  return range;
}

void set_axis_ranges(Chart& chart, const Loadcase& record, Signal& signal) {
  const TimeRange x_range = plot_time_range(record, signal);
  set_axis_range(chart.x_axes[0], x_range.min, x_range.max);

  const DataRange y = chart_y_data_range(chart, signal.t_min, signal.t_max).value_or(DataRange{-0.5, 0.5});
  signal.plot_y_min = y.min;
  signal.plot_y_max = y.max;

  const double y_min = is_unset_low(record.min_ord) ? y.min - 0.01 * (y.max - y.min) : y.min * record.min_ord;
  const double y_max = is_unset_high(record.max_ord) ? y.max + 0.01 * (y.max - y.min) : y.max * record.max_ord;
  set_axis_range(chart.y_axes[0], y_min, y_max);
}

std::string tick_label_format(const std::vector<double>& values, double min, double max) {
  const bool exponential =
      std::fabs(max) > 1e7 || std::fabs(min) > 1e7 || (std::fabs(max) < 1e-5 && std::fabs(min) < 1e-5);
  const char style = exponential ? 'e' : 'f';
  const double smallest_checked = exponential ? 1e-15 : 1e-7;
  for (int decimals = 0; decimals <= 4; ++decimals) {
    const std::string format = strprintf("%%%d.%d%c", 4 + decimals, decimals, style);
    if (format_fits(format.c_str(), values, smallest_checked)) return format;
  }
  return strprintf("%%9.5%c", style);
}

void make_tick_labels(ChartAxis& axis) {
  const int n = axis.interval_count;
  axis.ticks.clear();
  if (n < 1) return;
  axis.ticks.resize(n + 1);
  const std::vector<double> values = tick_values(axis.min, axis.max, n);
  const std::string format = tick_label_format(values, axis.min, axis.max);
  for (int k = 0; k <= n; ++k) {
    axis.ticks[k].text = trimmed(strprintf(format.c_str(), values[k]));
  }
}
