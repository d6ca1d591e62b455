// The signals that end a run from outside (a batch queue's time limit,
// Ctrl-C, a closed terminal) and the signal of the file-size limit.
#pragma once

#include <signal.h>

// At start-up: SIGTERM, SIGINT and SIGHUP remove every output file still
// open (process/output_files.h) and then end the process by the same signal, so
// that its caller sees it; one that the run was started with ignored (nohup)
// stays ignored. SIGXFSZ is ignored, so that a write past the file-size limit
// (ulimit -f) fails with EFBIG, as on a full disk, and ends the run with its
// message instead of killing it with the file half-written.
void install_ending_signal_handlers();

// While it lives, SIGTERM, SIGINT and SIGHUP wait: their handler reads the
// list of open outputs, which must not change under it.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
  // Lets the signals in again before the end, and blocks them once more.
  void unblock();
  void block();

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};
