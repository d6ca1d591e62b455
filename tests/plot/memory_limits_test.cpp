// Real zelk runs under the memory limits of a user's shell (ulimit -v,
// ulimit -d), with and without renderer threads that the user chose: every
// run that reaches its images ends normally, and every image it writes is
// byte for byte the one an unlimited run writes; an image it cannot make is
// absent, named with the reason and counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::ProcessLimits;
using test_support::read_file;
using test_support::TempDir;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
constexpr rlim_t kMiB = rlim_t{1} << 20;

using MemoryLimit = std::optional<rlim_t> ProcessLimits::*;

// The images of signals.ctl in the order they are written.
const std::vector<std::string> kImages = {
    "big_lc1_sig1_exp.png", "lc1_sig1_exp.png", "big_lc1_sig1_res.png", "lc1_sig1_res.png",
    "big_lc1_sig2_exp.png", "lc1_sig2_exp.png", "big_lc1_sig2_res.png", "lc1_sig2_res.png",
};

// One run of signals.ctl in a directory of its own.
struct Run {
  TempDir work;
  test_support::ProcessResult result;

  Run(const ProcessLimits& limits, const std::map<std::string, std::string>& env) {
    test_support::copy_tree(kInputs, work.path());
    result = test_support::run_zelk_limited(work.path(), {"signals.ctl"}, limits, env);
  }
  bool reached_images() const {
    return fs::exists(work / "zelk.log") && read_file(work / "zelk.log").find("Creating images\n") != std::string::npos;
  }
  std::string image(const std::string& name) const { return read_file(work / "images" / name); }
};

// Sweeps one limit with the renderer threads of `lp_num_threads` (none when
// empty). What zelk holds before its images depends on the machine's
// libraries, so the limit at which the renderer starts is searched by
// bisection; just above it, where a need counted short would crash the
// renderer or spoil its images, the limit goes up in steps of 1 MiB.
class LimitSweep {
 public:
  LimitSweep(MemoryLimit limit, const std::string& lp_num_threads) : limit_(limit) {
    if (!lp_num_threads.empty()) env_["LP_NUM_THREADS"] = lp_num_threads;
    const Run unlimited({}, env_);
    EXPECT_EQ(unlimited.result.exit_code, 0) << unlimited.result.err;
    for (const std::string& name : kImages) unlimited_images_[name] = unlimited.image(name);
    unlimited_messages_ = read_file(unlimited.work / "zelk.msg");
    refused_reason_ = "too little memory for the renderer under the limits of ulimit -v and ulimit -d (";
    refused_ending_ =
        lp_num_threads.empty() ? " MiB needed)" : " MiB needed with LP_NUM_THREADS=" + lp_num_threads + ")";
  }

  void sweep() {
    rlim_t refused = 0;  // too low for the renderer (or for zelk itself)
    rlim_t enough = rlim_t{2048} * kMiB;
    ASSERT_TRUE(images_under(enough));
    while (enough - refused > kMiB) {
      const rlim_t middle = refused + (enough - refused) / 2;
      if (images_under(middle)) {
        enough = middle;
      } else {
        refused = middle;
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
    const Run run(limits, env_);
    // Below what zelk itself needs the run ends before its images, in the
    // loader or for want of memory.
    if (!run.reached_images()) return false;
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(read_file(run.work / "zelk.log").ends_with("Zelk successful terminated\n"));
    const std::string messages = read_file(run.work / "zelk.msg");
    int missing = 0;
    std::string warnings;
    for (const std::string& name : kImages) {
      if (fs::exists(run.work / "images" / name)) {
        EXPECT_EQ(run.image(name), unlimited_images_.at(name)) << name;
        continue;
      }
      ++missing;
      const std::string warning = "Warning: Image images/" + name + " was not written: ";
      const std::size_t at = messages.find(warning);
      if (at == std::string::npos) {
        ADD_FAILURE() << name << " is neither written nor named:\n" << messages;
        continue;
      }
      const std::string reason = messages.substr(at + warning.size(), messages.find('\n', at) - at - warning.size());
      if (reason.starts_with(refused_reason_)) {
        EXPECT_TRUE(reason.ends_with(refused_ending_)) << reason;
        some_refused_ = true;
      }
      warnings += warning + reason + "\n";
    }
    if (missing == 0) {
      EXPECT_EQ(messages, unlimited_messages_);
      return true;
    }
    const std::string count = "Warning: " + std::to_string(missing) + " of 8 images were not written\n";
    EXPECT_EQ(messages, unlimited_messages_ + warnings + count);
    EXPECT_TRUE(test_support::without_progress_dots(run.result.err).ends_with(count)) << run.result.err;
    return missing < static_cast<int>(kImages.size());
  }

  MemoryLimit limit_;
  std::map<std::string, std::string> env_;
  std::map<std::string, std::string> unlimited_images_;
  std::string unlimited_messages_;
  std::string refused_reason_;
  std::string refused_ending_;
  bool some_refused_ = false;
};

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(MemoryLimits, UnderAnAddressSpaceLimitEachImageIsTheUnlimitedRunsOrNamed) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  for (const std::string threads : {"", "2"}) {
    SCOPED_TRACE("LP_NUM_THREADS=" + threads);
    LimitSweep(&ProcessLimits::address_space, threads).sweep();
  }
}

TEST(MemoryLimits, UnderADataLimitEachImageIsTheUnlimitedRunsOrNamed) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer maps its own memory under the limit";
  for (const std::string threads : {"", "2"}) {
    SCOPED_TRACE("LP_NUM_THREADS=" + threads);
    LimitSweep(&ProcessLimits::data_segment, threads).sweep();
  }
}

}  // namespace
