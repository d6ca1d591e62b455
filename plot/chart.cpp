/*
 * Builds charts. create_chart sets the frame box and one time axis and one value axis. The add
 * functions append ChartCurve entries: most borrow a caller's Curve, but the interval lines own a
 * two-point Curve built here.
 */
#include "plot/chart.h"

#include <utility>

namespace {

ChartAxis make_axis(int orientation, float label_gap, const char* title) {
  ChartAxis axis;
  axis.orientation = orientation;
  axis.label_gap = label_gap;
  axis.title_gap = 0.006f;
  axis.title = title;
  return axis;
}

std::unique_ptr<Curve> vertical_line(const char* title, double x, double y_min, double y_max) {
  auto line = std::make_unique<Curve>();
  line->title = title;
  line->points = {{x, y_min}, {x, y_max}};
  return line;
}

}  // namespace

Chart create_chart(NormalisedPoint origin, NormalisedPoint size) {
  Chart chart;
  chart.frame = box_corners(origin.x, origin.y, origin.x + size.x, origin.y + size.y);
  chart.x_axes.push_back(make_axis(0, 0.006f, "Time"));
  chart.y_axes.push_back(make_axis(1, 0.008f, "Value"));
  return chart;
}

void add_chart_curve(Chart& chart, const Curve& curve, int color, const std::string& label, double x_shift) {
  ChartCurve entry;
  entry.color = color;
  entry.x_shift = x_shift;
  // Only the address is kept, so the curve must outlive the chart or a call to clear_chart_curves.
  entry.curve = &curve;
  entry.label = label;
  chart.curves.push_back(std::move(entry));
}

void add_interval_lines(Chart& chart, const ColorConfig& colors, const Signal& signal) {
  // The lines span plot_y_min..plot_y_max, so those signal fields must be set before this call.
  const std::pair<const char*, double> lines[] = {{"t min", signal.t_min}, {"t max", signal.t_max}};
  for (const auto& [title, x] : lines) {
    ChartCurve entry;
    entry.color = colors.interval;
    entry.owned_curve = vertical_line(title, x, signal.plot_y_min, signal.plot_y_max);
    // Moving the entry moves the unique_ptr but not the Curve, so this pointer stays valid inside
    // chart.curves.
    entry.curve = entry.owned_curve.get();
    entry.label = title;
    chart.curves.push_back(std::move(entry));
  }
}

void clear_chart_curves(Chart& chart) { chart.curves.clear(); }
