// How the renderer's settings are read for its need. Each expectation was
// checked against Mesa 22.3 itself: the threads a run had (/proc/self/status)
// and whether it wrote a shader cache.
#include "plot/renderer_need.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kGiB = 1024 * kMiB;

TEST(RendererNeed, LpNumThreadsIsReadAsTheRendererReadsIt) {
  const struct {
    const char* value;  // nullptr: not set
    int processors;
    int threads;
  } cases[] = {
      {"0", 8, 0},          {"3", 8, 3},     {" +3", 8, 3},  // leading blanks and a sign
      {"5 ", 8, 5},                                          // trailing text is ignored
      {"4x", 8, 4},         {"0x3", 8, 3},                   // hexadecimal
      {"010", 8, 8},                                         // octal
      {"0b11", 8, 0},                                        // no binary: the 0 before the b
      {"abc", 8, 8},                                         // no digits: one per processor
      {"", 2, 2},           {nullptr, 8, 8}, {"abc", 1, 0},  // no threads on one processor
      {"64", 8, 32},                                         // at most 32
      {"-1", 8, 32},                                         // kept unsigned: the most
      {"4294967298", 8, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value != nullptr ? c.value : "(not set)") + " on " + std::to_string(c.processors));
    EXPECT_EQ(renderer_threads(c.value, c.processors), c.threads);
  }
}

TEST(RendererNeed, OnlyAYesToMesaShaderCacheDisableTurnsTheCacheOff) {
  for (const char* off : {"1", "true", "TRUE", "y", "Y", "yes", "Yes"}) EXPECT_FALSE(shader_cache_on(off)) << off;
  for (const char* on : {"0", "false", "no", "n", "2", "", "garbage"}) EXPECT_TRUE(shader_cache_on(on)) << on;
  EXPECT_TRUE(shader_cache_on(nullptr));
}

// However large the stacks, the need stops at the largest value instead of
// wrapping round to a small one.
TEST(RendererNeed, AHugeStackMakesTheLargestNeed) {
  constexpr std::uint64_t kLargest = UINT64_MAX;
  // Twice this stack and its 64 KiB are the largest value less 50 MiB: the
  // 41 MiB of the renderer fit, the 28 MiB of the shader cache do not.
  constexpr std::uint64_t kNearHalf = (std::uint64_t{1} << 63) - 25 * kMiB - 64 * kKiB;
  const struct {
    int threads;
    bool shader_cache;
    std::uint64_t thread_space;
    std::uint64_t need;
  } cases[] = {
      {0, false, kLargest, 41 * kMiB},                                          // no threads, no stacks
      {4, false, 4 * kGiB + 4 * kKiB, 41 * kMiB + 8 * (4 * kGiB + 68 * kKiB)},  // some 32 GiB
      {32, false, (std::uint64_t{1} << 62) + 4 * kKiB, kLargest},               // 64 stacks pass 64 bits
      {1, false, kLargest - 32 * kKiB, kLargest},                               // one stack with its 64 KiB does
      {1, false, kNearHalf, kLargest - 9 * kMiB + 1},
      {1, true, kNearHalf, kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads of " + std::to_string(c.thread_space) + " bytes" +
                 (c.shader_cache ? " and the shader cache" : ""));
    EXPECT_EQ(renderer_need(c.threads, c.shader_cache, c.thread_space), c.need);
  }
}

}  // namespace
