#include "plot/signal_charts.h"

#include <numeric>
#include <optional>
#include <utility>

#include "plot/chart_axes.h"
#include "run/curve_names.h"
#include "run/distinct_titles.h"

namespace {

// The tests of the default method: every data file but the last, coloured
// in turn from the curve-colour list.
void add_tests(Chart& chart, const ColorConfig& colors, const Loadcase& record, int signal_index) {
  if (colors.curve_colors.empty() || record.data_files.empty()) return;
  const std::size_t tests = record.data_files.size() - 1;
  for (std::size_t f = 0; f < tests; ++f) {
    const std::vector<Curve>& curves = record.data_files[f].curves;
    if (signal_index >= static_cast<int>(curves.size())) continue;
    const Curve& curve = curves[signal_index];
    add_chart_curve(chart, curve, colors.curve_colors[f % colors.curve_colors.size()], curve.title.value_or(""));
  }
}

// The mean moved by the best shift of the cross-correlation.
void add_reference(Chart& chart, const ColorConfig& colors, const Signal& signal) {
  add_chart_curve(chart, *signal.mean_curve, colors.reference, "cc_reference", -(signal.best_shift * signal.dt));
}

// Inner limits from curves 0 and 1, outer ones from 2 and 3.
void add_limits(Chart& chart, const ColorConfig& colors, const std::vector<Curve>& curves) {
  for (std::size_t k = 0; k < curves.size() && k < 4; ++k) {
    add_chart_curve(chart, curves[k], k < 2 ? colors.inner : colors.outer, curves[k].title.value_or(""));
  }
}

// The corridor file's curves when the signal has them, else the corridor
// around the mean.
void add_corridor(Chart& chart, const ColorConfig& colors, const Signal& signal) {
  add_limits(chart, colors, signal.corridor_file_curves.empty() ? signal.corridor : signal.corridor_file_curves);
}

// The legend names the curves as the signal page does, from the titles as
// the curve files print them: a label that reads as an earlier one gets
// "_2", "_3", ... The labels are taken in the files' order, in which the
// result view's simulation comes before the reference.
void make_labels_distinct(Chart& chart, std::optional<std::size_t> reference, std::optional<std::size_t> simulation) {
  std::vector<std::size_t> order(chart.curves.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (reference && simulation) std::swap(order[*reference], order[*simulation]);
  std::vector<std::string> labels;
  labels.reserve(order.size());
  for (const std::size_t k : order) labels.push_back(safe_curve_title(chart.curves[k].label));
  const std::vector<std::string> names = distinct_titles(labels, kCurveFormatNone);
  for (std::size_t n = 0; n < order.size(); ++n) {
    std::string& label = chart.curves[order[n]].label;
    label = shown_curve_title(label, names[n]);
  }
}

}  // namespace

void fill_signal_chart(Chart& chart, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                       int signal_index, SignalView view) {
  clear_chart_curves(chart);
  const Curve* mean = signal.mean_curve.get();
  std::optional<std::size_t> reference;
  std::optional<std::size_t> simulation;
  if (record.method == kMethodIso9790) {
    if (mean != nullptr) add_chart_curve(chart, *mean, colors.experiment, mean->title.value_or(""));
    // One or two limit curves, or the four curves of a corridor.
    add_limits(chart, colors, signal.corridor_file_curves);
    if (mean != nullptr) set_axis_titles(chart, *mean);
  } else {
    if (view == SignalView::kExperiment) add_tests(chart, colors, record, signal_index);
    if (mean != nullptr) {
      if (record.data_files.size() > 1) add_chart_curve(chart, *mean, colors.experiment, mean->title.value_or(""));
      reference = chart.curves.size();
      add_reference(chart, colors, signal);
    }
    if (view == SignalView::kResult && signal.simulation_curve != nullptr) {
      simulation = chart.curves.size();
      add_chart_curve(chart, *signal.simulation_curve, colors.simulation, signal.simulation_curve->title.value_or(""));
    }
    add_corridor(chart, colors, signal);
    // The interval lines go in before the axis ranges are set: they span the
    // plot y range that the signal holds at this point (in the tests view the
    // one the rating stored from every curve and corridor, in the result view
    // the tests view's data range). The axis ranges leave them out and then
    // store this chart's own data range in the signal. Added after, the lines
    // would span that range instead, and the images would change.
    add_interval_lines(chart, colors, signal);
  }
  make_labels_distinct(chart, reference, simulation);
  set_axis_ranges(chart, record, signal);
  // The result view keeps the titles of the tests view.
  if (view == SignalView::kExperiment && signal.simulation_curve != nullptr) {
    set_axis_titles(chart, *signal.simulation_curve);
  }
}

void style_chart_for(Chart& chart, const ColorConfig& colors, const ImageKind& kind) {
  const int line_width = kind.large ? colors.linewidth_large : colors.linewidth_small;
  for (ChartCurve& entry : chart.curves) entry.line_width = static_cast<float>(line_width);
  chart.point_size = kind.large ? colors.pointsize_large : colors.pointsize_small;
  chart.legend = kind.legend;
}
