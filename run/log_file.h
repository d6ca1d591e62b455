// The progress log "zelk.log".
#pragma once

#include <cstdio>

struct LogFileOpening {
  std::FILE* file = nullptr;  // null when the file cannot be opened
  bool in_use = false;        // another run holds it: nothing was changed
};

// Opens the log emptied; every later write appends, so that lines which the
// generated scripts append to the same log while the run goes on are never
// overwritten. The log also marks the working directory as taken: it is
// locked (exclusively, for as long as the process lives) before it is
// emptied, so a second run in the same directory finds it in use and leaves
// the first run's files alone.
LogFileOpening open_log_file(const char* name);
