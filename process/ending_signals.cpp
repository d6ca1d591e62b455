#include "process/ending_signals.h"

#include "process/output_files.h"
#include "process/started_programs.h"

namespace {

// The signals of ending_signals() that have names: a closed terminal,
// Ctrl-C and Ctrl-\ on it, a reader of standard output or error that has
// gone; kill and a batch queue's time limit, the soft CPU-time limit (ulimit
// -t) and the warnings that batch schedulers send before a job's time runs
// out; timers, asynchronous input, a power failure and the coprocessor's
// stack fault. Those that end the process with a core file by default
// (SIGQUIT, SIGXCPU) still do, once the run's outputs are gone.
constexpr int kNamedEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGTERM, SIGXCPU, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// Calls `each` with every ending signal, allocating nothing: the signals are
// blocked around every opening of an output, also when memory has run out.
template <typename Each>
void for_each_ending_signal(Each each) {
  for (const int signal_number : kNamedEndingSignals) each(signal_number);
  // Their numbers are the C library's to say: it keeps the first few for itself.
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) each(real_time);
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&set](int signal_number) { sigaddset(&set, signal_number); });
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

std::vector<int> ending_signals() {
  std::vector<int> signals;
  for_each_ending_signal([&signals](int signal_number) { signals.push_back(signal_number); });
  return signals;
}

void install_ending_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = end_by_signal;
  // One handler at a time: a second signal waits until the first has ended
  // the process.
  action.sa_mask = ending_signal_set();
  for (const int signal_number : ending_signals()) {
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
