// Signals of one loadcase or subloadcase made ready for rating: interval,
// common grid, resampled curves, mean test curve, small signals.
#pragma once

#include <cstddef>

#include "rating/spline.h"
#include "run/model.h"

// Works on the assigned and converted curves of `loadcase`; for the default
// method it then settles the evaluation intervals and the small signals.
// Every failure ends the run.
void prepare_signals(Loadcase& loadcase);

// Sets Signal::mean_curve and Signal::std_curve of signal s from the data
// files' curves on its grid (their mean, or a copy of the first data file's
// curve where there is at most one test), and Signal::simulation_curve to
// the last data file's curve.
void build_mean_curve(Loadcase& loadcase, std::size_t s);

// Resamples every data file's curve of signal s on its grid; a curve that
// gets no grid point ends the run. The second form evaluates the splines
// solved before and notes the grid in `splines`.
void resample_signal(Loadcase& loadcase, std::size_t s);
void resample_signal(Loadcase& loadcase, std::size_t s, LoadcaseSplines& splines);
