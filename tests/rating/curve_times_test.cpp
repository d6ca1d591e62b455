#include "rating/curve_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/rating/lane_widths.h"

namespace {

// The checks as plain loops over every pair.
bool ascend_by_pairs(const std::vector<CurvePoint>& p, bool strict) {
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (strict ? !(p[i].x > p[i - 1].x) : !(p[i].x >= p[i - 1].x)) return false;
  }
  return true;
}

bool same_by_pairs(const std::vector<CurvePoint>& p, const std::vector<CurvePoint>& q) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!(p[i].x == q[i].x)) return false;
  }
  return true;
}

class CurveTimes : public rating_test::AtEachWidth {};

// Every length around the rounds of the checks (64 points) and the vectors
// (two points), with one time changed at each place in turn: equal to the
// one before, below it, not a number, -0 for +0. The values (y) never count.
TEST_P(CurveTimes, ChecksEveryPairWhereverTheFaultLies) {
  for (std::size_t size = 0; size <= 140; ++size) {
    std::vector<CurvePoint> points;
    for (std::size_t i = 0; i < size; ++i) points.push_back({static_cast<double>(i) - 3.0, std::sin(i * 1.0)});
    SCOPED_TRACE(testing::Message() << size << " points");
    ASSERT_TRUE(times_ascend(points.data(), size));
    ASSERT_TRUE(times_never_fall(points.data(), size));
    ASSERT_TRUE(same_times(points.data(), points.data(), size));
    for (std::size_t k = 0; k < size; ++k) {
      for (int change = 0; change < 5; ++change) {
        std::vector<CurvePoint> changed = points;
        switch (change) {
          case 0:
            changed[k].x = k > 0 ? points[k - 1].x : points[k].x;
            break;
          case 1:
            changed[k].x = k > 0 ? points[k - 1].x - 0.5 : points[k].x + 5.0;
            break;
          case 2:
            changed[k].x = std::nan("");
            break;
          case 3:
            changed[k].x = points[k].x == 0.0 ? -0.0 : points[k].x;
            break;
          default:
            changed[k].y = -changed[k].y + 1.0;
            break;
        }
        SCOPED_TRACE(testing::Message() << "point " << k << ", change " << change);
        ASSERT_EQ(times_ascend(changed.data(), size), ascend_by_pairs(changed, true));
        ASSERT_EQ(times_never_fall(changed.data(), size), ascend_by_pairs(changed, false));
        ASSERT_EQ(same_times(points.data(), changed.data(), size), same_by_pairs(points, changed));
        ASSERT_EQ(same_times(changed.data(), points.data(), size), same_by_pairs(changed, points));
      }
    }
  }
}

// The plain loops and the four lanes of AVX2.
INSTANTIATE_TEST_SUITE_P(Widths, CurveTimes, testing::Values(1, 4), rating_test::lanes_name);

}  // namespace
