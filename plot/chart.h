// The chart that every image is drawn from: frame, axes with tick labels and
// titles, curves and legend, in normalised image coordinates (0..1 both ways,
// origin at the bottom left); its construction and its list of curves. The
// axes' ranges, tick labels and titles are set in plot/chart_axes.h.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "run/model.h"

// Corners in the order bottom-left, top-left, top-right, bottom-right: x, y pairs.
using Corners = std::array<float, 8>;

struct AxisTick {
  std::string text;  // the label
  float x = 0.0f;    // raster position of the label's baseline start
  float y = 0.0f;
  Corners box{};  // the label's text box
};

struct ChartAxis {
  int interval_count = 0;  // ticks = intervals + 1
  int orientation = 0;     // 0 horizontal (X), 1 vertical (Y)
  float x = 0.0f;          // start of the axis line
  float y = 0.0f;
  // X axis: frame width and height of its label band; Y axis: width of its
  // label band and frame height.
  float width = 0.0f;
  float height = 0.0f;
  float scale = 0.0f;   // frame length per value unit
  float offset = 0.0f;  // minus the axis minimum
  double min = -0.5;
  double max = 0.5;
  float label_gap = 0.0f;  // between axis and tick labels
  float title_gap = 0.006f;
  std::vector<AxisTick> ticks;
  std::string title;
  float title_x = 0.0f;
  float title_y = 0.0f;
  Corners title_box{};
};

struct ChartCurve {
  int color = 0;  // index of a ColorConfig entry
  float line_width = 1.0f;
  double x_shift = 0.0;  // added to every x when drawn
  const Curve* curve = nullptr;
  // Set when the chart made the curve itself (the interval lines); `curve`
  // then points at it.
  std::unique_ptr<Curve> owned_curve;
  std::string label;  // legend text
};

struct Chart {
  bool legend = false;
  int point_size = 0;  // of curves that have exactly one point
  Corners frame{};
  float margin_left = 0.03f;
  float margin_right = 0.03f;
  float margin_bottom = 0.03f;
  float margin_top = 0.05f;
  float grid_line_width = 0.2f;
  float frame_line_width = 1.0f;  // also the axes and the legend box
  float tick_length = 0.01f;
  float legend_width = 0.0f;  // computed by the layout
  float legend_gap = 0.008f;  // between frame and legend box
  float legend_inset = 0.02f;
  float legend_row_gap = 0.01f;
  float legend_line_length = 0.02f;  // a legend row's line sample
  std::vector<ChartAxis> x_axes;
  std::vector<ChartAxis> y_axes;
  std::string title;  // none when empty
  float title_x = 0.0f;
  float title_y = 0.0f;
  std::vector<ChartCurve> curves;
};

struct NormalisedPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// A chart with the default margins and spacings, one X axis titled "Time",
// one Y axis titled "Value" (both -0.5..0.5 without intervals) and the frame
// at `origin` with `size`.
Chart create_chart(NormalisedPoint origin, NormalisedPoint size);

// Frame corners of a chart.
inline float frame_left(const Chart& chart) { return chart.frame[0]; }
inline float frame_bottom(const Chart& chart) { return chart.frame[1]; }
inline float frame_right(const Chart& chart) { return chart.frame[4]; }
inline float frame_top(const Chart& chart) { return chart.frame[5]; }

// The box from (x0, y0) to (x1, y1) as corners.
inline Corners box_corners(float x0, float y0, float x1, float y1) { return {x0, y0, x0, y1, x1, y1, x1, y0}; }

// Appends a curve that the chart does not own, labelled `label`.
void add_chart_curve(Chart& chart, const Curve& curve, int color, const std::string& label, double x_shift = 0.0);

// Appends the two vertical lines "t min" and "t max" at the signal's
// evaluation interval, spanning the plot y range stored in the signal, in
// the interval colour; the chart owns them.
void add_interval_lines(Chart& chart, const ColorConfig& colors, const Signal& signal);

// Drops every curve of the chart (and the curves it owns).
void clear_chart_curves(Chart& chart);
