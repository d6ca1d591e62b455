// The largest single allocation the process has asked for since the last
// reset: the fuzzers treat one above their malloc limit as a finding, and
// the regression test checks the saved inputs the same way.
#pragma once

#include <cstddef>

namespace allocation_watch {

// Starts watching (once per process) and forgets what was seen so far.
void reset();
std::size_t largest();

}  // namespace allocation_watch
