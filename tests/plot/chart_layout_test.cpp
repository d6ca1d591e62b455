// The chart without GL: tick labels and their formats, axis ranges from the
// signal's curves, text widths, label skipping, legend width and the frame.
#include "plot/chart_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/chart_axes.h"

namespace {

std::vector<std::string> labels_of(const ChartAxis& axis) {
  std::vector<std::string> labels;
  for (const AxisTick& tick : axis.ticks) labels.push_back(tick.text);
  return labels;
}

ChartAxis axis_with(double min, double max, int intervals) {
  ChartAxis axis;
  axis.min = min;
  axis.max = max;
  axis.interval_count = intervals;
  make_tick_labels(axis);
  return axis;
}

TEST(TickLabels, FirstFormatThatReadsBackWithinThreePercent) {
  struct Case {
    double min, max;
    int intervals;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // "%4.0f" prints -0.5 as -0, "%5.1f" -0.25 as -0.2 (20 % off): two decimals.
      {-0.5, 0.5, 4, {"-0.50", "-0.25", "0.00", "0.25", "0.50"}},
      {0, 8, 8, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      // Above 1e7 exponential; "%4.0e" rounds 1.5e8 to 2e+08.
      {0, 2e8, 4, {"0.0e+00", "5.0e+07", "1.0e+08", "1.5e+08", "2.0e+08"}},
      // Both ends below 1e-5: exponential.
      {0, 1e-6, 2, {"0e+00", "5e-07", "1e-06"}},
      // 1e-3 is still fixed: four decimals.
      {0, 1e-3, 2, {"0.0000", "0.0005", "0.0010"}},
      // Nothing up to four decimals fits 1e-5: five decimals.
      {0,
       1e-4,
       10,
       {"0.00000", "0.00001", "0.00002", "0.00003", "0.00004", "0.00005", "0.00006", "0.00007", "0.00008", "0.00009",
        "0.00010"}},
      {-30, 70, 10, {"-30", "-20", "-10", "0", "10", "20", "30", "40", "50", "60", "70"}},
      // An offset channel: "%4.0f" reads back within 3 % but prints 1000
      // twice; one decimal tells the ticks apart. The ends are floats, as
      // the axis keeps them.
      {999.9f, 1002.3f, 8, {"999.9", "1000.2", "1000.5", "1000.8", "1001.1", "1001.4", "1001.7", "1002.0", "1002.3"}},
      // The range of an all-zero signal: the zero line is 0.0, not -0.0.
      {-0.5, 0.5, 10, {"-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
      // A tiny signal: the zero line is 0, not the residue of the float
      // ends (-1.5e-23, 3e-8 of a step).
      {-1e-15f,
       2.5e-15f,
       7,
       {"-1.0e-15", "-5.0e-16", "0.0e+00", "5.0e-16", "1.0e-15", "1.5e-15", "2.0e-15", "2.5e-15"}},
      // Without the rule its zero line read 5e-16.
      {-3e-8f, 4e-8f, 7, {"-3e-08", "-2e-08", "-1e-08", "0e+00", "1e-08", "2e-08", "3e-08", "4e-08"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    EXPECT_EQ(labels_of(axis_with(c.min, c.max, c.intervals)), c.labels);
  }
}

TEST(TickLabels, FormatsAndStyles) {
  // A tick of exactly 0 never makes a format fail.
  EXPECT_EQ(tick_label_format({0.0, 1.0, 2.0}, 0.0, 2.0), "%4.0f");
  EXPECT_EQ(tick_label_format({0.0, 0.5}, 0.0, 0.5), "%5.1f");
  EXPECT_EQ(tick_label_format({-2e7, 0.0}, -2e7, 0.0), "%4.0e");
  EXPECT_EQ(tick_label_format({1e-5, 2e-5}, 1e-5, 2e-5), "%9.5f");  // 1e-5 itself is not below: fixed
  EXPECT_EQ(tick_label_format({0.333333, 0.6666667}, 0.3, 0.7), "%6.2f");
  // Within 3 % but alike: neighbouring ticks must print differently.
  EXPECT_EQ(tick_label_format({1000.0, 1000.3, 1000.6}, 1000.0, 1000.6), "%5.1f");
  EXPECT_EQ(tick_label_format({1e8, 1.001e8}, 1e8, 1.001e8), "%7.3e");
}

TEST(TickLabels, AnAxisWithoutIntervalsHasNoTicks) { EXPECT_TRUE(axis_with(-0.5, 0.5, 0).ticks.empty()); }

// A loadcase of the default method with one signal over 10..50 whose mean
// curve runs from 0 to 60.
struct RangeCase {
  Loadcase record;
  Signal signal;
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  std::vector<Curve> curves;

  explicit RangeCase(std::vector<std::vector<CurvePoint>> points) {
    signal.t_min = 10;
    signal.t_max = 50;
    signal.mean_curve = std::make_unique<Curve>();
    signal.mean_curve->points = {{0, 0}, {60, 0}};
    for (auto& p : points) {
      curves.emplace_back();
      curves.back().points = std::move(p);
    }
    for (const Curve& curve : curves) add_chart_curve(chart, curve, 0, "c");
  }
  void set_ranges() { set_axis_ranges(chart, record, signal); }
  const ChartAxis& x() const { return chart.x_axes[0]; }
  const ChartAxis& y() const { return chart.y_axes[0]; }
};

TEST(AxisRanges, DataWithinTheIntervalAndOnePercentMargins) {
  RangeCase c({{{0, -100}, {10, -10}, {30, 10}, {50, 10}, {60, 100}}});
  c.set_ranges();
  EXPECT_EQ(c.signal.plot_y_min, -10);
  EXPECT_EQ(c.signal.plot_y_max, 10);
  // -10.2..10.2: D = 20.4, step 3.
  EXPECT_EQ(c.y().min, -12);
  EXPECT_EQ(c.y().max, 12);
  EXPECT_EQ(c.y().interval_count, 8);
  EXPECT_EQ(c.y().ticks.size(), 9u);
  // PreT/PostT 0: the interval itself.
  EXPECT_EQ(c.x().min, 10);
  EXPECT_EQ(c.x().max, 50);
}

TEST(AxisRanges, OnePercentMarginsKeepDataFromOneTo100AboveZero) {
  // 0.01..100.99: D = 100.98, step 20. A margin of 10 % would reach below 0
  // (-8.9: the axis from -20), none would end the axis at 100.
  RangeCase c({{{10, 1}, {30, 100}, {50, 50}}});
  c.set_ranges();
  EXPECT_EQ(c.signal.plot_y_min, 1);
  EXPECT_EQ(c.signal.plot_y_max, 100);
  EXPECT_EQ(c.y().min, 0);
  EXPECT_EQ(c.y().max, 120);
  EXPECT_EQ(c.y().interval_count, 6);
}

TEST(AxisRanges, OrdinateFactorsScaleTheDataEnds) {
  RangeCase c({{{10, -10}, {50, 10}}});
  c.record.min_ord = 0.5;  // the axis starts from -5 before rounding
  c.set_ranges();
  // -5..10.15: D = 15.15, step 3.
  EXPECT_EQ(c.y().min, -6);
  EXPECT_EQ(c.y().max, 12);
  EXPECT_EQ(c.y().interval_count, 6);
}

TEST(AxisRanges, InvertedOrEmptyRangesStillGiveAnAxis) {
  {
    SCOPED_TRACE("MinOrd 5 on positive data: the ends come out inverted");
    RangeCase c({{{10, 1}, {50, 2}}});
    c.record.min_ord = 5;
    c.set_ranges();
    EXPECT_LT(c.y().min, 2.01);
    EXPECT_GE(c.y().max, 5);
    EXPECT_GE(c.y().interval_count, 1);
    EXPECT_EQ(c.y().ticks.size(), static_cast<std::size_t>(c.y().interval_count) + 1);
  }
  {
    SCOPED_TRACE("PreT and PostT -0.8: the time ends come out inverted");
    RangeCase c({{{10, 1}, {50, 2}}});
    c.record.pre_t = -0.8;
    c.record.post_t = -0.8;
    c.set_ranges();
    EXPECT_LT(c.x().min, c.x().max);
    EXPECT_GE(c.x().interval_count, 1);
  }
  {
    SCOPED_TRACE("no point in the interval and no curve reaching it");
    RangeCase c({{{0, 5}, {5, 6}}, {}});
    c.set_ranges();
    EXPECT_EQ(c.signal.plot_y_min, -0.5);
    EXPECT_EQ(c.signal.plot_y_max, 0.5);
    // Axis ends are kept at float precision.
    EXPECT_EQ(c.y().min, static_cast<float>(-0.6));
    EXPECT_EQ(c.y().max, static_cast<float>(0.6));
    EXPECT_EQ(c.y().interval_count, 6);
  }
  {
    SCOPED_TRACE("one flat value");
    RangeCase c({{{10, 3}, {50, 3}}});
    c.set_ranges();
    EXPECT_LT(c.y().min, 3);
    EXPECT_GT(c.y().max, 3);
  }
}

TEST(AxisRanges, OffsetZeroAndTinySignalsGetDistinctLabelsWithAPlainZero) {
  struct Case {
    const char* what;
    std::vector<CurvePoint> points;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"1000 mm with a 2 mm pulse",
       {{10, 1000}, {20, 1000}, {30, 1002}, {40, 1000}, {50, 1000}},
       {"999.9", "1000.2", "1000.5", "1000.8", "1001.1", "1001.4", "1001.7", "1002.0", "1002.3"}},
      {"all zero",
       {{10, 0}, {50, 0}},
       {"-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
      {"a pulse of 2e-15 with an undershoot",
       {{10, 0}, {20, -0.5e-15}, {30, 2e-15}, {50, 0}},
       {"-1.0e-15", "-5.0e-16", "0.0e+00", "5.0e-16", "1.0e-15", "1.5e-15", "2.0e-15", "2.5e-15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RangeCase range({c.points});
    range.set_ranges();
    EXPECT_EQ(labels_of(range.y()), c.labels);
  }
}

TEST(AxisRanges, CurvesCountWithTheirValuesAtTheIntervalEnds) {
  // Two-point limit lines whose points lie outside the interval: drawn, not
  // clipped away.
  RangeCase c({{{0, 25}, {60, 25}}, {{0, -40}, {60, 80}}});
  c.set_ranges();
  EXPECT_EQ(c.signal.plot_y_min, -40 + 120.0 * 10 / 60);
  EXPECT_EQ(c.signal.plot_y_max, -40 + 120.0 * 50 / 60);
  EXPECT_LE(c.y().min, -20);
  EXPECT_GE(c.y().max, 60);
}

TEST(AxisRanges, ChartOwnedIntervalLinesDoNotWidenTheRange) {
  RangeCase c({{{10, 1}, {50, 2}}});
  c.signal.plot_y_min = -1000;
  c.signal.plot_y_max = 1000;
  ColorConfig colors;
  add_interval_lines(c.chart, colors, c.signal);
  ASSERT_EQ(c.chart.curves.size(), 3u);
  EXPECT_EQ(c.chart.curves[1].label, "t min");
  EXPECT_EQ(c.chart.curves[1].curve->points[0].x, 10);
  EXPECT_EQ(c.chart.curves[1].curve->points[1].y, 1000);
  EXPECT_EQ(c.chart.curves[2].label, "t max");
  c.set_ranges();
  EXPECT_EQ(c.signal.plot_y_min, 1);
  EXPECT_EQ(c.signal.plot_y_max, 2);
}

TEST(AxisTitles, NamesWithUnits) {
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  EXPECT_EQ(chart.x_axes[0].title, "Time");
  EXPECT_EQ(chart.y_axes[0].title, "Value");
  Curve curve;
  curve.y_name = "Force";
  curve.y_unit = "";
  set_axis_titles(chart, curve);
  EXPECT_EQ(chart.x_axes[0].title, "Time");   // no x name: unchanged
  EXPECT_EQ(chart.y_axes[0].title, "Force");  // empty y unit: the name alone
  curve.x_name = "Time";
  curve.x_unit = "";
  curve.y_unit = "kN";
  set_axis_titles(chart, curve);
  EXPECT_EQ(chart.x_axes[0].title, "Time []");  // an empty x unit keeps its brackets
  EXPECT_EQ(chart.y_axes[0].title, "Force [kN]");
}

const TextStyle kLarge{1000, 800, 12, &font_large};
const TextStyle kSmall{400, 250, 10, &font_small};

TEST(TextMeasure, SumOfAdvancesOverTheImageWidth) {
  EXPECT_FLOAT_EQ(text_width(kLarge, "10"), 16.0f / 1000);
  EXPECT_FLOAT_EQ(text_width(kSmall, "10"), 12.0f / 400);
  EXPECT_FLOAT_EQ(text_width(kSmall, "1 0"), 15.0f / 400);
  // Up to the first newline; codes without a glyph add nothing.
  EXPECT_FLOAT_EQ(text_width(kSmall, "10\n99999"), 12.0f / 400);
  EXPECT_FLOAT_EQ(text_width(kSmall,
                             "1\x80\x9f"
                             "0"),
                  12.0f / 400);
  EXPECT_EQ(text_width(kSmall, ""), 0.0f);
  const TextMetrics m = text_metrics(kLarge);
  EXPECT_FLOAT_EQ(m.height, 0.8f * 12 / 800);
  EXPECT_FLOAT_EQ(m.depth, 0.4f * 12 / 800);
}

// A laid-out chart with the given tick labels and curve labels.
Chart laid_out(const TextStyle& style, bool legend, const std::vector<std::string>& curve_labels, double x_min = 0,
               double x_max = 50, int x_intervals = 5, const std::string& x_title = "Time") {
  Chart chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  chart.legend = legend;
  chart.x_axes[0].min = x_min;
  chart.x_axes[0].title = x_title;
  chart.x_axes[0].max = x_max;
  chart.x_axes[0].interval_count = x_intervals;
  make_tick_labels(chart.x_axes[0]);
  chart.y_axes[0].min = -30;
  chart.y_axes[0].max = 70;
  chart.y_axes[0].interval_count = 10;
  make_tick_labels(chart.y_axes[0]);
  static Curve empty;
  for (const std::string& label : curve_labels) add_chart_curve(chart, empty, 0, label);
  layout_chart(chart, style);
  return chart;
}

TEST(Layout, LegendWidthFromTheWidestLabel) {
  Chart chart = laid_out(kLarge, true, {"test1", "cc_reference", "t min"});
  const float widest = text_width(kLarge, "cc_reference");
  EXPECT_FLOAT_EQ(chart.legend_width, widest + 3 * 0.02f + 0.008f + 0.02f);
  EXPECT_FLOAT_EQ(legend_width(laid_out(kLarge, false, {"cc_reference"}), kLarge), 0.0f);
}

TEST(Layout, FrameBetweenTheLabelBands) {
  const Chart chart = laid_out(kSmall, false, {"cc_reference"});
  const TextMetrics m = text_metrics(kSmall);
  const float y_band = text_width(kSmall, "-30") + 0.008f;
  const float last_x_label = text_width(kSmall, "50");
  // Without a legend the frame reaches the right margin minus the last X label.
  EXPECT_FLOAT_EQ(frame_left(chart), 0.03f + y_band);
  EXPECT_FLOAT_EQ(frame_right(chart), 1 - 0.03f - last_x_label);
  EXPECT_FLOAT_EQ(frame_bottom(chart), 0.03f + 2 * (m.height + m.depth) + 0.006f + 0.006f);
  EXPECT_NEAR(frame_top(chart), 1 - 0.05f - 2 * (m.height + m.depth) - 0.006f, 1e-6);
  const ChartAxis& x = chart.x_axes[0];
  const ChartAxis& y = chart.y_axes[0];
  EXPECT_FLOAT_EQ(x.scale, (frame_right(chart) - frame_left(chart)) / 50);
  EXPECT_FLOAT_EQ(y.offset, 30);
  // X labels start at their ticks, Y labels end left of the axis.
  EXPECT_FLOAT_EQ(x.ticks[5].x, frame_right(chart));
  EXPECT_FLOAT_EQ(x.ticks[0].y, frame_bottom(chart) - m.height - 0.006f);
  EXPECT_FLOAT_EQ(y.ticks[0].x + text_width(kSmall, "-30") + 0.008f, frame_left(chart));
  EXPECT_FLOAT_EQ(y.ticks[10].y, frame_top(chart));
  EXPECT_FLOAT_EQ(y.title_x, 0.03f);
  // The X title is centred under the frame.
  EXPECT_FLOAT_EQ(x.title_x + text_width(kSmall, "Time") / 2, (frame_left(chart) + frame_right(chart)) / 2);
}

TEST(Layout, LongTextsOverflowInsteadOfCollapsingTheFrame) {
  const Chart chart = laid_out(kLarge, true, {std::string(200, 'W')}, 0, 50, 5, std::string(20, 'W'));
  EXPECT_FLOAT_EQ(frame_right(chart) - frame_left(chart), 0.1f);
  // An X title wider than the frame starts at its left edge.
  EXPECT_FLOAT_EQ(chart.x_axes[0].title_x, frame_left(chart));
}

TEST(Layout, CrowdedLabelsAreDrawnEverySecondOne) {
  const TextMetrics m = text_metrics(kSmall);
  // Six wide X labels on a narrow frame: labels 0, 2 and 4.
  const Chart crowded = laid_out(kSmall, true, {std::string(60, 'W')}, 1e5, 6e5, 5);
  EXPECT_EQ(label_stride(crowded.x_axes[0], m), 2);
  const Chart roomy = laid_out(kLarge, false, {}, 0, 50, 5);
  EXPECT_EQ(label_stride(roomy.x_axes[0], m), 1);
  EXPECT_EQ(label_stride(roomy.y_axes[0], text_metrics(kLarge)), 1);

  // Y labels closer than the text height.
  ChartAxis y = laid_out(kSmall, false, {}).y_axes[0];
  y.ticks[1].y = y.ticks[0].y + m.height / 2;
  EXPECT_EQ(label_stride(y, m), 2);
  // With two ticks both labels are drawn, overlapping or not.
  y.ticks.resize(2);
  EXPECT_EQ(label_stride(y, m), 1);
}

}  // namespace
