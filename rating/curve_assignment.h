// Finding, in the curves of one data file, the curve of every signal.
#pragma once

#include "run/model.h"

// Gives every curve of `data_file` its mapped name (name mapping, at most 16
// characters), a type from characters 13-14 of that name where the reader
// gave none, and a y name; then finds the curve of every signal of
// `loadcase` by name, moves it to the signal's index and releases the curves
// that no signal uses. Every failure ends the run.
void assign_curves_to_signals(const Loadcase& loadcase, DataFile& data_file);

// Sort order of a file's curves: by the index of the signal that uses them.
int compare_curve_signal(const Curve& a, const Curve& b);
