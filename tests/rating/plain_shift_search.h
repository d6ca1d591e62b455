// The shift search written as the plain double loop: one shift after the
// other, one pair after the other. The reference that the faster search
// must match, in the tests and the benchmark.
#pragma once

#include <vector>

#include "rating/shift_search.h"

namespace rating_test {

// One shift; kept out of line so that its accumulators stay in registers.
[[gnu::noinline]] inline ShiftSums plain_one_shift(const double* mean, long mean_count, const double* simulation,
                                                   int simulation_count, int m0, int s0, int n, int m) {
  double sa = 0.0;
  double sas = 0.0;
  double ss = 0.0;
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const long index = static_cast<long>(m0) + m + k;
    if (index >= 0 && index < mean_count) {
      const double a = mean[index];
      const double s = simulation[s0 + k];
      sa += a * a;
      sas += a * s;
      ss += s * s;
      ++count;
    }
    if (s0 + k + 1 == simulation_count) break;
  }
  return {sa, sas, ss, count};
}

inline std::vector<ShiftSums> plain_shift_sums(const ShiftSearchInput& in) {
  std::vector<ShiftSums> all;
  for (int m = in.lo; m <= in.hi; ++m) {
    all.push_back(plain_one_shift(in.mean, in.mean_count, in.simulation, in.simulation_count, in.m0, in.s0, in.n, m));
  }
  return all;
}

}  // namespace rating_test
