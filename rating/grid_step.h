// The common grid of a signal: an evaluation interval split into whole steps.
#pragma once

// The step that splits an interval of `length` into n whole steps, n being
// the number of steps of at least `dt` that fit; a count within the
// single-precision epsilon below a whole number is rounded up to it.
// Expects 0 < dt <= length.
double whole_grid_step(double length, double dt);
