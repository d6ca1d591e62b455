// The mean test curve of a signal and its standard deviation.
#pragma once

#include "run/model.h"

// Builds, on the grid of signal s, the mean of entry s of DataFile::resampled
// over the first data_files.size() - excluded data files, and the population
// standard deviation of those values; sets Signal::mean_curve (with the
// header of the first data file's resampled curve and the signal name as
// title) and Signal::std_curve (points only). `excluded` is 1 when the last
// data file is the simulation, 0 when every data file is a test.
// A grid time to which no curve contributes ends the run (internal error).
void mean_experiment_curve(Loadcase& loadcase, int signal_index, int excluded);
