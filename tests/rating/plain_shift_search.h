// The shift search written as the plain double loop: one shift after the
// other, one pair after the other. The reference that the faster search
// must match, in the tests and the benchmark.
#pragma once

#include <vector>

#include "rating/shift_search.h"

namespace rating_test {

inline std::vector<ShiftSums> plain_shift_sums(const ShiftSearchInput& in) {
  std::vector<ShiftSums> all;
  for (int m = in.lo; m <= in.hi; ++m) {
    ShiftSums sums;
    for (int k = 0; k < in.n; ++k) {
      const long index = static_cast<long>(in.m0) + m + k;
      if (index >= 0 && index < in.mean_count) {
        const double a = in.mean[index];
        const double s = in.simulation[in.s0 + k];
        sums.sa += a * a;
        sums.sas += a * s;
        sums.ss += s * s;
        ++sums.count;
      }
      if (in.s0 + k + 1 == in.simulation_count) break;
    }
    all.push_back(sums);
  }
  return all;
}

}  // namespace rating_test
