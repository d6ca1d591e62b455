// Complete runs of zelk, from the control file to the results file: small
// loadcases of half sines and triangles (tests/data/e2e_runs), and a
// loadcase whose tests are a real DIAdem measurement. Every file a run
// writes is compared with the committed expected one; the README beside
// the fixtures tells how the expected numbers were checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report/short_number.h"
#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::copy_tree;
using test_support::list_files;
using test_support::read_file;
using test_support::run_zelk;
using test_support::TempDir;
using test_support::without_progress_dots;

namespace {

const fs::path kRuns = test_support::test_data_dir() / "e2e_runs";
using test_support::kBanner;

std::vector<std::string> sorted_union(std::vector<std::string> files, const std::vector<std::string>& more) {
  files.insert(files.end(), more.begin(), more.end());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs `zelk <control> -p` in a working directory that holds `inputs`, and
// compares the results file, zelk.msg and zelk.log with expected/<run>.*.
void expect_run(const std::string& run, const std::string& control, const fs::path& inputs,
                const fs::path& expected_dir, std::string* results = nullptr) {
  SCOPED_TRACE(run);
  TempDir work;
  copy_tree(inputs, work.path());
  const std::vector<std::string> input_files = list_files(work.path());
  const auto result = run_zelk(work.path(), {control, "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(list_files(work.path()), sorted_union(input_files, {"result_zelk.txt", "zelk.log", "zelk.msg"}));

  const std::string messages = read_file(work / "zelk.msg");
  EXPECT_EQ(messages, read_file(expected_dir / (run + ".msg")));
  // Every message goes to standard error as well, in the same order.
  EXPECT_EQ(without_progress_dots(result.err), kBanner + messages);
  EXPECT_EQ(read_file(work / "zelk.log"), read_file(expected_dir / (run + ".log")));
  const std::string written = read_file(work / "result_zelk.txt");
  EXPECT_EQ(written, read_file(expected_dir / (run + ".txt")));
  if (results != nullptr) *results = written;
}

TEST(CompleteRuns, ResultsFilesOfSmallRuns) {
  const char* const runs[] = {
      "signals",          // one loadcase with signals: corridor around the mean and from a file
      "subloadcases",     // subloadcase weights normalised, subloadcase, loadcase and total ratings
      "iso9790",          // corridor, peak band, peak time window and upper peak limit
      "time_units",       // T_UNIT s with output time unit ms; a simulation file in seconds
      "total",            // default-method loadcase first: the total is divided by the weights
      "total_iso_first",  // ISO9790 loadcase first: the total is the undivided sum
  };
  for (const std::string run : runs) expect_run(run, run + ".ctl", kRuns / "inputs", kRuns / "expected");
}

// The channels of the real DIAdem header as decoded independently of the
// program: name -> values in sample order.
std::map<std::string, std::vector<double>> decoded_channels() {
  std::map<std::string, std::vector<double>> channels;
  std::istringstream lines(read_file(test_support::test_data_dir() / "diadem" / "real_expected.txt"));
  std::string line;
  std::vector<double>* values = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("curve|", 0) == 0) {
      const std::size_t end = line.find('|', 6);
      values = &channels[line.substr(6, end - 6)];
      continue;
    }
    std::istringstream point(line);
    int index = 0;
    double value = 0.0;
    point >> index >> value;
    values->push_back(value);
  }
  return channels;
}

// A number as the results file prints it, without the blanks of its cell.
std::string cell(double x) {
  const std::string text = format_value8(x);
  return text.substr(text.find_first_not_of(' '));
}

// The whitespace-separated fields of the row of `signal` in the table that
// follows the line `title`.
std::vector<std::string> table_row(const std::string& results, const std::string& title, const std::string& signal) {
  const std::size_t at = results.find(title + "\n");
  if (at == std::string::npos) return {};
  std::istringstream lines(results.substr(at));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    if (!row.empty() && row[0] == signal) return row;
  }
  return {};
}

TEST(CompleteRuns, RealDiademMeasurementAsTests) {
  TempDir inputs;
  copy_tree(kRuns / "diadem" / "inputs", inputs.path());
  copy_tree(test_support::test_data_dir() / "diadem" / "real", inputs / "real");
  std::string results;
  expect_run("diadem", "diadem.ctl", inputs.path(), kRuns / "diadem" / "expected", &results);
  if (HasFatalFailure()) return;

  // The numbers that show the values arrived, against the decoding: Y_norm
  // is the largest magnitude of the channel, the interval spans its
  // samples, and with a_0 = b_0 = 0 the corridor rating is 1 only when every
  // value read equals the decoded one (the simulation holds those).
  const std::map<std::string, std::vector<double>> channels = decoded_channels();
  const std::map<std::string, std::string> signals = {{"INT16_CHANNEL_1", "INT16_CHANNEL_1"},
                                                      {"INT16_CHANNEL_2", "INT16_CHANNEL_2"},
                                                      {"IMPLICIT", "IMPLICIT"},
                                                      {"REAL32_CHANNEL", "REAL32_CHANNEL"},
                                                      {"REAL32_CHANNEL_F", "REAL32_CHANNEL_FACTOR"},
                                                      {"REAL64_CHANNEL", "REAL64_CHANNEL"}};
  for (const auto& [signal, channel] : signals) {
    SCOPED_TRACE(signal);
    const std::vector<double>& values = channels.at(channel);
    double largest = 0.0;
    for (double v : values) largest = std::max(largest, std::fabs(v));
    const std::vector<std::string> parameters = table_row(results, "Signal parameter:", signal);
    ASSERT_EQ(parameters.size(), 17u);
    EXPECT_EQ(parameters[2], cell(largest));                                 // Y_norm
    EXPECT_EQ(parameters[3], cell(0.0));                                     // t_min
    EXPECT_EQ(parameters[4], cell(static_cast<double>(values.size() - 1)));  // t_max
    const std::vector<std::string> rating = table_row(results, "Results:", signal);
    ASSERT_EQ(rating.size(), 11u);
    EXPECT_EQ(rating[1], "1.0");  // C1
  }
}

}  // namespace
