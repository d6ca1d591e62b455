// Whether the process may still take some memory: the renderer is not
// started where it cannot work.
#pragma once

#include <cstdint>

// Whether `bytes` of private writable memory can be had now: one mapping of
// that size, made and given back at once. It counts against the address-space
// limit (ulimit -v) and the data limit (ulimit -d) as the renderer's own
// memory does, and against the system's commit limit.
bool memory_room_for(std::uint64_t bytes);
