// Double vectors for the vector paths of the rating, and the width they may
// take on this processor.
//
// Widths count doubles a register holds: 2 (SSE2, on every x86-64
// processor), 4 (AVX2) and 8 (AVX-512 F and VL); 1 is a plain loop. A kernel
// offers some of them, compiles each in a function of its own for its
// instruction set (`__attribute__((target("avx2")))`), takes the widest it
// offers up to vector_lanes(), and gives the numbers of its plain loop to the
// bit at each. Its tests run every width it offers under a LaneCap.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

using Lanes2 = double __attribute__((vector_size(16)));
using Lanes4 = double __attribute__((vector_size(32)));
// What comparing lanes gives (all bits set where it holds), and bit patterns.
using Mask2 = std::int64_t __attribute__((vector_size(16)));
using Mask4 = std::int64_t __attribute__((vector_size(32)));

// Loads and stores that need no alignment. Vectors are passed by reference:
// by value, vectors wider than the base instruction set change the calling
// convention. Always inlined, so that each caller's instruction set compiles
// them.
template <typename Lanes>
[[gnu::always_inline]] inline void load(Lanes& v, const void* at) {
  std::memcpy(&v, at, sizeof v);
}
template <typename Lanes>
[[gnu::always_inline]] inline void store(void* at, const Lanes& v) {
  std::memcpy(at, &v, sizeof v);
}

// The lanes of a four-lane comparison that hold, one bit a lane (lane 0 in
// bit 0).
__attribute__((target("avx2"))) inline unsigned lanes_that_hold(const Mask4& m) {
  return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
}

// The widest vectors this processor runs: 8, 4 or 2 lanes. Asked of the
// processor once.
int widest_vector_lanes();

// The width the kernels may take: the widest, or less under a LaneCap.
int vector_lanes();

// Caps vector_lanes() at `lanes` (1 for the plain loops) while it lives, so
// that tests and benchmarks run each width; the cap before it comes back when
// it goes. Not for the program itself, which always takes the widest.
class LaneCap {
 public:
  explicit LaneCap(int lanes);
  ~LaneCap();
  LaneCap(const LaneCap&) = delete;
  LaneCap& operator=(const LaneCap&) = delete;

 private:
  int before_;
};
