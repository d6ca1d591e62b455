#include "process/ending_signals.h"

#include "process/output_files.h"
#include "process/started_programs.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE};

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

// Only async-signal-safe calls from here on.
extern "C" void end_by_signal(int signal_number) {
  // What the run started stops writing before its files are looked at.
  end_started_programs_at_signal(signal_number);
  remove_open_output_files_at_signal();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Pending until it is let in below, then it ends the process.
  ::raise(signal_number);
  sigset_t this_signal;
  sigemptyset(&this_signal);
  sigaddset(&this_signal, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &this_signal, nullptr);
}

}  // namespace

void install_ending_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = end_by_signal;
  // One handler at a time: a second signal waits until the first has ended
  // the process.
  action.sa_mask = ending_signal_set();
  for (const int signal_number : kEndingSignals) {
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

EndingSignalsBlocked::EndingSignalsBlocked() { block(); }

EndingSignalsBlocked::~EndingSignalsBlocked() { unblock(); }

void EndingSignalsBlocked::block() {
  if (blocked_) return;
  const sigset_t set = ending_signal_set();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
  blocked_ = true;
}

void EndingSignalsBlocked::unblock() {
  if (!blocked_) return;
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
  blocked_ = false;
}
