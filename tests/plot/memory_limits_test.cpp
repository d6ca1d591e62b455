// Real zelk runs under the memory limits of a user's shell (ulimit -v,
// ulimit -d), with and without renderer threads that the user chose. A run
// that reaches its images ends normally, and either writes every image byte
// for byte as an unlimited run does or, where the limit leaves the renderer
// less than it needs, none: each is named with the reason and counted. Just
// above the limit at which the renderer starts, a need counted short shows
// as a crash, a hang, a missing image or a wrong one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::ProcessLimits;
using test_support::read_file;
using test_support::TempDir;

namespace {

constexpr rlim_t kMiB = rlim_t{1} << 20;

using MemoryLimit = std::optional<rlim_t> ProcessLimits::*;

// What a run rates and draws: its control file, in a working directory that
// `prepare` fills, and the images it writes, in their order.
struct RunInputs {
  std::function<void(const fs::path&)> prepare;
  std::string control;
  std::vector<std::string> images;
};

// signals.ctl of the run fixtures: two signals with short curves.
RunInputs signal_run() {
  return {[](const fs::path& work) {
            test_support::copy_tree(test_support::test_data_dir() / "e2e_runs" / "inputs", work);
          },
          "signals.ctl",
          {"big_lc1_sig1_exp.png", "lc1_sig1_exp.png", "big_lc1_sig1_res.png", "lc1_sig1_res.png",
           "big_lc1_sig2_exp.png", "lc1_sig2_exp.png", "big_lc1_sig2_res.png", "lc1_sig2_res.png"}};
}

// The noise run with curves of 10,000 points, each going from the bottom
// of the plot to its top and back at every point: the renderer keeps the
// most per point for such curves.
RunInputs zigzag_run() {
  return {[](const fs::path& work) {
            test_support::copy_tree(test_support::test_data_dir() / "plot" / "noise", work);
            int phase = 0;
            for (const char* name : {"noise1.tab", "noise2.tab", "noise_sim.tab"}) {
              std::string table = "#$Legtxt \"11CHST0000H3DSXA\" \"\"\n";
              for (int k = 0; k < 10000; ++k) {
                table += std::to_string(k * 6) + "e-3 " + ((k + phase) % 2 == 0 ? "10" : "-10") + "\n";
              }
              test_support::write_file(work / name, table);
              ++phase;
            }
          },
          "noise.ctl",
          {"big_lc1_sig1_exp.png", "lc1_sig1_exp.png", "big_lc1_sig1_res.png", "lc1_sig1_res.png"}};
}

// One run in a directory of its own.
struct Run {
  TempDir work;
  test_support::ProcessResult result;

  Run(const RunInputs& inputs, const ProcessLimits& limits, const std::map<std::string, std::string>& env) {
    inputs.prepare(work.path());
    result = test_support::run_zelk_limited(work.path(), {inputs.control}, limits, env);
  }
  bool reached_images() const {
    return fs::exists(work / "zelk.log") && read_file(work / "zelk.log").find("Creating images\n") != std::string::npos;
  }
};

// Sweeps one limit with the renderer threads of `lp_num_threads` (none when
// empty). What zelk holds before its images depends on the machine's
// libraries, so the limit at which the renderer starts is searched by
// bisection; just above it the limit goes up in steps of 1 MiB.
class LimitSweep {
 public:
  LimitSweep(RunInputs inputs, MemoryLimit limit, const std::string& lp_num_threads)
      : inputs_(std::move(inputs)), limit_(limit) {
    if (!lp_num_threads.empty()) env_["LP_NUM_THREADS"] = lp_num_threads;
    const Run unlimited(inputs_, {}, env_);
    EXPECT_EQ(unlimited.result.exit_code, 0) << unlimited.result.err;
    for (const std::string& name : inputs_.images)
      unlimited_images_[name] = read_file(unlimited.work / "images" / name);
    unlimited_messages_ = read_file(unlimited.work / "zelk.msg");
    reason_ending_ =
        lp_num_threads.empty() ? " MiB needed)" : " MiB needed with LP_NUM_THREADS=" + lp_num_threads + ")";
  }

  void sweep() {
    rlim_t too_low = 0;  // for the renderer, or for zelk itself
    rlim_t enough = 2048 * kMiB;
    ASSERT_TRUE(images_under(enough));
    while (enough - too_low > kMiB) {
      const rlim_t middle = too_low + (enough - too_low) / 2;
      if (images_under(middle)) {
        enough = middle;
      } else {
        too_low = middle;
      }
    }
    for (rlim_t limit = enough - kMiB; limit <= enough + 4 * kMiB; limit += kMiB) images_under(limit);
    EXPECT_TRUE(some_refused_) << "no limit left the renderer too little memory";
  }

 private:
  // Runs under `bytes` and checks how the run ended; whether it wrote images.
  bool images_under(rlim_t bytes) {
    SCOPED_TRACE(std::to_string(bytes / 1024) + " KiB");
    ProcessLimits limits;
    limits.*limit_ = bytes;
    const Run run(inputs_, limits, env_);
    // Below what zelk itself needs the run ends before its images, in the
    // loader or for want of memory.
    if (!run.reached_images()) return false;
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(read_file(run.work / "zelk.log").ends_with("Zelk successful terminated\n"));
    const std::string messages = read_file(run.work / "zelk.msg");
    const std::vector<std::string> written = test_support::list_files(run.work / "images");
    if (!written.empty()) {
      EXPECT_EQ(written.size(), inputs_.images.size()) << messages;
      for (const std::string& name : written) {
        EXPECT_EQ(read_file(run.work / "images" / name), unlimited_images_[name]) << name;
      }
      EXPECT_EQ(messages, unlimited_messages_);
      return true;
    }
    // Refused: no image, each named with the renderer's need.
    const std::string reason = "too little memory for the renderer under the limits of ulimit -v and ulimit -d (";
    const std::size_t at = messages.find(reason);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no image and no reason:\n" << messages << run.result.err;
      return false;
    }
    some_refused_ = true;
    const std::string given = messages.substr(at, messages.find('\n', at) - at);
    EXPECT_TRUE(given.ends_with(reason_ending_)) << given;
    std::string expected = unlimited_messages_;
    for (const std::string& name : inputs_.images) {
      expected += "Warning: Image images/" + name + " was not written: " + given + "\n";
    }
    const std::string count = "Warning: " + std::to_string(inputs_.images.size()) + " of " +
                              std::to_string(inputs_.images.size()) + " images were not written\n";
    EXPECT_EQ(messages, expected + count);
    EXPECT_TRUE(test_support::without_progress_dots(run.result.err).ends_with(count)) << run.result.err;
    return false;
  }

  RunInputs inputs_;
  MemoryLimit limit_;
  std::map<std::string, std::string> env_;
  std::map<std::string, std::string> unlimited_images_;
  std::string unlimited_messages_;
  std::string reason_ending_;
  bool some_refused_ = false;
};

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(MemoryLimits, UnderAnAddressSpaceLimitEachImageIsTheUnlimitedRunsOrNoneIs) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(signal_run(), &ProcessLimits::address_space, "").sweep();
}

TEST(MemoryLimits, UnderAnAddressSpaceLimitTheUsersThreadsAreCounted) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(signal_run(), &ProcessLimits::address_space, "2").sweep();
}

TEST(MemoryLimits, UnderADataLimitEachImageIsTheUnlimitedRunsOrNoneIs) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer's shadow memory counts against the limit";
  LimitSweep(signal_run(), &ProcessLimits::data_segment, "").sweep();
}

TEST(MemoryLimits, UnderADataLimitTheUsersThreadsAreCounted) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer's shadow memory counts against the limit";
  LimitSweep(signal_run(), &ProcessLimits::data_segment, "2").sweep();
}

TEST(MemoryLimits, LongCurvesNeedNoMoreMemory) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(zigzag_run(), &ProcessLimits::address_space, "").sweep();
}

}  // namespace
