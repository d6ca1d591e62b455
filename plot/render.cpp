#include "plot/render.h"

#include <cstdio>

#include "plot/plot_context.h"
#include "run/messages.h"
#include "run/rated_records.h"

namespace {

void progress_dot() {
  std::fputc('.', stderr);
  std::fflush(stderr);
}

}  // namespace

void render_all_images(GlobalState& state) {
  if (!state.colors) return;
  const ColorConfig& colors = *state.colors;
  PlotContext context;
  // Without a context every image is reported as not written; the run goes on.
  prepare_plot_context(context);
  ImageTally tally;
  // A '.' and the images of each rated signal.
  for_each_rated_signal(state, [&](Loadcase& record, const SignalPlace& place, std::size_t s) {
    progress_dot();
    tally += render_signal_images(context, colors, record, record.signals[s], static_cast<int>(s), place);
  });
  warn_images_not_written(tally.not_written, tally.meant);
}

void warn_images_not_written(int not_written, int meant) {
  if (not_written == 0) return;
  print_message(strprintf("Warning: %d of %d images were not written\n", not_written, meant));
}
