#include "process/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "process/own_file.h"

namespace {

RunFileOpening opened_truncated(const char* name, bool lock) {
  RunFileOpening opening;
  OwnFileLock lock_state;
  // Not waiting: a named pipe without a reader fails at once (ENXIO), as a
  // socket does. Nor does a terminal at the name become the run's
  // controlling terminal while it is looked at.
  const int fd = open_own_file(name, lock, lock_state, O_NONBLOCK | O_NOCTTY);
  opening.in_use = lock_state.in_use;
  opening.unlocked = lock_state.unavailable;
  if (fd < 0) {
    if (errno == ENXIO) {
      opening.not_regular = true;
    } else if (!opening.in_use) {
      opening.error = errno;
    }
    return opening;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    opening.error = errno;
    ::close(fd);
    return opening;
  }
  if (!S_ISREG(status.st_mode)) {
    opening.not_regular = true;
    ::close(fd);
    return opening;
  }
  // A regular file takes no notice of O_NONBLOCK. An append-only one cannot
  // be truncated and keeps its earlier lines.
  static_cast<void>(::ftruncate(fd, 0));
  opening.file = ::fdopen(fd, "a");
  if (opening.file == nullptr) {
    opening.error = errno;
    ::close(fd);
  }
  return opening;
}

}  // namespace

RunFileOpening open_log_file(const char* name) { return opened_truncated(name, true); }

RunFileOpening open_message_file(const char* name) { return opened_truncated(name, false); }
