// The progress log "zelk.log".
#pragma once

#include <cstdio>

// Opens the log emptied; every later write appends, so that lines which the
// generated scripts append to the same log while the run goes on are never
// overwritten. Null when the file cannot be opened.
std::FILE* open_log_file(const char* name);
