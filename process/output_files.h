// The files a run writes (results, pages, curve files, command files,
// scripts, images): kept in one list while they are open, so that a run
// that ends with an error, runs out of memory or is ended by a signal
// removes every one it had not finished. What a failed run leaves is whole
// or absent.
//
// Removal never reaches past the name the run opened: only a regular file
// is truncated on opening, and only such a file is removed when the run
// fails, under the name the run opened and only while that name is still the
// file the run opened. A file that stays reachable another way (a link given
// with -o led to it, or it has other hard links) is truncated through the
// run's own descriptor instead. Nothing else is ever truncated or removed:
// not what a link leads to, nor a device, pipe or terminal, nor a file the
// shell opened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// What the opening does with a link at the file's own name.
enum class LinkAtName {
  // Files of the report: always a new file (O_EXCL), so anything already at
  // the name, a symbolic link included, makes the opening fail with EEXIST.
  // A path into an output directory is opened relative to the directory the
  // run made (process/made_directories.h); one into a directory the run did
  // not make fails with ENOENT.
  kRefused,
  // The run's fixed names in the working directory ("result_zelk.txt" when
  // -o names none, "result_zelk.enc"): a symbolic link, or a file with other
  // hard links, is replaced by a new file of the run's own (process/own_file.h),
  // and what it led to keeps its content.
  kReplaced,
  // A name the user gives (-o): a link is followed. A name of a descriptor
  // the shell opened ("/dev/stdout", "/dev/stderr", "/dev/stdin",
  // "/dev/fd/N", "/proc/self/fd/N") is written through that very descriptor
  // as it stands: with the shell's append mode and offset, never truncated.
  kFollowed,
};

// The descriptor that a name of one the shell opened stands for
// ("/dev/stdout" is 1, "/dev/fd/3" is 3), as LinkAtName::kFollowed writes
// through it; none for any other name.
std::optional<int> shell_descriptor(std::string_view path);

struct OpenOutput {
  std::FILE* file = nullptr;  // null when the file cannot be opened; errno tells why
  std::uint64_t id = 0;       // the file's entry in the list of open outputs
};

// Opens `path` for writing (a new file with mode 0666 less the umask; a
// regular file is truncated) and adds it to the list.
OpenOutput open_output_file(const std::string& path, LinkAtName link = LinkAtName::kRefused);

// Adds execute permission for everyone to a listed file (chmod +x), through
// its descriptor: for scripts. A failure is ignored; the script then does not
// run, which the run notices by the images it lacks.
void make_output_file_executable(std::uint64_t id);

// Flushes and closes a listed file; when a write or the close failed, the
// file is removed. True when the file was written whole.
bool close_output_file(std::uint64_t id);

// Closes a listed file and removes it, dropping what is still buffered. An
// id that is no longer listed (closed, or discarded by the end of a failed
// run) is left alone.
void discard_output_file(std::uint64_t id);

// Closes and removes every listed file: the end of a failed run. Allocates
// nothing, so it serves when memory has run out too.
void discard_open_output_files();

// Removes every listed file without closing it or changing the list, with
// async-signal-safe calls only: for a signal handler that then ends the
// process.
void remove_open_output_files_at_signal();
