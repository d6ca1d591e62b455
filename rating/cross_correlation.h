// Cross-correlation rating (C2) of the simulation curve against the mean
// test curve: progression, size and phase ratings at the best time shift.
#pragma once

#include "run/model.h"

// With at most one data file (no test to compare with) every signal gets
// D_min / D_max 0 where they were not given, G_1 = 1 and G_2 = 0, and no
// rating. Otherwise, for every signal: D_min / D_max not given become the
// GlobalParameters::d_min / d_max fractions of the evaluation interval; the
// shifts of the simulation against the mean curve are searched within
// (1 - INT_MIN) of the interval, and the best one gives Signal::rho,
// size_ratio, best_shift and pair_count, the ratings e_v, e_g, e_p (with the
// exponents K_V, K_G, K_P) and Signal::cross_rating = G_V*e_v + G_G*e_g +
// G_P*e_p. Logs each signal. Warns through print_message when the curves
// leave too few points before t_min or after t_max for the full shift range
// (the range is reduced), and when no start point or no shift qualifies (the
// rating is then 0). A calculated D_min above D_max, or D_max below D_min,
// ends the run.
void rate_cross_correlation(Loadcase& loadcase);
