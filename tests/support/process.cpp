#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace test_support {

namespace {

constexpr uid_t kUnprivilegedId = 65534;

bool needs_fork(const ProcessLimits& limits) {
  return limits.address_space || limits.file_size || limits.ignore_file_size_signal ||
         (limits.unprivileged && running_as_root());
}

// The child's side of a start under limits: only calls that are safe after
// fork, then exec; exit code 127 when any step fails.
[[noreturn]] void exec_limited(const ProcessLimits& limits, const char* working_dir, const char* in, const char* out,
                               const char* err, const char* program, char* const* argv, char* const* envp) {
  const auto limit = [](int resource, rlim_t value) {
    const rlimit bounds{value, value};
    if (::setrlimit(resource, &bounds) != 0) ::_exit(127);
  };
  if (limits.address_space) limit(RLIMIT_AS, *limits.address_space);
  if (limits.file_size) limit(RLIMIT_FSIZE, *limits.file_size);
  ::signal(SIGXFSZ, limits.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
  const int in_fd = ::open(in, O_RDONLY);
  const int out_fd = ::open(out, O_WRONLY | O_TRUNC);
  const int err_fd = ::open(err, O_WRONLY | O_TRUNC);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(127);
  if (::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(127);
  if (limits.unprivileged && ::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) ::_exit(127);
  }
  if (*working_dir != '\0' && ::chdir(working_dir) != 0) ::_exit(127);
  ::execve(program, argv, envp);
  ::_exit(127);
}

}  // namespace

std::string path_with_fakes() {
  const char* path = std::getenv("PATH");
  return (source_dir() / "tests" / "support" / "fakes" / "bin").string() + ":" +
         (path != nullptr ? path : "/usr/bin:/bin");
}

std::vector<pid_t> running_processes_of_group(pid_t group) {
  std::vector<pid_t> running;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (command) state ppid pgrp ...": the command may hold any byte.
    // Read with read(2): the process may end meanwhile (ESRCH), which a
    // stream would throw for.
    const int fd = ::open((entry->path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[1024];
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (size <= 0) continue;
    const std::string stat(buffer, static_cast<std::size_t>(size));
    const std::size_t command_end = stat.rfind(')');
    if (command_end == std::string::npos) continue;
    std::istringstream fields(stat.substr(command_end + 1));
    char state = 0;
    pid_t parent = 0;
    pid_t process_group = 0;
    if (!(fields >> state >> parent >> process_group)) continue;
    if (process_group == group && state != 'Z' && state != 'X') running.push_back(std::stoi(name));
  }
  return running;
}

bool running_as_root() { return ::geteuid() == 0; }

void give_to_unprivileged_user(const std::filesystem::path& path) {
  if (!running_as_root()) return;
  const auto give = [](const std::filesystem::path& p) {
    if (::lchown(p.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
      throw std::runtime_error("cannot give " + p.string() + " to the unprivileged user");
    }
  };
  give(path);
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) give(entry.path());
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
  // Standard streams go through files, so no pipe can fill up and block.
  TempDir io;
  write_file(io / "stdin", options.stdin_text);
  write_file(io / "stdout", "");
  write_file(io / "stderr", "");
  // An unprivileged program must reach its standard streams.
  if (options.limits.unprivileged) give_to_unprivileged_user(io.path());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (io / "stdin").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!options.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (const auto& [key, value] : options.env) env_text.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (needs_fork(options.limits)) {
    posix_spawn_file_actions_destroy(&actions);
    const std::string in = (io / "stdin").string(), out = (io / "stdout").string(), err = (io / "stderr").string();
    pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start " + program);
    if (pid == 0) {
      exec_limited(options.limits, options.working_dir.c_str(), in.c_str(), out.c_str(), err.c_str(), program.c_str(),
                   argv.data(), envp.data());
    }
  } else {
    const int spawn_error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) throw std::runtime_error("cannot start " + program);
  }

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  ProcessResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = read_file(io / "stdout");
  result.err = read_file(io / "stderr");
  return result;
}

std::string without_progress_dots(const std::string& err) {
  std::string out;
  bool line_start = true;
  for (char c : err) {
    if (line_start && c == '.') continue;
    out += c;
    line_start = c == '\n';
  }
  return out;
}

}  // namespace test_support
