/*
 * Opens the run's log and message files emptied and in append mode; only the log reports whether
 * another run holds it.
 */
#include "run/log_file.h"

#include <unistd.h>

#include "run/own_file.h"

namespace {

std::FILE* emptied(int fd) {
  if (fd < 0) return nullptr;
  // A device cannot be emptied and needs not be.
  static_cast<void>(::ftruncate(fd, 0));
  std::FILE* file = ::fdopen(fd, "a");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

LogFileOpening open_log_file(const char* name) {
  LogFileOpening opening;
  opening.file = emptied(open_own_file(name, true, opening.in_use));
  return opening;
}

std::FILE* open_message_file(const char* name) {
  bool in_use = false;
  return emptied(open_own_file(name, false, in_use));
}
