// The ranges of a chart's axes: the time range of a signal's plot and the
// outward rounding of a range to a readable step. The post-processor command
// files take the same time range.
#pragma once

#include "run/model.h"

// Time range of a signal's plot: the evaluation interval widened by the
// record's PreT / PostT factors within the mean curve, and by the signal's
// corridor-file curves in corridor mode. Always gives min < max.
struct TimeRange {
  double min = 0.0;
  double max = 0.0;
};
TimeRange plot_time_range(const Loadcase& record, const Signal& signal);

// Rounds [min, max] outward to a readable step; n receives the number of
// intervals. Inverted ends are swapped, and empty or non-finite input still
// gives a usable range.
void nice_axis_range(double& min, double& max, int& n);
