// Corridor rating (C1) of the default method: how much of the simulation
// curve lies inside a corridor around the mean test curve.
#pragma once

#include "run/model.h"

// For every signal of the loadcase or subloadcase that has a mean curve:
// builds Signal::corridor (inner lower, inner upper, outer lower, outer
// upper on the mean curve's grid) from the four curves of its corridor file,
// or else from a_0 / b_0 times Y_norm and a_sigma / b_sigma times the tests'
// deviation, with the outer pair widened to hold every test curve (with at
// least two tests and GlobalParameters::widen_outer_corridor); releases
// Signal::std_curve, widens Signal::plot_y_min / plot_y_max to the outer
// corridor, and stores the mean point rating over the evaluation interval in
// Signal::corridor_rating (1 inside the inner corridor, 0 on or beyond the
// outer one, a power K between). Reads the signals' curves, interval, grid
// step and parameters and GlobalParameters::k; logs each signal. When the
// mean or simulation curve has no point at t_min it warns through
// print_message and rates 0. Nothing in it ends the run.
void rate_corridor(Loadcase& loadcase);
