/*
 * Reports how much address space the process can still map, as the soft RLIMIT_AS minus the VmSize
 * read from /proc/self/status.
 */
#include "plot/address_space.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

// VmSize of /proc/self/status in bytes; 0 when it cannot be read.
std::uint64_t mapped_bytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  unsigned long long kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    // Lines before VmSize fail the match and are skipped; if no line matches, kib stays 0 and the
    // whole limit counts as free.
    if (std::sscanf(line, "VmSize: %llu kB", &kib) == 1) break;
  }
  std::fclose(status);
  return static_cast<std::uint64_t>(kib) * 1024;
}

}  // namespace

std::optional<std::uint64_t> address_space_left() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::uint64_t mapped = mapped_bytes();
  const auto allowed = static_cast<std::uint64_t>(limit.rlim_cur);
  // Clamped to 0 when the mapped size already exceeds the limit, so the unsigned subtraction
  // cannot wrap.
  return allowed > mapped ? allowed - mapped : 0;
}
