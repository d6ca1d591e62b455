#include "rating/curve_value.h"

#include <cmath>

namespace {

double segment_value(const CurvePoint& a, const CurvePoint& b, double x) {
  if (std::fabs(b.x - a.x) > 1e-10) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
  return (a.y + b.y) / 2;
}

}  // namespace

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
  return segment_value(p[mid], p[mid + 1], x);
}

CurveCursor::CurveCursor(const Curve& curve) : curve_(&curve) {
  const std::vector<CurvePoint>& p = curve.points;
  ascending_ = p.size() >= 2;
  for (std::size_t i = 1; ascending_ && i < p.size(); ++i) ascending_ = p[i].x > p[i - 1].x;
  if (ascending_) last_x_ = p.front().x;
}

std::optional<double> CurveCursor::value_at(double x) {
  const std::vector<CurvePoint>& p = curve_->points;
  // Outside the range (or not a number), going back, or not ascending.
  if (!ascending_ || !(x >= last_x_ && x <= p.back().x)) return curve_value_at(*curve_, x);
  last_x_ = x;
  // p[segment_].x < x <= p[segment_ + 1].x, or x is the first time.
  while (p[segment_ + 1].x < x) ++segment_;
  if (x == p[segment_ + 1].x && segment_ + 2 < p.size()) return curve_value_at(*curve_, x);
  return segment_value(p[segment_], p[segment_ + 1], x);
}
