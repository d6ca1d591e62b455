// How the renderer's settings are read for its need. Each expectation was
// checked against Mesa 22.3 itself: the threads a run had (/proc/self/status)
// and whether it wrote a shader cache.
#include "plot/renderer_need.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

}  // namespace
