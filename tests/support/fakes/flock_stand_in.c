/* Stand-ins for flock(2), preloaded into zelk (LD_PRELOAD) by the end-to-end
 * tests, one behaviour to a library:
 * - built with FLOCK_ERROR (ENOLCK, EOPNOTSUPP): a file system without
 *   locks, as NFS without its lock manager; nothing is locked.
 * - built with FLOCK_AFTER_NAME_DROPPED: a second run that drops the name
 *   "zelk.log" of the working directory after this run opened the file and
 *   before it locks it, as a run replacing a hard-linked log does; then the
 *   lock is taken as the system takes it. Only the first call does so. */
#define _GNU_SOURCE
#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

int flock(int fd, int operation) {
#ifdef FLOCK_ERROR
  (void)fd;
  (void)operation;
  errno = FLOCK_ERROR;
  return -1;
#else
  static int dropped = 0;
  if (!dropped) {
    dropped = 1;
    unlink("zelk.log");
  }
  return (int)syscall(SYS_flock, fd, operation);
#endif
}
