// The files a run writes (results, pages, curve files, command files,
// scripts, images): opened without following a link at their own name, and
// kept in one list while they are open, so that a run that ends with an
// error removes every one it had not finished. What a failed run leaves is
// whole or absent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Whether a symbolic link at the file's own name is followed. Files inside
// the output directories never follow one; the results file, whose name the
// user gives, does.
enum class FinalLink { kRefuse, kFollow };

struct OpenOutput {
  std::FILE* file = nullptr;  // null when the file cannot be opened; errno tells why
  std::uint64_t id = 0;       // the file's entry in the list of open outputs
};

// Opens `path` for writing, created (mode 0666 less the umask) or emptied,
// and adds it to the list. A link at the name fails with ELOOP under
// FinalLink::kRefuse.
OpenOutput open_output_file(const std::string& path, FinalLink link = FinalLink::kRefuse);

// Flushes and closes a listed file; when a write or the close failed, the
// file is removed. True when the file was written whole.
bool close_output_file(std::uint64_t id);

// Closes a listed file and removes it. An id that is no longer listed
// (closed, or discarded by the end of a failed run) is left alone.
void discard_output_file(std::uint64_t id);

// Closes and removes every listed file: the end of a failed run. Allocates
// nothing, so it serves when memory has run out too.
void discard_open_output_files();
