// Draws a laid-out chart into the current GL context, text with the bitmap
// fonts.
#pragma once

#include <array>
#include <string_view>

#include "plot/bitmap_fonts/bitmap_fonts.h"
#include "plot/chart.h"
#include "plot/chart_layout.h"
#include "run/model.h"

using Rgba = std::array<float, 4>;

// The colour of a ColorConfig entry; opaque black for an index beyond the table.
Rgba entry_color(const ColorConfig& colors, int index);

// The GL state that every image of the run shares: blending, no depth test,
// drawing into the front buffer, byte-aligned pixel rows, the background
// colour as clear colour.
void prepare_gl_state(const Rgba& background);

// Lays the chart out for `style`, clears the image and draws grid, curves
// (cut at the frame), frame, axes with tick labels and titles, and the legend
// when the chart has one. Text is drawn in the foreground colour.
void draw_chart(Chart& chart, const ColorConfig& colors, const TextStyle& style);

// One glyph at the current raster position, which then moves by its advance;
// a code without a glyph draws nothing and moves nothing.
void draw_bitmap_char(const BitmapFont& font, unsigned char code);

// A text up to its end or first newline, its baseline starting at (x, y).
void draw_text(const BitmapFont& font, const Rgba& color, float x, float y, std::string_view text);

// The outline of the quadrilateral with these corners.
void draw_rectangle_outline(const Corners& corners, const Rgba& color);
