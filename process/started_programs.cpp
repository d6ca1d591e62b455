#include "process/started_programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <optional>

extern char** environ;

namespace {

// Spawn attributes for a program the run starts: SIGXFSZ, which the run
// ignores (process/ending_signals.h), is back at its default there. Handled
// signals are at their default there anyway.
class ChildSignalDefaults {
 public:
  ChildSignalDefaults() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
  }
  ~ChildSignalDefaults() { posix_spawnattr_destroy(&attributes_); }
  ChildSignalDefaults(const ChildSignalDefaults&) = delete;
  ChildSignalDefaults& operator=(const ChildSignalDefaults&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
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

}  // namespace

void keep_start_environment() { start_environment = current_environment(); }

bool run_program_and_wait(const std::vector<std::string>& argv) {
  std::vector<std::string> words = argv;
  std::vector<char*> vector = argument_vector(words);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const ChildSignalDefaults signal_defaults;
  std::vector<std::string> entries = program_environment();
  std::vector<char*> environment = argument_vector(entries);
  const int spawn_error =
      posix_spawn(&pid, vector[0], &actions, signal_defaults.get(), vector.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void start_program(const std::vector<std::string>& argv) {
  std::vector<std::string> words = argv;
  std::vector<char*> vector = argument_vector(words);
  pid_t pid = 0;
  const ChildSignalDefaults signal_defaults;
  std::vector<std::string> entries = program_environment();
  std::vector<char*> environment = argument_vector(entries);
  posix_spawnp(&pid, vector[0], nullptr, signal_defaults.get(), vector.data(), environment.data());
}
