/*
 * Identifies files by device and inode number, so that paths and open streams can be compared for
 * naming the same file.
 */
#include "report/file_identity.h"

#include <sys/stat.h>

namespace {

FileIdentity identity(const struct stat& status) { return FileIdentity{status.st_dev, status.st_ino}; }

}  // namespace

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identity(status);
}

std::optional<FileIdentity> identity_of(std::FILE* file) {
  struct stat status {};
  if (file == nullptr || ::fstat(::fileno(file), &status) != 0) return std::nullopt;
  return identity(status);
}

std::optional<FileIdentity> own_file_identity(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link at the path gets no identity. Neither does a
  // regular file with more than one hard link.
  if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return std::nullopt;
  if (S_ISREG(status.st_mode) && status.st_nlink > 1) return std::nullopt;
  return identity(status);
}
