// Where the ratings start reading a curve: at the evaluation interval's start.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "run/model.h"

// Index of the first point of `curve` whose time lies within 0.1*dt of t,
// else of the first point after t; none when the curve is missing or ends
// before t.
std::optional<std::size_t> start_point_index(const Curve* curve, double t, double dt);

// Start points of the mean and the simulation curve at Signal::t_min.
struct StartPoints {
  std::size_t mean = 0;
  std::size_t simulation = 0;
};
// Both start points; none (after the warning "Warning: No point of the mean
// or simulation curve at t_min ... <what> set to 0 !") when either curve has
// no point there, so that no points of different times are paired.
std::optional<StartPoints> find_start_points(const Signal& signal, const Loadcase& record, const char* what);
