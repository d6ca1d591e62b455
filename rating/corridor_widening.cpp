#include "rating/corridor_widening.h"

#include <cstddef>

namespace {

// The first point of a pass where a limit reached its furthest value.
struct Reach {
  bool moved = false;
  double value = 0.0;
  std::size_t at = 0;
};

// Of the passes' reaches, the one the point-by-point order meets first among
// those that go furthest: they are equal as numbers, yet +0 and -0 differ in
// their bits. `beyond(a, b)` is true where a goes further than b.
template <class Beyond>
double furthest(double start, const std::vector<Reach>& reaches, Beyond beyond) {
  double best = start;
  std::size_t best_at = 0;
  bool moved = false;
  for (const Reach& reach : reaches) {
    if (!reach.moved) continue;
    // A pass that moved went beyond the start. At one point a later pass
    // comes after an earlier one: there the earlier pass keeps a tie.
    if (beyond(reach.value, best) || (moved && reach.value == best && reach.at < best_at)) {
      best = reach.value;
      best_at = reach.at;
      moved = true;
    }
  }
  return best;
}

}  // namespace

PlotExtremes widen_outer_corridor(const std::vector<CurvePoint>& grid, const std::vector<const Curve*>& tests,
                                  std::vector<CurvePoint>& lower, std::vector<CurvePoint>& upper, PlotExtremes plot,
                                  BisectionEnds& ends) {
  // One pass per test: at each point the tests come in their order, as in a
  // walk point by point, and the cursor stays in registers.
  CurvePoint* const low = lower.data();
  CurvePoint* const up = upper.data();
  std::vector<Reach> lows(tests.size());
  std::vector<Reach> highs(tests.size());
  for (std::size_t t = 0; t < tests.size(); ++t) {
    Reach& low_reach = lows[t];
    Reach& high_reach = highs[t];
    double y_min = plot.y_min;
    double y_max = plot.y_max;
    CurveCursor cursor(*tests[t], &ends);
    cursor.for_each_value(grid.data(), grid.size(), [&](std::size_t j, double v) {
      if (v < low[j].y) {
        low[j].y = v;
        if (v < y_min) {
          y_min = v;
          low_reach = {true, v, j};
        }
      } else if (v > up[j].y) {
        up[j].y = v;
        if (v > y_max) {
          y_max = v;
          high_reach = {true, v, j};
        }
      }
    });
  }
  plot.y_min = furthest(plot.y_min, lows, [](double a, double b) { return a < b; });
  plot.y_max = furthest(plot.y_max, highs, [](double a, double b) { return a > b; });
  return plot;
}
