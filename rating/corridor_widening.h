// The outer corridor widened to the test curves that leave it.
#pragma once

#include <vector>

#include "rating/curve_value.h"
#include "run/model.h"

// Where the y values of a signal's charts reach.
struct PlotExtremes {
  double y_min = 0.0;
  double y_max = 0.0;
};

// For each grid time, in order, and each test curve, in order: the test's
// value (what curve_value_at gives, to the bit) below `lower` lowers it, else
// one above `upper` raises it, and the plot extremes follow the values that
// move a limit, down to which of two equal zeros comes first. Walks of tests
// of one length share `ends`. The values are formed four at a time where
// vector_lanes() allows.
PlotExtremes widen_outer_corridor(const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests,
                                  std::vector<CurvePoint>& lower, std::vector<CurvePoint>& upper, PlotExtremes plot,
                                  BisectionEnds& ends);
