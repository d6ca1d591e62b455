/*
 * Checks rate_corridor, which rates how a signal's simulation curve lies in the corridor around
 * the mean curve and also writes that corridor's four limit curves and the plot extremes. Each
 * test builds a Loadcase with the rating_test helpers and sets the signal's factors, step and
 * interval. The exponent k is set through a RatingState's parameters, because rate_corridor takes
 * only the record. Each test then calls rate_corridor and reads corridor_rating, corridor and the
 * plot extremes back from the signal. Hand cases pin the point rule, the interval, the start
 * search and the file corridor, and a fixture file compares whole runs with numpy results.
 */
#include "rating/corridor_rating.h"

#include <gtest/gtest.h>

#include "tests/rating/fixture_cases.h"
#include "tests/rating/rating_records.h"

namespace {

using rating_test::grid_curve;
using rating_test::owned;
using rating_test::RatingState;
using rating_test::record_with_signal;

// A record whose mean is 0 at every grid time 0 .. 10 and whose simulation
// has the given values on the same grid; Y_norm 1 and the interval 0 .. 10.
Loadcase constant_record(const std::vector<double>& simulation, double a_0, double b_0) {
  // Both curves start at 0 with step 1. The mean has 11 zeros, so each of 11 simulation values
  // meets a mean point of the same time.
  Loadcase record = record_with_signal(grid_curve(0, 1, std::vector<double>(11, 0.0)), grid_curve(0, 1, simulation));
  Signal& signal = record.signals[0];
  // With y_norm 1, a_0 and b_0 are the half widths themselves: 0.1 and 0.3 give an inner corridor
  // of +-0.1 and an outer one of +-0.3 around the zero mean.
  signal.y_norm = 1.0;
  signal.a_0 = a_0;
  signal.b_0 = b_0;
  signal.dt = 1.0;
  // t_min 0 and t_max 10 take in all 11 points with both ends included, so the rating is the mean
  // of 11 point ratings.
  signal.t_min = 0.0;
  signal.t_max = 10.0;
  return record;
}

// One constant simulation value and the corridor rating it must get; k is the exponent of the
// falloff between the inner and outer limits.
struct PointCase {
  const char* name;
  int k;
  double simulation;
  double c1;
};

TEST(CorridorRating, ConstantCurvesAgainstAKnownCorridor) {
  // Inner corridor +-0.1, outer +-0.3 around a mean of 0.
  const PointCase cases[] = {
      {"inside", 2, 0.05, 1.0},
      {"on the inner limit", 2, 0.1, 1.0},
      {"on the lower inner limit", 2, -0.1, 1.0},
      {"halfway above", 2, 0.2, 0.25},
      {"halfway below", 2, -0.2, 0.25},
      {"a quarter in, exponent 1", 1, 0.25, 0.25},
      {"on the outer limit", 2, 0.3, 0.0},
      {"beyond the outer limit", 2, -0.7, 0.0},
      {"exponent 0 between the limits", 0, 0.29, 1.0},
      {"exponent 0 on the outer limit", 0, -0.3, 0.0},
  };
  // Between the limits a point rates ((0.3 - |y|) / 0.2)^k. For example, 0.2 gives 0.5^2 = 0.25
  // with k 2, and 0.25 gives 0.05 / 0.2 = 0.25 with k 1. With k 0 a point between the limits still
  // rates 1. The outer limit rates 0 even though 0 to the power 0 would be 1, so that limit is a
  // case of its own.
  for (const PointCase& c : cases) {
    RatingState rs;
    // The exponent reaches rate_corridor only through this RatingState's parameters, and each case
    // makes its own.
    rs.parameters().k = c.k;
    Loadcase record = constant_record(std::vector<double>(11, c.simulation), 0.1, 0.3);
    rate_corridor(record);
    // All 11 points hold the same value, so the mean over the interval equals that one point
    // rating.
    EXPECT_NEAR(record.signals[0].corridor_rating, c.c1, 1e-12) << c.name;
  }
}

TEST(CorridorRating, BuildsTheCorridorOnTheMeanGrid) {
  RatingState rs;
  Loadcase record = constant_record(std::vector<double>(11, 0.0), 0.1, 0.3);
  Signal& signal = record.signals[0];
  // data_files.back() holds the simulation; its y name and unit are copied to every corridor
  // curve.
  Curve& simulation = record.data_files.back().resampled[0];
  simulation.y_name = "Force";
  simulation.y_unit = "kN";
  // These extremes move out to the outer limits, -0.3 and 0.3.
  signal.plot_y_min = -0.2;
  signal.plot_y_max = 0.0;
  rate_corridor(record);
  ASSERT_EQ(signal.corridor.size(), 4u);
  // The corridor order is inner lower, inner upper, outer lower, outer upper, each a constant
  // level on the mean's 11 times.
  const char* names[] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
  const double levels[] = {-0.1, 0.1, -0.3, 0.3};
  for (int k = 0; k < 4; ++k) {
    const Curve& curve = signal.corridor[k];
    EXPECT_EQ(curve.title, names[k]);
    EXPECT_EQ(curve.y_unit, "kN");
    EXPECT_EQ(curve.y_name, "Force");
    ASSERT_EQ(curve.points.size(), 11u);
    for (std::size_t j = 0; j < 11; ++j) {
      EXPECT_DOUBLE_EQ(curve.points[j].x, static_cast<double>(j));
      EXPECT_DOUBLE_EQ(curve.points[j].y, levels[k]);
    }
  }
  EXPECT_DOUBLE_EQ(signal.plot_y_min, -0.3);
  EXPECT_DOUBLE_EQ(signal.plot_y_max, 0.3);
}

TEST(CorridorRating, ZeroFactorsRateOnlyPointsOnTheMean) {
  RatingState rs;
  rs.parameters().k = 2;
  // With a_0 and b_0 at 0 the corridor has zero width. Only the 9 points equal to the mean rate 1,
  // while the values 1 and 2 rate 0, giving 9/11.
  Loadcase record = constant_record({0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0}, 0.0, 0.0);
  rate_corridor(record);
  EXPECT_NEAR(record.signals[0].corridor_rating, 9.0 / 11.0, 1e-15);
}

TEST(CorridorRating, OnlyTheEvaluationIntervalCounts) {
  RatingState rs;
  rs.parameters().k = 1;
  // Inside at 2, 3, 4 and 5; outside everywhere else.
  Loadcase record = constant_record({9, 9, 0, 0.2, 0, 0, 9, 9, 9, 9, 9}, 0.1, 0.3);
  Signal& signal = record.signals[0];
  // The interval takes in the points at 2, 3, 4 and 5 only. With k 1 the value 0.2 rates (0.3 -
  // 0.2) / 0.2 = 0.5, giving 3.5 / 4.
  signal.t_min = 2.0;
  signal.t_max = 5.0;
  rate_corridor(record);
  EXPECT_NEAR(signal.corridor_rating, (1 + 0.5 + 1 + 1) / 4.0, 1e-15);

  // An interval of one grid point rates that point alone.
  Loadcase one = constant_record({9, 9, 9, 0.2, 9, 9, 9, 9, 9, 9, 9}, 0.1, 0.3);
  // t_min equal to t_max keeps a single pair: the 0.2 at time 3, rated 0.5.
  one.signals[0].t_min = 3.0;
  one.signals[0].t_max = 3.0;
  rate_corridor(one);
  EXPECT_NEAR(one.signals[0].corridor_rating, 0.5, 1e-15);
}

TEST(CorridorRating, StartPointsAreFoundByTimeInBothCurves) {
  RatingState rs;
  rs.parameters().k = 1;
  // The simulation starts two grid steps later than the mean: the pairs
  // still meet at the same times.
  Loadcase record =
      record_with_signal(grid_curve(0, 1, std::vector<double>(11, 0.0)), grid_curve(2, 1, {9, 0.2, 0, 0, 9}));
  Signal& signal = record.signals[0];
  signal.y_norm = 1.0;
  signal.a_0 = 0.1;
  signal.b_0 = 0.3;
  signal.dt = 1.0;
  // The simulation's times are 2 .. 6, so t_min 3 is its second point but the mean's fourth. Its
  // values 0.2, 0, 0 at times 3, 4 and 5 rate 0.5, 1 and 1 only if each curve's start is found by
  // its own time.
  signal.t_min = 3.0;
  signal.t_max = 5.0;
  rate_corridor(record);
  EXPECT_NEAR(signal.corridor_rating, (0.5 + 1 + 1) / 3.0, 1e-15);
}

TEST(CorridorRating, NoSimulationPointAtTheIntervalGivesZeroWithAWarning) {
  RatingState rs;
  // The simulation ends at time 2, before t_min 5, so it has no point at the interval start.
  Loadcase record = record_with_signal(grid_curve(0, 1, std::vector<double>(11, 0.0)), grid_curve(0, 1, {0, 0, 0}));
  Signal& signal = record.signals[0];
  signal.y_norm = 1.0;
  signal.a_0 = 0.1;
  signal.b_0 = 0.3;
  signal.dt = 1.0;
  signal.t_min = 5.0;
  signal.t_max = 10.0;
  // A value left from before, which the warning path must overwrite with 0.
  signal.corridor_rating = 0.7;
  // The warning shows t_min with six decimals and the names SIG and LC of the helper's record.
  testing::internal::CaptureStderr();
  rate_corridor(record);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(signal.corridor_rating, 0.0);
  EXPECT_NE(err.find("Warning: No point of the mean or simulation curve at t_min = 5.000000 for signal: SIG "
                     "loadcase: LC; corridor rating set to 0 !\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(signal.corridor.size(), 4u);  // the corridor is still drawn
}

TEST(CorridorRating, CorridorFromFileIsZeroOutsideItsTimeRange) {
  RatingState rs;
  // a_0 and b_0 are 0 around a zero mean, so the limits below can only come from
  // corridor_file_curves.
  Loadcase record = constant_record(std::vector<double>(11, 0.0), 0.0, 0.0);
  Signal& signal = record.signals[0];
  signal.plot_y_min = 1.0;
  signal.plot_y_max = 2.0;
  // Each file curve has points at 0 and 6, in the order inner lower, inner upper, outer lower,
  // outer upper. On the grid they are interpolated linearly, so the inner lower limit at 3 lies
  // halfway between -1 and -2.
  signal.corridor_file_curves = {grid_curve(0, 6, {-1, -2}), grid_curve(0, 6, {1, 2}), grid_curve(0, 6, {-3, -4}),
                                 grid_curve(0, 6, {3, 4})};
  signal.std_curve = owned(grid_curve(0, 1, std::vector<double>(11, 1.0)));
  rate_corridor(record);
  const std::vector<Curve>& corridor = signal.corridor;
  EXPECT_DOUBLE_EQ(corridor[0].points[3].y, -1.5);
  EXPECT_DOUBLE_EQ(corridor[3].points[6].y, 4.0);
  EXPECT_DOUBLE_EQ(corridor[3].points[7].y, 0.0);  // after the file's last time
  // The extremes become the file's outer limits, -4 and 4, in place of the starting 1.0 and 2.0.
  EXPECT_DOUBLE_EQ(signal.plot_y_min, -4.0);
  EXPECT_DOUBLE_EQ(signal.plot_y_max, 4.0);
  EXPECT_TRUE(signal.std_curve != nullptr);  // kept with a corridor file
  // Inside up to 6, then the corridor is 0 .. 0 and the simulation (0) on it.
  EXPECT_DOUBLE_EQ(signal.corridor_rating, 1.0);
}

TEST(CorridorRating, TwoDataFilesIgnoreSigmaAndTheTests) {
  RatingState rs;
  Loadcase record = constant_record(std::vector<double>(11, 0.0), 0.1, 0.3);
  Signal& signal = record.signals[0];
  // Sigma factors of 5, a std curve of 1 and a test curve at 7 all leave the limits at 0.1 and
  // 0.3. With two data files only a_0 and b_0 set them.
  signal.a_sigma = 5.0;
  signal.b_sigma = 5.0;
  signal.std_curve = owned(grid_curve(0, 1, std::vector<double>(11, 1.0)));
  record.data_files[0].curves.push_back(grid_curve(0, 1, std::vector<double>(11, 7.0)));
  rate_corridor(record);
  EXPECT_DOUBLE_EQ(signal.corridor[3].points[4].y, 0.3);
  EXPECT_DOUBLE_EQ(signal.corridor[1].points[4].y, 0.1);
  // Here the std curve is released, while a corridor file keeps it.
  EXPECT_EQ(signal.std_curve, nullptr);
}

// The corridor from parameters with three data files, against numpy.
TEST(CorridorRating, MatchesTheNumpyReference) {
  // Each fixture case holds the inputs and numpy's expected rating, limit curves and plot extremes
  // under keys. value(key, i) reads the i-th number of a key.
  const auto cases = rating_test::read_fixture_cases("corridor_cases.txt");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    RatingState rs;
    rs.parameters().k = static_cast<int>(c.value("k"));
    const double t0 = c.value("grid", 0);
    const double dt = c.value("grid", 1);
    // The third argument asks for three data files. data_files[0] and [1] then take the two test
    // curves, each on a grid of its own.
    Loadcase record =
        record_with_signal(grid_curve(t0, dt, c.list("mean")), grid_curve(t0, dt, c.list("simulation")), 3);
    record.data_files[0].curves.push_back(
        grid_curve(c.value("test_grid", 0), c.value("test_grid", 1), c.list("test1")));
    record.data_files[1].curves.push_back(
        grid_curve(c.value("test_grid", 0), c.value("test_grid", 1), c.list("test2")));
    Signal& signal = record.signals[0];
    signal.std_curve = owned(grid_curve(t0, dt, c.list("std")));
    signal.a_0 = c.value("a_0");
    signal.b_0 = c.value("b_0");
    signal.a_sigma = c.value("a_sigma");
    signal.b_sigma = c.value("b_sigma");
    signal.y_norm = c.value("y_norm");
    signal.t_min = c.value("t_min");
    signal.t_max = c.value("t_max");
    signal.dt = dt;
    // The start extremes are inverted and far outside the data, so the extremes checked below are
    // set by the curves of the case.
    signal.plot_y_min = 1e41;
    signal.plot_y_max = -1e41;
    rate_corridor(record);

    EXPECT_NEAR(signal.corridor_rating, c.value("expect_c1"), 1e-12) << c.name;
    const char* keys[] = {"expect_inner_lower", "expect_inner_upper", "expect_outer_lower", "expect_outer_upper"};
    for (int k = 0; k < 4; ++k) {
      const std::vector<double>& want = c.list(keys[k]);
      ASSERT_EQ(signal.corridor[k].points.size(), want.size()) << c.name;
      for (std::size_t j = 0; j < want.size(); ++j) {
        EXPECT_NEAR(signal.corridor[k].points[j].y, want[j], 1e-12) << c.name << " " << keys[k] << " " << j;
      }
    }
    EXPECT_NEAR(signal.plot_y_min, c.value("expect_plot", 0), 1e-12) << c.name;
    EXPECT_NEAR(signal.plot_y_max, c.value("expect_plot", 1), 1e-12) << c.name;
    // With three data files the std curve is released as well.
    EXPECT_EQ(signal.std_curve, nullptr) << c.name;
  }
}

}  // namespace
