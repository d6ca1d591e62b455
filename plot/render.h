// The built-in images of the report: for every signal a large and a small
// PNG image of each view, drawn off-screen.
#pragma once

#include <string>
#include <vector>

#include "plot/chart.h"
#include "plot/gl_context.h"
#include "plot/signal_charts.h"
#include "run/model.h"
#include "run/output_names.h"

// Draws the images of every signal into "images/"; returns 0. Image problems
// are notices on standard error and never stop the run. One '.' per signal
// goes to standard error.
int render_all_images(GlobalState& state);

// What the image phase keeps from image to image.
struct PlotContext {
  GlContext gl;
  Chart chart;
  std::vector<unsigned char> readback;  // RGB rows of the last drawing, bottom first
};

// Makes the chart; false when there is no GL context.
bool prepare_plot_context(PlotContext& context);

// Sizes the image and draws the chart as `kind`; false (with a notice) when
// the image cannot be drawn at its size.
bool draw_image(PlotContext& context, const ColorConfig& colors, const ImageKind& kind);

// Reads the drawing back and writes it as a PNG file; the result of write_png_file.
int write_png_image(PlotContext& context, const std::string& path);

// The images of signal `signal_index` of `record` (a loadcase or a
// subloadcase) at `place`: both kinds of the tests view and, for the
// default method, of the result view.
void render_signal_images(PlotContext& context, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                          int signal_index, const SignalPlace& place);
