#include "process/opening_check.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace {

constexpr int kMostLinks = 40;  // as the system follows them

int error_of(int result) { return result == 0 ? 0 : errno; }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the user may make a new entry in `directory`. Nothing can be made
// in /proc (a descriptor directory such as /dev/fd among them), whatever
// its permissions tell: the opening would meet ENOENT.
int creation_error(const std::string& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  struct statfs file_system {};
  if (::statfs(directory.c_str(), &file_system) == 0 && file_system.f_type == PROC_SUPER_MAGIC) return ENOENT;
  return error_of(::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS));
}

// Whether the user may drop the entry of `status` from `directory` to replace
// it: under the sticky bit (as in /tmp) only the entry's owner, the
// directory's owner or a privileged user may.
int removal_error(const std::string& directory, const struct stat& status) {
  struct stat holder {};
  if (::stat(directory.c_str(), &holder) != 0) return errno;
  const uid_t user = ::geteuid();
  if ((holder.st_mode & S_ISVTX) != 0 && user != 0 && status.st_uid != user && holder.st_uid != user) return EPERM;
  return 0;
}

// An existing file opened for writing; `status` is its own, not a link's.
int writing_error(const std::string& path, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return error_of(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
}

// A name whose link is not followed: replaced (kReplaced), or anything at
// the name refused (kRefused).
int name_error(const std::string& path, LinkAtName link) {
  if (path.empty()) return ENOENT;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? creation_error(directory_of(path)) : errno;
  const bool linked = S_ISLNK(status.st_mode) || (S_ISREG(status.st_mode) && status.st_nlink > 1);
  // Always a new file: anything at the name, a link too, is in the way.
  if (link == LinkAtName::kRefused) return EEXIST;
  if (link == LinkAtName::kReplaced && linked) {
    const std::string directory = directory_of(path);
    if (const int error = creation_error(directory); error != 0) return error;
    return removal_error(directory, status);
  }
  return writing_error(path, status);
}

// A name given with -o: links are followed, and a missing file is made
// where the last of them leads.
int followed_name_error(std::string path) {
  if (const std::optional<int> fd = shell_descriptor(path)) {
    const int flags = ::fcntl(*fd, F_GETFL);
    if (flags < 0) return errno;
    return (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
  }
  if (path.empty()) return ENOENT;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return writing_error(path, status);
  if (errno != ENOENT) return errno;
  for (int links = 0; links < kMostLinks; ++links) {
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? creation_error(directory_of(path)) : errno;
    // Made meanwhile: the opening will tell.
    if (!S_ISLNK(status.st_mode)) return 0;
    std::vector<char> target(static_cast<std::size_t>(status.st_size) + 2);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) >= target.size()) return 0;
    const std::string to(target.data(), static_cast<std::size_t>(length));
    path = to.starts_with('/') ? to : directory_of(path) + "/" + to;
  }
  return ELOOP;
}

}  // namespace

int foreseen_opening_error(const std::string& path, LinkAtName link) {
  return link == LinkAtName::kFollowed ? followed_name_error(path) : name_error(path, link);
}
