// Plot ranges and the 8-character number format shared by the outputs.
#pragma once

#include <string>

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

// Buffer size that format_value8 needs.
inline constexpr int kValue8BufferSize = 13;
// Writes x as a text of at most 8 characters (fixed with three decimals, or
// general notation for very small and very large sizes; trailing decimal
// zeros trimmed) into `buffer` and returns its length.
int format_value8(char* buffer, double x);
std::string format_value8(double x);
