#include "rating/mean_curve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "prep_state.h"
#include "reference_tables.h"
#include "run/messages.h"
#include "tests/rating/plain_mean.h"

namespace {

using test_support::make_curve;
using test_support::make_data_file;
using test_support::make_signal;
using test_support::PrepState;

// A loadcase whose data files hold the given resampled curves of signal 0.
Loadcase loadcase_of(const std::vector<std::vector<CurvePoint>>& files, double dt) {
  Loadcase loadcase;
  loadcase.name = "LC";
  loadcase.signals.push_back(make_signal("SIG"));
  loadcase.signals[0].dt = dt;
  for (std::size_t f = 0; f < files.size(); ++f) {
    DataFile file = make_data_file(strprintf("file%zu", f));
    file.resampled.push_back(make_curve(strprintf("c%zu", f), files[f]));
    loadcase.data_files.push_back(std::move(file));
  }
  return loadcase;
}

// Mean and population deviation against numpy, also where only some test
// curves have begun or are still running.
TEST(MeanExperimentCurve, MatchesReferenceMeanAndDeviation) {
  PrepState run;
  const auto cases = test_support::read_reference_cases("mean.txt");
  ASSERT_EQ(cases.size(), 3u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name());
    const double dt = c.header_number(1);
    const auto file_count = static_cast<std::size_t>(c.header_number(2));
    const auto count = static_cast<std::size_t>(c.header_number(3));
    std::vector<std::vector<CurvePoint>> files;
    std::size_t line = 0;
    for (std::size_t f = 0; f < file_count; ++f) {
      const auto n = static_cast<std::size_t>(std::stod(c.lines.at(line++).at(1)));
      files.emplace_back();
      for (std::size_t i = 0; i < n; ++i, ++line) files.back().push_back({c.number(line, 0), c.number(line, 1)});
    }
    // Every data file is a test (excluded 0).
    Loadcase loadcase = loadcase_of(files, dt);
    mean_experiment_curve(loadcase, 0, 0);
    const Signal& signal = loadcase.signals[0];
    ASSERT_EQ(signal.mean_curve->points.size(), count);
    ASSERT_EQ(signal.std_curve->points.size(), count);
    for (std::size_t m = 0; m < count; ++m, ++line) {
      EXPECT_EQ(signal.mean_curve->points[m].x, c.number(line, 0)) << m;
      EXPECT_EQ(signal.std_curve->points[m].x, c.number(line, 0)) << m;
      EXPECT_NEAR(signal.mean_curve->points[m].y, c.number(line, 1), 1e-13 * 20) << m;
      EXPECT_NEAR(signal.std_curve->points[m].y, c.number(line, 2), 1e-13 * 20) << m;
    }
  }
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Tests that start late, end early or miss grid times, on more grid times
// than a block (512) holds and an odd number: the mean and deviation, two
// grid times side by side, are those of the plain loop, to the bit.
TEST(MeanExperimentCurve, EqualsThePlainLoopToTheBit) {
  PrepState run;
  const double dt = 1e-3;
  std::vector<std::vector<CurvePoint>> files(5);
  for (int i = 0; i < 1301; ++i) {
    // Times off the grid by less than 0.1*dt, as resampled curves lie.
    const double x = i * dt + ((i * 37) % 11 - 5) * 1e-6;
    const double pulse = std::sin(i * 0.013) * 80.0 / 3.0;
    files[0].push_back({x, pulse});
    if (i >= 9) files[1].push_back({x, pulse * 1.1 + std::cos(i * 0.7) / 7.0});
    if (i < 1297) files[2].push_back({x, -pulse / 9.0 + 1e-3 * i});
    if (i % 97 != 5) files[3].push_back({x, pulse + (i % 13) * 0.1});
    if (i >= 600 && i < 1100) files[4].push_back({x, 1e6 / (i + 1.0)});
  }
  const rating_test::PlainMean expected = rating_test::plain_mean(files, dt);
  Loadcase loadcase = loadcase_of(files, dt);
  mean_experiment_curve(loadcase, 0, 0);
  const Signal& signal = loadcase.signals[0];
  ASSERT_EQ(signal.mean_curve->points.size(), expected.mean.size());
  ASSERT_EQ(signal.std_curve->points.size(), expected.deviation.size());
  for (std::size_t m = 0; m < expected.mean.size(); ++m) {
    ASSERT_EQ(bits(signal.mean_curve->points[m].x), bits(expected.mean[m].x)) << m;
    ASSERT_EQ(bits(signal.mean_curve->points[m].y), bits(expected.mean[m].y)) << m;
    ASSERT_EQ(bits(signal.std_curve->points[m].x), bits(expected.deviation[m].x)) << m;
    ASSERT_EQ(bits(signal.std_curve->points[m].y), bits(expected.deviation[m].y)) << m;
  }
}

TEST(MeanExperimentCurve, SimulationTakesNoPartAndHeaderComesFromFirstTest) {
  PrepState run;
  Loadcase loadcase = loadcase_of({{{0, 1}, {1, 1}}, {{0, 3}, {1, 3}}, {{0, 100}, {1, 100}, {2, 100}}}, 1.0);
  Curve& first = loadcase.data_files[0].resampled[0];
  first.y_unit = "g";
  first.mapped_name = "11HEAD0000H3ACXA";
  first.y_type = kTypeAC;
  first.y_min = 1;
  first.y_max = 1;
  mean_experiment_curve(loadcase, 0, 1);
  const Signal& signal = loadcase.signals[0];
  ASSERT_EQ(signal.mean_curve->points.size(), 2u);
  EXPECT_EQ(signal.mean_curve->points[1].y, 2.0);
  EXPECT_EQ(signal.std_curve->points[1].y, 1.0);  // population deviation, not 1.414
  EXPECT_EQ(signal.mean_curve->title, "SIG");
  EXPECT_EQ(signal.mean_curve->y_unit, "g");
  EXPECT_EQ(signal.mean_curve->mapped_name, "11HEAD0000H3ACXA");
  EXPECT_EQ(signal.mean_curve->y_type, kTypeAC);
  EXPECT_EQ(signal.mean_curve->signal_index, first.signal_index);
  EXPECT_FALSE(signal.std_curve->title.has_value());
  EXPECT_FALSE(signal.std_curve->y_unit.has_value());
  EXPECT_EQ(signal.std_curve->y_type, kTypeUnknown);
  EXPECT_EQ(signal.std_curve->signal_index, 0);
}

// Tests that leave a grid time without any point give no 0/0 point.
TEST(MeanExperimentCurveDeathTest, GridTimeWithoutContributionIsAnInternalError) {
  EXPECT_EXIT(
      {
        PrepState run;
        Loadcase loadcase = loadcase_of({{{0, 1}, {1, 1}}, {{3, 2}, {4, 2}}}, 1.0);
        mean_experiment_curve(loadcase, 0, 0);
      },
      testing::ExitedWithCode(1),
      test_support::literal_regex(
          "Internal error: no test curve contributes to the mean curve of signal SIG at time 2.000000 ( (sub)loadcase "
          "LC )"));
}

}  // namespace
