// The search for the best time shift of the cross-correlation rating.
#pragma once

#include <vector>

// Sums of one shift: the mean curve read `shift` grid steps later against
// the simulation.
struct ShiftSums {
  double sa = 0.0;   // sum of mean^2
  double sas = 0.0;  // sum of mean * simulation
  double ss = 0.0;   // sum of simulation^2
  int count = 0;     // pairs summed
};

// What one search works on. For shift m and k = 0 .. n-1 the pair is mean
// index m0 + m + k (used only when it lies inside the mean) and simulation
// index s0 + k; the pairs end after the simulation's last point.
struct ShiftSearchInput {
  const double* mean = nullptr;  // y values of the mean curve
  int mean_count = 0;
  const double* simulation = nullptr;  // y values of the simulation curve
  int simulation_count = 0;
  int m0 = 0;  // start points, valid indexes of their curves
  int s0 = 0;
  int n = 0;   // pairs per shift
  int lo = 0;  // shift range, both ends included
  int hi = -1;
};

// The sums of every shift lo .. hi, in that order. Several shifts are summed
// in one pass over the data (8 in 2 lanes, 16 in 4, 32 in AVX-512's
// registers, as vector_lanes() allows); each shift's sums are added up in the
// same order as a plain loop over k would, so the results are the same to the
// bit.
std::vector<ShiftSums> shift_sums(const ShiftSearchInput& input);

// The shift chosen from the sums: the highest correlation, of two within
// 1e-6 the smaller shift in size (of equal size the first).
struct BestShift {
  bool found = false;  // false: no shift qualified; the fields keep their start values
  double rho = -2.0;
  double size_ratio = 0.0;
  double shift = 0.0;
  int pair_count = 0;
};
// `start` holds the values the signal has before the search (rho -2); a
// shift qualifies when its norm exceeds 1e-20 and it summed at least
// `min_count` pairs.
BestShift choose_best_shift(const ShiftSearchInput& input, const std::vector<ShiftSums>& sums, int min_count,
                            BestShift start);
