// Checks on the times (x values) of curves and grids, one pass each: in
// four lanes where vector_lanes() allows, else plainly.
#pragma once

#include <cstddef>

#include "run/model.h"

// Whether the times of points[0, size) strictly ascend; true for fewer than
// two points.
bool times_ascend(const CurvePoint* points, std::size_t size);

// Whether no time of points[0, size) is below the one before it (nor,
// with two points or more, any time not a number).
bool times_never_fall(const CurvePoint* points, std::size_t size);

// Whether p[0, size) and q[0, size) have the same times, number for number
// (by ==: -0 matches +0, a time that is not a number matches nothing).
bool same_times(const CurvePoint* p, const CurvePoint* q, std::size_t size);
