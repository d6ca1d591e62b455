#include "run/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

LogFileOpening open_log_file(const char* name) {
  LogFileOpening opening;
  // Not truncated on opening: the file may be another run's live log. The
  // descriptor is not inherited, so a browser started at the end does not
  // keep the directory locked.
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return opening;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    opening.in_use = true;
    return opening;
  }
  // A device such as /dev/null cannot be emptied and needs not be.
  static_cast<void>(::ftruncate(fd, 0));
  opening.file = ::fdopen(fd, "a");
  if (opening.file == nullptr) ::close(fd);
  return opening;
}
