// Linear interpolation of a curve at one time.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "run/model.h"

// The value of `curve` at x, or no value when x lies outside the curve's x
// range (or the x values do not ascend). Two points at one time count as a
// vertical step and give the mean of their two values.
std::optional<double> curve_value_at(const Curve& curve, double x);

// Which segment the bisection of curve_value_at ends on for the time of
// each inner point of a curve of n strictly ascending times: either
// neighbouring segment holds such a time, and the bisection's choice follows
// from the point's index and n alone. Formed once per n.
class BisectionEnds {
 public:
  // Per point j: 1 where the bisection ends on (j - 1, j), 0 where on (j, j + 1).
  const std::vector<std::uint8_t>& left_of(std::size_t n);

 private:
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> tables_;
};

// For a time x with p[segment].x < x <= p[segment + 1].x (or the first time
// of the curve), over strictly ascending times: the segment the bisection of
// curve_value_at ends on. A time on an inner point moves to the right
// segment where the bisection takes that one; without a branch, since such
// hits come and go without a pattern.
inline std::size_t bisection_segment(const CurvePoint* p, std::size_t size, const std::uint8_t* ends_left,
                                     std::size_t segment, double x) {
  const std::size_t next = segment + 1;
  const std::size_t inner_hit = (x == p[next].x) & (next + 1 < size);
  return segment + (inner_hit & (1u ^ ends_left[next]));
}

// The values of one curve at times that mostly ascend, found by a cursor
// that walks forward with them instead of a bisection per time. Gives what
// curve_value_at gives, to the bit: where a time equals a sample time inside
// the curve, the cursor takes the segment the bisection ends on; a time that
// goes back, or a curve whose times do not strictly ascend, is left to the
// bisection. Cursors over curves of one length may share `ends`.
class CurveCursor {
 public:
  explicit CurveCursor(const Curve& curve, BisectionEnds* ends = nullptr);
  // Moves keep the table's storage; a copy would point into the original's.
  CurveCursor(CurveCursor&&) = default;
  CurveCursor& operator=(CurveCursor&&) = default;
  CurveCursor(const CurveCursor&) = delete;
  CurveCursor& operator=(const CurveCursor&) = delete;

  // False where curve_value_at gives no value; else true with the value in
  // `value`. (A flag and a double, not an optional: the hot loop keeps them
  // in registers.)
  bool value_at(double x, double& value) { return step(x, segment_, last_x_, value); }

  // The linear interpolation on one segment.
  static double segment_value(const CurvePoint& a, const CurvePoint& b, double x);

 private:
  // One time of the walk, on the cursor's state passed in.
  bool step(double x, std::size_t& segment, double& last_x, double& value) const {
    // Inside the range, not going back: p[segment].x < x <= p[segment + 1].x,
    // or x is the first time.
    if (ascending_ && x >= last_x && x <= last_time_) {
      last_x = x;
      while (points_[segment + 1].x < x) ++segment;
      const std::size_t at = bisection_segment(points_, size_, ends_left_, segment, x);
      value = segment_value(points_[at], points_[at + 1], x);
      return true;
    }
    const std::optional<double> found = curve_value_at(*curve_, x);
    if (found) value = *found;
    return found.has_value();
  }

  const Curve* curve_;
  const CurvePoint* points_;
  std::size_t size_;
  bool ascending_ = true;
  std::size_t segment_ = 0;
  double last_x_ = 0.0;
  double last_time_ = 0.0;
  BisectionEnds own_ends_;
  const std::uint8_t* ends_left_ = nullptr;
};

inline double CurveCursor::segment_value(const CurvePoint& a, const CurvePoint& b, double x) {
  if (std::fabs(b.x - a.x) > 1e-10) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
  return (a.y + b.y) / 2;
}
