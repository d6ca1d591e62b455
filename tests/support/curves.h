// Curves built by hand for the tests of the libraries that read them.
#pragma once

#include <utility>
#include <vector>

#include "run/model.h"

namespace test_support {

// A curve of exactly these points, every other field left as a fresh Curve has it.
inline Curve curve_of(std::vector<CurvePoint> points) {
  Curve curve;
  curve.points = std::move(points);
  return curve;
}

}  // namespace test_support
