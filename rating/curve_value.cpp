#include "rating/curve_value.h"

#include <cmath>

std::optional<double> curve_value_at(const Curve& curve, double x) {
  const std::vector<CurvePoint>& p = curve.points;
  if (p.empty()) return std::nullopt;
  if (p.size() == 1) {
    if (x == p[0].x) return p[0].y;
    return std::nullopt;
  }
  if (x < p.front().x || x > p.back().x) return std::nullopt;

  // Bisection over the point indices for the segment (mid, mid + 1).
  int lo = 0;
  int hi = static_cast<int>(p.size()) - 1;
  int mid = 0;
  for (;;) {
    mid = (lo + hi) / 2;
    if (p[mid].x > x) {
      hi = mid;
    } else if (p[mid + 1].x >= x) {
      break;
    } else {
      // No progress is possible only when the x values do not ascend.
      if (lo == mid) return std::nullopt;
      lo = mid;
    }
    if (lo == hi) return std::nullopt;
  }
  const double x0 = p[mid].x;
  const double y0 = p[mid].y;
  const double x1 = p[mid + 1].x;
  const double y1 = p[mid + 1].y;
  if (std::fabs(x1 - x0) > 1e-10) return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
  return (y0 + y1) / 2;
}
