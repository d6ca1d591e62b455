#include "plot/memory_room.h"

#include <sys/mman.h>

#include <cstddef>

namespace {

// Whether one private writable mapping of `bytes` can be made now; it is
// given back at once.
bool mappable(std::uint64_t bytes, int flags) {
  const auto size = static_cast<std::size_t>(bytes);
  void* probe = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  if (probe == MAP_FAILED) return false;
  ::munmap(probe, size);
  return true;
}

}  // namespace

// One mapping of the whole need reserves address space without committing
// memory (MAP_NORESERVE): both limits count it, while heuristic overcommit,
// which refuses any one mapping larger than the machine's memory and swap,
// lets it pass as it lets the renderer's smaller pieces pass; strict
// overcommit ignores the flag and counts the whole need. A probe is needed
// even where neither limit is set: the renderer's threads cannot start when
// their stacks (ulimit -s) together pass the address space, or one of them
// passes what heuristic overcommit gives one mapping, and Mesa then waits
// for them for ever. So one stack is tried as well, committed as a thread's
// is; it is no larger than the whole, so under either limit it refuses
// nothing that the first let pass.
bool memory_room_for(std::uint64_t bytes, std::uint64_t largest_piece) {
  return mappable(bytes, MAP_NORESERVE) && (largest_piece == 0 || mappable(largest_piece, 0));
}
