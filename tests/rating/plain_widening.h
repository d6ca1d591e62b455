// The widening of the outer corridor written point by point, each test by
// bisection. The reference that the faster widening must match, in the tests
// and the benchmark.
#pragma once

#include <vector>

#include "rating/corridor_widening.h"
#include "rating/curve_value.h"

namespace rating_test {

inline PlotExtremes widen_point_by_point(const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests,
                                         std::vector<CurvePoint>& lower, std::vector<CurvePoint>& upper,
                                         PlotExtremes plot) {
  for (std::size_t j = 0; j < grid.size(); ++j) {
    for (const Curve* test : tests) {
      const auto v = curve_value_at(*test, grid[j].x);
      if (!v) continue;
      if (*v < lower[j].y) {
        lower[j].y = *v;
        if (*v < plot.y_min) plot.y_min = *v;
      } else if (*v > upper[j].y) {
        upper[j].y = *v;
        if (*v > plot.y_max) plot.y_max = *v;
      }
    }
  }
  return plot;
}

}  // namespace rating_test
