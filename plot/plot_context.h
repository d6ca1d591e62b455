// The steps of the image phase: one context, the chart of a signal view,
// its drawing at one image size, and the PNG file of the drawing.
#pragma once

#include <string>
#include <vector>

#include "plot/chart.h"
#include "plot/gl_context.h"
#include "plot/signal_charts.h"
#include "run/model.h"
#include "run/output_names.h"

// What the image phase keeps from image to image.
struct PlotContext {
  GlContext gl;
  Chart chart;
  std::vector<unsigned char> readback;  // RGB rows of the last drawing, bottom first
};

// The images a run meant to write and those it could not.
struct ImageTally {
  int meant = 0;
  int not_written = 0;
  ImageTally& operator+=(const ImageTally& other) {
    meant += other.meant;
    not_written += other.not_written;
    return *this;
  }
};

// Makes the chart; false when there is no GL context (every image then
// fails to draw).
bool prepare_plot_context(PlotContext& context);

// Sizes the image and draws the chart as `kind`; false (with a notice) when
// the image cannot be drawn at its size.
bool draw_image(PlotContext& context, const ColorConfig& colors, const ImageKind& kind);

// Reads the drawing back and writes it as a PNG file; the result of write_png_file.
int write_png_image(PlotContext& context, const std::string& path);

// The images of signal `signal_index` of `record` (a loadcase or a
// subloadcase) at `place`: both kinds of the tests view and, for the
// default method, of the result view. Each image that is not written gets a
// warning with its name and the reason (zelk.msg and standard error).
ImageTally render_signal_images(PlotContext& context, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                                int signal_index, const SignalPlace& place);
