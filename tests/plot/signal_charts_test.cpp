// Which curves a signal's views show, in which order and colours.
#include "plot/signal_charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/chart_axes.h"

namespace {

// Colour indexes: curve colours 10, 11, 12; roles 1..8.
ColorConfig role_colors() {
  // Thirteen entries make indexes 0..12 valid. Each role gets its own index, so an entry's colour
  // alone shows which role placed it on the chart.
  ColorConfig colors;
  colors.entries.resize(13);
  colors.curve_colors = {10, 11, 12};
  colors.background = 1;
  colors.foreground = 2;
  colors.experiment = 3;
  colors.simulation = 4;
  colors.inner = 5;
  colors.outer = 6;
  colors.interval = 7;
  colors.reference = 8;
  return colors;
}

Curve titled(const std::string& title, double y = 1.0) {
  Curve curve;
  curve.title = title;
  // A triangle: 0 at both ends and `y` at x = 10.
  curve.points = {{0, 0}, {10, y}, {20, 0}};
  return curve;
}

// A default-method loadcase of `files` data files (the last the simulation)
// with one signal and its mean, corridor and best shift.
Loadcase default_loadcase(int files) {
  Loadcase record;
  for (int f = 0; f < files; ++f) {
    DataFile file;
    // Each file has a raw curve "fileN" and a resampled curve "fileN_resampled", so the labels
    // show which of the two a view used.
    file.curves.push_back(titled("file" + std::to_string(f + 1)));
    file.resampled.push_back(titled("file" + std::to_string(f + 1) + "_resampled"));
    record.data_files.push_back(std::move(file));
  }
  Signal signal;
  signal.t_min = 2;
  signal.t_max = 18;
  signal.dt = 0.5;
  signal.best_shift = 3;
  signal.mean_curve = std::make_unique<Curve>(titled("mean"));
  signal.mean_curve->x_name = "Time";
  signal.mean_curve->x_unit = "ms";
  // This points into data_files, so the files must not change after this line; moving `record` out
  // keeps the vector's buffer.
  signal.simulation_curve = &record.data_files.back().resampled[0];
  for (const char* name : {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"}) {
    signal.corridor.push_back(titled(name));
  }
  record.signals.push_back(std::move(signal));
  return record;
}

// `owned` is true where the chart holds a curve it made itself, such as the interval lines, rather
// than one that points into the loadcase.
struct Entry {
  std::string label;
  int color;
  bool owned;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const Chart& chart) {
  std::vector<Entry> list;
  for (const ChartCurve& c : chart.curves) list.push_back({c.label, c.color, c.owned_curve != nullptr});
  return list;
}

// Lets gtest print an Entry when a comparison fails.
void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.label << ", " << e.color << ", " << e.owned << "}"; }

TEST(SignalCharts, TestsViewOfTheDefaultMethod) {
  const ColorConfig colors = role_colors();
  Loadcase record = default_loadcase(6);  // five tests and the simulation
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  // The tests view shows the raw curves of every file but the last (the simulation), then the
  // mean, its shifted reference, the inner and outer corridor, and the two interval lines.
  fill_signal_chart(chart, colors, record, record.signals[0], 0, SignalView::kExperiment);
  // Five tests take curve colours 1, 2, 3, 1, 2.
  const std::vector<Entry> expected = {
      {"file1", 10, false},        {"file2", 11, false},        {"file3", 12, false},
      {"file4", 10, false},        {"file5", 11, false},        {"mean", 3, false},
      {"cc_reference", 8, false},  {"limit_inn_low", 5, false}, {"limit_inn_upp", 5, false},
      {"limit_out_low", 6, false}, {"limit_out_upp", 6, false}, {"t min", 7, true},
      {"t max", 7, true},
  };
  EXPECT_EQ(entries(chart), expected);
  // The reference is the mean moved by -best shift x grid step.
  EXPECT_EQ(chart.curves[6].curve, record.signals[0].mean_curve.get());
  EXPECT_EQ(chart.curves[6].x_shift, -1.5);
  EXPECT_EQ(chart.curves[5].x_shift, 0.0);
  // The mean's title is left as it was.
  EXPECT_EQ(record.signals[0].mean_curve->title, "mean");
  // Titles from the simulation curve: it has no names, so the defaults stay.
  EXPECT_EQ(chart.x_axes[0].title, "Time");
  EXPECT_EQ(chart.y_axes[0].title, "Value");
}

TEST(SignalCharts, ResultViewAndCorridorFromAFile) {
  const ColorConfig colors = role_colors();
  Loadcase record = default_loadcase(3);
  Signal& signal = record.signals[0];
  for (const char* name : {"file_inn_low", "file_inn_upp", "file_out_low", "file_out_upp"}) {
    signal.corridor_file_curves.push_back(titled(name));
  }
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  // The result view shows no test curves. The simulation's resampled curve comes after the
  // reference in colour 4. Because corridor_file_curves is set, those curves replace the computed
  // corridor.
  fill_signal_chart(chart, colors, record, signal, 0, SignalView::kResult);
  const std::vector<Entry> expected = {
      {"mean", 3, false},         {"cc_reference", 8, false}, {"file3_resampled", 4, false},
      {"file_inn_low", 5, false}, {"file_inn_upp", 5, false}, {"file_out_low", 6, false},
      {"file_out_upp", 6, false}, {"t min", 7, true},         {"t max", 7, true},
  };
  EXPECT_EQ(entries(chart), expected);
}

TEST(SignalCharts, IntervalLinesSpanTheRangeStoredBeforeTheAxisRanges) {
  const ColorConfig colors = role_colors();
  Loadcase record = default_loadcase(3);
  Signal& signal = record.signals[0];
  // These values stand in for a range stored before this chart was filled.
  signal.plot_y_min = -40;  // as the rating stored it
  signal.plot_y_max = 90;
  auto line_ends = [](const Chart& chart, std::size_t k) {
    const std::vector<CurvePoint>& p = chart.curves[k].curve->points;
    return std::vector<double>{p[0].x, p[0].y, p[1].x, p[1].y};
  };
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  fill_signal_chart(chart, colors, record, signal, 0, SignalView::kExperiment);
  ASSERT_EQ(chart.curves[chart.curves.size() - 2].label, "t min");
  // The lines span the stored -40..90, not the data range.
  EXPECT_EQ(line_ends(chart, chart.curves.size() - 2), (std::vector<double>{2, -40, 2, 90}));
  EXPECT_EQ(line_ends(chart, chart.curves.size() - 1), (std::vector<double>{18, -40, 18, 90}));
  // The tests view's data range within 2..18, which the result view's lines span.
  const double low = signal.plot_y_min;
  const double high = signal.plot_y_max;
  // On the raw curves, t = 2 lies on the rise from (0, 0) to (10, 1), which gives 0.2; the peak
  // gives 1. Filling the tests view overwrote the stored range with these values.
  EXPECT_DOUBLE_EQ(low, 0.2);
  EXPECT_DOUBLE_EQ(high, 1);
  fill_signal_chart(chart, colors, record, signal, 0, SignalView::kResult);
  // The result view's lines then span the 0.2..1 stored by the tests view.
  EXPECT_EQ(line_ends(chart, chart.curves.size() - 2), (std::vector<double>{2, low, 2, high}));
}

// The legend names curves of one title as the curve files do: the later
// ones get "_2", "_3", ..., the simulation before the reference.
TEST(SignalCharts, CurvesOfOneTitleAreNamedApartAsInTheCurveFiles) {
  const ColorConfig colors = role_colors();
  Loadcase record = default_loadcase(4);
  // Three tests share the title "t". The simulation is titled like the reference's label, so the
  // two names clash.
  for (std::size_t f = 0; f < 3; ++f) record.data_files[f].curves[0].title = "t";
  record.data_files[3].resampled[0].title = "cc_reference";
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  fill_signal_chart(chart, colors, record, record.signals[0], 0, SignalView::kExperiment);
  std::vector<std::string> labels;
  for (const ChartCurve& c : chart.curves) labels.push_back(c.label);
  // In this view the simulation is not shown, so the reference keeps its plain label.
  EXPECT_EQ(labels, (std::vector<std::string>{"t", "t_2", "t_3", "mean", "cc_reference", "limit_inn_low",
                                              "limit_inn_upp", "limit_out_low", "limit_out_upp", "t min", "t max"}));
  EXPECT_EQ(record.data_files[1].curves[0].title, "t");  // the curves keep their titles

  fill_signal_chart(chart, colors, record, record.signals[0], 0, SignalView::kResult);
  // The simulation claims "cc_reference" first, so the reference becomes "cc_reference_2" even
  // though it is listed before the simulation.
  const std::vector<Entry> expected = {
      {"mean", 3, false},          {"cc_reference_2", 8, false}, {"cc_reference", 4, false},
      {"limit_inn_low", 5, false}, {"limit_inn_upp", 5, false},  {"limit_out_low", 6, false},
      {"limit_out_upp", 6, false}, {"t min", 7, true},           {"t max", 7, true},
  };
  EXPECT_EQ(entries(chart), expected);
}

TEST(SignalCharts, OneDataFileShowsNoMeanInTheExperimentColour) {
  const ColorConfig colors = role_colors();
  Loadcase record = default_loadcase(1);
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  fill_signal_chart(chart, colors, record, record.signals[0], 0, SignalView::kExperiment);
  ASSERT_GE(chart.curves.size(), 1u);
  // The only file is the simulation, so there is no test or mean in colour 3, and the reference
  // comes first.
  EXPECT_EQ(entries(chart)[0], (Entry{"cc_reference", 8, false}));
}

TEST(SignalCharts, Iso9790ShowsTheMeanAndItsLimits) {
  const ColorConfig colors = role_colors();
  Loadcase record = default_loadcase(2);
  record.method = kMethodIso9790;
  Signal& signal = record.signals[0];
  signal.corridor.clear();
  signal.mean_curve->y_name = "Force";
  signal.mean_curve->y_unit = "kN";
  for (const char* name : {"lower", "upper"}) signal.corridor_file_curves.push_back(titled(name));
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  fill_signal_chart(chart, colors, record, signal, 0, SignalView::kExperiment);
  // ISO 9790 shows no reference and no interval lines. The corridor comes from
  // corridor_file_curves, with both limits in the inner colour, even though signal.corridor was
  // emptied.
  const std::vector<Entry> expected = {{"mean", 3, false}, {"lower", 5, false}, {"upper", 5, false}};
  EXPECT_EQ(entries(chart), expected);
  // The axis titles come from the mean's names and units, written as "name [unit]".
  EXPECT_EQ(chart.x_axes[0].title, "Time [ms]");
  EXPECT_EQ(chart.y_axes[0].title, "Force [kN]");
}

TEST(SignalCharts, ImageKindsSetWidthsPointSizeAndLegend) {
  ColorConfig colors = role_colors();
  colors.linewidth_small = 1;
  colors.linewidth_large = 3;
  colors.pointsize_small = 4;
  colors.pointsize_large = 8;
  Loadcase record = default_loadcase(3);
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  fill_signal_chart(chart, colors, record, record.signals[0], 0, SignalView::kResult);
  // The same chart is restyled twice: each call overwrites the legend flag, the point size and
  // every curve's line width, with large giving 3 and 8 and small giving 1 and 4.
  style_chart_for(chart, colors, kLargeImage);
  EXPECT_TRUE(chart.legend);
  EXPECT_EQ(chart.point_size, 8);
  for (const ChartCurve& c : chart.curves) EXPECT_EQ(c.line_width, 3.0f);
  style_chart_for(chart, colors, kSmallImage);
  EXPECT_FALSE(chart.legend);
  EXPECT_EQ(chart.point_size, 4);
  for (const ChartCurve& c : chart.curves) EXPECT_EQ(c.line_width, 1.0f);
}

}  // namespace
