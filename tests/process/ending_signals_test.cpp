#include "process/ending_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "process/output_files.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::TempDir;

namespace {

// A run with a finished results file and two curve files still being
// written when `signal_number` comes.
void signal_while_writing(const fs::path& dir, int signal_number) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  install_ending_signal_handlers();
  const OpenOutput results = open_output_file((dir / "result_zelk.txt").string());
  std::fputs("Total Result:", results.file);
  if (!close_output_file(results.id)) std::_Exit(3);
  for (const char* name : {"lc1_sig1_exp.dat", "lc1_sig1_res.dat"}) {
    const OpenOutput curve = open_output_file((dir / name).string());
    std::fputs("XYDATA, 11HEAD0000H3ACXA\n", curve.file);
    std::fflush(curve.file);
  }
  ::raise(signal_number);
  std::_Exit(0);
}

TEST(EndingSignalsDeathTest, RemoveTheOpenFilesAndEndTheRunByTheSameSignal) {
  for (const int signal_number : ending_signals()) {
    SCOPED_TRACE(sigdescr_np(signal_number));
    TempDir dir;
    EXPECT_EXIT(signal_while_writing(dir.path(), signal_number), testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(list_files(dir.path()), std::vector<std::string>{"result_zelk.txt"});
    EXPECT_EQ(read_file(dir / "result_zelk.txt"), "Total Result:");
  }
}

// Whether `signal_number` at its default action ends a process, asked of the
// system: a child raises it. None when it cannot be set to its default (the
// C library's own signals, SIGKILL, SIGSTOP).
std::optional<bool> ends_a_process_by_default(int signal_number) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    if (::sigaction(signal_number, &default_action, nullptr) != 0) ::_exit(2);
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
    ::raise(signal_number);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return std::nullopt;
  return WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
}

// Every signal that would end the run by default, but those the program's
// own faults raise and SIGXFSZ, which the run ignores, is an ending signal:
// batch systems send SIGXCPU, SIGUSR1, SIGUSR2 or SIGALRM before a job's
// time runs out, and a run they end must leave its files whole or absent.
TEST(EndingSignals, AreEverySignalThatEndsAProcessByDefaultFromOutside) {
  const std::set<int> raised_by_faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
  std::set<int> expected;
  for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
    if (raised_by_faults.contains(signal_number) || signal_number == SIGXFSZ) continue;
    if (ends_a_process_by_default(signal_number).value_or(false)) expected.insert(signal_number);
  }
  const std::vector<int> table = ending_signals();
  EXPECT_EQ(std::set<int>(table.begin(), table.end()), expected);
  EXPECT_EQ(table.size(), expected.size()) << "a signal is listed twice";
  for (const int signal_number : {SIGTERM, SIGXCPU, SIGUSR1, SIGRTMIN, SIGRTMAX}) {
    EXPECT_TRUE(expected.contains(signal_number)) << sigdescr_np(signal_number);
  }
}

// A run started with the signal ignored (nohup) goes on.
TEST(EndingSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  TempDir dir;
  const auto ignored_hangup = [&] {
    ::signal(SIGHUP, SIG_IGN);
    signal_while_writing(dir.path(), SIGHUP);
  };
  EXPECT_EXIT(ignored_hangup(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(list_files(dir.path()).size(), 3u);
}

// Past the file-size limit a write fails as on a full disk, where the signal
// would end the run with the file half-written.
TEST(EndingSignalsDeathTest, AWritePastTheFileSizeLimitFails) {
  TempDir dir;
  const auto write_past_limit = [&] {
    ::signal(SIGXFSZ, SIG_DFL);
    install_ending_signal_handlers();
    const rlimit limit{100, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const OpenOutput curve = open_output_file((dir / "lc1_sig1_exp.dat").string());
    std::fputs(std::string(1000, 'x').c_str(), curve.file);
    std::_Exit(close_output_file(curve.id) ? 0 : 1);
  };
  EXPECT_EXIT(write_past_limit(), testing::ExitedWithCode(1), "");
  EXPECT_TRUE(list_files(dir.path()).empty());
}

}  // namespace
