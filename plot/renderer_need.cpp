#include "plot/renderer_need.h"

#include <pthread.h>
#include <sched.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;

// The image phase without renderer threads (LP_NUM_THREADS=0, as
// plot/gl_context.cpp sets it): the smallest room above what the run held when
// the phase began in which every image came out byte-identical to an unlimited
// run's, found by sweeping ulimit -v and ulimit -d in 128 KiB steps with real
// runs (Mesa 22.3 llvmpipe, LLVM 15, x86-64). It was 35.6 to 38.7 MiB over the
// runs of tests/data/e2e_runs, tests/data/plot/noise, examples/sled, noise
// curves of 30,000 and 100,000 points and a zigzag of 10,000, the same under
// both limits within 0.3 MiB and within 0.2 MiB of the growth of VmSize and
// VmData (/proc/self/status) from the start of the phase to its peak. The
// curves are drawn in flushed parts (plot/chart_drawing.cpp), so longer ones
// take no more. Just below it the renderer crashed, ended the run for want of
// memory or wrote images with parts missing. 41 MiB leaves 2.3 MiB (6 %) above
// the largest for other runs and builds.
constexpr std::uint64_t kRendererNeed = 41 * kMiB;

// Each unit of LP_NUM_THREADS starts two threads, a rasterizer and a
// compute worker. The same sweeps with LP_NUM_THREADS=2 needed 32.1 MiB
// more: per thread its stack and guard (8 MiB + 4 KiB) and some 16 KiB
// besides. 64 KiB is counted for that.
constexpr int kThreadsPerUnit = 2;
constexpr std::uint64_t kThreadExtra = 64 * kKiB;

// A shader cache that the user turns on: the same sweeps, each run with a
// cache of its own that starts empty, needed 14 to 24 MiB more, varying
// with what the cache's threads hold at the time of the peak. 28 MiB is
// counted.
constexpr std::uint64_t kShaderCacheNeed = 28 * kMiB;

// llvmpipe's most threads.
constexpr unsigned kMostThreads = 32;

}  // namespace

int renderer_threads(const char* lp_num_threads, int processors) {
  const long fallback = processors > 1 ? processors : 0;
  long number = fallback;
  if (lp_num_threads != nullptr) {
    char* end = nullptr;
    number = std::strtol(lp_num_threads, &end, 0);
    if (end == lp_num_threads) number = fallback;
  }
  // llvmpipe keeps the number in an unsigned int: -1 is its most.
  const auto count = static_cast<unsigned>(number);
  return static_cast<int>(std::min(count, kMostThreads));
}

bool shader_cache_on(const char* mesa_shader_cache_disable) {
  if (mesa_shader_cache_disable == nullptr) return true;
  for (const char* off : {"1", "true", "y", "yes"}) {
    if (::strcasecmp(mesa_shader_cache_disable, off) == 0) return false;
  }
  return true;
}

int processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
}

std::uint64_t default_thread_space() {
  pthread_attr_t attributes;
  if (::pthread_getattr_default_np(&attributes) != 0) return 0;
  std::size_t stack = 0;
  std::size_t guard = 0;
  ::pthread_attr_getstacksize(&attributes, &stack);
  ::pthread_attr_getguardsize(&attributes, &guard);
  ::pthread_attr_destroy(&attributes);
  return stack + guard;
}

std::uint64_t renderer_need(int threads, bool shader_cache, std::uint64_t thread_space) {
  // Stops at the largest value: a huge stack limit (ulimit -s) must not wrap
  // the need round to a small one that the memory leaves room for.
  const auto sum = [](std::uint64_t a, std::uint64_t b) {
    std::uint64_t total = 0;
    return __builtin_add_overflow(a, b, &total) ? UINT64_MAX : total;
  };
  const auto product = [](std::uint64_t a, std::uint64_t b) {
    std::uint64_t total = 0;
    return __builtin_mul_overflow(a, b, &total) ? UINT64_MAX : total;
  };
  const std::uint64_t thread_need =
      product(static_cast<std::uint64_t>(threads) * kThreadsPerUnit, sum(thread_space, kThreadExtra));
  return sum(sum(kRendererNeed, shader_cache ? kShaderCacheNeed : 0), thread_need);
}
