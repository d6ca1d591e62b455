// The two images of a signal view: which curves the chart shows, and the
// large and small image that are drawn from it.
#pragma once

#include "plot/chart.h"
#include "plot/chart_layout.h"
#include "run/model.h"
#include "run/output_names.h"

// The two image sizes of every view.
struct ImageKind {
  int width;
  int height;
  int font_size;  // nominal size of the text metrics
  const BitmapFont* font;
  bool legend;
  bool large;
};
inline constexpr ImageKind kLargeImage{1000, 800, 12, &font_large, true, true};
inline constexpr ImageKind kSmallImage{400, 250, 10, &font_small, false, false};
inline constexpr ImageKind kImageKinds[] = {kLargeImage, kSmallImage};

inline TextStyle text_style(const ImageKind& kind) { return {kind.width, kind.height, kind.font_size, kind.font}; }

// Fills the chart with the curves of signal `signal_index` of `record` for
// the view, in the order and colours of the report (tests, mean, reference,
// simulation, corridor, interval lines), labelled as the signal page's
// legend names them (a title that reads as an earlier one gets "_2", ...),
// and sets the axis ranges (which store the plot y range in the signal)
// and, for the tests view, the axis titles. The chart's curves are cleared
// first.
void fill_signal_chart(Chart& chart, const ColorConfig& colors, const Loadcase& record, Signal& signal,
                       int signal_index, SignalView view);

// Line widths, point size and legend of the kind.
void style_chart_for(Chart& chart, const ColorConfig& colors, const ImageKind& kind);
