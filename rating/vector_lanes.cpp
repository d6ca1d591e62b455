/*
 * Picks how many vector lanes the kernels may use: the widest the processor supports, lowered by a
 * cap that each LaneCap sets and later restores.
 */
#include "rating/vector_lanes.h"

#include <algorithm>

namespace {

// No cap: a width above every kernel's widest.
constexpr int kUncapped = 1 << 30;

int cap = kUncapped;

}  // namespace

int widest_vector_lanes() {
  // Probed once, on the first call. Eight lanes need both AVX-512 F and VL.
  static const int widest = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") ? 8
                            : __builtin_cpu_supports("avx2")                                        ? 4
                                                                                                    : 2;
  return widest;
}

int vector_lanes() { return std::min(widest_vector_lanes(), cap); }

// Restoring works only if LaneCaps end in reverse order of creation.
LaneCap::LaneCap(int lanes) : before_(cap) { cap = lanes; }

LaneCap::~LaneCap() { cap = before_; }
