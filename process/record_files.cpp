#include "process/record_files.h"

#include <unistd.h>

#include <cerrno>

#include "process/own_file.h"

namespace {

RunFileOpening truncated(int fd, bool in_use) {
  RunFileOpening opening;
  opening.in_use = in_use;
  if (fd < 0) {
    if (!in_use) opening.error = errno;
    return opening;
  }
  // A device cannot be truncated and needs not be.
  static_cast<void>(::ftruncate(fd, 0));
  opening.file = ::fdopen(fd, "a");
  if (opening.file == nullptr) {
    opening.error = errno;
    ::close(fd);
  }
  return opening;
}

}  // namespace

RunFileOpening open_log_file(const char* name) {
  bool in_use = false;
  const int fd = open_own_file(name, true, in_use);
  return truncated(fd, in_use);
}

RunFileOpening open_message_file(const char* name) {
  bool in_use = false;
  const int fd = open_own_file(name, false, in_use);
  return truncated(fd, in_use);
}
