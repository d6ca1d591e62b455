// Which file a name or an open stream is, by device and inode: for the checks
// that an output of the run is not one of its inputs or its own run files.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file `path` leads to, links followed; none when there is none.
std::optional<FileIdentity> identity_of(const std::string& path);

// The file open as `file`; none for a null stream.
std::optional<FileIdentity> identity_of(std::FILE* file);

// The file that the run's own fixed name holds itself: a link there, or a
// file with other hard links, is replaced by a new file (process/own_file.h),
// so only a file whose one name this is would be written over.
std::optional<FileIdentity> own_file_identity(const std::string& path);
