/*
 * Checks rate_total. Each signal's rating is built from its corridor and cross ratings weighted by
 * g_1 and g_2. Each loadcase is then rated from its signals' weighted ratings (divided by the
 * weight sum for the default method, summed for ISO9790) or, without signals, from its
 * subloadcases. The run total in parameters().total_rating is built from the loadcases by their
 * weights. Results are read back from the shared state that the RatingState gives access to.
 */
#include "rating/total_rating.h"

#include <gtest/gtest.h>

#include "tests/rating/rating_records.h"

namespace {

using rating_test::RatingState;

// Only the fields rate_total reads are set: both ratings, their factors and the weight.
Signal rated_signal(double c1, double c2, double g1, double g2, double weight) {
  Signal signal;
  signal.corridor_rating = c1;
  signal.cross_rating = c2;
  signal.g_1 = g1;
  signal.g_2 = g2;
  signal.weight = weight;
  return signal;
}

// A record rated by two signals whose C3 are r1 and r2.
Loadcase record_of(RatingMethod method, double r1, double w1, double r2, double w2, double weight = 1.0) {
  Loadcase record;
  record.method = method;
  record.weight = weight;
  // g_1 = 1 and g_2 = 0 make each signal's rating equal its corridor rating.
  record.signals.push_back(rated_signal(r1, 0.0, 1.0, 0.0, w1));
  record.signals.push_back(rated_signal(r2, 0.0, 1.0, 0.0, w2));
  return record;
}

TEST(TotalRating, SignalRatingCombinesBothRatings) {
  RatingState rs;
  Loadcase record;
  record.weight = 1.0;
  record.signals.push_back(rated_signal(0.8, 0.4, 0.25, 0.75, 1.0));
  record.signals.push_back(rated_signal(0.6, 0.9, 1.0, 0.0, 1.0));  // a small signal: C3 = C1
  rs.state().loadcases.push_back(std::move(record));
  rate_total();
  const Loadcase& lc = rs.state().loadcases[0];
  // 0.8 * 0.25 + 0.4 * 0.75 = 0.2 + 0.3 = 0.5.
  EXPECT_DOUBLE_EQ(lc.signals[0].signal_rating, 0.8 * 0.25 + 0.4 * 0.75);
  EXPECT_DOUBLE_EQ(lc.signals[1].signal_rating, 0.6);
  EXPECT_DOUBLE_EQ(lc.rating, (0.5 + 0.6) / 2.0);
  EXPECT_DOUBLE_EQ(rs.parameters().total_rating, (0.5 + 0.6) / 2.0);
}

struct RecordCase {
  const char* name;
  RatingMethod method;
  double w1, w2;
  double rating;
};

TEST(TotalRating, MeanForDefaultMethodSumForIso9790) {
  // Default method: (0.8 * 0.75 + 0.4 * 0.25) / 1 = 0.7, and (0.8 * 3 + 0.4 * 1) / 4 = 0.7, so
  // weights are divided out. ISO9790: 10 * 0.5 + 5 * 0.5 = 7.5, and with weights 1 and 1 the
  // result is 15, not divided.
  const RecordCase cases[] = {
      {"default, normalised weights", kMethodZelk, 0.75, 0.25, 0.7},
      {"default, weights 3 and 1", kMethodZelk, 3.0, 1.0, 0.7},
      {"iso, weights 0.5 and 0.5", kMethodIso9790, 0.5, 0.5, 7.5},
      {"iso, weights 1 and 1", kMethodIso9790, 1.0, 1.0, 15.0},
  };
  for (const RecordCase& c : cases) {
    RatingState rs;
    const bool iso = c.method == kMethodIso9790;
    rs.state().loadcases.push_back(record_of(c.method, iso ? 10.0 : 0.8, c.w1, iso ? 5.0 : 0.4, c.w2));
    rate_total();
    EXPECT_NEAR(rs.state().loadcases[0].rating, c.rating, 1e-12) << c.name;
    EXPECT_NEAR(rs.parameters().total_rating, c.rating, 1e-12) << c.name;
  }
}

TEST(TotalRating, SubloadcasesAndLoadcaseWeights) {
  RatingState rs;
  Loadcase parent;
  parent.weight = 3.0;
  // Subloadcase ratings: (0.8 + 0.4) / 2 = 0.6, and (1 * 1 + 0 * 3) / 4 = 0.25.
  parent.subloadcases.push_back(record_of(kMethodZelk, 0.8, 1.0, 0.4, 1.0, 0.25));  // 0.6
  parent.subloadcases.push_back(record_of(kMethodZelk, 1.0, 1.0, 0.0, 3.0, 0.75));  // 0.25
  rs.state().loadcases.push_back(std::move(parent));
  rs.state().loadcases.push_back(record_of(kMethodZelk, 0.5, 1.0, 0.5, 1.0, 1.0));  // 0.5

  // A loadcase with signals and subloadcases is rated by its signals only.
  Loadcase both = record_of(kMethodZelk, 0.2, 1.0, 0.2, 1.0, 0.0);
  // This subloadcase is never rated, because its parent has signals.
  both.subloadcases.push_back(record_of(kMethodZelk, 1.0, 1.0, 1.0, 1.0));
  rs.state().loadcases.push_back(std::move(both));

  rate_total();
  const auto& lcs = rs.state().loadcases;
  EXPECT_DOUBLE_EQ(lcs[0].subloadcases[0].rating, 0.6);
  EXPECT_DOUBLE_EQ(lcs[0].subloadcases[1].rating, 0.25);
  // Weighted by the subloadcases' weights: 0.6 * 0.25 + 0.25 * 0.75 = 0.3375, over a weight sum of
  // 1.
  EXPECT_DOUBLE_EQ(lcs[0].rating, (0.6 * 0.25 + 0.25 * 0.75) / 1.0);
  EXPECT_DOUBLE_EQ(lcs[2].rating, 0.2);
  EXPECT_DOUBLE_EQ(lcs[2].subloadcases[0].rating, 0.0);  // never rated
  // The weight-0 loadcase adds nothing: (0.3375 * 3 + 0.5) / 4.
  EXPECT_DOUBLE_EQ(rs.parameters().total_rating, (lcs[0].rating * 3.0 + 0.5 * 1.0 + 0.2 * 0.0) / 4.0);
}

TEST(TotalRating, FirstLoadcaseDecidesWhetherTheTotalIsASum) {
  RatingState rs;
  rs.state().loadcases.push_back(record_of(kMethodIso9790, 10.0, 0.5, 5.0, 0.5, 2.0));  // 7.5
  rs.state().loadcases.push_back(record_of(kMethodZelk, 0.8, 1.0, 0.4, 1.0, 1.0));      // 0.6
  rate_total();
  // The first loadcase is ISO9790, so the total is the unnormalised sum 7.5 * 2 + 0.6 * 1 = 15.6.
  EXPECT_DOUBLE_EQ(rs.parameters().total_rating, 7.5 * 2.0 + 0.6);
}

TEST(TotalRating, LoadcaseWeightsSummingToZeroGiveZeroWithAMessage) {
  RatingState rs;
  rs.state().loadcases.push_back(record_of(kMethodZelk, 0.8, 1.0, 0.4, 1.0, 1.0));
  // Weights 1 and -1 sum to 0, which gives a total of 0 and the warning, after the progress dot.
  rs.state().loadcases.push_back(record_of(kMethodZelk, 0.5, 1.0, 0.5, 1.0, -1.0));
  testing::internal::CaptureStderr();
  rate_total();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rs.parameters().total_rating, 0.0);
  EXPECT_EQ(err, ".Warning: Sum of the loadcase weights = 0.000000 = 0; total rating set to 0 !\n");
}

TEST(TotalRating, NoLoadcases) {
  RatingState rs;
  // A preset total of 5 is reset to 0 when there are no loadcases, and only the dot is printed.
  rs.parameters().total_rating = 5.0;
  testing::internal::CaptureStderr();
  rate_total();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");
  EXPECT_EQ(rs.parameters().total_rating, 0.0);
}

}  // namespace
