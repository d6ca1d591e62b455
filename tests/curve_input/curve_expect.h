// Reading fixture curve files in tests, and comparing their points.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curve_input/curve_file.h"
#include "run/model.h"
#include "tests/support/files.h"

namespace curve_test {

inline std::string fixture(const std::string& name) {
  return (test_support::test_data_dir() / "curves" / name).string();
}

inline std::vector<Curve> read_curves(const std::string& path) { return read_curve_file(path); }

// Points are compared exactly: both sides come from the same decimal text.
inline void expect_points(const Curve& curve, const std::vector<CurvePoint>& expected) {
  ASSERT_EQ(curve.points.size(), expected.size()) << "curve " << curve.name.value_or("(no name)");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(curve.points[i].x, expected[i].x) << "x of point " << i << " of " << curve.name.value_or("");
    EXPECT_EQ(curve.points[i].y, expected[i].y) << "y of point " << i << " of " << curve.name.value_or("");
  }
}

inline std::vector<std::string> names_of(const std::vector<Curve>& curves) {
  std::vector<std::string> names;
  for (const Curve& curve : curves) names.push_back(curve.name.value_or("(no name)"));
  return names;
}

}  // namespace curve_test
