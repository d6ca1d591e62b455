#include "plot/memory_room.h"

#include <sys/mman.h>

#include <cstddef>

bool memory_room_for(std::uint64_t bytes) {
  const auto size = static_cast<std::size_t>(bytes);
  void* probe = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  ::munmap(probe, size);
  return true;
}
