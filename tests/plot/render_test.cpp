// The image phase in this process: the GL context, image sizes, what a
// chart draws, and images that cannot be written.
#include "plot/render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plot/chart_axes.h"
#include "plot/chart_drawing.h"
#include "plot/plot_context.h"
#include "process/made_directories.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::TempDir;

namespace {

// Entries: 0 white background, 1 black foreground, 2 red curves.
ColorConfig three_colors() {
  ColorConfig colors;
  // Every role and the only curve colour are entry 2, pure red. Anything drawn as a curve shows as
  // (255, 0, 0) pixels that the tests can count against the white background and black axes.
  colors.entries = {{"white", {}, 1, 1, 1, 1}, {"black", {}, 0, 0, 0, 1}, {"red", {}, 1, 0, 0, 1}};
  colors.curve_colors = {2};
  colors.background = 0;
  colors.foreground = 1;
  colors.experiment = colors.simulation = colors.inner = colors.outer = colors.interval = colors.reference = 2;
  return colors;
}

// The pixels of `color` in the read-back image.
int count_pixels(const std::vector<unsigned char>& rgb, unsigned char r, unsigned char g, unsigned char b) {
  int count = 0;
  // The `i + 2 < size` bound skips a trailing partial pixel.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) count += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
  return count;
}

TEST(EntryColor, TableEntriesAndOpaqueBlackBeyondEitherEnd) {
  ColorConfig colors = three_colors();
  // With alpha 0.5, the check shows that entry_color passes the entry's alpha through unchanged.
  colors.entries[2].a = 0.5f;
  const int size = static_cast<int>(colors.entries.size());
  EXPECT_EQ(entry_color(colors, 0), (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(entry_color(colors, size - 1), (Rgba{1, 0, 0, 0.5f}));
  // An index equal to the size, one past it, or negative all give opaque black instead of reading
  // outside the table.
  for (const int beyond : {size, size + 1, -1}) EXPECT_EQ(entry_color(colors, beyond), (Rgba{0, 0, 0, 1})) << beyond;
}

TEST(GlContext, ImageSizesAreCheckedAndLimited) {
  GlContext gl;
  ASSERT_TRUE(gl.valid());
  EXPECT_TRUE(gl.set_image_size(400, 250));
  EXPECT_EQ(gl.width(), 400);
  testing::internal::CaptureStderr();
  // A zero width is refused with a message.
  EXPECT_FALSE(gl.set_image_size(0, 250));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Realloc image buffer failed!\n");
  EXPECT_EQ(gl.width(), 400);  // the previous image stays in force

  GLint max_width = 0;
  OSMesaGetIntegerv(OSMESA_MAX_WIDTH, &max_width);
  ASSERT_GT(max_width, 0);
  testing::internal::CaptureStderr();
  // A width past the OSMesa maximum still succeeds, but it is clamped to the maximum with a
  // warning.
  EXPECT_TRUE(gl.set_image_size(max_width + 1, 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Requested width (" + std::to_string(max_width + 1) +
                                                        ") exeeds max. width (" + std::to_string(max_width) +
                                                        "), set to max.\n");
  EXPECT_EQ(gl.width(), max_width);
}

TEST(DrawChart, OnePointCurvesArePointsAndEmptyCurvesNothing) {
  const ColorConfig colors = three_colors();
  PlotContext context;
  ASSERT_TRUE(prepare_plot_context(context));
  Chart& chart = context.chart;
  chart.x_axes[0].interval_count = 2;
  make_tick_labels(chart.x_axes[0]);
  chart.y_axes[0].interval_count = 2;
  make_tick_labels(chart.y_axes[0]);
  Curve point;
  point.points = {{0.0, 0.0}};
  Curve empty;
  add_chart_curve(chart, point, 2, "point");
  add_chart_curve(chart, empty, 2, "empty");
  // The small image has a single red square, 4 by 4 pixels; the empty curve adds nothing, and no
  // legend sample is drawn.
  ASSERT_TRUE(draw_image(context, colors, kSmallImage));
  context.gl.read_back_rgb(context.readback);
  EXPECT_EQ(count_pixels(context.readback, 255, 0, 0), 4 * 4);  // pointsize_small
  ASSERT_TRUE(draw_image(context, colors, kLargeImage));
  context.gl.read_back_rgb(context.readback);
  // The point and the legend's two line samples (2 pixels wide each).
  const int legend_samples = count_pixels(context.readback, 255, 0, 0) - 8 * 8;
  EXPECT_GT(legend_samples, 0);
  EXPECT_EQ(legend_samples % 2, 0);
}

// A loadcase of one test and a simulation with one signal.
Loadcase one_signal_loadcase() {
  Loadcase record;
  // Two files: the first serves as the single test and supplies the mean, and the second is the
  // simulation.
  record.data_files.resize(2);
  for (DataFile& file : record.data_files) {
    Curve curve;
    curve.points = {{0, 0}, {10, 1}, {20, 0}};
    file.curves.push_back(curve);
    file.resampled.push_back(curve);
  }
  Signal& signal = record.signals.emplace_back();
  signal.t_min = 2;
  signal.t_max = 18;
  signal.dt = 1;
  signal.mean_curve = std::make_unique<Curve>(record.data_files[0].resampled[0]);
  // This points into data_files, so that vector must not be resized afterwards. Moving the
  // Loadcase keeps its buffer and with it the pointer.
  signal.simulation_curve = &record.data_files[1].resampled[0];
  // The y range before any curve widened it: the interval lines of the
  // tests view run between the sentinels.
  signal.plot_y_min = kUnsetHigh;
  signal.plot_y_max = kUnsetLow;
  return record;
}

// Renders every image of `state` with `dir` as the working directory;
// returns what went to standard error.
std::string render_all_images_in(const fs::path& dir, GlobalState& state) {
  // The previous working directory comes back when `in` goes out of scope, after stderr has been
  // collected.
  test_support::ScopedWorkingDirectory in(dir);
  testing::internal::CaptureStderr();
  render_all_images(state);
  return testing::internal::GetCapturedStderr();
}

TEST(RenderAllImages, AMissingImagesDirectoryIsReportedPerImageAndTheRunGoesOn) {
  TempDir dir;
  forget_made_directories();
  GlobalState state;
  state.colors = std::make_unique<ColorConfig>(three_colors());
  state.loadcases.push_back(one_signal_loadcase());
  const std::string err = render_all_images_in(dir.path(), state);
  // Images go large first, then small, for the tests view (exp) and then the result view (res).
  // Each image that fails adds its own open error and warning. The run still tries all four and
  // ends with a count.
  EXPECT_EQ(err,
            ".Can't open file images/big_lc1_sig1_exp.png !\n"
            "Warning: Image images/big_lc1_sig1_exp.png was not written: No such file or directory\n"
            "Can't open file images/lc1_sig1_exp.png !\n"
            "Warning: Image images/lc1_sig1_exp.png was not written: No such file or directory\n"
            "Can't open file images/big_lc1_sig1_res.png !\n"
            "Warning: Image images/big_lc1_sig1_res.png was not written: No such file or directory\n"
            "Can't open file images/lc1_sig1_res.png !\n"
            "Warning: Image images/lc1_sig1_res.png was not written: No such file or directory\n"
            "Warning: 4 of 4 images were not written\n");
  // Nothing is created, not even the images directory.
  EXPECT_TRUE(list_files(dir.path()).empty());
}

TEST(RenderAllImages, OneSignalGivesItsFourImages) {
  TempDir dir;
  {
    test_support::ScopedWorkingDirectory in(dir.path());
    // The directory is made in its own scope, so the working directory is restored before
    // rendering changes it again.
    ASSERT_TRUE(make_output_directory("images"));
  }
  GlobalState state;
  state.colors = std::make_unique<ColorConfig>(three_colors());
  state.loadcases.push_back(one_signal_loadcase());
  const std::string err = render_all_images_in(dir.path(), state);
  EXPECT_EQ(err, ".");
  // Names are `big_` for large images, then `lc` and `sig` with 1-based numbers, then `exp` or
  // `res` for the view.
  EXPECT_EQ(list_files(dir.path()),
            (std::vector<std::string>{"images/big_lc1_sig1_exp.png", "images/big_lc1_sig1_res.png",
                                      "images/lc1_sig1_exp.png", "images/lc1_sig1_res.png"}));
  // The plot y range of the signal comes from its curves in the interval.
  EXPECT_GT(state.loadcases[0].signals[0].plot_y_max, 0.7);
}

}  // namespace
