#include "rating/shift_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rating/vector_lanes.h"

namespace {

// Pairs of every shift: k runs up to the end of the simulation.
int pairs_per_shift(const ShiftSearchInput& in) { return std::max(0, std::min(in.n, in.simulation_count - in.s0)); }

ShiftSums plain_shift_sums(const ShiftSearchInput& in, int shift, int pairs) {
  ShiftSums sums;
  for (int k = 0; k < pairs; ++k) {
    const long index = static_cast<long>(in.m0) + shift + k;
    if (index < 0 || index >= in.mean_count) continue;
    const double a = in.mean[index];
    const double s = in.simulation[in.s0 + k];
    sums.sa += a * a;
    sums.sas += a * s;
    sums.ss += s * s;
    ++sums.count;
  }
  return sums;
}

// kVectors vectors of `kLanes` neighbouring shifts whose mean indexes all
// lie inside the mean curve: one pass over k feeds all of them. The
// accumulators are held in arrays that the unrolled loops turn into
// registers; every lane is added and multiplied on its own, exactly as a
// double would be. Always inlined, so that each caller's instruction set
// compiles it.
template <typename Lanes, int kLanes, int kVectors>
[[gnu::always_inline]] inline void block_shift_sums(const ShiftSearchInput& in, int shift, int pairs, double full_ss,
                                                    ShiftSums* out) {
  const double* mean = in.mean + in.m0 + shift;
  const double* simulation = in.simulation + in.s0;
  Lanes sa[kVectors] = {};
  Lanes sas[kVectors] = {};
  for (int k = 0; k < pairs; ++k) {
    const double s = simulation[k];
    const double* a = mean + k;
#pragma GCC unroll 16
    for (int v = 0; v < kVectors; ++v) {
      Lanes av;
      load(av, a + v * kLanes);
      sa[v] += av * av;
      sas[v] += av * s;
    }
  }
  for (int v = 0; v < kVectors; ++v) {
    for (int lane = 0; lane < kLanes; ++lane) out[kLanes * v + lane] = {sa[v][lane], sas[v][lane], full_ss, pairs};
  }
}

// Two doubles per vector: eight shifts a pass on every x86-64 processor.
void eight_shift_sums(const ShiftSearchInput& in, int shift, int pairs, double full_ss, ShiftSums* out) {
  block_shift_sums<Lanes2, 2, 4>(in, shift, pairs, full_ss, out);
}

// Sixteen shifts at a time in the 4-double registers of AVX2, where the
// processor has them: twice the shifts per pass, the same sums to the bit.
__attribute__((target("avx2"))) void sixteen_shift_sums(const ShiftSearchInput& in, int shift, int pairs,
                                                        double full_ss, ShiftSums* out) {
  block_shift_sums<Lanes4, 4, 4>(in, shift, pairs, full_ss, out);
}

// Thirty-two shifts at a time where the processor has AVX-512: eight
// 4-double vectors, whose sixteen accumulators fit into its 32 registers.
// (Four 8-double vectors ran slower: their loads cross cache lines far more
// often, and processors that split 8-double work in halves gain nothing.)
__attribute__((target("avx512f,avx512vl"))) void thirty_two_shift_sums(const ShiftSearchInput& in, int shift, int pairs,
                                                                       double full_ss, ShiftSums* out) {
  block_shift_sums<Lanes4, 4, 8>(in, shift, pairs, full_ss, out);
}

}  // namespace

std::vector<ShiftSums> shift_sums(const ShiftSearchInput& in) {
  // Shifts per pass for each width of vector_lanes(): 1 is the plain loop.
  const int lanes = vector_lanes();
  const int shifts_per_pass = lanes >= 8 ? 32 : lanes >= 4 ? 16 : lanes >= 2 ? 8 : 1;
  std::vector<ShiftSums> sums;
  if (in.hi < in.lo) return sums;
  sums.resize(static_cast<std::size_t>(static_cast<long>(in.hi) - in.lo) + 1);
  const int pairs = pairs_per_shift(in);

  // Shifts that read only points inside the mean curve share the simulation
  // sum, which is the same sequence of additions for each of them.
  const long first_full = -static_cast<long>(in.m0);
  const long last_full = static_cast<long>(in.mean_count) - in.m0 - pairs;
  double full_ss = 0.0;
  for (int k = 0; k < pairs; ++k) full_ss += in.simulation[in.s0 + k] * in.simulation[in.s0 + k];

  long shift = in.lo;
  while (shift <= in.hi) {
    ShiftSums* out = &sums[static_cast<std::size_t>(shift - in.lo)];
    const long last = shift + shifts_per_pass - 1;
    const bool block = shifts_per_pass > 1 && last <= in.hi && shift >= first_full && last <= last_full;
    if (block && shifts_per_pass == 32) {
      thirty_two_shift_sums(in, static_cast<int>(shift), pairs, full_ss, out);
    } else if (block && shifts_per_pass == 16) {
      sixteen_shift_sums(in, static_cast<int>(shift), pairs, full_ss, out);
    } else if (block && shifts_per_pass == 8) {
      eight_shift_sums(in, static_cast<int>(shift), pairs, full_ss, out);
    } else {
      *out = plain_shift_sums(in, static_cast<int>(shift), pairs);
      ++shift;
      continue;
    }
    shift += shifts_per_pass;
  }
  return sums;
}

BestShift choose_best_shift(const ShiftSearchInput& input, const std::vector<ShiftSums>& sums, int min_count,
                            BestShift start) {
  BestShift best = start;
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const ShiftSums& s = sums[i];
    const int shift = input.lo + static_cast<int>(i);
    const double norm = std::sqrt(s.sa * s.ss);
    if (norm <= 1e-20) continue;
    const double rho = s.sas / norm;
    if (s.count < min_count) continue;
    if (rho > best.rho || (std::fabs(rho - best.rho) < 1e-6 && std::fabs(best.shift) > std::abs(shift))) {
      best.found = true;
      best.rho = rho;
      best.size_ratio = s.sa >= s.ss ? s.ss / s.sa : s.sa / s.ss;
      best.shift = shift;
      best.pair_count = s.count;
    }
  }
  return best;
}
