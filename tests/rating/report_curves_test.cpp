#include "rating/report_curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rating/cross_correlation.h"
#include "tests/rating/rating_records.h"

namespace {

using rating_test::grid_curve;
using rating_test::RatingState;
using rating_test::record_with_signal;
using rating_test::set_cross_settings;

std::vector<double> bump(int count, double centre) {
  std::vector<double> ys;
  for (int i = 0; i < count; ++i) ys.push_back(std::exp(-0.5 * std::pow((i - centre) / 9.0, 2)));
  return ys;
}

// Two tests (as read and on the grid), a simulation, a corridor and the
// curves of a corridor file: what a rated record holds for the report.
Loadcase rated_record(std::size_t data_files) {
  Loadcase record = record_with_signal(grid_curve(0, 1, bump(200, 100)), grid_curve(0, 1, bump(200, 104)), data_files);
  for (std::size_t f = 0; f + 1 < data_files; ++f) {
    record.data_files[f].curves.push_back(grid_curve(0, 0.5, bump(400, 200)));
    record.data_files[f].resampled.push_back(grid_curve(0, 1, bump(200, 99)));
  }
  record.data_files.back().curves.push_back(grid_curve(0, 0.5, bump(400, 208)));
  Signal& signal = record.signals[0];
  signal.corridor.assign(4, grid_curve(0, 1, bump(200, 100)));
  signal.corridor_file_curves.assign(4, grid_curve(0, 1, bump(200, 100)));
  set_cross_settings(signal, 40, 160);
  return record;
}

void rate_quietly(Loadcase& record) {
  testing::internal::CaptureStderr();
  rate_cross_correlation(record);
  testing::internal::GetCapturedStderr();
}

// Without a report the tests and corridors go once the corridor rating is
// done; the cross-correlation rating must come out the same without them.
TEST(ReportCurves, CrossCorrelationRatesTheSameWithoutThem) {
  for (const std::size_t files : {1u, 2u, 3u}) {
    SCOPED_TRACE(files);
    RatingState rs;
    GlobalParameters& p = rs.parameters();
    p.int_min = 0.5;
    p.d_min = 0.02;
    p.d_max = 0.1;
    p.k_v = 2;
    p.k_g = 1;
    p.k_p = 1;
    Loadcase kept = rated_record(files);
    Loadcase released = rated_record(files);
    release_report_curves(released);
    rate_quietly(kept);
    rate_quietly(released);

    const Signal& a = kept.signals[0];
    const Signal& b = released.signals[0];
    EXPECT_EQ(a.rho, b.rho);
    EXPECT_EQ(a.best_shift, b.best_shift);
    EXPECT_EQ(a.cross_rating, b.cross_rating);
    EXPECT_EQ(b.mean_curve->points.size(), 200u);
    ASSERT_NE(b.simulation_curve, nullptr);
    EXPECT_EQ(b.simulation_curve->points.size(), 200u);
    EXPECT_EQ(released.data_files.back().curves[0].points.size(), 400u);
    for (std::size_t f = 0; f + 1 < files; ++f) {
      EXPECT_TRUE(released.data_files[f].curves[0].points.empty());
      EXPECT_TRUE(released.data_files[f].resampled[0].points.empty());
    }
    for (const Curve& curve : b.corridor) EXPECT_TRUE(curve.points.empty());
    for (const Curve& curve : b.corridor_file_curves) EXPECT_TRUE(curve.points.empty());
  }
}

}  // namespace
