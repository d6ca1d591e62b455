// The files the run keeps under fixed names in the working directory
// ("zelk.log", "zelk.msg", "result_zelk.txt" when -o names none,
// "result_zelk.enc"): never written through another name.
#pragma once

// What became of the lock that open_own_file was asked to take.
struct OwnFileLock {
  bool in_use = false;       // another run holds it: the file was not opened
  bool unavailable = false;  // the file system has no locks (ENOLCK, EOPNOTSUPP): opened without one
};

// Opens `name` for appending as a file of this run's own, not yet truncated;
// -1 when it cannot be had (errno tells why; `lock_state.in_use` when another
// run holds it). With `lock`, the file is locked before anything about it is
// decided; where the file system has no locks at all, it is opened all the
// same and `lock_state.unavailable` says so. A symbolic link at the name, or
// a file that has other names too, belongs to someone else: the name is
// dropped and a new file made in its place, so the file behind it keeps its
// content. `extra_flags` are added to the opening (O_NONBLOCK).
int open_own_file(const char* name, bool lock, OwnFileLock& lock_state, int extra_flags = 0);
