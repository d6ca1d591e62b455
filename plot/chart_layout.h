// Fits frame, tick labels, titles and legend of a chart into one image.
// Pure: text is measured from the font tables, without GL.
#pragma once

#include <string_view>

#include "plot/bitmap_fonts/bitmap_fonts.h"
#include "plot/chart.h"

// The image that a layout is made for.
struct TextStyle {
  int image_width = 1000;  // pixels
  int image_height = 800;
  int font_size = 12;  // nominal pixels, for the text height and depth
  const BitmapFont* font = &font_large;
};

// Text height th = 0.8 x font size and depth td = 0.4 x font size, in units
// of the image height. A text at (x, y) has the box (x, y - td)..(x + w, y + th).
struct TextMetrics {
  float height = 0.0f;
  float depth = 0.0f;
};
TextMetrics text_metrics(const TextStyle& style);

// Width of a text in units of the image width: the glyph advances up to the
// end or the first newline; characters without a glyph add nothing.
float text_width(const TextStyle& style, std::string_view text);

// Width of the legend box with its gap to the frame: the widest curve label,
// the line sample and the insets; 0 without a legend.
float legend_width(const Chart& chart, const TextStyle& style);

// Places the frame, the axes, every tick label and title for this image.
void layout_chart(Chart& chart, const TextStyle& style);

// 2 when only every second tick label is drawn (three or more ticks whose
// first labels would collide), else 1.
int label_stride(const ChartAxis& axis, const TextMetrics& metrics);
