// Evaluation intervals and reference values of the signals of a loadcase of
// the default method, found from their mean test curves.
#pragma once

#include "rating/spline.h"
#include "run/model.h"

// Runs after the small signals are known: gives every signal with an
// automatic interval its interval from the thresholds A_THRES and B_THRES,
// B_DELTA_END and A_EVAL, resolves Y_norm given as extremum, hands small
// signals their sibling's interval and their threshold as Y_norm, resamples
// every signal on its final grid and warns about curves that do not cover
// it. Every failure ends the run.
void settle_evaluation_intervals(Loadcase& loadcase);
// The same, with the splines solved at the first resampling: a signal whose
// grid did not change keeps its curves, the others are evaluated again.
void settle_evaluation_intervals(Loadcase& loadcase, LoadcaseSplines& splines);
