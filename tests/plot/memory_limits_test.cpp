// Real zelk runs under the memory limits of a user's shell (ulimit -v,
// ulimit -d), with and without renderer threads that the user chose. A run
// that reaches its images ends normally, and either writes every image byte
// for byte as an unlimited run does or, where the limit leaves the renderer
// less than it needs, none: each is named with the reason and counted. Just
// above the limit at which the renderer starts, a need counted short shows
// as a crash, a hang, a missing image or a wrong one. Where neither limit is
// set, the renderer's need is no reason to refuse it, unless its threads'
// stacks (ulimit -s) cannot be had at all.
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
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

// What the user chose for the renderer.
struct RendererChoice {
  std::string lp_num_threads;  // LP_NUM_THREADS; not set when empty
  bool shader_cache = false;   // MESA_SHADER_CACHE_DISABLE=false
};

// The end of the reason given for each image when the renderer is refused.
std::string reason_ending(const RendererChoice& choice) {
  std::string with;
  if (!choice.lp_num_threads.empty()) with += " with LP_NUM_THREADS=" + choice.lp_num_threads;
  if (choice.shader_cache) with += choice.lp_num_threads.empty() ? " with the shader cache" : " and the shader cache";
  return " MiB needed" + with + ")";
}

// One run in a directory of its own, with a shader cache of its own that
// starts empty. A run that waits for ever is killed, and fails its checks.
struct ZelkRun {
  TempDir work;
  TempDir shader_cache;
  test_support::ProcessResult result;

  ZelkRun(const RunInputs& inputs, const ProcessLimits& limits, const RendererChoice& choice) {
    inputs.prepare(work.path());
    test_support::ProcessOptions options;
    options.working_dir = work.path();
    if (!choice.lp_num_threads.empty()) options.env["LP_NUM_THREADS"] = choice.lp_num_threads;
    if (choice.shader_cache) options.env["MESA_SHADER_CACHE_DISABLE"] = "false";
    options.env["MESA_SHADER_CACHE_DIR"] = shader_cache.path().string();
    options.limits = limits;
    options.hang_limited = true;
    result = test_support::run_zelk_with_options({inputs.control}, options);
  }
  bool reached_images() const {
    return fs::exists(work / "zelk.log") && read_file(work / "zelk.log").find("Creating images\n") != std::string::npos;
  }
};

// What a run without limits wrote, which each limited run that draws
// repeats byte for byte.
struct Unlimited {
  std::map<std::string, std::string> images;
  std::string messages;

  Unlimited(const RunInputs& inputs, const RendererChoice& choice) {
    const ZelkRun run(inputs, {}, choice);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    for (const std::string& name : inputs.images) images[name] = read_file(run.work / "images" / name);
    messages = read_file(run.work / "zelk.msg");
    if (choice.shader_cache) {
      EXPECT_FALSE(test_support::list_files(run.shader_cache.path()).empty()) << "the shader cache was not on";
    }
  }
};

enum class Outcome {
  kNotReached,  // ended before its images, in the loader or for want of memory
  kDrawn,       // wrote the images
  kRefused,     // wrote none, each named with the renderer's need
};

void PrintTo(Outcome outcome, std::ostream* out) {
  *out << (outcome == Outcome::kDrawn ? "drawn" : outcome == Outcome::kRefused ? "refused" : "not reached");
}

// Checks how a run that reached its images ended: normally, with every image
// as the unlimited run's, or with none and each named with the reason, whose
// text it gives.
Outcome check_images(const ZelkRun& run, const RunInputs& inputs, const Unlimited& unlimited,
                     const RendererChoice& choice, std::string* reason = nullptr) {
  if (!run.reached_images()) return Outcome::kNotReached;
  EXPECT_EQ(run.result.exit_code, 0) << "signal " << run.result.signal << "\n" << run.result.err;
  EXPECT_TRUE(read_file(run.work / "zelk.log").ends_with("Zelk successful terminated\n"));
  const std::string messages = read_file(run.work / "zelk.msg");
  const std::vector<std::string> written = test_support::list_files(run.work / "images");
  if (!written.empty()) {
    EXPECT_EQ(written.size(), inputs.images.size()) << messages;
    for (const std::string& name : written) {
      const auto image = unlimited.images.find(name);
      EXPECT_TRUE(image != unlimited.images.end() && read_file(run.work / "images" / name) == image->second) << name;
    }
    EXPECT_EQ(messages, unlimited.messages);
    return Outcome::kDrawn;
  }
  const std::string start = "too little memory for the renderer ";
  const std::size_t at = messages.find(start);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no image and no reason:\n" << messages << run.result.err;
    return Outcome::kNotReached;
  }
  const std::string given = messages.substr(at, messages.find('\n', at) - at);
  EXPECT_TRUE(given.ends_with(reason_ending(choice))) << given;
  std::string expected = unlimited.messages;
  for (const std::string& name : inputs.images) {
    expected += "Warning: Image images/" + name + " was not written: " + given + "\n";
  }
  const std::string count = "Warning: " + std::to_string(inputs.images.size()) + " of " +
                            std::to_string(inputs.images.size()) + " images were not written\n";
  EXPECT_EQ(messages, expected + count);
  EXPECT_TRUE(test_support::without_progress_dots(run.result.err).ends_with(count)) << run.result.err;
  if (reason != nullptr) *reason = given;
  return Outcome::kRefused;
}

// Sweeps one limit with the renderer the user chose. What zelk holds before
// its images depends on the machine's libraries, so the limit at which the
// renderer starts is searched by bisection; just above it the limit goes up
// in steps of 1 MiB.
class LimitSweep {
 public:
  LimitSweep(RunInputs inputs, MemoryLimit limit, RendererChoice choice)
      : inputs_(std::move(inputs)), limit_(limit), choice_(std::move(choice)), unlimited_(inputs_, choice_) {}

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
    const ZelkRun run(inputs_, limits, choice_);
    const Outcome outcome = check_images(run, inputs_, unlimited_, choice_);
    if (outcome == Outcome::kRefused) some_refused_ = true;
    return outcome == Outcome::kDrawn;
  }

  RunInputs inputs_;
  MemoryLimit limit_;
  RendererChoice choice_;
  Unlimited unlimited_;
  bool some_refused_ = false;
};

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(MemoryLimits, UnderAnAddressSpaceLimitEachImageIsTheUnlimitedRunsOrNoneIs) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(signal_run(), &ProcessLimits::address_space, {}).sweep();
}

TEST(MemoryLimits, UnderAnAddressSpaceLimitTheUsersThreadsAreCounted) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(signal_run(), &ProcessLimits::address_space, {"2"}).sweep();
}

TEST(MemoryLimits, UnderADataLimitEachImageIsTheUnlimitedRunsOrNoneIs) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer's shadow memory counts against the limit";
  LimitSweep(signal_run(), &ProcessLimits::data_segment, {}).sweep();
}

TEST(MemoryLimits, UnderADataLimitTheUsersThreadsAreCounted) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer's shadow memory counts against the limit";
  LimitSweep(signal_run(), &ProcessLimits::data_segment, {"2"}).sweep();
}

TEST(MemoryLimits, LongCurvesNeedNoMoreMemory) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(zigzag_run(), &ProcessLimits::address_space, {}).sweep();
}

TEST(MemoryLimits, UnderAnAddressSpaceLimitTheShaderCacheIsCounted) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
  LimitSweep(signal_run(), &ProcessLimits::address_space, {"", true}).sweep();
}

// Neither ulimit -v nor ulimit -d set, as in most shells; none where the
// tests' own hard limits forbid that.
std::optional<ProcessLimits> without_memory_limits() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit bounds{};
    if (::getrlimit(resource, &bounds) != 0 || bounds.rlim_max != RLIM_INFINITY) return std::nullopt;
  }
  ProcessLimits limits;
  limits.address_space = RLIM_INFINITY;
  limits.data_segment = RLIM_INFINITY;
  return limits;
}

// The machine's memory and swap: heuristic overcommit gives no one mapping
// more.
rlim_t memory_and_swap() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return (rlim_t{info.totalram} + info.totalswap) * info.mem_unit;
}

// With four threads of 4 GiB stacks the renderer needs 32 GiB, more than many
// machines have, yet it only reserves that: the images are drawn.
TEST(MemoryLimits, WithoutALimitLargeThreadStacksAreDrawn) {
  std::optional<ProcessLimits> limits = without_memory_limits();
  if (!limits) GTEST_SKIP() << "the tests run under a hard limit of ulimit -v or ulimit -d";
  limits->stack = 4096 * kMiB;
  const RendererChoice choice{"4"};
  const RunInputs inputs = signal_run();
  const Unlimited unlimited(inputs, choice);
  const ZelkRun run(inputs, *limits, choice);
  EXPECT_EQ(check_images(run, inputs, unlimited, choice), Outcome::kDrawn);
}

// Stacks that cannot be had leave the renderer's threads unstarted, and Mesa
// waits for them for ever: the renderer is not started, with or without a
// limit. A stack limit of 2^62 bytes makes a need past 64 bits.
TEST(MemoryLimits, ThreadStacksPastTheAddressSpaceAreRefused) {
  std::optional<ProcessLimits> unlimited_memory = without_memory_limits();
  if (!unlimited_memory) GTEST_SKIP() << "the tests run under a hard limit of ulimit -v or ulimit -d";
  const RendererChoice choice{"32"};
  const RunInputs inputs = signal_run();
  const Unlimited unlimited(inputs, choice);
  const struct {
    const char* name;
    MemoryLimit limit;  // nullptr: none
  } cases[] = {
      {"no limit", nullptr}, {"ulimit -v", &ProcessLimits::address_space}, {"ulimit -d", &ProcessLimits::data_segment}};
  for (const auto& c : cases) {
    // The address sanitizer's own reservations pass both limits.
    if (kSanitized && c.limit != nullptr) continue;
    SCOPED_TRACE(c.name);
    ProcessLimits limits = *unlimited_memory;
    if (c.limit != nullptr) limits.*c.limit = 2048 * kMiB;
    limits.stack = rlim_t{1} << 62;
    const ZelkRun run(inputs, limits, choice);
    std::string reason;
    ASSERT_EQ(check_images(run, inputs, unlimited, choice, &reason), Outcome::kRefused);
    // Without a limit the stacks are to blame, not ulimit -v or -d.
    const std::string because = c.limit != nullptr
                                    ? "under the limits of ulimit -v and ulimit -d (17592186044416 MiB needed"
                                    : "for its threads with stacks of ulimit -s (17592186044416 MiB needed";
    EXPECT_NE(reason.find(because), std::string::npos) << reason;
  }
}

// One stack of more than the machine's memory and swap cannot be committed,
// though two of them fit into the address space: the run draws its images
// (where the kernel overcommits without bounds) or refuses them.
TEST(MemoryLimits, AThreadStackPastTheMachinesMemoryEndsTheRun) {
  std::optional<ProcessLimits> limits = without_memory_limits();
  if (!limits) GTEST_SKIP() << "the tests run under a hard limit of ulimit -v or ulimit -d";
  const rlim_t memory = memory_and_swap();
  ASSERT_GT(memory, 0u);
  limits->stack = memory + 1024 * kMiB;
  const RendererChoice choice{"2"};
  const RunInputs inputs = signal_run();
  const Unlimited unlimited(inputs, choice);
  const ZelkRun run(inputs, *limits, choice);
  EXPECT_NE(check_images(run, inputs, unlimited, choice), Outcome::kNotReached);
}

}  // namespace
