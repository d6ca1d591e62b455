/*
 * Checks rate_cross_correlation, which rates a simulation against the mean by the best time shift
 * between them, and the shift search functions shift_sums and choose_best_shift. Hand-made
 * Gaussians and spikes pin the chosen shift, the tie rules, rho and the size ratio. They also pin
 * the phase limits D_min and D_max, the part ratings e_v, e_g and e_p, and their weighted sum
 * cross_rating. The warnings and fatal errors written to standard error are checked too. Global
 * parameters reach the rating through a RatingState, while each signal keeps its own settings.
 * Parameterised tests run the search at each lane width against a plain double loop to the bit,
 * and a fixture file compares whole ratings with numpy.
 */
#include "rating/cross_correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "rating/shift_search.h"
#include "tests/rating/fixture_cases.h"
#include "tests/rating/lane_widths.h"
#include "tests/rating/plain_shift_search.h"
#include "tests/rating/rating_records.h"

namespace {

using rating_test::grid_curve;
using rating_test::RatingState;
using rating_test::record_with_signal;

// Samples a bell of the given height at i = 0 .. count - 1, peaking at index centre. Raising
// centre by 3 delays the curve by three grid steps.
std::vector<double> gaussian(int count, double centre, double width, double height = 1.0) {
  std::vector<double> ys;
  for (int i = 0; i < count; ++i) ys.push_back(height * std::exp(-0.5 * std::pow((i - centre) / width, 2)));
  return ys;
}

// Mean and simulation on the grid 0, 1, 2 ... with the interval [t_min, t_max].
Loadcase cross_record(const std::vector<double>& mean, const std::vector<double>& simulation, double t_min,
                      double t_max) {
  // Both curves start at time 0 with step 1, so a grid index and its time are the same number.
  Loadcase record = record_with_signal(grid_curve(0, 1, mean), grid_curve(0, 1, simulation));
  rating_test::set_cross_settings(record.signals[0], t_min, t_max);
  return record;
}

// D_min and D_max are fractions of the interval length: over 50 .. 150 they give 0.02 * 100 = 2
// and 0.1 * 100 = 10. With int_min 0.5 an interval of 20 steps allows shifts up to 10, and int_min
// 1 allows shift 0 only.
void set_parameters(GlobalParameters& p, double int_min = 0.5) {
  p.int_min = int_min;
  p.d_min = 0.02;
  p.d_max = 0.1;
  p.k_v = 2;
  p.k_g = 1;
  p.k_p = 1;
}

// Rates and returns what went to standard error.
std::string rate(Loadcase& record) {
  // Progress dots go to standard error as well, so tests compare the whole captured text.
  testing::internal::CaptureStderr();
  rate_cross_correlation(record);
  return testing::internal::GetCapturedStderr();
}

TEST(CrossCorrelation, EqualCurvesRateOne) {
  RatingState rs;
  set_parameters(rs.parameters());
  const auto curve = gaussian(200, 100, 10);
  // The interval 50 .. 150 with step 1 gives 100 pairs at shift 0.
  Loadcase record = cross_record(curve, curve, 50, 150);
  rate(record);
  const Signal& s = record.signals[0];
  EXPECT_NEAR(s.rho, 1.0, 1e-12);
  EXPECT_NEAR(s.size_ratio, 1.0, 1e-12);
  EXPECT_EQ(s.best_shift, 0.0);
  EXPECT_EQ(s.pair_count, 100);
  EXPECT_NEAR(s.e_v, 1.0, 1e-12);
  EXPECT_NEAR(s.e_g, 1.0, 1e-12);
  EXPECT_EQ(s.e_p, 1.0);
  EXPECT_NEAR(s.cross_rating, 1.0, 1e-12);
  // With no limit given on the signal, both are calculated from the fractions: 2 and 10.
  EXPECT_DOUBLE_EQ(s.d_min, 100 * 0.02);
  EXPECT_DOUBLE_EQ(s.d_max, 100 * 0.1);
}

TEST(CrossCorrelation, TwiceTheMeanKeepsTheShapeNotTheSize) {
  RatingState rs;
  set_parameters(rs.parameters());
  const auto mean = gaussian(200, 100, 10);
  std::vector<double> twice;
  for (double y : mean) twice.push_back(2 * y);
  Loadcase record = cross_record(mean, twice, 50, 150);
  rate(record);
  const Signal& s = record.signals[0];
  EXPECT_NEAR(s.rho, 1.0, 1e-12);
  // The doubled curve keeps the shape, so rho stays 1. Its sum of squares is 4 times the mean's,
  // and 0.25 matches that ratio.
  EXPECT_NEAR(s.size_ratio, 0.25, 1e-12);
  // The expected value weighs a shape rating of 1, the size rating 0.25 and a phase rating of 1 by
  // 0.2, 0.3 and 0.5.
  EXPECT_NEAR(s.cross_rating, 0.2 * 1.0 + 0.3 * 0.25 + 0.5 * 1.0, 1e-12);
}

TEST(CrossCorrelation, DelayedGaussianIsFoundAtShiftMinusThree) {
  RatingState rs;
  set_parameters(rs.parameters());
  // The simulation peaks at 103, three steps after the mean, and the search reports this as shift
  // -3.
  Loadcase record = cross_record(gaussian(200, 100, 10), gaussian(200, 103, 10), 50, 150);
  Signal& s = record.signals[0];
  s.d_min = 1.0;  // given on the SIGNALS line: kept
  rate(record);
  EXPECT_EQ(s.best_shift, -3.0);
  EXPECT_NEAR(s.rho, 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(s.d_min, 1.0);
  // D_max is still calculated: 0.1 * 100.
  EXPECT_DOUBLE_EQ(s.d_max, 10.0);
  // delta 3 lies between D_min 1 and D_max 10.
  EXPECT_NEAR(s.e_p, (10.0 - 3.0) / (10.0 - 1.0), 1e-12);
}

TEST(CrossCorrelation, TiesGoToTheSmallerShiftThenToTheFirst) {
  RatingState rs;
  set_parameters(rs.parameters());
  // The simulation is one spike at 100; the mean has equal spikes at 97
  // and 101: shifts -3 and +1 correlate equally, and +1 is smaller.
  std::vector<double> spike(200, 0.0);
  spike[100] = 1.0;
  std::vector<double> mean(200, 0.0);
  mean[97] = 1.0;
  mean[101] = 1.0;
  Loadcase record = cross_record(mean, spike, 50, 150);
  rate(record);
  EXPECT_EQ(record.signals[0].best_shift, 1.0);
  // At either tied shift one of the two mean spikes meets the simulation spike, so rho is 1 /
  // sqrt(2 * 1).
  EXPECT_DOUBLE_EQ(record.signals[0].rho, 1.0 / std::sqrt(2.0));

  // Spikes at 98 and 102: -2 and +2 tie in size as well; the first one stays.
  std::fill(mean.begin(), mean.end(), 0.0);
  mean[98] = 1.0;
  mean[102] = 1.0;
  // -2 comes before +2 in shift order and keeps its place against an equal later shift.
  Loadcase second = cross_record(mean, spike, 50, 150);
  rate(second);
  EXPECT_EQ(second.signals[0].best_shift, -2.0);
}

TEST(CrossCorrelation, IntMinOneTriesOnlyShiftZero) {
  RatingState rs;
  // int_min 1 needs every pair of the interval, so only shift 0 is tried. The three-step delay
  // stays uncorrected and rho falls below 0.99.
  set_parameters(rs.parameters(), 1.0);
  Loadcase record = cross_record(gaussian(200, 100, 10), gaussian(200, 103, 10), 50, 150);
  const std::string err = rate(record);
  EXPECT_EQ(record.signals[0].best_shift, 0.0);
  EXPECT_LT(record.signals[0].rho, 0.99);
  EXPECT_EQ(err, "...");  // progress only
}

TEST(CrossCorrelation, NoQualifyingShiftRatesZeroWithAWarning) {
  RatingState rs;
  set_parameters(rs.parameters());
  // On all-zero curves no shift qualifies. rho takes -2, outside any correlation, every rating is
  // 0, and best_shift keeps its old 4.
  Loadcase record = cross_record(std::vector<double>(220, 0.0), std::vector<double>(220, 0.0), 50, 150);
  Signal& s = record.signals[0];
  s.best_shift = 4.0;  // kept from before
  const std::string err = rate(record);
  EXPECT_EQ(s.rho, -2.0);
  EXPECT_EQ(s.e_v, 0.0);
  EXPECT_EQ(s.e_g, 0.0);
  EXPECT_EQ(s.e_p, 0.0);
  EXPECT_EQ(s.cross_rating, 0.0);
  EXPECT_EQ(s.best_shift, 4.0);
  EXPECT_EQ(err,
            "...Warning: No time shift qualifies for the cross correlation of signal: SIG loadcase: LC; "
            "cross-correlation rating set to 0 !\n");

  // A simulation too short for the pairs the shifts need.
  Loadcase shorter = cross_record(gaussian(200, 100, 10), gaussian(80, 60, 10), 50, 150);
  rate(shorter);
  EXPECT_EQ(shorter.signals[0].cross_rating, 0.0);
  // rho -2 again marks that no shift was chosen.
  EXPECT_EQ(shorter.signals[0].rho, -2.0);
}

TEST(CrossCorrelation, NoPointAtTheIntervalStartRatesZero) {
  RatingState rs;
  set_parameters(rs.parameters());
  // The 40-point simulation ends at time 39, so it has no point at t_min 50.
  Loadcase record = cross_record(gaussian(200, 100, 10), gaussian(40, 20, 5), 50, 150);
  const std::string err = rate(record);
  EXPECT_EQ(record.signals[0].cross_rating, 0.0);
  EXPECT_EQ(record.signals[0].rho, -2.0);
  EXPECT_NE(err.find("Warning: No point of the mean or simulation curve at t_min = 50.000000 for signal: SIG loadcase: "
                     "LC; cross-correlation rating set to 0 !\n"),
            std::string::npos)
      << err;
}

TEST(CrossCorrelation, FewPointsAroundTheIntervalReduceTheShiftRange) {
  RatingState rs;
  set_parameters(rs.parameters(), 0.5);
  // n = 20 steps, m_max = 10; two grid points before t_min, five after t_max.
  Loadcase record = cross_record(gaussian(28, 12, 3), gaussian(28, 12, 3), 2, 22);
  // Two points (0 and 1) lie before t_min 2 and five (23 .. 27) after t_max 22, cutting the shift
  // range to 2 back and 5 forward. Each warning prints both numbers in a field eight wide.
  const std::string err = rate(record);
  EXPECT_EQ(err,
            "...Warning: Number of supporting points before t_min redurces time shift from       10 to        2 for "
            "signal: SIGloadcase: LC !\n"
            "Warning: Number of supporting points after t_max redurces time shift from       10 to        5 for "
            "signal: SIGloadcase: LC !\n");
  // The equal curves still meet best at shift 0 within the reduced range.
  EXPECT_EQ(record.signals[0].best_shift, 0.0);
}

TEST(CrossCorrelation, SingleDataFileGetsDefaultWeightsOnly) {
  RatingState rs;
  set_parameters(rs.parameters());
  const auto curve = gaussian(200, 100, 10);
  Loadcase record = cross_record(curve, curve, 50, 150);
  // resize(1) drops the file that held the simulation. The curve is therefore put into the
  // remaining file and simulation_curve is pointed at it again.
  record.data_files.resize(1);
  record.data_files[0].resampled.push_back(grid_curve(0, 1, curve));
  Signal& s = record.signals[0];
  s.simulation_curve = &record.data_files[0].resampled[0];
  s.g_1 = 0.4;
  s.g_2 = 0.6;
  // With one data file nothing is rated and nothing is printed. g_1 and g_2 become 1 and 0, and
  // the limits, rho and cross_rating become 0.
  const std::string err = rate(record);
  EXPECT_EQ(err, "");
  EXPECT_EQ(s.g_1, 1.0);
  EXPECT_EQ(s.g_2, 0.0);
  EXPECT_EQ(s.d_min, 0.0);
  EXPECT_EQ(s.d_max, 0.0);
  EXPECT_EQ(s.cross_rating, 0.0);
  EXPECT_EQ(s.rho, 0.0);
}

TEST(CrossCorrelationDeathTest, CalculatedPhaseLimitsMustBeOrdered) {
  RatingState rs;
  set_parameters(rs.parameters());
  const auto curve = gaussian(200, 100, 10);
  rs.parameters().d_min = 0.3;
  rs.parameters().d_max = 0.2;
  Loadcase record = cross_record(curve, curve, 50, 150);
  // The fractions 0.3 and 0.2 give a D_min of 30 above a D_max of 20. The run must exit with code
  // 1 and this message.
  EXPECT_EXIT(rate_cross_correlation(record), testing::ExitedWithCode(1),
              "Error: Calculated D_max= 20.000000 < D_min= 30.000000, signal SIG, loadcase LC\n");

  rs.parameters().d_min = 0.3;
  Loadcase given = cross_record(curve, curve, 50, 150);
  // A D_max of 25 given on the signal is kept, and the calculated D_min of 30 still exceeds it;
  // this message names D_min first.
  given.signals[0].d_max = 25.0;
  EXPECT_EXIT(rate_cross_correlation(given), testing::ExitedWithCode(1),
              "Error: Calculated D_min= 30.000000 > D_max= 25.000000, signal SIG, loadcase LC\n");
}

// The search at each width (1: a shift at a time; 2, 4 and 8 lanes: 8, 16
// and 32 shifts a pass) against the plain double loop: every shift's sums to
// the bit.
class ShiftSearch : public rating_test::AtEachWidth {};

TEST_P(ShiftSearch, SumsEqualThePlainLoopExactly) {
  // A fixed seed gives the same data on every run.
  std::mt19937 generator(7);
  std::normal_distribution<double> noise(0.0, 3.0);
  struct Shape {
    int mean_count, simulation_count, m0, s0, n, lo, hi;
  };
  const Shape shapes[] = {
      {400, 400, 150, 150, 100, -50, 50},    // every shift inside the mean
      {400, 400, 150, 150, 100, -150, 149},  // up to both ends of the mean
      {400, 400, 5, 20, 300, -40, 120},      // shifts that leave the mean on both sides
      {300, 90, 10, 30, 200, -10, 37},       // the simulation ends first
      {50, 50, 0, 0, 0, -3, 3},              // no pairs at all
      {64, 64, 0, 0, 64, 0, 0},              // a single shift
      {1000, 1000, 300, 300, 333, -300, 333},
  };
  for (const Shape& shape : shapes) {
    std::vector<double> mean(shape.mean_count);
    std::vector<double> simulation(shape.simulation_count);
    for (double& y : mean) y = noise(generator);
    // Simulation values near 1000 with tiny noise make the sums large, so any change in the order
    // of additions shows in the last bits.
    for (double& y : simulation) y = noise(generator) * 1e-3 + 1e3;
    ShiftSearchInput in;
    in.mean = mean.data();
    in.mean_count = shape.mean_count;
    in.simulation = simulation.data();
    in.simulation_count = shape.simulation_count;
    in.m0 = shape.m0;
    in.s0 = shape.s0;
    in.n = shape.n;
    in.lo = shape.lo;
    in.hi = shape.hi;
    // Entry i holds the sums of shift lo + i. Every field must equal the plain loop's exactly,
    // with no tolerance.
    const auto plain = rating_test::plain_shift_sums(in);
    const auto fast = shift_sums(in);
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
      const int shift = in.lo + static_cast<int>(i);
      EXPECT_EQ(fast[i].sa, plain[i].sa) << "m0 " << shape.m0 << " shift " << shift;
      EXPECT_EQ(fast[i].sas, plain[i].sas) << "m0 " << shape.m0 << " shift " << shift;
      EXPECT_EQ(fast[i].ss, plain[i].ss) << "m0 " << shape.m0 << " shift " << shift;
      EXPECT_EQ(fast[i].count, plain[i].count) << "m0 " << shape.m0 << " shift " << shift;
    }
  }
}

// Searches whose correlations tie or nearly tie: flat stretches where many
// shifts see the same values, and a periodic mean whose peaks differ in the
// last bits. The same sums to the bit and the same chosen shift as the plain
// loop.
TEST_P(ShiftSearch, ChoosesThePlainLoopsShift) {
  struct Table {
    const char* name;
    double (*mean)(int);
    double (*simulation)(int);
    int min_count;
  };
  const Table tables[] = {
      {"flat plateau", [](int i) { return i < 600 || i > 1400 ? 1.0 : 1.0 + (i % 3) * 1e-9; }, [](int) { return 1.0; },
       100},
      {"constant everywhere", [](int) { return 2.5; }, [](int) { return -0.5; }, 100},
      {"periodic near-ties", [](int i) { return std::sin(i * 2.0 * std::numbers::pi / 64.0) + i * 1e-12; },
       [](int k) { return std::sin(k * 2.0 * std::numbers::pi / 64.0); }, 300},
      {"step", [](int i) { return i < 1000 ? 0.0 : 1.0; }, [](int k) { return k < 300 ? 0.0 : 1.0; }, 200},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    std::vector<double> mean(2000);
    std::vector<double> simulation(2000);
    // The same index feeds both tables, so flat stretches give many shifts identical sums, which
    // tests the tie handling.
    for (int i = 0; i < 2000; ++i) mean[static_cast<std::size_t>(i)] = table.mean(i);
    for (int i = 0; i < 2000; ++i) simulation[static_cast<std::size_t>(i)] = table.simulation(i);
    ShiftSearchInput in;
    in.mean = mean.data();
    in.mean_count = 2000;
    in.simulation = simulation.data();
    in.simulation_count = 2000;
    in.m0 = 700;
    in.s0 = 700;
    in.n = 600;
    in.lo = -700;
    in.hi = 699;
    const auto plain = rating_test::plain_shift_sums(in);
    const auto wide = shift_sums(in);
    ASSERT_EQ(wide.size(), plain.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
      ASSERT_EQ(wide[i].sa, plain[i].sa) << i;
      ASSERT_EQ(wide[i].sas, plain[i].sas) << i;
      ASSERT_EQ(wide[i].ss, plain[i].ss) << i;
      ASSERT_EQ(wide[i].count, plain[i].count) << i;
    }
    // Both choices start from a default BestShift with the same min_count. Equal results on the
    // plain and the wide sums show that ties and near-ties resolve the same way.
    const BestShift expected = choose_best_shift(in, plain, table.min_count, BestShift{});
    const BestShift chosen = choose_best_shift(in, wide, table.min_count, BestShift{});
    EXPECT_EQ(chosen.found, expected.found);
    EXPECT_EQ(chosen.shift, expected.shift);
    EXPECT_EQ(chosen.rho, expected.rho);
    EXPECT_EQ(chosen.size_ratio, expected.size_ratio);
    EXPECT_EQ(chosen.pair_count, expected.pair_count);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, ShiftSearch, testing::Values(1, 2, 4, 8), rating_test::lanes_name);

// Whole ratings against numpy: every shift's sums as array products there.
TEST(CrossCorrelation, MatchesTheNumpyReference) {
  const auto cases = rating_test::read_fixture_cases("cross_correlation_cases.txt");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    RatingState rs;
    // Each case sets the global parameters through the RatingState. Exponents are stored as
    // numbers in the fixture and cast to int.
    GlobalParameters& p = rs.parameters();
    p.int_min = c.value("int_min");
    p.d_min = c.value("limits", 0);
    p.d_max = c.value("limits", 1);
    p.k_v = static_cast<int>(c.value("exponents", 0));
    p.k_g = static_cast<int>(c.value("exponents", 1));
    p.k_p = static_cast<int>(c.value("exponents", 2));
    const double dt = c.value("dt");
    Loadcase record = record_with_signal(grid_curve(0, dt, c.list("mean")), grid_curve(0, dt, c.list("simulation")));
    Signal& s = record.signals[0];
    s.dt = dt;
    s.t_min = c.value("t_min");
    s.t_max = c.value("t_max");
    // With these unset markers the rating calculates D_min and D_max from the limits, and expect_d
    // holds numpy's values.
    s.d_min = kUnsetLow;
    s.d_max = kUnsetHigh;
    s.g_v = c.value("weights", 0);
    s.g_g = c.value("weights", 1);
    s.g_p = c.value("weights", 2);
    rate(record);
    // best_shift and pair_count are compared exactly, the real-valued results within 1e-12.
    EXPECT_EQ(s.best_shift, c.value("expect_shift")) << c.name;
    EXPECT_NEAR(s.rho, c.value("expect_rho"), 1e-12) << c.name;
    EXPECT_NEAR(s.size_ratio, c.value("expect_size_ratio"), 1e-12) << c.name;
    EXPECT_EQ(s.pair_count, static_cast<int>(c.value("expect_pair_count"))) << c.name;
    EXPECT_NEAR(s.d_min, c.value("expect_d", 0), 1e-12) << c.name;
    EXPECT_NEAR(s.d_max, c.value("expect_d", 1), 1e-12) << c.name;
    EXPECT_NEAR(s.e_v, c.value("expect_ratings", 0), 1e-12) << c.name;
    EXPECT_NEAR(s.e_g, c.value("expect_ratings", 1), 1e-12) << c.name;
    EXPECT_NEAR(s.e_p, c.value("expect_ratings", 2), 1e-12) << c.name;
    EXPECT_NEAR(s.cross_rating, c.value("expect_ratings", 3), 1e-12) << c.name;
  }
}

}  // namespace
