// The axes of a chart: their ranges with the tick labels, and their titles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/chart.h"
#include "run/model.h"

// Axis titles from the curve's quantity names and units; a missing name
// leaves that title as it is.
void set_axis_titles(Chart& chart, const Curve& curve);

// Both axis ranges and their tick labels for the signal, from the plot time
// range and the curves within the evaluation interval; stores the y data
// range in signal.plot_y_min / plot_y_max. Inverted or empty ranges still
// give axes with at least one interval.
void set_axis_ranges(Chart& chart, const Loadcase& record, Signal& signal);

// The y data range of the chart's own curves: every point with
// t_min <= x <= t_max, and each curve's value at t_min and t_max. None when
// no curve has a value there.
struct DataRange {
  double min = 0.0;
  double max = 0.0;
};
std::optional<DataRange> chart_y_data_range(const Chart& chart, double t_min, double t_max);

// Tick labels of an axis for its range and interval count: "%4.0f" up to
// "%8.4f" (or "e" style for very large and very small ranges), the first
// that reads back within 3 % for every tick and prints neighbouring ticks
// differently, else five decimals. A tick within 1e-5 of a step of 0 is
// labelled as 0.
void make_tick_labels(ChartAxis& axis);
// The printf format make_tick_labels chooses for these tick values and range.
std::string tick_label_format(const std::vector<double>& values, double min, double max);
