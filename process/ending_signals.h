// The signals that end a run from outside (a batch queue's time or CPU
// limit and its warnings, Ctrl-C or Ctrl-\, a closed terminal, a closed pipe
// on standard output or error) and the signal of the file-size limit.
#pragma once

#include <signal.h>

#include <vector>

// Every signal that ends the process by default and is sent to it from
// outside, as a batch system, a terminal or a user's kill sends it: the fixed
// ones and the real-time signals. Left out are those a fault of the program
// itself raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT),
// SIGKILL and SIGSTOP, which no handler sees, and SIGXFSZ, which is ignored.
std::vector<int> ending_signals();

// At start-up: each of ending_signals() is passed on to the program the run
// waits for and its group, whose images are left whole or absent
// (process/started_programs.h); then every output file still open is removed
// (process/output_files.h) and the process ends by the same signal, so that
// its caller sees it. One that the run was started with ignored (nohup)
// stays ignored. SIGXFSZ is ignored, so that a write past the file-size
// limit (ulimit -f) fails with EFBIG, as on a full disk, and ends the run
// with its message instead of killing it with the file half-written.
void install_ending_signal_handlers();

// While it lives, the ending signals wait: their handler reads the list of
// open outputs and the started program, which must not change under it.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
  // Lets the signals in again before the end, and blocks them once more.
  void unblock();
  void block();
  // The signal mask from before the signals were blocked.
  sigset_t mask_before() const { return previous_; }

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};
