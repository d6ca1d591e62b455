#include "process/started_programs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process/ending_signals.h"
#include "process/made_directories.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const std::string kWholePng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);

// The run's side: a started program, whose member in the foreground of its
// group sends the run `signal_number` while an image is half written. The
// member notes the signal in signalled.txt when it gets it.
void signal_from_a_started_program(const fs::path& dir, int signal_number) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (::chdir(dir.c_str()) != 0) std::_Exit(3);
  install_ending_signal_handlers();
  const std::string number = std::to_string(signal_number);
  const std::string script =
      "printf '\\211PNG\\r\\n\\032\\n' > cut.png\n"
      "echo $$ > group.txt\n"
      "run=$PPID\n"
      "/bin/sh -c \"trap 'echo " +
      number + " > signalled.txt; exit 0' " + number + "; kill -" + number +
      " $run; while :; do /bin/sleep 0.05; done\"\n";
  run_program_and_wait({"/bin/sh", "-c", script}, {"whole.png", "cut.png", "absent.png"});
  std::_Exit(0);
}

// The signal reaches every member of the program's group (the run's own
// group is not the program's), the run waits until the group is gone, an
// image cut short is removed, and the run ends by that signal.
TEST(StartedProgramsDeathTest, AnEndingSignalEndsTheProgramsGroupAndTheCutImagesGo) {
  for (const int signal_number : ending_signals()) {
    SCOPED_TRACE(sigdescr_np(signal_number));
    TempDir dir;
    write_file(dir / "whole.png", kWholePng);
    EXPECT_EXIT(signal_from_a_started_program(dir.path(), signal_number), testing::KilledBySignal(signal_number), "");
    const pid_t group = std::stoi(read_file(dir / "group.txt"));
    EXPECT_EQ(test_support::running_processes_of_group(group), std::vector<pid_t>{});
    EXPECT_EQ(read_file(dir / "signalled.txt"), std::to_string(signal_number) + "\n");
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
// would stop the program and the run waiting for it. The program is a csh
// script, which starts its programs with the signal mask cleared: what it
// starts writes all the same, and so does what they start.
TEST(StartedPrograms, WriteToATerminalThatStopsBackgroundWriters) {
  TempDir dir;
  const fs::path script = dir / "master.sh";
  write_file(script,
             "#!/bin/csh -f\n"
             "/bin/echo written by a program of the script\n"
             "/bin/sh -c '/bin/echo written by a program it started'\n");
  test_support::StoppingTerminal terminal;
  if (!terminal.available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    if (!terminal.become_controlling_terminal_of_this_process()) ::_exit(3);
    ::_exit(run_program_and_wait({"/bin/csh", "-f", script.string()}, {}) ? 0 : 2);
  }
  const test_support::StoppingTerminal::Ending ending = terminal.watch(run);
  ASSERT_TRUE(ending.ended) << "the program stopped, and the run with it; the terminal shows:\n" << ending.screen;
  EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0) << ending.status;
  EXPECT_NE(ending.screen.find("written by a program of the script"), std::string::npos) << ending.screen;
  EXPECT_NE(ending.screen.find("written by a program it started"), std::string::npos) << ending.screen;
}

// The run's side: a started program with a member that is stopped (as a
// program stops itself, or a user stops it) and notes in stopped_member.txt
// the signal it gets once it goes on; the program signals the run once the
// member is stopped.
void signal_while_a_member_is_stopped(const fs::path& dir) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (::chdir(dir.c_str()) != 0) std::_Exit(3);
  install_ending_signal_handlers();
  const std::string script =
      "/bin/sh -c 'trap \"echo TERM > stopped_member.txt; exit 0\" TERM; kill -s STOP $$; echo CONT > "
      "stopped_member.txt' &\n"
      "member=$!\n"
      "until grep -q '^State:.*T' /proc/$member/status; do /bin/sleep 0.01; done\n"
      "kill -s TERM $PPID\n"
      "wait\n";
  run_program_and_wait({"/bin/sh", "-c", script}, {});
  std::_Exit(0);
}

// The member acts on the signal the run passes on, rather than being killed
// later while still stopped.
TEST(StartedProgramsDeathTest, AStoppedMemberOfTheGroupGetsTheSignalToo) {
  TempDir dir;
  EXPECT_EXIT(signal_while_a_member_is_stopped(dir.path()), testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(read_file(dir / "stopped_member.txt"), "TERM\n");
}

}  // namespace
