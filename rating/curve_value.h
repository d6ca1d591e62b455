// Linear interpolation of a curve at one time.
#pragma once

#include <cstddef>
#include <optional>

#include "run/model.h"

// The value of `curve` at x, or no value when x lies outside the curve's x
// range (or the x values do not ascend). Two points at one time count as a
// vertical step and give the mean of their two values.
std::optional<double> curve_value_at(const Curve& curve, double x);

// The values of one curve at times that mostly ascend, found by a cursor
// that walks forward with them instead of a bisection per time. Gives what
// curve_value_at gives, to the bit: where a time equals a sample time inside
// the curve, either neighbouring segment could serve, and the bisection
// decides which; a time that goes back, or a curve whose times do not
// strictly ascend, is left to the bisection too.
class CurveCursor {
 public:
  explicit CurveCursor(const Curve& curve);
  std::optional<double> value_at(double x);

 private:
  const Curve* curve_;
  bool ascending_ = true;
  std::size_t segment_ = 0;
  double last_x_ = 0.0;
};
