/*
 * Draws each signal's chart views as PNG images and counts the images meant and those not written.
 * render_signal_images fills the shared chart for the tests view and, unless the method is
 * kMethodIso9790, the result view. render_view draws that chart once per image kind and passes the
 * drawing to write_png_image, which reads the pixels into the context's readback buffer before
 * writing. Every failure gives one warning and adds to the tally. prepare_plot_context must run
 * first, since it creates the chart.
 */
#include "plot/plot_context.h"

#include <cerrno>
#include <cstring>

#include "plot/chart_drawing.h"
#include "plot/png_file.h"
#include "run/messages.h"

namespace {

// Why write_png_file left no image, from its result and errno.
std::string png_failure_reason(int result, int error) {
  // The error text is used only when opening or writing the file failed and errno holds a cause;
  // otherwise libpng failed on its own.
  if ((result == kPngCannotOpen || result == kPngWriteFailed) && error != 0) return std::strerror(error);
  return "the PNG library failed";
}

// Draws and writes one image; false, with its warning, when the image was
// not written.
bool render_image(PlotContext& context, const ColorConfig& colors, const ImageKind& kind, const std::string& path) {
  std::string reason;
  if (!draw_image(context, colors, kind)) {
    reason = context.gl.failure();
  } else {
    const int result = write_png_image(context, path);
    if (result == kPngWritten) return true;
    // errno is read right after the write, before any other call can change it.
    reason = png_failure_reason(result, errno);
  }
  print_message(strprintf("Warning: Image %s was not written: %s\n", path.c_str(), reason.c_str()));
  return false;
}

ImageTally render_view(PlotContext& context, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                       int signal_index, const SignalPlace& place, SignalView view) {
  fill_signal_chart(context.chart, colors, record, signal, signal_index, view);
  ImageTally tally;
  // With two kinds, each view adds 2 to meant: 4 per signal, or 2 under kMethodIso9790.
  for (const ImageKind& kind : kImageKinds) {
    ++tally.meant;
    if (!render_image(context, colors, kind, image_file_path(place, view, kind.large))) ++tally.not_written;
  }
  return tally;
}

}  // namespace

bool prepare_plot_context(PlotContext& context) {
  context.chart = create_chart({0.2f, 0.2f}, {0.7f, 0.7f});
  // The chart is made even without a GL context, so views are still filled and every image is then
  // reported as not written.
  return context.gl.valid();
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

ImageTally render_signal_images(PlotContext& context, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                                int signal_index, const SignalPlace& place) {
  ImageTally tally = render_view(context, colors, record, signal, signal_index, place, SignalView::kExperiment);
  if (record.method != kMethodIso9790) {
    tally += render_view(context, colors, record, signal, signal_index, place, SignalView::kResult);
  }
  // This leaves the chart empty between signals.
  context.chart.curves.clear();
  return tally;
}
