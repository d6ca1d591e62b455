#include "process/own_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Enough for every other run that may replace the name at the same moment.
constexpr int kOpeningTries = 8;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int open_own_file(const char* name, bool lock, OwnFileLock& lock_state, int extra_flags) {
  // Gives up on an opened file, keeping the errno of what failed.
  const auto give_up = [](int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  };
  for (int attempt = 0; attempt < kOpeningTries; ++attempt) {
    // Not truncated on opening: the file may be another run's live log. The
    // descriptor is not inherited, so a browser started at the end does not
    // keep the directory locked.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | extra_flags, 0666);
    if (fd < 0) {
      if (errno != ELOOP) return -1;
      // A symbolic link: drop the link, not what it leads to.
      if (::unlink(name) != 0 && errno != ENOENT) return -1;
      continue;
    }
    if (lock && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Where the file system has no locks (NFS without its lock manager)
      // every run would be refused alike: the run goes on without one.
      if (errno == ENOLCK || errno == EOPNOTSUPP) {
        lock_state.unavailable = true;
      } else {
        // Else without the lock the directory is not ours, whatever the reason.
        lock_state.in_use = errno == EWOULDBLOCK;
        return give_up(fd);
      }
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0) return give_up(fd);
    // Another run may have put its own file under the name meanwhile: try
    // again with what the name holds now.
    if (::lstat(name, &named) != 0 || !same_file(opened, named)) {
      ::close(fd);
      continue;
    }
    if (S_ISREG(opened.st_mode) && opened.st_nlink > 1) {
      // The name goes while the file is still locked, so that no other run
      // takes it for its own in between.
      if (::unlink(name) != 0 && errno != ENOENT) return give_up(fd);
      ::close(fd);
      continue;
    }
    return fd;
  }
  // The name changed under every try.
  errno = EBUSY;
  return -1;
}
