// Linear interpolation of a curve at one time.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "run/model.h"

// The value of `curve` at x, or no value when x lies outside the curve's x
// range (or the x values do not ascend). Two points at one time count as a
// vertical step and give the mean of their two values.
std::optional<double> curve_value_at(const Curve& curve, double x);

// The values of one curve at times that mostly ascend, found by a cursor
// that walks forward with them instead of a bisection per time. Gives what
// curve_value_at gives, to the bit: where a time equals a sample time inside
// the curve, either neighbouring segment could serve, and the cursor takes
// the one the bisection ends on (which follows from the point's index
// alone); a time that goes back, or a curve whose times do not strictly
// ascend, is left to the bisection.
class CurveCursor {
 public:
  explicit CurveCursor(const Curve& curve);
  // False where curve_value_at gives no value; else true with the value in
  // `value`. (A flag and a double, not an optional: the hot loop keeps them
  // in registers.)
  bool value_at(double x, double& value) {
    // Inside the range, not going back: p[segment_].x < x <= p[segment_ + 1].x,
    // or x is the first time.
    if (ascending_ && x >= last_x_ && x <= last_time_) {
      last_x_ = x;
      while (points_[segment_ + 1].x < x) ++segment_;
      if (x != points_[segment_ + 1].x || segment_ + 2 == size_ || ends_left_of(segment_ + 1)) {
        value = segment_value(points_[segment_], points_[segment_ + 1], x);
      } else {
        value = segment_value(points_[segment_ + 1], points_[segment_ + 2], x);
      }
      return true;
    }
    const std::optional<double> found = curve_value_at(*curve_, x);
    if (found) value = *found;
    return found.has_value();
  }

  // The linear interpolation on one segment.
  static double segment_value(const CurvePoint& a, const CurvePoint& b, double x);

 private:
  // True when the bisection, for the time of inner point j, ends on the
  // segment (j - 1, j) rather than (j, j + 1).
  bool ends_left_of(std::size_t j);

  std::vector<std::uint8_t> ends_left_;  // per point, formed at the first exact hit
  const Curve* curve_;
  const CurvePoint* points_;
  std::size_t size_;
  bool ascending_ = true;
  std::size_t segment_ = 0;
  double last_x_ = 0.0;
  double last_time_ = 0.0;
};

inline double CurveCursor::segment_value(const CurvePoint& a, const CurvePoint& b, double x) {
  if (std::fabs(b.x - a.x) > 1e-10) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
  return (a.y + b.y) / 2;
}
