// Curves brought onto a signal's common time grid.
#pragma once

#include "run/model.h"

// Copies the descriptive fields of `source` into `destination`: each of the
// texts x_name, x_unit, x_formula, y_name, y_unit, y_formula, mapped_name and
// title that the source has, then y_type, signal_index, y_min and y_max.
// The name, the points and y_abs_max are not copied.
void copy_curve_header(Curve& destination, const Curve& source);

// Lays a natural cubic spline through `source` and evaluates it on the times
// t0 + k*dt that lie within the source's x range; `destination` gets the
// source's header and the new points. Returns false and leaves the
// destination untouched when the source has 3 points or fewer, its x values
// do not strictly increase, or dt is not positive.
bool spline_resample(const Curve& source, Curve& destination, double t0, double dt);
