// DIAdem header files as curve files: the curve callback, the probe and the
// read, checked on the real files against an independent decoding.
#include "curve_input/diadem_curves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "channel/allocator.h"
#include "curve_input/channel_curve.h"
#include "run/model.h"
#include "tests/support/files.h"

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

const std::string kNone = "<none>";
std::string text(const Text& t) { return t ? *t : kNone; }

std::string real_header() { return (test_support::test_data_dir() / "diadem/real/testdata.DAT").string(); }

class DiademCurvesTest : public testing::Test {
 protected:
  // add_channel_curve and read_diadem_curves record into whatever global_state points at, so each
  // test gets a fresh state_; TearDown clears the pointer because state_ dies with the fixture.
  void SetUp() override { global_state = &state_; }
  void TearDown() override { global_state = nullptr; }
  GlobalState state_;
};

// The channel borrows the strings and the vector's storage, so values must outlive it; the
// const_casts only fit the char* fields, and literals passed here must not be written through
// them. An empty vector gives null values with a count of 0.
DiademChannel channel_with(const char* name, const char* comment, const char* unit, const char* data_file,
                           std::vector<double>& values) {
  DiademChannel c{};
  c.name = const_cast<char*>(name);
  c.comment = const_cast<char*>(comment);
  c.unit = const_cast<char*>(unit);
  c.data_file = const_cast<char*>(data_file);
  c.value_count = static_cast<int>(values.size());
  c.values = values.empty() ? nullptr : values.data();
  return c;
}

// The time channel holds 1000 values and the data channel 800; the curve gets 800 points, point k
// pairing time k with data k, so point 799 is (199.75, -799). The title is the data file's base
// name without extension: "dir/run_01.r64" gives "run_01".
TEST_F(DiademCurvesTest, CallbackCopiesThePair) {
  std::vector<double> time_values(1000), data_values(800);
  for (int k = 0; k < 1000; ++k) time_values[k] = k * 0.25;
  for (int k = 0; k < 800; ++k) data_values[k] = -k;
  const DiademChannel time = channel_with("Time", "t", "s", nullptr, time_values);
  const DiademChannel data = channel_with("F1", "belt force", "kN", "dir/run_01.r64", data_values);
  EXPECT_EQ(add_channel_curve(&time, &data, 7), 1);
  ASSERT_EQ(state_.channel_curves.size(), 1u);
  const Curve& c = state_.channel_curves[0];
  EXPECT_EQ(text(c.name), "F1");
  EXPECT_EQ(text(c.y_name), "belt force");
  EXPECT_EQ(text(c.y_unit), "kN");
  EXPECT_EQ(text(c.title), "run_01");
  EXPECT_EQ(text(c.x_name), "t");  // the time channel's comment, not its name
  EXPECT_EQ(text(c.x_unit), "s");
  // The 7 passed as third argument does not reach signal_index, which holds INT_MAX.
  EXPECT_EQ(c.signal_index, 2147483647);
  ASSERT_EQ(c.points.size(), 800u);
  EXPECT_EQ(c.points[799].x, 799 * 0.25);
  EXPECT_EQ(c.points[799].y, -799);
}

// Null comment and unit leave the texts empty, not empty strings. The title is cut at the first
// dot of the base name: "run.7.dat" gives "run", the dot of "a.b/c" lies in the directory so "c"
// stays, "/x/.hidden" gives a present but empty title, and a null data file gives none.
TEST_F(DiademCurvesTest, CallbackTextsThatAreMissing) {
  std::vector<double> values = {1, 2};
  const DiademChannel synthetic_time = channel_with(nullptr, nullptr, nullptr, nullptr, values);
  struct Case {
    const char* data_file;
    std::string title;
  };
  const Case cases[] = {{nullptr, kNone}, {"run.7.dat", "run"}, {"a.b/c", "c"}, {"/x/.hidden", ""}};
  for (const Case& c : cases) {
    const DiademChannel data = channel_with("plain", nullptr, nullptr, c.data_file, values);
    EXPECT_EQ(add_channel_curve(&synthetic_time, &data, 0), 1);
    const Curve& curve = state_.channel_curves.back();
    EXPECT_EQ(text(curve.title), c.title) << (c.data_file ? c.data_file : "null");
    EXPECT_EQ(text(curve.name), "plain");
    EXPECT_FALSE(curve.y_name.has_value());
    EXPECT_FALSE(curve.y_unit.has_value());
    EXPECT_FALSE(curve.x_name.has_value());
    EXPECT_FALSE(curve.x_unit.has_value());
  }
  // A data channel without a name is refused with 0, as is a null time or data channel, and none
  // of the three calls appends a curve.
  const DiademChannel nameless = channel_with(nullptr, "c", "u", nullptr, values);
  const std::size_t before = state_.channel_curves.size();
  EXPECT_EQ(add_channel_curve(&synthetic_time, &nameless, 0), 0);
  EXPECT_EQ(add_channel_curve(nullptr, &nameless, 0), 0);
  EXPECT_EQ(add_channel_curve(&synthetic_time, nullptr, 0), 0);
  EXPECT_EQ(state_.channel_curves.size(), before);
}

struct ExpectedCurve {
  std::string name, y_name, y_unit, title;
  std::vector<CurvePoint> points;
};

// The table written by tests/data/diadem/decode_real.py.
std::vector<ExpectedCurve> expected_real_curves() {
  // A line starting "curve|" opens a curve from its fields name|y_name|y_unit|title; every other
  // line is one point "x y" appended to the latest curve, the second strtod starting where the
  // first stopped.
  std::istringstream in(read_file(test_support::test_data_dir() / "diadem/real_expected.txt"));
  std::vector<ExpectedCurve> curves;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("curve|", 0) == 0) {
      std::vector<std::string> fields;
      std::stringstream parts(line);
      for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
      curves.push_back({fields[1], fields[2], fields[3], fields[4], {}});
    } else {
      CurvePoint p;
      char* end = nullptr;
      p.x = std::strtod(line.c_str(), &end);
      p.y = std::strtod(end, nullptr);
      curves.back().points.push_back(p);
    }
  }
  return curves;
}

TEST_F(DiademCurvesTest, RealFilesGiveTheValuesTheirBytesHold) {
  // Allocator counters before the read: afterwards both must be back where they were, so
  // everything the read allocated is released.
  const std::uint32_t usage = CurrentMemoryUsage();
  const std::uint32_t pointers = CurrentPointerCount();
  std::vector<Curve> curves;
  read_diadem_curves(real_header(), curves);
  EXPECT_EQ(CurrentMemoryUsage(), usage);
  EXPECT_EQ(CurrentPointerCount(), pointers);

  const std::vector<ExpectedCurve> expected = expected_real_curves();
  ASSERT_EQ(expected.size(), 6u);
  ASSERT_EQ(curves.size(), expected.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(text(curves[i].name), expected[i].name);
    EXPECT_EQ(text(curves[i].y_name), expected[i].y_name);
    EXPECT_EQ(text(curves[i].y_unit), expected[i].y_unit);
    EXPECT_EQ(text(curves[i].title), expected[i].title);
    EXPECT_FALSE(curves[i].x_name.has_value());  // the sample index: no time channel in the header
    ASSERT_EQ(curves[i].points.size(), expected[i].points.size());
    // Exact equality, since the reference decodes the same bytes independently; ASSERT stops at
    // the first differing point instead of reporting every later one.
    for (std::size_t k = 0; k < curves[i].points.size(); ++k) {
      ASSERT_EQ(curves[i].points[k].x, expected[i].points[k].x) << k;
      ASSERT_EQ(curves[i].points[k].y, expected[i].points[k].y) << k;
    }
  }
  // The data files that the header names are noted as the run's input.
  const std::string directory = (test_support::test_data_dir() / "diadem/real/").string();
  // Compared as sets, so order and repeats in files_read do not matter; the header itself is not
  // among the entries.
  EXPECT_EQ(
      std::set<std::string>(state_.files_read.begin(), state_.files_read.end()),
      (std::set<std::string>{directory + "INT16_CHANNEL.I16", directory + "testdata.R32", directory + "testdata.R64"}));
  // The collected list still describes the curves; the next read starts afresh.
  EXPECT_EQ(state_.channel_curves.size(), 6u);
  // Reading again into the same vector yields 6, not 12: the read replaces the vector's contents.
  read_diadem_curves(real_header(), curves);
  EXPECT_EQ(curves.size(), 6u);
}

// Over two reads in one process, the first writes the time warning and the BLOCK warning with its
// skip count of 3, the second only the time warning; the child exits 0 only if the message file
// holds exactly that, and the same text must appear on its stderr.
TEST_F(DiademCurvesTest, RealFilesWarnOnlyAboutMissingTimeAndBlockStorage) {
  TempDir dir;
  const std::string message_file = (dir / "zelk.msg").string();
  const std::string expected =
      "No Time Channel found!!Curve in BLOCK-Format are not supported, skipping some curves (3)";
  // A fresh process, not a fork: the BLOCK warning comes once per process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        state_.message_file = std::fopen(message_file.c_str(), "w");
        std::vector<Curve> curves;
        read_diadem_curves(real_header(), curves);
        read_diadem_curves(real_header(), curves);
        std::fclose(state_.message_file);
        std::exit(read_file(message_file) == expected + "No Time Channel found!!" ? 0 : 3);
      },
      testing::ExitedWithCode(0), testing::Eq(expected + "No Time Channel found!!"));
}

// A minimal header is read first to set up the library's error callback; the probes must then
// return 0 for the real header, 106 for a plain number table and 102 for a missing file, writing
// nothing to stderr.
TEST_F(DiademCurvesTest, ProbeIsSilent) {
  TempDir dir;
  write_file(dir / "table.txt", "1 2\n3 4\n");
  write_file(dir / "h.dat", "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,Time\n220,2\n#ENDCHANNELHEADER\n");
  std::vector<Curve> curves;
  read_diadem_curves((dir / "h.dat").string(), curves);  // installs the fatal error callback
  testing::internal::CaptureStderr();
  EXPECT_EQ(probe_diadem_file(real_header()), 0);
  EXPECT_EQ(probe_diadem_file((dir / "table.txt").string()), 106);
  EXPECT_EQ(probe_diadem_file((dir / "absent.dat").string()), 102);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The header names a data file that does not exist; the read ends the process with code 1,
// printing the path resolved beside the header and then the control file from current_input_file.
TEST_F(DiademCurvesTest, LibraryErrorsEndTheRun) {
  TempDir dir;
  write_file(dir / "h.dat",
             "DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\n200,F\n210,EXPLICIT\n211,gone.r64\n"
             "214,REAL64\n220,2\n#ENDCHANNELHEADER\n");
  state_.current_input_file = "run.ctl";
  std::vector<Curve> curves;
  EXPECT_EXIT(read_diadem_curves((dir / "h.dat").string(), curves), testing::ExitedWithCode(1),
              testing::Eq("File " + (dir / "gone.r64").string() + " does not exist !!\nIn file run.ctl\n"));
}

}  // namespace
