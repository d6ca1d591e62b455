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
  return CurveCursor::segment_value(p[mid], p[mid + 1], x);
}

CurveCursor::CurveCursor(const Curve& curve)
    : curve_(&curve), points_(curve.points.data()), size_(curve.points.size()) {
  const std::vector<CurvePoint>& p = curve.points;
  ascending_ = p.size() >= 2;
  for (std::size_t i = 1; ascending_ && i < p.size(); ++i) ascending_ = p[i].x > p[i - 1].x;
  if (ascending_) {
    last_x_ = p.front().x;
    last_time_ = p.back().x;
  }
}
