#include "rating/grid_step.h"

#include <cmath>

double whole_grid_step(double length, double dt) {
  // 2^-23: counts this close below a whole number are rounding noise.
  constexpr double kSingleEpsilon = 1.1920928955078125e-07;
  const double q = length * (1.0 / dt);
  const double up = std::ceil(q);
  const double n = std::fabs(up - q) < kSingleEpsilon ? up : std::floor(q);
  return length * (1.0 / n);
}
