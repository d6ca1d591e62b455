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

// The linear interpolation on the segment from a to b at x: of two times
// closer than 1e-10, the mean of their two values.
inline double interpolate_segment(const CurvePoint& a, const CurvePoint& b, double x) {
  if (std::fabs(b.x - a.x) > 1e-10) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
  return (a.y + b.y) / 2;
}
