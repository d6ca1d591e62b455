#include "process/started_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "process/ending_signals.h"
#include "process/made_directories.h"
#include "process/whole_png.h"

extern char** environ;

namespace {

// How long the members of a started program's group may take to end after
// the signal is passed on, and again after SIGKILL.
constexpr std::int64_t kGraceMilliseconds = 5000;
// How often the handler looks whether the group is gone.
constexpr int kLookMilliseconds = 10;

// Read by the signal handler, changed only while the ending signals are
// blocked: the program that run_program_and_wait waits for (its process id is
// its group's), 0 when none.
volatile std::sig_atomic_t waited_program = 0;
// The images of the started programs, each in the directory the run made
// for it, kept to the end of the run.
constinit std::vector<PlaceInDirectory> program_images;

// Spawn attributes for a program the run starts: SIGXFSZ, which the run
// ignores (process/ending_signals.h), is back at its default there. Handled
// signals are at their default there anyway.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    flags_ = POSIX_SPAWN_SETSIGDEF;
    posix_spawnattr_setflags(&attributes_, flags_);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // A process group of its own, with the signal mask `mask`.
  void own_group(const sigset_t& mask) {
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setsigmask(&attributes_, &mask);
    flags_ |= POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK;
    posix_spawnattr_setflags(&attributes_, flags_);
  }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  short flags_ = 0;
};

// While it lives, SIGTTOU is ignored, and so it is in the programs started
// meanwhile and in all they start: a disposition of "ignored" outlives exec,
// and the shells that scripts run in keep it, where a blocked mask does not
// outlive csh. A started program that writes to the terminal under "stty
// tostop" then writes, where it would be stopped (the master script's group is
// never the terminal's foreground group, nor is a browser once the run has
// ended) and the run waiting for it with it. The run itself stays stoppable:
// it ignores the signal only while it starts a program.
class TerminalWritesNotStopped {
 public:
  TerminalWritesNotStopped() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTOU, &ignore, &before_);
  }
  ~TerminalWritesNotStopped() { ::sigaction(SIGTTOU, &before_, nullptr); }
  TerminalWritesNotStopped(const TerminalWritesNotStopped&) = delete;
  TerminalWritesNotStopped& operator=(const TerminalWritesNotStopped&) = delete;

 private:
  struct sigaction before_ {};
};

// While it lives, the run adopts what the members of a started group leave
// behind when their parent ends first, so that it can wait for every one of
// them (prctl PR_SET_CHILD_SUBREAPER).
class AdoptingOrphans {
 public:
  AdoptingOrphans() {
    int adopting = 0;
    if (::prctl(PR_GET_CHILD_SUBREAPER, &adopting) == 0) before_ = adopting;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  ~AdoptingOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, before_); }
  AdoptingOrphans(const AdoptingOrphans&) = delete;
  AdoptingOrphans& operator=(const AdoptingOrphans&) = delete;

 private:
  int before_ = 0;
};

// The words as posix_spawn takes its arguments and environment, ended by a
// null; points into `words`.
std::vector<char*> argument_vector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

// The environment the run started with ("NAME=value" each), once kept.
std::optional<std::vector<std::string>> start_environment;

// What a started program gets as its environment.
std::vector<std::string> program_environment() {
  return start_environment ? *start_environment : current_environment();
}

// ---- at a signal: async-signal-safe calls only -------------------------

std::int64_t milliseconds_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reaps the members of `group` that have ended (they are the run's children,
// or became so when their parent ended) until none is left; false when some
// are still there after `milliseconds`.
bool wait_until_group_gone(pid_t group, std::int64_t milliseconds) {
  const std::int64_t give_up = milliseconds_now() + milliseconds;
  for (;;) {
    int status = 0;
    while (::waitpid(-group, &status, WNOHANG) > 0) {
    }
    if (::kill(-group, 0) != 0 && errno == ESRCH) return true;
    if (milliseconds_now() >= give_up) return false;
    ::poll(nullptr, 0, kLookMilliseconds);
  }
}

// Removes the image unless it is a whole PNG: only a regular file, and only
// while the name still leads to the file that was looked at.
void remove_unless_whole_png(const PlaceInDirectory& image) {
  const char* name = image.name.c_str();
  const int fd = ::openat(image.directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  const bool cut_short = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && !is_whole_png(fd);
  ::close(fd);
  struct stat named {};
  if (cut_short && ::fstatat(image.directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    ::unlinkat(image.directory, name, 0);
  }
}

}  // namespace

void keep_start_environment() { start_environment = current_environment(); }

bool run_program_and_wait(const std::vector<std::string>& argv, const std::vector<std::string>& png_images) {
  std::vector<std::string> words = argv;
  std::vector<char*> vector = argument_vector(words);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  SpawnAttributes attributes;
  const AdoptingOrphans adopting;
  pid_t pid = 0;
  {
    // The program is known to the handler from its first moment on.
    const EndingSignalsBlocked blocked;
    attributes.own_group(blocked.mask_before());
    for (const std::string& image : png_images) {
      // One in a directory the run did not make is none of the run's.
      if (std::optional<PlaceInDirectory> place = report_file_place(image)) program_images.push_back(std::move(*place));
    }
    std::vector<std::string> entries = program_environment();
    std::vector<char*> environment = argument_vector(entries);
    const TerminalWritesNotStopped terminal_writes;
    const int spawn_error = posix_spawn(&pid, vector[0], &actions, attributes.get(), vector.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) return false;
    waited_program = pid;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const EndingSignalsBlocked blocked;
  waited_program = 0;
  return true;
}

void start_program(const std::vector<std::string>& argv) {
  std::vector<std::string> words = argv;
  std::vector<char*> vector = argument_vector(words);
  pid_t pid = 0;
  const SpawnAttributes attributes;
  std::vector<std::string> entries = program_environment();
  std::vector<char*> environment = argument_vector(entries);
  const TerminalWritesNotStopped terminal_writes;
  posix_spawnp(&pid, vector[0], nullptr, attributes.get(), vector.data(), environment.data());
}

void end_started_programs_at_signal(int signal_number) {
  const pid_t program = waited_program;
  int status = 0;
  // A program that has ended (reaped here or by run_program_and_wait) has
  // done its part: what is left in its group is not the run's.
  if (program > 0 && ::waitpid(program, &status, WNOHANG) == 0) {
    ::kill(-program, signal_number);
    // A member that is stopped (a program that stops itself, or is stopped
    // by whatever sent it SIGSTOP) acts on the signal only once it goes on.
    ::kill(-program, SIGCONT);
    if (!wait_until_group_gone(program, kGraceMilliseconds)) {
      ::kill(-program, SIGKILL);
      wait_until_group_gone(program, kGraceMilliseconds);
    }
  }
  for (const PlaceInDirectory& image : program_images) remove_unless_whole_png(image);
}
