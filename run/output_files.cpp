/*
 * Keeps every output file this run opened in one list, with the device and inode its open gave, so
 * that a failed run can close and remove exactly what it wrote. open_output_file adds an entry
 * under a fresh id; close_output_file and discard_output_file take an entry out by id before
 * closing it, and discard_open_output_files empties the whole list. Each removal goes through
 * remove_written.
 */
#include "run/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace {

struct ListedOutput {
  std::uint64_t id = 0;
  std::FILE* file = nullptr;
  std::string path;  // the name to remove: the file itself, also behind a followed link
  dev_t device = 0;
  ino_t inode = 0;
};

std::vector<ListedOutput>& open_outputs() {
  static std::vector<ListedOutput> outputs;
  return outputs;
}

// Ids start at 1 through the pre-increment in open_output_file, so the id 0 of a failed open is
// never listed and closing or discarding it does nothing.
std::uint64_t last_id = 0;

// Removes the file only while its name still leads to what this run
// opened, and only a regular file: a device such as /dev/full stays.
void remove_written(const ListedOutput& output) {
  struct stat status {};
  // lstat does not follow a link, so a link placed at the name after the open is not mistaken for
  // the file.
  if (::lstat(output.path.c_str(), &status) != 0) return;
  if (!S_ISREG(status.st_mode) || status.st_dev != output.device || status.st_ino != output.inode) return;
  ::unlink(output.path.c_str());
}

std::vector<ListedOutput>::iterator find_listed(std::uint64_t id) {
  std::vector<ListedOutput>& outputs = open_outputs();
  return std::find_if(outputs.begin(), outputs.end(), [id](const ListedOutput& o) { return o.id == id; });
}

}  // namespace

OpenOutput open_output_file(const std::string& path, FinalLink link) {
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (link == FinalLink::kRefuse) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return {};
  ListedOutput output;
  struct stat status {};
  if (::fstat(fd, &status) == 0) {
    output.device = status.st_dev;
    output.inode = status.st_ino;
  }
  output.path = path;
  if (link == FinalLink::kFollow) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (!error) output.path = target.string();
  }
  output.file = ::fdopen(fd, "w");
  if (output.file == nullptr) {
    // close, lstat and unlink may change errno, so the reason fdopen failed is kept and restored
    // for the caller to report.
    const int reason = errno;
    ::close(fd);
    remove_written(output);
    errno = reason;
    return {};
  }
  output.id = ++last_id;
  open_outputs().push_back(output);
  return {output.file, output.id};
}

bool close_output_file(std::uint64_t id) {
  const auto listed = find_listed(id);
  if (listed == open_outputs().end()) return false;
  // The entry is copied and erased before fclose, so a stream whose close fails is not closed a
  // second time by discard_open_output_files.
  const ListedOutput output = *listed;
  open_outputs().erase(listed);
  // ferror is read before fclose ends the stream; fclose also flushes, so a final write that fails
  // shows up as close_failed.
  const bool write_failed = std::ferror(output.file) != 0;
  const bool close_failed = std::fclose(output.file) != 0;
  if (!write_failed && !close_failed) return true;
  remove_written(output);
  return false;
}

void discard_output_file(std::uint64_t id) {
  const auto listed = find_listed(id);
  if (listed == open_outputs().end()) return;
  const ListedOutput output = *listed;
  open_outputs().erase(listed);
  std::fclose(output.file);
  remove_written(output);
}

void discard_open_output_files() {
  std::vector<ListedOutput>& outputs = open_outputs();
  for (const ListedOutput& output : outputs) {
    std::fclose(output.file);
    remove_written(output);
  }
  outputs.clear();
}
