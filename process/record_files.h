// The run's own files in the working directory: the progress log "zelk.log"
// and the message file "zelk.msg".
#pragma once

#include <cstdio>

struct RunFileOpening {
  std::FILE* file = nullptr;  // null when the file cannot be opened
  bool in_use = false;        // another run holds it: nothing was changed
  int error = 0;              // errno of the failure when it is not in use
  // Something other than a regular file stands at the name (a named pipe, a
  // device): it is left as it is, unopened or closed again at once.
  bool not_regular = false;
  // The log could not be locked, as the file system has no locks: runs in
  // this directory are not kept apart.
  bool unlocked = false;
};

// Opens the log truncated; every later write appends, so that lines which the
// generated scripts append to the same log while the run goes on are never
// overwritten. The log also marks the working directory as taken: it is
// locked (exclusively, for as long as the process lives) before it is
// truncated, so a second run in the same directory finds it in use and leaves
// the first run's files alone. Where the file system has no locks, it is
// opened without one (`unlocked`).
// Neither file is ever written through another name: a symbolic link at the
// name, or a file with other hard links, is replaced by a new file of the
// run's own, and the file it led to keeps its content. Only a regular file
// is taken: the opening never waits (for a named pipe's reader), and
// anything else at the name is refused.
RunFileOpening open_log_file(const char* name);

// Opens the message file truncated, under the same rules for links and
// regular files (it is not locked: the log guards the directory).
RunFileOpening open_message_file(const char* name);
