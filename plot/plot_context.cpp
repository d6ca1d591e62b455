#include "plot/plot_context.h"

#include "plot/chart_drawing.h"
#include "plot/png_file.h"

namespace {

void render_view(PlotContext& context, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                 int signal_index, const SignalPlace& place, SignalView view) {
  fill_signal_chart(context.chart, colors, record, signal, signal_index, view);
  for (const ImageKind& kind : kImageKinds) {
    if (!draw_image(context, colors, kind)) continue;
    write_png_image(context, image_file_path(place, view, kind.large));
  }
}

}  // namespace

bool prepare_plot_context(PlotContext& context) {
  if (!context.gl.valid()) return false;
  context.chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  return true;
}

bool draw_image(PlotContext& context, const ColorConfig& colors, const ImageKind& kind) {
  if (!context.gl.set_image_size(kind.width, kind.height)) return false;
  // Set with every image: it needs a bound context, which an earlier
  // image may not have had.
  prepare_gl_state(entry_color(colors, colors.background));
  style_chart_for(context.chart, colors, kind);
  TextStyle style = text_style(kind);
  // The size may have been reduced to the renderer's maximum.
  style.image_width = context.gl.width();
  style.image_height = context.gl.height();
  draw_chart(context.chart, colors, style);
  return true;
}

int write_png_image(PlotContext& context, const std::string& path) {
  context.gl.read_back_rgb(context.readback);
  return write_png_file(path.c_str(), context.gl.width(), context.gl.height(), context.readback.data());
}

void render_signal_images(PlotContext& context, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                          int signal_index, const SignalPlace& place) {
  render_view(context, colors, record, signal, signal_index, place, SignalView::kExperiment);
  if (record.method != kMethodIso9790) {
    render_view(context, colors, record, signal, signal_index, place, SignalView::kResult);
  }
  context.chart.curves.clear();
}
