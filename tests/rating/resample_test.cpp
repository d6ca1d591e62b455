/*
 * Checks spline_resample, copy_curve_header, whole_grid_step and curve_value_at, partly against
 * number tables read with read_reference_cases and partly against hand-traced cases. Each spline
 * case gives its source points followed by the grid points it should produce. Grid times must
 * match exactly, while values may differ by a tolerance scaled to the case's largest value. A
 * refused resample must leave the destination exactly as it was.
 */
#include "rating/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "prep_state.h"
#include "rating/curve_value.h"
#include "rating/grid_step.h"
#include "reference_tables.h"

namespace {

using test_support::make_curve;
using test_support::sampled;

// Resampled curves against scipy's natural CubicSpline on irregular steps;
// the grid times and their count follow the grid rule to the last bit.
TEST(SplineResample, MatchesNaturalCubicSplineOnTheGrid) {
  // The table must hold eight cases. Header words 1, 2, 3 and 5 give t0, dt, the source point
  // count n and the count of grid points written. The first n lines are source points and the
  // following lines are the expected grid points.
  const auto cases = test_support::read_reference_cases("spline.txt");
  ASSERT_EQ(cases.size(), 8u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name());
    const double t0 = c.header_number(1);
    const double dt = c.header_number(2);
    const auto n = static_cast<std::size_t>(c.header_number(3));
    const auto written = static_cast<std::size_t>(c.header_number(5));
    std::vector<CurvePoint> points;
    for (std::size_t i = 0; i < n; ++i) points.push_back({c.number(i, 0), c.number(i, 1)});
    Curve source = make_curve("src", points);

    Curve destination;
    ASSERT_TRUE(spline_resample(source, destination, t0, dt));
    ASSERT_EQ(destination.points.size(), written);
    // The tolerance is relative to the largest expected absolute value, so a case peaking at 300
    // allows an error of 3e-10 at every point.
    double scale = 0.0;
    for (std::size_t k = 0; k < written; ++k) scale = std::max(scale, std::fabs(c.number(n + k, 1)));
    for (std::size_t k = 0; k < written; ++k) {
      // Times use ASSERT_EQ, not a tolerance: each grid time must be the same double as the
      // reference's.
      ASSERT_EQ(destination.points[k].x, c.number(n + k, 0)) << "grid point " << k;
      ASSERT_NEAR(destination.points[k].y, c.number(n + k, 1), 1e-12 * scale) << "grid point " << k;
    }
    // The source is left as it was.
    EXPECT_EQ(source.points.size(), n);
  }
}

TEST(SplineResample, GridStartsRelativeToTheFirstPoint) {
  // Nine points at x = 1, 1.5, ..., 5 with y = i*i, resampled at dt = 0.25.
  const Curve source = make_curve("s", sampled(1.0, 0.5, 9, [](int i) { return i * i; }));
  struct Case {
    double t0;
    double first;
  };
  // t0 below the first x by exactly two steps: the grid starts one step
  // after it. t0 above it: the grid reaches back to the first point.
  const Case cases[] = {{0.0, 1.25}, {0.75, 1.25}, {0.9, 1.15}, {2.0, 1.0}, {2.1, 1.1}};
  // Traced from the cases: t0 = 0.9 starts at 0.9 + 0.25 = 1.15, the first grid time past x = 1.
  // t0 = 2.1 steps back four times to 1.1, since a fifth step would land at 0.85, before the first
  // point.
  for (const Case& c : cases) {
    Curve destination;
    spline_resample(source, destination, c.t0, 0.25);
    ASSERT_FALSE(destination.points.empty());
    EXPECT_NEAR(destination.points.front().x, c.first, 1e-12) << c.t0;
    // The grid never runs past the last source time 5.0, apart from 1e-12 of slack.
    EXPECT_LE(destination.points.back().x, 5.0 + 1e-12);
  }
}

TEST(SplineResample, RefusesWhatHasNoSpline) {
  struct Case {
    const char* name;
    std::vector<CurvePoint> points;
    double dt;
  };
  // Each case lacks a usable spline: fewer than four points, no points, a time that repeats or
  // goes back, or a zero step.
  const std::vector<Case> cases = {
      {"three points", {{0, 0}, {1, 1}, {2, 0}}, 0.1},
      {"no point", {}, 0.1},
      {"a repeated time", {{0, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 1}}, 0.1},
      {"a time going back", {{0, 0}, {2, 1}, {1, 2}, {3, 0}}, 0.1},
      {"a step of zero", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 0.0},
  };
  for (const Case& c : cases) {
    // The destination starts with a name and one point (7, 7), so any change made by a refused
    // call would show.
    Curve destination = make_curve("untouched", {{7, 7}});
    EXPECT_FALSE(spline_resample(make_curve("s", c.points), destination, 0.0, c.dt)) << c.name;
    EXPECT_EQ(destination.name, "untouched");
    ASSERT_EQ(destination.points.size(), 1u);
    EXPECT_EQ(destination.points[0].x, 7.0);
  }
}

// Five points from 0 to 4 at dt 0.5 give the nine grid times 0, 0.5, ..., 4 that are checked
// below.
TEST(SplineResample, DestinationTakesTheSourceHeader) {
  Curve source = make_curve("channel", sampled(0.0, 1.0, 5, [](int i) { return i; }), kTypeFO);
  source.y_unit = "kN";
  source.mapped_name = "11FEMRLE00H3FOZA";
  source.signal_index = 2;
  source.y_min = -1;
  source.y_max = 4;
  Curve destination;
  ASSERT_TRUE(spline_resample(source, destination, 0.0, 0.5));
  EXPECT_EQ(destination.y_unit, "kN");
  EXPECT_EQ(destination.mapped_name, "11FEMRLE00H3FOZA");
  EXPECT_EQ(destination.title, "test");
  EXPECT_EQ(destination.y_type, kTypeFO);
  EXPECT_EQ(destination.signal_index, 2);
  EXPECT_EQ(destination.y_max, 4);
  // The header is copied but the name is not: it stays unset.
  EXPECT_FALSE(destination.name.has_value());
  EXPECT_EQ(destination.points.size(), 9u);
}

// Texts set in the source are copied, while a text the source leaves unset keeps the destination's
// value. Name, y_abs_max and points are not copied.
TEST(CopyCurveHeader, CopiesTextsThatAreSetAndTheValues) {
  Curve source;
  source.x_name = "Time";
  source.y_formula = "(DS)/(TI*TI)";
  source.name = "not copied";
  source.title = "run1";
  source.y_type = kTypeAC;
  source.signal_index = 4;
  source.y_min = -3;
  source.y_max = 9;
  source.y_abs_max = 9;
  source.points = {{0, 1}};
  Curve destination;
  destination.x_unit = "ms";
  copy_curve_header(destination, source);
  EXPECT_EQ(destination.x_name, "Time");
  EXPECT_EQ(destination.x_unit, "ms");  // not set in the source: kept
  EXPECT_EQ(destination.y_formula, "(DS)/(TI*TI)");
  EXPECT_EQ(destination.title, "run1");
  EXPECT_FALSE(destination.name.has_value());
  EXPECT_EQ(destination.y_type, kTypeAC);
  EXPECT_EQ(destination.signal_index, 4);
  EXPECT_EQ(destination.y_min, -3);
  EXPECT_EQ(destination.y_max, 9);
  EXPECT_EQ(destination.y_abs_max, 0);
  EXPECT_TRUE(destination.points.empty());
}

// The expected step is written as the same expression length * (1.0 / steps), so EXPECT_EQ
// compares bit for bit. For example, 0.1 / 0.0003 is 333.33, so the step is 0.1 * (1.0 / 333).
TEST(WholeGridStep, SplitsTheIntervalIntoWholeSteps) {
  struct Case {
    double length;
    double dt;
    double steps;
  };
  const Case cases[] = {
      {0.1, 0.0003, 333},                 // 333.33 steps: 333
      {0.1, 0.1 / 999.9999999, 1000},     // within 2^-23 below 1000: rounded up
      {0.1, 0.1 / (1000 - 2.5e-7), 999},  // farther below: cut
      {0.1, 0.0001, 1000},                // exactly whole
      {2.0, 2.0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_grid_step(c.length, c.dt), c.length * (1.0 / c.steps)) << c.dt;
  }
}

// Linear interpolation inside the curve's range against numpy.interp.
TEST(CurveValueAt, MatchesLinearInterpolationReference) {
  // interp.txt holds one case. Header word 1 is the point count n. Every line after the first n
  // gives a query time and the value numpy.interp returned for it.
  const auto cases = test_support::read_reference_cases("interp.txt");
  ASSERT_EQ(cases.size(), 1u);
  const auto& c = cases[0];
  const auto n = static_cast<std::size_t>(c.header_number(1));
  std::vector<CurvePoint> points;
  for (std::size_t i = 0; i < n; ++i) points.push_back({c.number(i, 0), c.number(i, 1)});
  const Curve curve = make_curve("c", points);
  for (std::size_t k = n; k < c.lines.size(); ++k) {
    const auto value = curve_value_at(curve, c.number(k, 0));
    ASSERT_TRUE(value.has_value()) << c.number(k, 0);
    // The tolerance is fixed at 3e-10, not scaled per query.
    EXPECT_NEAR(*value, c.number(k, 1), 1e-12 * 300) << c.number(k, 0);
  }
}

}  // namespace
