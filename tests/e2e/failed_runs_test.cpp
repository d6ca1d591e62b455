// Runs that end with an error part way through the report (a full disk,
// here a file-size limit as `ulimit -f` sets it, with SIGXFSZ ignored or at
// its default as a shell leaves it): every file they leave is whole, equal to
// the complete run's, or absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::TempDir;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";

struct Route {
  const char* name;
  const char* format;       // the OUTPUT_FORMAT letter
  const char* config_line;  // added to zelk.cfg: the fake post-processor, or nothing
};

void PrintTo(const Route& route, std::ostream* os) { *os << route.name; }

class FailedRuns : public testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    test_support::copy_tree(test_support::installation_dir(), inst_.path());
    std::ofstream(inst_ / "config" / "zelk.cfg", std::ios::app) << GetParam().config_line;
  }

  // A working directory with the inputs, signals.ctl set to the route's format.
  void prepare(const fs::path& work) const {
    test_support::copy_tree(kInputs, work);
    std::string control = read_file(work / "signals.ctl");
    control.replace(control.find("OUTPUT_FORMAT E"), 15, std::string("OUTPUT_FORMAT ") + GetParam().format);
    test_support::write_file(work / "signals.ctl", control);
  }

  test_support::ProcessResult run(const fs::path& work, const test_support::ProcessLimits& limits) const {
    return test_support::run_zelk_limited(work, {"signals.ctl"}, limits, {{"INST_PATH", inst_.path().string()}});
  }

  TempDir inst_;
};

bool is_run_file(const std::string& file) { return file == "zelk.log" || file == "zelk.msg"; }

TEST_P(FailedRuns, LeaveEveryFileWholeOrAbsent) {
  const Route& route = GetParam();
  std::set<std::string> inputs;
  for (const std::string& file : list_files(kInputs)) inputs.insert(file);

  TempDir complete;
  prepare(complete.path());
  const auto complete_run = run(complete.path(), {});
  ASSERT_EQ(complete_run.exit_code, 0) << complete_run.err;
  // The sizes of the files zelk writes itself (the post-processor's images
  // come from the scripts it runs at the end).
  std::vector<std::uintmax_t> sizes;
  std::uintmax_t largest_fatal = 0;  // an image that cannot be written is only a notice
  for (const std::string& file : list_files(complete.path())) {
    if (inputs.count(file) || is_run_file(file)) continue;
    const bool image = file.starts_with("images/");
    if (route.config_line[0] != '\0' && image) continue;
    sizes.push_back(fs::file_size(complete / file));
    if (!image) largest_fatal = std::max(largest_fatal, sizes.back());
  }
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  ASSERT_GE(sizes.size(), 2u);

  // A dozen limits spread over the run's files, each a byte short of one of
  // them, so that file (and any written beside it) cannot be finished.
  constexpr std::size_t kLimits = 12;
  std::set<std::uintmax_t> limits;
  for (std::size_t k = 0; k < kLimits; ++k) limits.insert(sizes[k * (sizes.size() - 1) / (kLimits - 1)] - 1);
  for (const std::uintmax_t limit : limits) {
    for (const bool ignore_signal : {true, false}) {
      SCOPED_TRACE("limit " + std::to_string(limit) +
                   (ignore_signal ? ", SIGXFSZ ignored" : ", SIGXFSZ at its default"));
      TempDir work;
      prepare(work.path());
      test_support::ProcessLimits limited;
      limited.file_size = limit;
      limited.ignore_file_size_signal = ignore_signal;
      const auto result = run(work.path(), limited);
      EXPECT_EQ(result.signal, 0);
      if (limit < largest_fatal) {
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.err.find("Error: "), std::string::npos) << result.err;
      } else {
        EXPECT_EQ(result.exit_code, 0) << result.err;
      }
      for (const std::string& file : list_files(work.path())) {
        if (is_run_file(file)) continue;
        // The inputs too: they are where the complete run left them.
        const fs::path reference = complete / file;
        ASSERT_TRUE(fs::exists(reference)) << file << " is not written by a complete run";
        const std::string text = read_file(work / file);
        const std::string whole = read_file(reference);
        EXPECT_TRUE(text == whole) << file << ": " << text.size() << " bytes, whole " << whole.size();
      }
    }
  }
}

const std::string kFake = ZELK_FAKE_POSTPROCESSOR;
const std::string kHypergraphLine = "HYPERGRAPH " + kFake + " hypergraph\n";
const std::string kLspostLine = "LSPOST " + kFake + " lspost\n";

INSTANTIATE_TEST_SUITE_P(Routes, FailedRuns,
                         testing::Values(Route{"BuiltInImages", "E", ""},
                                         Route{"Hypergraph", "H", kHypergraphLine.c_str()},
                                         Route{"Lspost", "L", kLspostLine.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
