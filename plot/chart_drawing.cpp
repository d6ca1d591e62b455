#include "plot/chart_drawing.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Mesa's software renderer keeps every command of an image until it is
// flushed: the images of curves of 30,000 points took 68 MiB more than
// those of short ones. Flushed after every curve and every kPointsPerFlush
// points of one, the renderer stays within the need measured for it
// (kRendererNeed, plot/renderer_need.cpp) whatever the curves; a zigzag of
// 10,000 points from the bottom of the plot to its top, at every point,
// took 0.5 MiB less with 1024 points a part than with 4096.
constexpr std::size_t kPointsPerFlush = 1024;

void set_color(const Rgba& color) { glColor4fv(color.data()); }

// A curve coordinate for GL: far-off values (and non-finite ones) are held a
// million frame widths away, where the scissor box cuts them like the rest.
float image_coordinate(double v) {
  constexpr double kFarOff = 1e6;
  if (!(v > -kFarOff)) return static_cast<float>(-kFarOff);
  if (!(v < kFarOff)) return static_cast<float>(kFarOff);
  return static_cast<float>(v);
}

void line(float x0, float y0, float x1, float y1) {
  glVertex2f(x0, y0);
  glVertex2f(x1, y1);
}

// Dotted lines of the grid inside the frame; the frame edges get none.
void draw_grid(const Chart& chart, const Rgba& foreground) {
  const float x0 = frame_left(chart);
  const float y0 = frame_bottom(chart);
  const float x1 = frame_right(chart);
  const float y1 = frame_top(chart);
  const int nx = chart.x_axes[0].interval_count;
  const int ny = chart.y_axes[0].interval_count;
  set_color(foreground);
  glLineWidth(chart.grid_line_width);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(3, 0xAAAA);
  glBegin(GL_LINES);
  for (int i = 1; i < nx; ++i) {
    const float x = x0 + i * (x1 - x0) / nx;
    line(x, y0, x, y1);
  }
  glEnd();
  glBegin(GL_LINES);
  for (int i = 1; i < ny; ++i) {
    const float y = y0 + i * (y1 - y0) / ny;
    line(x0, y, x1, y);
  }
  glEnd();
  glDisable(GL_LINE_STIPPLE);
}

// Curves in list order, cut at the frame by the scissor box.
void draw_curves(const Chart& chart, const ColorConfig& colors, int image_width, int image_height) {
  const float x0 = frame_left(chart);
  const float y0 = frame_bottom(chart);
  const float x1 = frame_right(chart);
  const float y1 = frame_top(chart);
  const int sx = static_cast<int>(x0 * image_width + 0.5f);
  const int sy = static_cast<int>(y0 * image_height + 0.5f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(sx, sy, static_cast<int>(x1 * image_width + 0.5f) - sx, static_cast<int>(y1 * image_height + 0.5f) - sy);

  const ChartAxis& x_axis = chart.x_axes[0];
  const ChartAxis& y_axis = chart.y_axes[0];
  for (const ChartCurve& entry : chart.curves) {
    const std::vector<CurvePoint>& points = entry.curve->points;
    if (points.empty()) continue;
    set_color(entry_color(colors, entry.color));
    const GLenum mode = points.size() == 1 ? GL_POINTS : GL_LINE_STRIP;
    if (mode == GL_POINTS) {
      glPointSize(static_cast<float>(chart.point_size));
    } else {
      glLineWidth(entry.line_width);
    }
    glBegin(mode);
    std::size_t in_strip = 0;
    for (const CurvePoint& p : points) {
      const double x = (entry.x_shift + p.x + x_axis.offset) * x_axis.scale + x0;
      const double y = (p.y + y_axis.offset) * y_axis.scale + y0;
      const float vx = image_coordinate(x);
      const float vy = image_coordinate(y);
      glVertex2f(vx, vy);
      if (++in_strip == kPointsPerFlush) {
        // The strip goes on from this point after the flush: the same
        // segments, the same pixels.
        glEnd();
        glFlush();
        glBegin(mode);
        glVertex2f(vx, vy);
        in_strip = 1;
      }
    }
    glEnd();
    glFlush();
  }
  glDisable(GL_SCISSOR_TEST);
}

void draw_tick_labels(const ChartAxis& axis, const BitmapFont& font, const Rgba& text_color, int stride) {
  for (std::size_t k = 0; k < axis.ticks.size(); k += stride) {
    draw_text(font, text_color, axis.ticks[k].x, axis.ticks[k].y, axis.ticks[k].text);
  }
}

void draw_axes(const Chart& chart, const Rgba& foreground, const BitmapFont& font, const TextMetrics& metrics) {
  glLineWidth(chart.frame_line_width);
  for (const ChartAxis& axis : chart.x_axes) {
    set_color(foreground);
    glBegin(GL_LINES);
    line(axis.x, axis.y, axis.x + axis.width, axis.y);
    for (const AxisTick& tick : axis.ticks) line(tick.x, axis.y, tick.x, axis.y + chart.tick_length);
    glEnd();
    draw_tick_labels(axis, font, foreground, label_stride(axis, metrics));
    if (!axis.title.empty()) draw_text(font, foreground, axis.title_x, axis.title_y, axis.title);
  }
  for (const ChartAxis& axis : chart.y_axes) {
    set_color(foreground);
    glBegin(GL_LINES);
    line(axis.x, axis.y, axis.x, axis.y + axis.height);
    for (const AxisTick& tick : axis.ticks) line(axis.x, tick.y, axis.x + 0.66f * chart.tick_length, tick.y);
    glEnd();
    draw_tick_labels(axis, font, foreground, label_stride(axis, metrics));
    if (!axis.title.empty()) draw_text(font, foreground, axis.title_x, axis.title_y, axis.title);
  }
}

// One row per curve, in list order: a line sample in the curve's colour and
// width and its label; then the box around all rows.
void draw_legend(const Chart& chart, const ColorConfig& colors, const Rgba& foreground, const BitmapFont& font,
                 const TextMetrics& metrics) {
  const float lx = frame_right(chart) + chart.legend_gap;
  const float row_height = metrics.height + metrics.depth;
  const float top = frame_top(chart);
  float r = top - chart.legend_row_gap;
  for (const ChartCurve& entry : chart.curves) {
    set_color(entry_color(colors, entry.color));
    glLineWidth(entry.line_width);
    glBegin(GL_LINE_STRIP);
    glVertex2f(lx + chart.legend_inset, r - 0.7f * row_height);
    glVertex2f(lx + chart.legend_inset + chart.legend_line_length, r - 0.7f * row_height);
    glEnd();
    draw_text(font, foreground, lx + 2 * chart.legend_inset + chart.legend_line_length, r - row_height, entry.label);
    r -= row_height + chart.legend_row_gap;
  }
  glLineWidth(chart.frame_line_width);
  const float right = lx + chart.legend_width - chart.legend_inset;
  draw_rectangle_outline({lx, top, lx, r, right, r, right, top}, foreground);
}

}  // namespace

Rgba entry_color(const ColorConfig& colors, int index) {
  if (index < 0 || index >= static_cast<int>(colors.entries.size())) return {0.0f, 0.0f, 0.0f, 1.0f};
  const ColorEntry& entry = colors.entries[index];
  return {entry.r, entry.g, entry.b, entry.a};
}

void prepare_gl_state(const Rgba& background) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawBuffer(GL_FRONT);
  glAlphaFunc(GL_EQUAL, 1.0f);
  for (const GLenum capability : {GL_ALPHA_TEST, GL_DEPTH_TEST, GL_DITHER, GL_COLOR_MATERIAL, GL_CULL_FACE, GL_FOG,
                                  GL_COLOR_LOGIC_OP, GL_STENCIL_TEST, GL_TEXTURE_2D}) {
    glDisable(capability);
  }
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  for (const GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE}) {
    glPixelTransferf(scale, 1.0f);
  }
  for (const GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS}) glPixelTransferf(bias, 0.0f);
  glClearColor(background[0], background[1], background[2], background[3]);
  // Glyph rows are byte-aligned; read-back rows tightly packed.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void draw_bitmap_char(const BitmapFont& font, unsigned char code) {
  const BitmapGlyph* glyph = font_glyph(font, code);
  if (glyph == nullptr) return;
  glBitmap(glyph->width, glyph->height, glyph->x_origin, glyph->y_origin, glyph->advance, 0.0f, glyph->bitmap);
}

void draw_text(const BitmapFont& font, const Rgba& color, float x, float y, std::string_view text) {
  set_color(color);
  glRasterPos2f(x, y);
  for (const char c : text) {
    if (c == '\n') break;
    draw_bitmap_char(font, static_cast<unsigned char>(c));
  }
}

void draw_rectangle_outline(const Corners& corners, const Rgba& color) {
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  set_color(color);
  glBegin(GL_QUADS);
  for (int i = 0; i < 8; i += 2) glVertex2f(corners[i], corners[i + 1]);
  glEnd();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void draw_chart(Chart& chart, const ColorConfig& colors, const TextStyle& style) {
  layout_chart(chart, style);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  const Rgba foreground = entry_color(colors, colors.foreground);
  const TextMetrics metrics = text_metrics(style);
  draw_grid(chart, foreground);
  draw_curves(chart, colors, style.image_width, style.image_height);
  glLineWidth(chart.frame_line_width);
  draw_rectangle_outline(chart.frame, foreground);
  if (!chart.title.empty()) draw_text(*style.font, foreground, chart.title_x, chart.title_y, chart.title);
  draw_axes(chart, foreground, *style.font, metrics);
  if (chart.legend) draw_legend(chart, colors, foreground, *style.font, metrics);
}
