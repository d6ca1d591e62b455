#include "process/started_programs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process/ending_signals.h"
#include "process/made_directories.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const std::string kWholePng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);

// The run's side: a started program, whose member in the foreground of its
// group sends the run `signal_number` while an image is half written.
void signal_from_a_started_program(const fs::path& dir, int signal_number) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (::chdir(dir.c_str()) != 0) std::_Exit(3);
  install_ending_signal_handlers();
  const std::string script = std::string("printf '\\211PNG\\r\\n\\032\\n' > cut.png\n") +
                             "echo $$ > group.txt\n"
                             "run=$PPID\n"
                             "/bin/sh -c \"kill -s " +
                             sigabbrev_np(signal_number) + " $run; exec /bin/sleep 100\"\n";
  run_program_and_wait({"/bin/sh", "-c", script}, {"whole.png", "cut.png", "absent.png"});
  std::_Exit(0);
}

// The signal reaches the program's whole group (the run's own group is not
// the program's), the run waits until the group is gone, an image cut short
// is removed, and the run ends by that signal.
TEST(StartedProgramsDeathTest, AnEndingSignalEndsTheProgramsGroupAndTheCutImagesGo) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(sigabbrev_np(signal_number));
    TempDir dir;
    write_file(dir / "whole.png", kWholePng);
    EXPECT_EXIT(signal_from_a_started_program(dir.path(), signal_number), testing::KilledBySignal(signal_number), "");
    const pid_t group = std::stoi(read_file(dir / "group.txt"));
    EXPECT_EQ(test_support::running_processes_of_group(group), std::vector<pid_t>{});
    EXPECT_TRUE(fs::exists(dir / "whole.png"));
    EXPECT_FALSE(fs::exists(dir / "cut.png"));
    EXPECT_FALSE(fs::exists(dir / "absent.png"));
  }
}

// As above, with the image in an output directory the run made, which the
// program moves away and replaces by a link to a directory of the user's,
// where a file of the same name is cut short too: the run's image goes, in
// the directory the run made; the user's file stays.
void signal_after_the_images_directory_is_swapped(const fs::path& dir) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (::chdir(dir.c_str()) != 0 || !make_output_directory("images")) std::_Exit(3);
  install_ending_signal_handlers();
  const std::string script =
      "printf '\\211PNG\\r\\n\\032\\n' > images/cut.png\n"
      "mv images made && ln -s user images\n"
      "kill -s TERM $PPID; exec /bin/sleep 100\n";
  run_program_and_wait({"/bin/sh", "-c", script}, {"images/cut.png"});
  std::_Exit(0);
}

TEST(StartedProgramsDeathTest, CutImagesGoFromTheDirectoryTheRunMadeOnly) {
  TempDir dir;
  const std::string cut(std::string("\x89PNG\r\n\x1a\n", 8));
  write_file(dir / "user" / "cut.png", cut);
  EXPECT_EXIT(signal_after_the_images_directory_is_swapped(dir.path()), testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::is_symlink(dir / "images"));
  EXPECT_EQ(read_file(dir / "user" / "cut.png"), cut);
  EXPECT_TRUE(fs::exists(dir / "made"));
  EXPECT_FALSE(fs::exists(dir / "made" / "cut.png"));
}

// A program that ends leaving a member of its group behind, as a script
// does that starts the browser in the background at its end: the member is
// the user's from then on, and a signal that ends the run leaves it alone.
// (Not a death test: the member would hold its pipe open.)
TEST(StartedPrograms, WhatAProgramLeavesRunningWhenItEndsIsNotTheRuns) {
  TempDir dir;
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(3);
    install_ending_signal_handlers();
    run_program_and_wait({"/bin/sh", "-c", "/bin/sleep 100 & echo $$ $! > browser.txt"}, {});
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::istringstream record(read_file(dir / "browser.txt"));
  pid_t group = 0;
  pid_t browser = 0;
  record >> group >> browser;
  EXPECT_EQ(test_support::running_processes_of_group(group), std::vector<pid_t>{browser});
  ::kill(browser, SIGKILL);
}

// The program's group is not the terminal's foreground group; a terminal set
// to stop such writers ("stty tostop") lets it write all the same, where it
// would stop the program and the run waiting for it.
TEST(StartedPrograms, WriteToATerminalThatStopsBackgroundWriters) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
  termios settings{};
  ASSERT_EQ(tcgetattr(slave, &settings), 0);
  settings.c_lflag |= TOSTOP;
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    // The run in a session of its own, the terminal its controlling one.
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0 || ::dup2(slave, 1) < 0 || ::dup2(slave, 2) < 0) {
      ::_exit(3);
    }
    ::_exit(run_program_and_wait({"/bin/sh", "-c", "echo written by the program"}, {}) ? 0 : 2);
  }
  ::close(slave);
  std::string screen;
  // What the terminal shows until the run has ended and all is read.
  const auto read_screen = [&](int wait_milliseconds) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, wait_milliseconds) <= 0) return false;
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) screen.append(buffer, static_cast<std::size_t>(n));
    return n > 0;
  };
  int status = 0;
  bool ended = false;
  const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (!ended && std::chrono::steady_clock::now() < give_up) {
    read_screen(20);
    ended = ::waitpid(run, &status, WNOHANG) == run;
  }
  if (!ended) {
    ::kill(run, SIGKILL);
    ::waitpid(run, &status, 0);
  }
  while (read_screen(0)) {
  }
  ::close(master);
  ASSERT_TRUE(ended) << "the program stopped, and the run with it";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(screen.find("written by the program"), std::string::npos) << screen;
}

}  // namespace
