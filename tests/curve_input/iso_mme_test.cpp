// ISO-MME tests: test files, channel files and the CHANNEL directory.
#include "curve_input/iso_mme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/curve_input/curve_expect.h"
#include "tests/support/files.h"

using curve_test::expect_points;
using curve_test::fixture;
using curve_test::names_of;
using curve_test::read_curves;

namespace {

void expect_times(const Curve& curve, double first, double step) {
  for (std::size_t j = 0; j < curve.points.size(); ++j) {
    EXPECT_DOUBLE_EQ(curve.points[j].x, first + static_cast<double>(j) * step) << curve.name.value_or("") << " " << j;
  }
}

std::vector<double> values_of(const Curve& curve) {
  std::vector<double> values;
  for (const CurvePoint& point : curve.points) values.push_back(point.y);
  return values;
}

}  // namespace

// Edition 1.0: channel files beside the test file. Channel lines without a
// readable number or ':' and missing channel files add nothing; a channel
// file with more values than announced keeps the announced number, one with
// fewer keeps what it has.
TEST(IsoMme, Edition10ReadsChannelFilesBesideTheTest) {
  testing::internal::CaptureStderr();
  const auto curves = read_curves(fixture("iso/ed10/T0815.mme"));
  const std::string warnings = testing::internal::GetCapturedStderr();
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"HEAD ACC X", "CHEST ACC X"}));
  const Curve& head = curves[0];
  EXPECT_EQ(head.title, "T0815");  // the customer reference wins
  EXPECT_EQ(head.x_name, "Time");
  EXPECT_EQ(head.y_unit, "m/s**2");
  EXPECT_EQ(head.signal_index, kNoSignal);
  EXPECT_EQ(values_of(head), (std::vector<double>{0.5, 1.5, -2.5, 3.5, 4.5}));
  ASSERT_EQ(head.points.size(), 5u);
  const double times[] = {-0.02, -0.0199, -0.0198, -0.0197, -0.0196};
  for (std::size_t j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(head.points[j].x, times[j]);

  const Curve& chest = curves[1];
  EXPECT_EQ(chest.y_unit, "g");
  EXPECT_EQ(values_of(chest), (std::vector<double>{10.0, 20.0, 30.0}));
  expect_times(chest, 0.0, 0.001);
  EXPECT_EQ(warnings, "Warning: Channel file " + fixture("iso/ed10/T0815.002") + " holds only 3 of its 5 samples\n");
}

// Editions 1.1 to 1.5 take their channels from the list files of the
// CHANNEL directory; list files of other tests and other files are skipped.
TEST(IsoMme, Edition14ReadsTheChannelDirectory) {
  const auto curves = read_curves(fixture("iso/ed14/T0815.mme"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"11HEAD0000H3ACXP", "11HEAD0000H3ACYP"}));
  for (const Curve& curve : curves) EXPECT_EQ(curve.title, "T0815");
  // "/SAMPLING RATE" is the time between samples, as SAMPLING INTERVAL is.
  EXPECT_EQ(curves[0].y_unit, "g");
  EXPECT_EQ(values_of(curves[0]), (std::vector<double>{1.0, 2.0, 3.0}));
  expect_times(curves[0], 0.0, 0.001);
  // Without a time of the first sample every x stays 0.
  expect_points(curves[1], {{0.0, -1.0}, {0.0, -2.0}});
}

// An unknown edition leaves the code at 0: the channels beside the test are
// the result, and no CHANNEL directory is needed.
TEST(IsoMme, UnknownEditionKeepsItsOwnChannels) {
  const auto curves = read_curves(fixture("iso/ed16/T0816.mme"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"FEMUR FZ"}));
  EXPECT_EQ(curves[0].title, "T0816");
  EXPECT_EQ(curves[0].y_unit, "kN");
  expect_points(curves[0], {{0.0, 1.25}, {0.0, 2.5}});
}

// No channel beside the test: the lower-case channel directory serves, and
// its channel files are read from it.
TEST(IsoMme, LowerCaseChannelDirectory) {
  const auto curves = read_curves(fixture("iso/lower/T0900.mme"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"PELVIS ACC X"}));
  EXPECT_EQ(curves[0].title, "T0900");
  expect_points(curves[0], {{1.0, 7.0}, {1.5, 8.0}});
}

TEST(IsoMme, NoChannelAndNoReferenceGivesNoCurves) { EXPECT_TRUE(read_curves(fixture("iso/noref/T0100.mme")).empty()); }

// A dot in a directory name is not the dot of the file name.
TEST(IsoMme, ChannelPrefixComesFromTheBaseName) {
  const auto curves = read_curves(fixture("iso/run.v2/T0815"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"IN A DIRECTORY WITH A DOT"}));
  EXPECT_FALSE(curves[0].title);  // no test reference at all
  expect_points(curves[0], {{0.0, 42.0}});
}

TEST(IsoMme, HeaderValues) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;  // null: none
  };
  const Case cases[] = {
      {"Unit : g", "UNIT", " g"},
      {"unit:a:b", "UNIT", "b"},
      {"Unit", "UNIT", nullptr},
      {"UNIT", "UNIT", nullptr},
      {"UNIT:", "UNIT", ""},
      {"Units none", "UNIT", nullptr},
      {" Unit : g", "UNIT", nullptr},
      {"Time of first sample: -0.02", "TIME OF FIRST SAMPLE", " -0.02"},
      {"Time of first", "TIME OF FIRST SAMPLE", nullptr},
  };
  for (const Case& c : cases) {
    const auto value = iso_header_value(c.line, c.key);
    if (c.value == nullptr) {
      EXPECT_FALSE(value) << c.line;
    } else {
      ASSERT_TRUE(value) << c.line;
      EXPECT_EQ(*value, c.value) << c.line;
    }
  }
}

// Counts in channel files are hints; lines behind the last value are not
// read; an empty reference text is a reference.
TEST(IsoMme, ChannelCountsAreHints) {
  test_support::TempDir dir;
  struct Case {
    const char* count;
    std::vector<double> values;
  };
  const Case cases[] = {{"2000000000", {1.0, 2.0}}, {"-5", {}}, {"99999999999999999999", {1.0, 2.0}}, {"none", {}}};
  for (const Case& c : cases) {
    test_support::write_file(dir / "T.mme", "Laboratory test ref. number :\nName of channel 001 :CH\n");
    test_support::write_file(dir / "T.001", std::string("Number of samples :") + c.count + "\n1\n2\n");
    testing::internal::CaptureStderr();
    const auto curves = read_curves((dir / "T.mme").string());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(curves.size(), 1u) << c.count;
    EXPECT_EQ(curves[0].title, "");
    EXPECT_EQ(values_of(curves[0]), c.values) << c.count;
  }
}
