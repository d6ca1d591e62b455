#include "rating/vector_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The program takes the widest width; a cap lowers it for its scope, never
// raises it, and the cap before comes back, also when caps nest.
TEST(LaneCap, LowersTheWidthForItsScopeOnly) {
  const int widest = widest_vector_lanes();
  ASSERT_TRUE(widest == 2 || widest == 4 || widest == 8) << widest;
  EXPECT_EQ(vector_lanes(), widest);
  {
    const LaneCap four(4);
    EXPECT_EQ(vector_lanes(), std::min(widest, 4));
    {
      const LaneCap plain(1);
      EXPECT_EQ(vector_lanes(), 1);
      const LaneCap sixteen(16);
      EXPECT_EQ(vector_lanes(), widest);
    }
    EXPECT_EQ(vector_lanes(), std::min(widest, 4));
  }
  EXPECT_EQ(vector_lanes(), widest);
}

}  // namespace
