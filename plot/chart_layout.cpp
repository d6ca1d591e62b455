#include "plot/chart_layout.h"

#include <algorithm>

namespace {

// The measured box of a text placed at (x, y).
Corners text_box(float x, float y, float width, const TextMetrics& m) {
  return box_corners(x, y - m.depth, x + width, y + m.height);
}

float box_right(const Corners& box) { return box[4]; }

// The plot frame: lower left corner, width and height.
struct FrameBox {
  float x0;
  float y0;
  float w;
  float h;
};

// Bands around the frame: X labels and title below, the last X label's
// overhang right, Y labels left, the Y title above; the legend right of it.
// Stores the band sizes, the legend width and the frame in the chart.
FrameBox layout_frame(Chart& chart, const TextStyle& style, const TextMetrics& m) {
  ChartAxis& x_axis = chart.x_axes[0];
  ChartAxis& y_axis = chart.y_axes[0];
  const float x_band = 2 * (m.height + m.depth) + x_axis.label_gap + x_axis.title_gap;
  x_axis.height = x_band;
  const float last_x_label = x_axis.ticks.empty() ? 0.0f : text_width(style, x_axis.ticks.back().text);
  float widest_y_label = 0.0f;
  for (const AxisTick& tick : y_axis.ticks) widest_y_label = std::max(widest_y_label, text_width(style, tick.text));
  const float y_band = widest_y_label + y_axis.label_gap;
  y_axis.width = y_band;
  const float y_title_band = 2 * (m.height + m.depth) + y_axis.title_gap;
  chart.legend_width = legend_width(chart, style);

  // The frame keeps at least 0.1 either way: long texts overflow the image
  // rather than collapse the plot.
  float w = 1 - chart.margin_right - chart.margin_left - y_band - last_x_label - chart.legend_width;
  if (!(w > 0.1f)) w = 0.1f;
  float h = 1 - chart.margin_top - chart.margin_bottom - x_band - y_title_band;
  if (!(h > 0.1f)) h = 0.1f;
  const FrameBox frame{chart.margin_left + y_band, chart.margin_bottom + x_band, w, h};
  chart.frame = box_corners(frame.x0, frame.y0, frame.x0 + w, frame.y0 + h);
  return frame;
}

// Frame length per value unit of every axis.
void set_axis_scales(Chart& chart, const FrameBox& frame) {
  for (auto* axes : {&chart.x_axes, &chart.y_axes}) {
    for (ChartAxis& axis : *axes) {
      const float length = axis.orientation == 0 ? frame.w : frame.h;
      axis.offset = static_cast<float>(-axis.min);
      if (axis.max != axis.min) {
        axis.scale = static_cast<float>(length / (axis.max - axis.min));
      } else {
        axis.scale = axis.min != 0 ? static_cast<float>(length / axis.min) : 1.0f;
      }
    }
  }
}

// X axis: labels start at their tick; the title is centred under the frame.
void layout_x_axis(ChartAxis& axis, const FrameBox& frame, const TextStyle& style, const TextMetrics& m) {
  const float x0 = frame.x0;
  const float y0 = frame.y0;
  const float w = frame.w;
  axis.x = x0;
  axis.y = y0;
  axis.width = w;
  const int n = axis.interval_count;
  for (int k = 0; k < static_cast<int>(axis.ticks.size()); ++k) {
    AxisTick& tick = axis.ticks[k];
    tick.x = x0 + k * w / n;
    tick.y = y0 - m.height - axis.label_gap;
    tick.box = text_box(tick.x, tick.y, text_width(style, tick.text), m);
  }
  const float title_width = text_width(style, axis.title);
  axis.title_x = title_width < w ? x0 + (w - title_width) / 2 : x0;
  axis.title_y = y0 - axis.height + m.depth;  // the height is the band below the frame
  axis.title_box = text_box(axis.title_x, axis.title_y, title_width, m);
}

// Y axis: labels end left of the axis; the title stands above the frame.
void layout_y_axis(ChartAxis& axis, const FrameBox& frame, const TextStyle& style, const TextMetrics& m) {
  const float x0 = frame.x0;
  const float y0 = frame.y0;
  const float h = frame.h;
  axis.x = x0;
  axis.y = y0;
  axis.height = h;
  const int n = axis.interval_count;
  float leftmost_label = 1.0f;
  for (int k = 0; k < static_cast<int>(axis.ticks.size()); ++k) {
    AxisTick& tick = axis.ticks[k];
    const float label_width = text_width(style, tick.text);
    tick.y = y0 + k * h / n;
    tick.x = x0 - label_width - axis.label_gap;
    tick.box = text_box(tick.x, tick.y, label_width, m);
    leftmost_label = std::min(leftmost_label, tick.x);
  }
  axis.title_x = leftmost_label;
  axis.title_y = y0 + h + m.height + m.depth + axis.title_gap;
  axis.title_box = text_box(axis.title_x, axis.title_y, text_width(style, axis.title), m);
}

}  // namespace

TextMetrics text_metrics(const TextStyle& style) {
  const float height = static_cast<float>(style.image_height);
  return {0.8f * style.font_size / height, 0.4f * style.font_size / height};
}

float text_width(const TextStyle& style, std::string_view text) {
  float advance = 0.0f;
  for (const char c : text) {
    if (c == '\n') break;
    if (const BitmapGlyph* glyph = font_glyph(*style.font, static_cast<unsigned char>(c))) advance += glyph->advance;
  }
  return advance / static_cast<float>(style.image_width);
}

float legend_width(const Chart& chart, const TextStyle& style) {
  if (!chart.legend) return 0.0f;
  float widest = 0.0f;
  for (const ChartCurve& entry : chart.curves) widest = std::max(widest, text_width(style, entry.label));
  return widest + 3 * chart.legend_inset + chart.legend_gap + chart.legend_line_length;
}

void layout_chart(Chart& chart, const TextStyle& style) {
  const TextMetrics m = text_metrics(style);
  const FrameBox frame = layout_frame(chart, style, m);
  set_axis_scales(chart, frame);
  layout_x_axis(chart.x_axes[0], frame, style, m);
  layout_y_axis(chart.y_axes[0], frame, style, m);
}

int label_stride(const ChartAxis& axis, const TextMetrics& metrics) {
  if (axis.ticks.size() < 3) return 1;
  if (axis.orientation == 0) return box_right(axis.ticks[0].box) > axis.ticks[1].x ? 2 : 1;
  return axis.ticks[1].y < axis.ticks[0].y + metrics.height ? 2 : 1;
}
