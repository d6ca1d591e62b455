/*
 * Tests the CFC filter from several sides: its coefficients are checked against a reference table,
 * its full two-pass output against reference cases, and a constant input must come out unchanged.
 * Further tests cover the padding length, the warnings for irregular steps and low rates, and the
 * cases where the run exits instead of filtering. The plan-and-apply path must give, bit for bit,
 * what filtering each curve alone gives. Each test builds a PrepState before it filters, and the
 * death cases build theirs inside the exiting child.
 */
#include "rating/cfc_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "prep_state.h"
#include "reference_tables.h"

namespace {

using test_support::make_curve;
using test_support::make_data_file;
using test_support::make_signal;
using test_support::PrepState;
using test_support::sampled;

// Gives the largest magnitude in the list, or 0.0 for an empty list, so that a tolerance can scale
// with the size of the expected values.
double largest_abs(const std::vector<double>& values) {
  double largest = 0.0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  return largest;
}

// The coefficients are those of scipy's digital Butterworth design at the
// same prewarped cut-off, 2.0775 times the class.
TEST(CfcFilter, CoefficientsMatchButterworthDesign) {
  // Each row holds the class, the time step, and then a0, a1, a2, b1 and b2 in columns two to six.
  const auto rows = test_support::read_reference_rows("cfc_coefficients.txt");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    // The class is read from the table as a double and cast, so the table must hold whole numbers
    // there.
    const CfcCoefficients c = cfc_coefficients(static_cast<int>(row[0]), row[1]);
    SCOPED_TRACE(testing::Message() << "class " << row[0] << " step " << row[1]);
    EXPECT_NEAR(c.a0, row[2], 1e-12);
    EXPECT_NEAR(c.a1, row[3], 1e-12);
    EXPECT_NEAR(c.a2, row[4], 1e-12);
    EXPECT_NEAR(c.b1, row[5], 1e-12);
    EXPECT_NEAR(c.b2, row[6], 1e-12);
    // Unit gain at zero frequency: a constant passes unchanged.
    EXPECT_NEAR(c.a0 + c.a1 + c.a2, 1 - c.b1 - c.b2, 1e-15);
  }
}

// The whole two-pass filter against scipy's lfilter fed the same reflected
// padding and started with lfiltic from the same start values.
TEST(CfcFilter, MatchesReferenceFilterOnPaddedInput) {
  PrepState run;
  const auto cases = test_support::read_reference_cases("cfc_filter.txt");
  // The reference file must hold exactly nine cases; one added or lost fails here instead of
  // passing unnoticed.
  ASSERT_EQ(cases.size(), 9u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name());
    // Header number 1 is the class, number 2 the time factor, and number 4 the expected padding
    // length.
    const int cfc = static_cast<int>(c.header_number(1));
    DataFile file = make_data_file("run.dat");
    file.time_factor = c.header_number(2);
    Signal signal = make_signal("11HEAD0000H3ACXA");
    signal.cfc_class = cfc;
    std::vector<CurvePoint> points;
    std::vector<double> expected;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // Each line gives the time, the input value and the expected filtered value, in that order.
      points.push_back({c.number(i, 0), c.number(i, 1)});
      expected.push_back(c.number(i, 2));
    }
    const int n = static_cast<int>(points.size());
    // This is the mean step in seconds. For example, times from 0 to 99 over 100 points with a
    // time factor of 0.001 give 99 / 99 × 0.001 = 0.001 s.
    const double step = (points.back().x - points.front().x) / (n - 1) * file.time_factor;
    EXPECT_EQ(cfc_padding_length(cfc, step, n), static_cast<int>(c.header_number(4)));

    Curve curve = make_curve("curve", points);
    // Any warnings the filter prints are captured and dropped so that they do not clutter the test
    // output; this test checks only the values.
    testing::internal::CaptureStderr();
    cfc_filter(file, signal, curve);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(curve.points.size(), points.size());
    // The tolerance is relative: a curve that peaks at 50 is allowed 5e-11.
    const double tolerance = 1e-12 * largest_abs(expected);
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The times must come back exactly as given; only the values are filtered.
      EXPECT_EQ(curve.points[i].x, points[i].x);
      ASSERT_NEAR(curve.points[i].y, expected[i], tolerance) << "point " << i;
    }
  }
}

TEST(CfcFilter, ConstantStaysConstant) {
  PrepState run;
  DataFile file = make_data_file("const.dat");
  for (int cfc : {60, 180, 600, 1000}) {
    Signal signal = make_signal("S");
    signal.cfc_class = cfc;
    // This is 250 points at 1e-4 s steps, all -7.25. It holds only because the coefficients have
    // unit gain at zero frequency, as the coefficient test checks.
    Curve curve = make_curve("c", sampled(0.0, 1e-4, 250, [](int) { return -7.25; }));
    cfc_filter(file, signal, curve);
    for (const CurvePoint& p : curve.points) ASSERT_NEAR(p.y, -7.25, 1e-12) << cfc;
  }
}

TEST(CfcFilter, PaddingIsTenMillisecondsWithinTheCurve) {
  struct Case {
    int cfc;
    double step;
    int points;
    int padding;
  };
  // In the first case, 0.01 s / 1e-4 s gives 100 points, whatever the class. The cap keeps n − 2,
  // which gives 3 for 5 points and 1 for 3 points. A 0.02 s step gives less than one point and is
  // raised to 1.
  const Case cases[] = {
      {1000, 1e-4, 1000, 100},                        // 0.1 ms steps, also when given as 0.1 in a file in ms
      {60, 1e-4, 1000, 100},                          // every class of the control file gives 0.01 s
      {1000, 1e-4, 5, 3},                             // limited to n - 2
      {600, 1e-4, 3, 1},       {1000, 0.02, 100, 1},  // fewer than one point in 0.01 s: at least 1
  };
  for (const Case& c : cases) EXPECT_EQ(cfc_padding_length(c.cfc, c.step, c.points), c.padding) << c.step;
}

struct WarningCase {
  const char* name;
  std::vector<CurvePoint> points;
  int cfc;
  bool step_warning;
  bool rate_warning;
};

TEST(CfcFilter, WarningsForIrregularStepsAndLowRates) {
  PrepState run;
  auto regular = [](double step) { return sampled(0.0, step, 200, [](int i) { return std::sin(i * 0.1); }); };
  std::vector<CurvePoint> middle_jump = regular(1e-4);
  // Moving every point from index 100 on by 2e-5 makes one step 1.2e-4 among steps of 1e-4.
  for (std::size_t i = 100; i < middle_jump.size(); ++i) middle_jump[i].x += 2e-5;
  std::vector<CurvePoint> first_jump = regular(1e-4);
  // Here only the step from point 0 to point 1 becomes 1.3e-4. The case expects no warning, so the
  // first step is not held to the others.
  for (std::size_t i = 1; i < first_jump.size(); ++i) first_jump[i].x += 3e-5;
  // At 4200 Hz the filter still runs, since the refusal below needs a rate above 4155 Hz, but it
  // warns about the low rate.
  const std::vector<WarningCase> cases = {
      {"10 kHz with CFC 1000", regular(1e-4), 1000, false, false},
      {"4200 Hz with CFC 1000, stable but low", regular(1.0 / 4200), 1000, false, true},
      {"one irregular step in the middle", middle_jump, 180, true, false},
      {"an irregular first step alone", first_jump, 180, false, false},
  };
  const std::string step_text =
      "Warning: signal 11HEAD0000H3ACXA from file lab/run.dat doesn't have constant time step !\n";
  const std::string rate_text =
      "Warning: signal 11HEAD0000H3ACXA sampling rate < CFC filter cutoff frequency in file lab/run.dat\n";
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    Signal signal = make_signal("11HEAD0000H3ACXA");
    signal.cfc_class = c.cfc;
    Curve curve = make_curve("c", c.points);
    testing::internal::CaptureStderr();
    cfc_filter(make_data_file("lab/run.dat"), signal, curve);
    const std::string err = testing::internal::GetCapturedStderr();
    // When both warnings appear, the step warning comes before the rate warning, and the file name
    // is printed as given.
    EXPECT_EQ(err, (c.step_warning ? step_text : "") + (c.rate_warning ? rate_text : ""));
    for (const CurvePoint& p : curve.points) ASSERT_TRUE(std::isfinite(p.y));
  }
}

// Where the filter cannot work it ends the run instead of growing without
// bound or reading outside the curve.
TEST(CfcFilterDeathTest, RefusesCurvesItCannotFilter) {
  struct Case {
    const char* name;
    std::vector<CurvePoint> points;
    int cfc;
    double time_factor;
    std::string message;
  };
  // The rate floor is 4.155 times the class, and a rate equal to it is refused. A 1.0 ms step with
  // a time factor of 0.001 is 1000 Hz, below 4.155 × 600 = 2493 Hz. A mean step of zero or less,
  // and fewer than 3 points, are refused too.
  const std::vector<Case> cases = {
      {"2 kHz with CFC 1000", sampled(0.0, 5e-4, 50, [](int i) { return i; }), 1000, 1.0,
       "Error: signal S1 from file f.dat: sampling rate 2000 Hz is too low for the CFC 1000 filter (it must be "
       "above 4155 Hz)"},
      {"exactly 4.155 times CFC 1000", sampled(0.0, 1.0 / 4155, 50, [](int i) { return i; }), 1000, 1.0,
       "sampling rate 4155 Hz is too low for the CFC 1000 filter"},
      {"1 ms steps in a file in ms with CFC 600", sampled(0.0, 1.0, 50, [](int i) { return i; }), 600, 0.001,
       "sampling rate 1000 Hz is too low for the CFC 600 filter"},
      {"times running backwards", sampled(1.0, -1e-4, 50, [](int i) { return i; }), 180, 1.0,
       "Error: signal S1 from file f.dat has a mean time step of -0.0001; the CFC 180 filter needs a positive one"},
      {"all at one time", sampled(1.0, 0.0, 50, [](int i) { return i; }), 180, 1.0,
       "has a mean time step of 0; the CFC 180 filter needs a positive one"},
      {"two points", sampled(0.0, 1e-4, 2, [](int i) { return i; }), 60, 1.0,
       "Error: signal S1 from file f.dat has 2 points; the CFC 60 filter needs at least 3"},
      {"no point", {}, 60, 1.0, "has 0 points; the CFC 60 filter needs at least 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs in its own child, which must exit with code 1. The message is matched as
    // literal text, not as a pattern.
    EXPECT_EXIT(
        {
          PrepState run;
          DataFile file = make_data_file("f.dat");
          file.time_factor = c.time_factor;
          Signal signal = make_signal("S1");
          signal.cfc_class = c.cfc;
          Curve curve = make_curve("c", c.points);
          cfc_filter(file, signal, curve);
        },
        testing::ExitedWithCode(1), test_support::literal_regex(c.message));
  }
}

// Curves filtered side by side, in groups of every size around the four
// chains of one loop, give the bits each gives filtered alone.
TEST(CfcFilter, SideBySideGivesTheBitsOfOneByOne) {
  PrepState run;
  DataFile file = make_data_file("run.dat");
  // Steps of 0.1 with a time factor of 1e-3 give 1e-4 s, or 10 kHz.
  file.time_factor = 1e-3;
  Signal signal = make_signal("11HEAD0000H3ACXA");
  signal.cfc_class = 180;
  // Group sizes from 1 to 9 cover each remainder after groups of four, and groups of one, two and
  // more than two full sets.
  for (std::size_t count = 1; count <= 9; ++count) {
    std::vector<Curve> alone;
    for (std::size_t k = 0; k < count; ++k) {
      // Each curve gets its own frequency and offset pattern from k, so that a curve mixed up with
      // another would show.
      alone.push_back(make_curve("c", sampled(-3.0, 0.1, 257, [k](int i) {
                                   return std::sin(i * (0.05 + 0.01 * static_cast<double>(k))) * 100.0 / 3.0 +
                                          ((i * 7 + static_cast<int>(k)) % 5) * 0.37;
                                 })));
    }
    // The copy is taken before any filtering, so both sets start from the same input.
    std::vector<Curve> together = alone;
    for (Curve& curve : alone) cfc_filter(file, signal, curve);
    std::vector<Curve*> group;
    for (Curve& curve : together) group.push_back(&curve);
    // The plan is made from the first curve only; every curve here shares its times, so one plan
    // serves the whole group.
    apply_cfc_plan(plan_cfc_filter(file, signal, together.front()), group);
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t i = 0; i < alone[k].points.size(); ++i) {
        // Comparing the bits catches even a last-bit rounding difference, or 0.0 against -0.0,
        // which a floating-point comparison would let through.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(together[k].points[i].y),
                  std::bit_cast<std::uint64_t>(alone[k].points[i].y))
            << "group of " << count << ", curve " << k << ", point " << i;
      }
    }
  }
}

}  // namespace
