#include "plot/render.h"

#include <cstdio>

#include "plot/plot_context.h"
#include "run/messages.h"

namespace {

void progress_dot() {
  std::fputc('.', stderr);
  std::fflush(stderr);
}

// A '.' and the images of each signal of `record`, which is loadcase
// `loadcase_number` itself (`sub_number` 0) or one of its subloadcases.
ImageTally render_record_images(PlotContext& context, const ColorConfig& colors, Loadcase& record, int loadcase_number,
                                int sub_number) {
  ImageTally tally;
  for (std::size_t j = 0; j < record.signals.size(); ++j) {
    progress_dot();
    const SignalPlace place{loadcase_number, sub_number, static_cast<int>(j) + 1};
    tally += render_signal_images(context, colors, record, record.signals[j], static_cast<int>(j), place);
  }
  return tally;
}

}  // namespace

void render_all_images(GlobalState& state) {
  if (!state.colors) return;
  const ColorConfig& colors = *state.colors;
  PlotContext context;
  // Without a context every image is reported as not written; the run goes on.
  prepare_plot_context(context);
  ImageTally tally;
  for (std::size_t i = 0; i < state.loadcases.size(); ++i) {
    Loadcase& loadcase = state.loadcases[i];
    const int loadcase_number = static_cast<int>(i) + 1;
    // A loadcase that holds signals gets images of those only.
    if (!loadcase.signals.empty()) {
      tally += render_record_images(context, colors, loadcase, loadcase_number, 0);
      continue;
    }
    for (std::size_t k = 0; k < loadcase.subloadcases.size(); ++k) {
      tally +=
          render_record_images(context, colors, loadcase.subloadcases[k], loadcase_number, static_cast<int>(k) + 1);
    }
  }
  if (tally.not_written > 0) {
    print_message(strprintf("Warning: %d of %d images were not written\n", tally.not_written, tally.meant));
  }
}
