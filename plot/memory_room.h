// Whether the process may still take some memory: the renderer is not
// started where it cannot work.
#pragma once

#include <cstdint>

// Whether `bytes` of private writable memory can be had now, of which one
// piece of `largest_piece` bytes (a renderer thread's stack; 0 when there is
// none) is committed at once. It counts against the address-space limit
// (ulimit -v) and the data limit (ulimit -d) as the renderer's own memory
// does, against the address space itself, and against the kernel's
// overcommit rules as the renderer's thread stacks are.
bool memory_room_for(std::uint64_t bytes, std::uint64_t largest_piece);
