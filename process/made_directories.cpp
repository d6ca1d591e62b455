/*
 * Keeps an open descriptor for each output directory this run made, so report files are opened
 * through it rather than through the path. make_output_directory records or refreshes an entry,
 * report_file_place and open_report_file look names up in it, and forget_made_directories closes
 * every entry.
 */
#include "process/made_directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

struct MadeDirectory {
  std::string name;
  int fd = -1;
};

std::vector<MadeDirectory> made_directories;

int made_directory(std::string_view name) {
  for (const MadeDirectory& made : made_directories) {
    if (made.name == name) return made.fd;
  }
  return -1;
}

}  // namespace

bool make_output_directory(const std::string& name) {
  if (::mkdir(name.c_str(), 0750) != 0) return false;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // A name already listed (its directory gone and made anew) keeps one entry: the old descriptor
  // is closed and replaced.
  for (MadeDirectory& made : made_directories) {
    if (made.name != name) continue;
    ::close(made.fd);
    made.fd = fd;
    return true;
  }
  made_directories.push_back({name, fd});
  return true;
}

std::optional<PlaceInDirectory> report_file_place(std::string_view path) {
  const std::size_t slash = path.find('/');
  // "x.png" and "/tmp/x" both go to openat with AT_FDCWD, unchanged.
  if (slash == std::string_view::npos || slash == 0) return PlaceInDirectory{AT_FDCWD, std::string(path)};
  const std::string_view name = path.substr(slash + 1);
  const int directory = made_directory(path.substr(0, slash));
  // One level only: "images/a/b.png" and "images/" fail.
  if (directory < 0 || name.empty() || name.find('/') != std::string_view::npos) {
    errno = ENOENT;
    return std::nullopt;
  }
  return PlaceInDirectory{directory, std::string(name)};
}

int open_report_file(std::string_view path, int flags, int mode) {
  const std::optional<PlaceInDirectory> place = report_file_place(path);
  if (!place) return -1;
  return ::openat(place->directory, place->name.c_str(), flags | O_CLOEXEC, mode);
}

void forget_made_directories() {
  for (const MadeDirectory& made : made_directories) ::close(made.fd);
  made_directories.clear();
}
