// Four-lane double vectors for the AVX2 paths of the rating, loaded from
// memory of any alignment.
#pragma once

#include <cstdint>
#include <cstring>

namespace avx2_lanes {

using Lanes4 = double __attribute__((vector_size(32)));
using Mask4 = std::int64_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) inline Lanes4 load4(const void* from) {
  Lanes4 v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

}  // namespace avx2_lanes
