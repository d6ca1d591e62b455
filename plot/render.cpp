#include "plot/render.h"

#include <cstdio>

#include "plot/plot_context.h"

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
  // Without a context no image is made; the run goes on.
  if (!prepare_plot_context(context)) return;
  for (std::size_t i = 0; i < state.loadcases.size(); ++i) {
    Loadcase& loadcase = state.loadcases[i];
    const int loadcase_number = static_cast<int>(i) + 1;
    // A loadcase that holds signals gets images of those only.
    if (!loadcase.signals.empty()) {
      for (std::size_t j = 0; j < loadcase.signals.size(); ++j) {
        progress_dot();
        const SignalPlace place{loadcase_number, 0, static_cast<int>(j) + 1};
        render_signal_images(context, colors, loadcase, loadcase.signals[j], static_cast<int>(j), place);
      }
      continue;
    }
    for (std::size_t k = 0; k < loadcase.subloadcases.size(); ++k) {
      Loadcase& sub = loadcase.subloadcases[k];
      for (std::size_t j = 0; j < sub.signals.size(); ++j) {
        progress_dot();
        const SignalPlace place{loadcase_number, static_cast<int>(k) + 1, static_cast<int>(j) + 1};
        render_signal_images(context, colors, sub, sub.signals[j], static_cast<int>(j), place);
      }
    }
  }
}
