// Where the ratings start reading the mean and simulation curves: the first
// point within 0.1*dt of the interval's start, else the first point after it.
#include "rating/start_points.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/rating/rating_records.h"

namespace {

using rating_test::curve_of;
using rating_test::RatingState;
using rating_test::record_with_signal;

// expected is the index of the start point, or nullopt when none qualifies.
struct StartCase {
  const char* name;
  std::vector<CurvePoint> points;
  std::optional<std::size_t> expected;
};

TEST(StartPoints, FirstPointNearTheStartElseTheFirstAfterIt) {
  // t = 100, dt = 10: 0.1*dt is exactly 1.
  const double t = 100.0;
  const double dt = 10.0;
  // A point before t counts only when it lies strictly within 1.0 of it: 99.5 is taken, but 98.5
  // and 99.0 are not. Otherwise the first point at or after t is used, and with none the result is
  // empty.
  const StartCase cases[] = {
      {"0.05 dt before t, 0.15 dt after", {{99.5, 1}, {101.5, 2}}, 0},
      {"0.15 dt before t, 0.05 dt after", {{98.5, 1}, {100.5, 2}}, 1},
      {"within 0.1 dt but before t, nothing after", {{98.0, 1}, {99.5, 2}}, 1},
      {"0.15 dt on either side: the one after", {{98.5, 1}, {101.5, 2}}, 1},
      {"exactly 0.1 dt on either side: the one after", {{99.0, 1}, {101.0, 2}}, 1},
      {"exactly 0.1 dt before, nothing after", {{98.0, 1}, {99.0, 2}}, std::nullopt},
      {"exactly at t", {{99.0, 1}, {100.0, 2}, {100.5, 3}}, 1},
      {"no point after t", {{97.0, 1}, {98.5, 2}}, std::nullopt},
      {"empty curve", {}, std::nullopt},
  };
  for (const StartCase& c : cases) {
    const Curve curve = curve_of(c.points);
    EXPECT_EQ(start_point_index(&curve, t, dt), c.expected) << c.name;
  }
  // A null curve gives no start point.
  EXPECT_EQ(start_point_index(nullptr, t, dt), std::nullopt) << "no curve";
}

TEST(StartPoints, BothCurvesOrAWarning) {
  RatingState rs;
  // Traced for t_min = 1 and dt = 1: the mean index is 1 (x = 1). The other curve's 0.5 is too far
  // before, so its start is 1.02 at index 1.
  Loadcase record = record_with_signal(curve_of({{0, 0}, {1, 1}, {2, 2}}), curve_of({{0.5, 0}, {1.02, 1}}));
  Signal& signal = record.signals[0];
  signal.t_min = 1.0;
  signal.dt = 1.0;
  testing::internal::CaptureStderr();
  const std::optional<StartPoints> found = find_start_points(signal, record, "corridor rating");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->mean, 1u);
  EXPECT_EQ(found->simulation, 1u);

  // At 1.5, the first curve starts at x = 2. In the second, 1.02 lies 0.48 before and nothing
  // comes after, so the search fails and the warning names the rating passed in.
  signal.t_min = 1.5;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(find_start_points(signal, record, "cross correlation rating").has_value());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: No point of the mean or simulation curve at t_min = 1.500000 for signal: SIG loadcase: LC; "
            "cross correlation rating set to 0 !\n");
}

}  // namespace
