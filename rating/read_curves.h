// The curve-reading phase of one loadcase or subloadcase.
#pragma once

#include "run/model.h"

// Reads every data file of `loadcase`, assigns the curves to the signals,
// filters, shifts and converts them into the output units, applies the
// per-type weights and prepares the signals for rating. Every failure ends
// the run.
void read_loadcase_curves(Loadcase& loadcase);
