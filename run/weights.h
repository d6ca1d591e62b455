// Weight checks: per-type signal weights, sums of weights, the question.
#pragma once

#include "run/model.h"

// Checks the signal or subloadcase weights of one loadcase.
void check_weight_factors(Loadcase& loadcase);
// Checks the sum of the loadcase weights (after check_weight_factors has run
// for every loadcase).
void check_loadcase_weights();
