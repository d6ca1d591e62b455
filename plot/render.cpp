#include "plot/render.h"

#include <cstdio>

#include "plot/plot_context.h"

namespace {

void progress_dot() {
  std::fputc('.', stderr);
  std::fflush(stderr);
}

// A '.' and the images of each signal of `record`, which is loadcase
// `loadcase_number` itself (`sub_number` 0) or one of its subloadcases.
void render_record_images(PlotContext& context, const ColorConfig& colors, Loadcase& record, int loadcase_number,
                          int sub_number) {
  for (std::size_t j = 0; j < record.signals.size(); ++j) {
    progress_dot();
    const SignalPlace place{loadcase_number, sub_number, static_cast<int>(j) + 1};
    render_signal_images(context, colors, record, record.signals[j], static_cast<int>(j), place);
  }
}

}  // namespace

void render_all_images(GlobalState& state) {
  if (!state.colors) return;
  const ColorConfig& colors = *state.colors;
  PlotContext context;
  // Without a context no image is made; the run goes on.
  if (!prepare_plot_context(context)) return;
  for (std::size_t i = 0; i < state.loadcases.size(); ++i) {
    Loadcase& loadcase = state.loadcases[i];
    const int loadcase_number = static_cast<int>(i) + 1;
    // A loadcase that holds signals gets images of those only.
    if (!loadcase.signals.empty()) {
      render_record_images(context, colors, loadcase, loadcase_number, 0);
      continue;
    }
    for (std::size_t k = 0; k < loadcase.subloadcases.size(); ++k) {
      render_record_images(context, colors, loadcase.subloadcases[k], loadcase_number, static_cast<int>(k) + 1);
    }
  }
}
