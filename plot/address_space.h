// How much address space the process may still take under its limit
// (ulimit -v): the renderer is not started where it cannot work.
#pragma once

#include <cstdint>
#include <optional>

// Bytes that the process may still map: the soft RLIMIT_AS less what it has
// mapped (VmSize of /proc/self/status; taken as 0 when that cannot be
// read). Nothing when the address space is not limited.
std::optional<std::uint64_t> address_space_left();
