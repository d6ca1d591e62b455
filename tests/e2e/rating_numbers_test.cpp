// Numbers the ratings must get right or refuse: a simulation identical to
// the test rates 1 in every sampling set-up (also when the evaluation
// interval is given wider than the record), and arithmetic that leaves the
// finite numbers ends the run instead of printing a wrong or NaN rating.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk;
using test_support::write_file;

namespace {

constexpr double kPi = 3.14159265358979323846;

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The GLOBAL_PARAMETERS block of the shared complete control file.
std::string global_block() {
  const std::string base = read_file(test_support::test_data_dir() / "control" / "base.ctl");
  const std::size_t end = base.find("END GLOBAL_PARAMETERS\n") + 22;
  return base.substr(0, end) + "\n";
}

std::string one_loadcase(const std::string& data_files, const std::string& signal_line) {
  return global_block() + "BEGIN LOADCASE\n  NAM_LC Setup\n  DES_LC Sampling\n  WF_LC 1\n  BEGIN DATAFILES\n" +
         data_files + "  END DATAFILES\n  BEGIN SIGNALS\n" + signal_line + "  END SIGNALS\nEND LOADCASE\n";
}

// One curve as XYDATA: `count` samples `step` apart from 0, a smooth pulse.
std::string pulse_curve(double step, int count, double scale = 1.0) {
  std::string text = "XYDATA, 11HEAD0000H3ACXA\n";
  const double length = step * (count - 1);
  char line[96];
  for (int k = 0; k < count; ++k) {
    const double t = step * k;
    const double s = std::sin(kPi * t / length);
    std::snprintf(line, sizeof line, "%.12e %.12e\n", t, scale * 50.0 * s * s);
    text += line;
  }
  return text + "ENDATA\n";
}

// The numbers of the signal's row in the "Results:" table.
std::vector<double> result_row(const std::string& results, const std::string& signal) {
  const std::size_t table = results.find("Results:\n");
  const std::size_t row = results.find(signal, table);
  std::istringstream cells(results.substr(row + signal.size(), results.find('\n', row) - row - signal.size()));
  std::vector<double> numbers;
  std::string cell;
  while (cells >> cell) numbers.push_back(std::strtod(cell.c_str(), nullptr));
  return numbers;
}

struct SamplingSetup {
  double step;       // in the data file's time unit
  const char* unit;  // "s" or "ms"
  int count;
};

void PrintTo(const SamplingSetup& s, std::ostream* os) { *os << s.step << " " << s.unit << " x " << s.count; }

class IdenticalSimulation : public testing::TestWithParam<SamplingSetup> {};

// The interval reaches past both ends of the record; the last grid point may
// fall to rounding, but shift 0 is always tried.
TEST_P(IdenticalSimulation, RatesOneWithShiftZero) {
  const SamplingSetup& s = GetParam();
  test_support::TempDir work;
  const std::string curve = pulse_curve(s.step, s.count);
  write_file(work / "test.dat", curve);
  write_file(work / "sim.dat", curve);
  const double to_ms = std::string(s.unit) == "s" ? 1000.0 : 1.0;
  const double length_ms = s.step * (s.count - 1) * to_ms;
  char signal[256];
  std::snprintf(signal, sizeof signal, "    11HEAD0000H3ACXA 1.0 x %.6f %.6f x x x x x x x NOTSPEC x x x x\n",
                -0.25 * length_ms, 1.5 * length_ms);
  const std::string units = std::string("mm-kg-") + s.unit + " y 0.0\n";
  write_file(work / "run.ctl", one_loadcase("    test.dat " + units + "    sim.dat " + units, signal));

  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<double> row = result_row(read_file(work / "result_zelk.txt"), "11HEAD0000H3ACXA");
  ASSERT_GE(row.size(), 5u);
  EXPECT_EQ(row[0], 1.0) << "C1";
  EXPECT_EQ(row[1], 1.0) << "C2";
  EXPECT_EQ(row[2], 1.0) << "C3";
  EXPECT_EQ(row[3], 1.0) << "K";
  EXPECT_EQ(row[4], 0.0) << "m0";
  // The interval covers the whole record: no shift is possible either way,
  // and the reduced upper end is shift 0, never below it.
  const std::string messages = read_file(work / "zelk.msg");
  EXPECT_EQ(messages.find("No time shift qualifies"), std::string::npos) << messages;
  const std::size_t after = messages.find("after t_max redurces time shift from ");
  ASSERT_NE(after, std::string::npos) << messages;
  EXPECT_NE(messages.find(" to        0 for signal: ", after), std::string::npos) << messages;
}

const SamplingSetup kSamplingSetups[] = {
    {0.0001, "s", 200},  {0.0001, "s", 2000},  {0.00025, "s", 1000}, {0.00005, "s", 1500}, {0.0002, "s", 777},
    {0.001, "s", 300},   {1e-5, "s", 1234},    {0.0003, "s", 1999},  {0.1, "ms", 200},     {0.1, "ms", 2000},
    {0.05, "ms", 1500},  {0.2, "ms", 1001},    {0.25, "ms", 640},    {1.0, "ms", 200},     {1.0, "ms", 2000},
    {0.5, "ms", 1234},   {0.3, "ms", 999},     {0.7, "ms", 456},     {0.01, "ms", 1800},   {2.0, "ms", 250},
    {0.0001, "s", 1003}, {0.00002, "s", 1600}, {0.4, "ms", 1300},    {0.15, "ms", 1111},   {0.06, "ms", 1750},
    {3e-5, "s", 850},    {0.6, "ms", 333},     {0.0004, "s", 512},   {0.9, "ms", 1024},    {0.125, "ms", 2000},
};

INSTANTIATE_TEST_SUITE_P(SamplingSetups, IdenticalSimulation, testing::ValuesIn(kSamplingSetups));

// ---- generated DIAdem channels -------------------------------------------------

std::string diadem_header(const std::vector<std::vector<std::string>>& channels) {
  std::string text = "DIAEXTENDED  {@:ENGLISH\r\n#BEGINGLOBALHEADER\r\n1,WINDOWS\r\n#ENDGLOBALHEADER\r\n";
  for (const std::vector<std::string>& keys : channels) {
    text += "#BEGINCHANNELHEADER\r\n";
    for (const std::string& key : keys) text += key + "\r\n";
    text += "#ENDCHANNELHEADER\r\n";
  }
  return text;
}

// A header of implicit channels only: time and ramp are generated in full,
// and the ramp rates like the same ramp given as a simulation.
TEST(GeneratedDiademChannels, HeaderOfImplicitChannelsOnly) {
  test_support::TempDir work;
  write_file(work / "test.dat", diadem_header({{"200,Time", "210,IMPLICIT", "220,3001", "240,0", "241,0.1"},
                                               {"200,RAMP", "210,IMPLICIT", "220,3001", "240,1", "241,0.25"}}));
  std::string simulation = "XYDATA, RAMP\n";
  char line[64];
  double t = 0.0;
  double y = 1.0;
  for (int k = 0; k < 3001; ++k) {
    std::snprintf(line, sizeof line, "%.17g %.17g\n", t, y);
    simulation += line;
    t += 0.1;
    y += 0.25;
  }
  write_file(work / "sim.dat", simulation + "ENDATA\n");
  write_file(work / "run.ctl", one_loadcase("    test.dat mm-kg-ms n 0.0\n    sim.dat mm-kg-ms n 0.0\n",
                                            "    RAMP 1.0 x 10 290 x x x x x x x NOTSPEC x x x x\n"));
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<double> row = result_row(read_file(work / "result_zelk.txt"), "RAMP");
  ASSERT_GE(row.size(), 5u);
  EXPECT_EQ(row[2], 1.0) << "C3";
  EXPECT_EQ(row[4], 0.0) << "m0";
}

TEST(GeneratedDiademChannels, CountAboveTheLimitIsRefused) {
  test_support::TempDir work;
  write_file(work / "test.dat", diadem_header({{"200,Time", "210,IMPLICIT", "220,60000000", "241,0.1"},
                                               {"200,RAMP", "210,IMPLICIT", "220,3", "241,0.25"}}));
  write_file(work / "sim.dat", "XYDATA, RAMP\n0 0\n1 1\nENDATA\n");
  write_file(work / "run.ctl", one_loadcase("    test.dat mm-kg-ms n 0.0\n    sim.dat mm-kg-ms n 0.0\n",
                                            "    RAMP 1.0 x x x x x x x x x x NOTSPEC x x x x\n"));
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with(result.err,
                        "Implicit channel \"Time\" of file test.dat holds 60000000 values, more than "
                        "50000000\n"))
      << result.err;
}

// ---- arithmetic beyond the finite numbers --------------------------------------

class RatingOverflow : public testing::Test {
 protected:
  void write_run(double scale, const std::string& signal_tokens) {
    write_file(work_ / "test.dat", pulse_curve(0.1, 300, scale));
    write_file(work_ / "sim.dat", pulse_curve(0.1, 300, scale * 0.9));
    write_file(work_ / "run.ctl", one_loadcase("    test.dat mm-kg-ms y 0.0\n    sim.dat mm-kg-ms y 0.0\n",
                                               "    11HEAD0000H3ACXA " + signal_tokens + "\n"));
  }
  void expect_error(const std::string& message) {
    const auto result = run_zelk(work_.path(), {"run.ctl", "-p"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(ends_with(result.err, message + "\n")) << result.err;
    EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
  }
  test_support::TempDir work_;
};

TEST_F(RatingOverflow, FiniteCurvesAndParametersGiveAFiniteRating) {
  write_run(1.0, "1.0 x x x x x x x x x x NOTSPEC x x x x");
  const auto result = run_zelk(work_.path(), {"run.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<double> row = result_row(read_file(work_ / "result_zelk.txt"), "11HEAD0000H3ACXA");
  ASSERT_GE(row.size(), 3u);
  EXPECT_GT(row[2], 0.5);
}

// Curves of 1e77: the products of the correlation's norm overflow.
TEST_F(RatingOverflow, CrossCorrelationSumsThatOverflow) {
  write_run(1e75, "1.0 x x x x x x x x x x NOTSPEC x x x x");
  expect_error("Error: Arithmetic overflow in the cross-correlation rating of signal 11HEAD0000H3ACXA, loadcase Setup");
}

// b_0 1e308: the outer corridor is infinite, and its width NaN.
TEST_F(RatingOverflow, CorridorThatOverflows) {
  write_run(1.0, "1.0 x x x x x x x x 1e308 1e308 NOTSPEC x x x x");
  expect_error("Error: Arithmetic overflow in the corridor rating of signal 11HEAD0000H3ACXA, loadcase Setup");
}

}  // namespace
