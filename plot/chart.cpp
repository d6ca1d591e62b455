#include "plot/chart.h"

namespace {

ChartAxis make_axis(int orientation, float label_gap, const char* title) {
  ChartAxis axis;
  axis.orientation = orientation;
  axis.label_gap = label_gap;
  axis.title_gap = 0.006f;
  axis.title = title;
  return axis;
}

}  // namespace

Chart create_chart(NormalisedPoint origin, NormalisedPoint size) {
  Chart chart;
  chart.frame = box_corners(origin.x, origin.y, origin.x + size.x, origin.y + size.y);
  chart.x_axes.push_back(make_axis(0, 0.006f, "Time"));
  chart.y_axes.push_back(make_axis(1, 0.008f, "Value"));
  return chart;
}
