// Linear interpolation of a curve at one time.
#pragma once

#include <optional>

#include "run/model.h"

// The value of `curve` at x, or no value when x lies outside the curve's x
// range (or the x values do not ascend). Two points at one time count as a
// vertical step and give the mean of their two values.
std::optional<double> curve_value_at(const Curve& curve, double x);
