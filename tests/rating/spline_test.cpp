#include "rating/spline.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rating/resample.h"
#include "run/messages.h"
#include "tests/rating/lane_widths.h"
#include "tests/rating/plain_spline.h"

namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void expect_same_points(const std::vector<CurvePoint>& got, const std::vector<CurvePoint>& expected,
                        const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(bits(got[k].x), bits(expected[k].x)) << what << " point " << k;
    ASSERT_EQ(bits(got[k].y), bits(expected[k].y)) << what << " point " << k;
  }
}

// Times with irregular steps, as a test rig delivers them.
std::vector<double> irregular_times(int count, double step, int seed) {
  std::vector<double> x;
  for (int i = 0; i < count; ++i) x.push_back(-0.01 + i * step + ((i * 7919 + seed) % 13) * step * 1e-3);
  return x;
}

Curve curve_on(const std::vector<double>& x, double (*y)(double, int), int index) {
  Curve curve;
  curve.title = strprintf("c%d", index);
  for (double t : x) curve.points.push_back({t, y(t, index)});
  return curve;
}

// Eleven curves on one set of times (more than one pass of the widest
// lanes, and a pass with unused lanes), one curve with times of its own,
// curves that carry no spline, curves that share their count and first and
// last times with the eleven but not every time in between, groups of short
// curves (fewer rows than lanes, and rows just past a whole block), and
// grids that step as the samples do (evaluated a block at a time), meet
// the sample times, or step twice as fine or coarse.
struct Table {
  std::vector<Curve> curves;
  std::vector<std::pair<double, double>> grids;  // t0, dt
};

Table make_table() {
  Table table;
  const std::vector<double> shared = irregular_times(700, 1e-4, 1);
  double (*shapes[])(double, int) = {
      [](double t, int i) { return std::sin(t * (200.0 + i)) * 50.0 + ((i * 31) % 17) * 0.1; },
      [](double t, int i) { return 3.0 * t - i; },  // a line: every M_i is 0
      [](double t, int i) { return std::exp(-std::pow((t - 0.03) / 0.01, 2)) * 1e6 * (i + 1); },
      [](double t, int i) { return (static_cast<int>(t * 1e5) * 2654435761u % 1000) * 1e-7 * (i + 1); },
  };
  for (int i = 0; i < 11; ++i) table.curves.push_back(curve_on(shared, shapes[i % 4], i));
  table.curves.push_back(curve_on(irregular_times(500, 1.3e-4, 5), shapes[0], 11));
  // One curve on a regular step, which the grid below meets point for point.
  std::vector<double> regular;
  for (int i = 0; i < 400; ++i) regular.push_back(i * 0.25);
  table.curves.push_back(curve_on(regular, shapes[0], 12));
  table.curves.push_back(curve_on({0.0, 1.0, 2.0}, shapes[1], 13));            // too short
  table.curves.push_back(curve_on({0.0, 1.0, 1.0, 2.0, 3.0}, shapes[1], 14));  // a repeated time
  // Solved after the group they seemed to belong to: two alike, one alone,
  // and one without a spline.
  std::vector<double> nudged = shared;
  nudged[350] += 1e-9;
  table.curves.push_back(curve_on(nudged, shapes[0], 15));
  table.curves.push_back(curve_on(nudged, shapes[2], 16));
  nudged[100] -= 1e-9;
  table.curves.push_back(curve_on(nudged, shapes[3], 17));
  std::vector<double> repeated = shared;
  repeated[200] = repeated[199];
  table.curves.push_back(curve_on(repeated, shapes[0], 18));
  int index = 19;
  for (int count : {4, 5, 9, 17, 18}) {
    const std::vector<double> times = irregular_times(count, 0.3, count);
    for (int k = 0; k < 3; ++k, ++index) table.curves.push_back(curve_on(times, shapes[index % 4], index));
  }
  table.grids = {{0.0, 1e-4}, {-0.02, 1.1e-4}, {0.005, 2e-4}, {0.0, 0.25}, {1.0, 0.125}, {-3.0, 0.5}};
  return table;
}

// Solved side by side and evaluated a block at a time in the lanes of each
// width: the numbers of the plain solve and walk, to the bit.
class SplineLanes : public rating_test::AtEachWidth {};

TEST_P(SplineLanes, SolvedOnceEqualsThePlainSolveToTheBit) {
  const Table table = make_table();
  std::vector<const Curve*> curves;
  for (const Curve& curve : table.curves) curves.push_back(&curve);
  const std::vector<SolvedSpline> solved = solve_splines(curves);
  ASSERT_EQ(solved.size(), curves.size());
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const Curve& curve = *curves[c];
    // Alone or side by side with the curves that share its times: the same M_i.
    const SolvedSpline alone = solve_spline(curve);
    ASSERT_EQ(alone.second_derivatives.size(), solved[c].second_derivatives.size()) << c;
    for (std::size_t i = 0; i < alone.second_derivatives.size(); ++i) {
      ASSERT_EQ(bits(alone.second_derivatives[i]), bits(solved[c].second_derivatives[i])) << c << " " << i;
    }
  }
  for (const auto& [t0, dt] : table.grids) {
    // Evaluated at once, from coefficients formed in the lanes.
    std::vector<Curve> at_once(curves.size());
    std::vector<SplineGrid> grids;
    for (Curve& destination : at_once) grids.push_back({t0, dt, &destination});
    solve_splines(curves, grids);
    for (std::size_t c = 0; c < curves.size(); ++c) {
      const Curve& curve = *curves[c];
      const std::string what = *curve.title + " t0 " + std::to_string(t0) + " dt " + std::to_string(dt);
      const std::vector<CurvePoint> expected = rating_test::plain_spline_resample(curve.points, t0, dt);
      Curve resampled;
      EXPECT_EQ(spline_resample(curve, resampled, t0, dt), expected.empty() ? 0 : 1) << what;
      expect_same_points(resampled.points, expected, what + " spline_resample");
      expect_same_points(at_once[c].points, expected, what + " evaluated at once");
      // Later, from the kept second derivatives.
      Curve later;
      EXPECT_EQ(evaluate_spline(curve, solved[c], later, t0, dt), !expected.empty()) << what;
      expect_same_points(later.points, expected, what + " from the second derivatives");
    }
  }
}

TEST(Spline, CurvesWithoutASplineGetNone) {
  const Table table = make_table();
  const std::vector<SolvedSpline> solved = solve_splines({&table.curves[13], &table.curves[14], &table.curves[0]});
  EXPECT_TRUE(solved[0].second_derivatives.empty());
  EXPECT_TRUE(solved[1].second_derivatives.empty());
  EXPECT_EQ(solved[2].second_derivatives.size(), table.curves[0].points.size());
  Curve untouched;
  EXPECT_FALSE(evaluate_spline(table.curves[13], solved[0], untouched, 0.0, 0.1));
  EXPECT_FALSE(evaluate_spline(table.curves[0], solved[2], untouched, 0.0, 0.0));
  EXPECT_TRUE(untouched.points.empty());
  EXPECT_FALSE(untouched.title);
}

// Two lanes in SSE2 registers, four in AVX2 ones.
INSTANTIATE_TEST_SUITE_P(Widths, SplineLanes, testing::Values(2, 4), rating_test::lanes_name);

}  // namespace
