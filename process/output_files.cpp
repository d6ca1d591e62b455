#include "process/output_files.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "process/ending_signals.h"
#include "process/made_directories.h"
#include "process/own_file.h"

namespace {

struct ListedOutput {
  std::uint64_t id = 0;
  std::FILE* file = nullptr;
  int fd = -1;  // the file's descriptor, for the signal handler
  // The name the run opened, in the directory it opened it in: an output
  // directory the run made (process/made_directories.h), else AT_FDCWD.
  int directory = AT_FDCWD;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  // A regular file that this run truncated: what it holds is the run's own.
  bool truncated = false;
};

// Read by the signal handler: changed only while the ending signals are
// blocked (process/ending_signals.h), and set up before the program starts, so
// that the handler never meets it half made.
constinit std::vector<ListedOutput> listed_outputs;

std::uint64_t last_id = 0;

// Removes the file under the name the run opened, only while that name is
// still the regular file the run opened. Async-signal-safe.
void remove_by_name(const ListedOutput& output) {
  if (!output.truncated) return;
  struct stat named {};
  if (::fstatat(output.directory, output.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(named.st_mode) || named.st_dev != output.device || named.st_ino != output.inode) return;
  ::unlinkat(output.directory, output.name.c_str(), 0);
}

// Removes what the run wrote while its descriptor is still open: under the
// name, and truncated when the file stays reachable another way (through
// the link the user gave, or another hard link). Async-signal-safe.
void undo_written(const ListedOutput& output) {
  if (!output.truncated) return;
  remove_by_name(output);
  struct stat opened {};
  if (::fstat(output.fd, &opened) == 0 && opened.st_nlink > 0) static_cast<void>(::ftruncate(output.fd, 0));
}

// Drops what is still buffered (it would be written after the file was
// truncated) and closes the file.
void close_discarded(const ListedOutput& output) {
  __fpurge(output.file);
  std::fclose(output.file);
}

void unlist(std::uint64_t id) {
  const EndingSignalsBlocked blocked;
  std::erase_if(listed_outputs, [id](const ListedOutput& o) { return o.id == id; });
}

std::optional<ListedOutput> find_listed(std::uint64_t id) {
  for (const ListedOutput& output : listed_outputs) {
    if (output.id == id) return output;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> shell_descriptor(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view directory : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (!path.starts_with(directory)) continue;
    const std::string_view number = path.substr(directory.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return fd;
  }
  return std::nullopt;
}

namespace {

// Opens the name as `link` says, not truncated; -1 with errno when it fails.
int open_named(const ListedOutput& output, LinkAtName link, int extra_flags) {
  switch (link) {
    case LinkAtName::kRefused:
      return ::openat(output.directory, output.name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | extra_flags, 0666);
    case LinkAtName::kReplaced: {
      OwnFileLock unlocked;
      return open_own_file(output.name.c_str(), false, unlocked, extra_flags);
    }
    case LinkAtName::kFollowed:
      break;
  }
  return ::open(output.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extra_flags, 0666);
}

// The file of `output`, opened and truncated when it is a regular file; -1
// with errno when it fails. Called with the ending signals blocked, so that
// a file the run creates is listed before a signal can end the run;
// `blocked` lets them in while the opening waits for a pipe's reader.
int open_truncated(const ListedOutput& output, LinkAtName link, EndingSignalsBlocked& blocked, bool& truncated) {
  // Not waiting with the signals blocked: a pipe without a reader fails at
  // once (ENXIO) and is opened again with them let in. It is never removed,
  // so nothing needs them blocked then.
  int fd = open_named(output, link, O_NONBLOCK);
  if (fd < 0 && (errno == ENXIO || errno == EWOULDBLOCK)) {
    blocked.unblock();
    fd = open_named(output, link, 0);
    blocked.block();
  }
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  struct stat status {};
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fstat(fd, &status) != 0) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return -1;
  }
  // A device, pipe or terminal is written as it is.
  truncated = S_ISREG(status.st_mode);
  if (truncated && ::ftruncate(fd, 0) != 0) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return -1;
  }
  return fd;
}

}  // namespace

OpenOutput open_output_file(const std::string& path, LinkAtName link) {
  EndingSignalsBlocked blocked;
  ListedOutput output;
  output.name = path;
  if (link == LinkAtName::kRefused) {
    std::optional<PlaceInDirectory> place = report_file_place(path);
    if (!place) return {};
    output.directory = place->directory;
    output.name = std::move(place->name);
  }
  const std::optional<int> shell_fd = link == LinkAtName::kFollowed ? shell_descriptor(path) : std::nullopt;
  // The shell's descriptor itself: its append mode and offset are shared.
  output.fd =
      shell_fd ? ::fcntl(*shell_fd, F_DUPFD_CLOEXEC, 0) : open_truncated(output, link, blocked, output.truncated);
  if (output.fd < 0) return {};
  struct stat status {};
  if (::fstat(output.fd, &status) == 0) {
    output.device = status.st_dev;
    output.inode = status.st_ino;
  }
  output.file = ::fdopen(output.fd, "w");
  if (output.file == nullptr) {
    const int reason = errno;
    undo_written(output);
    ::close(output.fd);
    errno = reason;
    return {};
  }
  output.id = ++last_id;
  listed_outputs.push_back(output);
  return {output.file, output.id};
}

void make_output_file_executable(std::uint64_t id) {
  const std::optional<ListedOutput> output = find_listed(id);
  struct stat status {};
  if (!output || ::fstat(output->fd, &status) != 0) return;
  static_cast<void>(::fchmod(output->fd, (status.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH));
}

bool close_output_file(std::uint64_t id) {
  const std::optional<ListedOutput> output = find_listed(id);
  if (!output) return false;
  if (std::fflush(output->file) != 0 || std::ferror(output->file) != 0) {
    const int reason = errno;
    undo_written(*output);
    unlist(id);
    close_discarded(*output);
    errno = reason;
    return false;
  }
  unlist(id);
  if (std::fclose(output->file) == 0) return true;
  const int reason = errno;
  remove_by_name(*output);
  errno = reason;
  return false;
}

void discard_output_file(std::uint64_t id) {
  const std::optional<ListedOutput> output = find_listed(id);
  if (!output) return;
  undo_written(*output);
  unlist(id);
  close_discarded(*output);
}

void discard_open_output_files() {
  const EndingSignalsBlocked blocked;
  for (const ListedOutput& output : listed_outputs) {
    undo_written(output);
    close_discarded(output);
  }
  listed_outputs.clear();
}

void remove_open_output_files_at_signal() {
  for (const ListedOutput& output : listed_outputs) undo_written(output);
}
