/*
 * Starts a test's program either with posix_spawn or, when limits, an ignored SIGXFSZ or a drop to
 * the unprivileged user are wanted, with fork and a child that sets these up before execve.
 * StartedProcess holds the temporary directory with the stdin, stdout and stderr files, the pid,
 * the wait status and, for kErrorThroughAPipe, the pipe's reading end, whose text gathers in
 * error_text_. finish drains that pipe, waits for the program (killing it after kHangLimit when
 * hang_limited) and then reads the files into a ProcessResult. run_process does the start and
 * finish in one call.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/files.h"

namespace test_support {

namespace {

// Both the user id and the group id that give_to_unprivileged_user and exec_limited use.
constexpr uid_t kUnprivilegedId = 65534;

// posix_spawn is given no attributes here, so it cannot set limits, signal dispositions or ids;
// any of these sends the start through fork. The unprivileged flag needs the fork only under root,
// where there is an id to drop.
bool needs_fork(const ProcessLimits& limits) {
  return limits.address_space || limits.data_segment || limits.file_size || limits.stack ||
         limits.ignore_file_size_signal || (limits.unprivileged && running_as_root());
}

// Where the child's standard streams come from: files by their paths, or
// standard error from a pipe, or none at all.
struct ChildStreams {
  const char* in = nullptr;
  const char* out = nullptr;
  const char* err = nullptr;
  // -1 when standard error goes to the file at `err`.
  int error_pipe = -1;  // the writing end, for standard error
  // For kClosed: descriptors 0 to 2 are closed and the three paths go unused.
  bool closed = false;
};

// The child's side of a start under limits: only calls that are safe after
// fork, then exec; exit code 127 when any step fails.
[[noreturn]] void exec_limited(const ProcessLimits& limits, const char* working_dir, const ChildStreams& streams,
                               const char* program, char* const* argv, char* const* envp) {
  // Soft and hard limits are set alike, so the program cannot raise them again; a failure is
  // reported as the program's exit code 127.
  const auto limit = [](int resource, rlim_t value) {
    const rlimit bounds{value, value};
    if (::setrlimit(resource, &bounds) != 0) ::_exit(127);
  };
  if (limits.address_space) limit(RLIMIT_AS, *limits.address_space);
  if (limits.data_segment) limit(RLIMIT_DATA, *limits.data_segment);
  if (limits.file_size) limit(RLIMIT_FSIZE, *limits.file_size);
  if (limits.stack) limit(RLIMIT_STACK, *limits.stack);
  ::signal(SIGXFSZ, limits.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
  if (streams.closed) {
    for (int fd = 0; fd <= 2; ++fd) ::close(fd);
  } else {
    const int in_fd = ::open(streams.in, O_RDONLY);
    const int out_fd = ::open(streams.out, O_WRONLY | O_TRUNC);
    // The pipe was made O_CLOEXEC, so after dup2 only descriptor 2, whose copy has no
    // close-on-exec flag, carries it into the program.
    const int err_fd = streams.error_pipe >= 0 ? streams.error_pipe : ::open(streams.err, O_WRONLY | O_TRUNC);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(127);
    if (::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(127);
  }
  // Groups and gid go before setuid: once the uid is no longer 0, the process could no longer
  // change them.
  if (limits.unprivileged && ::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) ::_exit(127);
  }
  // An empty working_dir keeps the parent's directory.
  if (*working_dir != '\0' && ::chdir(working_dir) != 0) ::_exit(127);
  ::execve(program, argv, envp);
  ::_exit(127);
}

}  // namespace

// The fakes directory comes first, so its programs shadow those of the same name; with no PATH
// set, "/usr/bin:/bin" follows.
std::string path_with_fakes() {
  const char* path = std::getenv("PATH");
  return (source_dir() / "tests" / "support" / "fakes" / "bin").string() + ":" +
         (path != nullptr ? path : "/usr/bin:/bin");
}

std::vector<pid_t> running_processes_of_group(pid_t group) {
  std::vector<pid_t> running;
  std::error_code error;
  // An error_code ends the scan quietly instead of throwing, as entries may vanish while it runs.
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Only all-digit names are processes; entries such as "self" are skipped.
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
    // The last ')' ends the command, as any ')' inside it comes earlier: in "12 (a) b) S 1 12" the
    // rest " S 1 12" gives state S, parent 1, group 12.
    const std::size_t command_end = stat.rfind(')');
    if (command_end == std::string::npos) continue;
    std::istringstream fields(stat.substr(command_end + 1));
    char state = 0;
    pid_t parent = 0;
    pid_t process_group = 0;
    if (!(fields >> state >> parent >> process_group)) continue;
    // States Z and X have ended, so they are not counted as running.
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
  // lchown changes a link itself, and symlink_status keeps a link to a directory from counting as
  // one, so nothing outside `path` changes owner.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) give(entry.path());
}

// Holds the temporary directory of the standard stream files, removed together with the
// StartedProcess.
class StartedProcess::Io {
 public:
  TempDir dir;
};

StartedProcess::StartedProcess(const std::string& program, const std::vector<std::string>& args,
                               const ProcessOptions& options)
    : io_(std::make_unique<Io>()), options_(options) {
  // Standard streams go through files, so no pipe can fill up and block.
  const TempDir& io = io_->dir;
  // All three files exist before the start, since exec_limited opens them without O_CREAT.
  write_file(io / "stdin", options.stdin_text);
  write_file(io / "stdout", "");
  write_file(io / "stderr", "");
  // An unprivileged program must reach its standard streams.
  if (options.limits.unprivileged) give_to_unprivileged_user(io.path());
  int error_pipe[2] = {-1, -1};
  if (options.streams == StandardStreams::kErrorThroughAPipe) {
    // O_CLOEXEC keeps both ends out of the program except the copy placed on descriptor 2.
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for " + program);
    error_pipe_ = error_pipe[0];
  }
  // These strings live until the end of the constructor, so the pointers in `streams` stay valid
  // through the fork or spawn.
  const std::string in = (io / "stdin").string(), out = (io / "stdout").string(), err = (io / "stderr").string();
  const ChildStreams streams{in.c_str(), out.c_str(), err.c_str(), error_pipe[1],
                             options.streams == StandardStreams::kClosed};

  // argv[0] is the program's path as given.
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into argv_text, which must outlive the start.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The program's environment is exactly options.env; nothing of this process's own is added here.
  std::vector<std::string> env_text;
  for (const auto& [key, value] : options.env) env_text.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  if (needs_fork(options.limits)) {
    // A failed fork gives -1, handled below; the child never returns from exec_limited.
    pid_ = ::fork();
    if (pid_ == 0) {
      exec_limited(options.limits, options.working_dir.c_str(), streams, program.c_str(), argv.data(), envp.data());
    }
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.closed) {
      for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addclose(&actions, fd);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, streams.in, O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 1, streams.out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (streams.error_pipe >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.error_pipe, 2);
      } else {
        posix_spawn_file_actions_addopen(&actions, 2, streams.err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      }
    }
    if (!options.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());
    // posix_spawn reports failure by its return value, not errno; pid_ -1 leads to the throw
    // below.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // The parent closes its writing end, else reading would never see end-of-file after the program
  // ends.
  if (error_pipe[1] >= 0) ::close(error_pipe[1]);
  if (pid_ < 0) {
    // The destructor does not run when the constructor throws, so the reading end is closed here.
    if (error_pipe_ >= 0) ::close(error_pipe_);
    throw std::runtime_error("cannot start " + program);
  }
}

StartedProcess::~StartedProcess() {
  // A running program is killed and reaped, retrying on EINTR, so no zombie outlives the object.
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (error_pipe_ >= 0) ::close(error_pipe_);
}

bool StartedProcess::ended() {
  // WNOHANG returns 0 while the program runs; once it is reaped, ended_ stops further waits on a
  // pid that may be reused.
  if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

// Takes what standard error holds, waiting up to `wait_ms` for some (-1:
// as long as it takes); the pipe is closed at its end.
void StartedProcess::read_error_pipe(int wait_ms) {
  pollfd waiting{error_pipe_, POLLIN, 0};
  // A timeout or a poll error reads nothing; the caller loops.
  if (::poll(&waiting, 1, wait_ms) <= 0) return;
  char buffer[4096];
  const ssize_t length = ::read(error_pipe_, buffer, sizeof buffer);
  if (length > 0) {
    error_text_.append(buffer, static_cast<std::size_t>(length));
  } else if (length == 0 || errno != EINTR) {
    ::close(error_pipe_);
    error_pipe_ = -1;
  }
}

ProcessResult StartedProcess::finish() {
  // One deadline covers both draining the pipe and waiting for the end.
  const auto give_up = std::chrono::steady_clock::now() + kHangLimit;
  const auto hung = [&] { return options_.hang_limited && std::chrono::steady_clock::now() >= give_up; };
  // Standard error through a pipe is read to its end, so that the program
  // never waits for room in it.
  while (error_pipe_ >= 0 && !hung()) read_error_pipe(options_.hang_limited ? 20 : -1);
  if (options_.hang_limited) {
    while (!ended() && !hung()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The killed program is reaped by the blocking wait below, and the result's signal is SIGKILL.
    if (!ended_) ::kill(pid_, SIGKILL);
  }
  if (!ended_) {
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  ProcessResult result;
  // exit_code stays -1 when a signal ended the program.
  if (WIFEXITED(status_)) result.exit_code = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
  result.out = read_file(io_->dir / "stdout");
  // With the pipe, the stderr file stays empty and the text is what was read from the pipe.
  result.err = options_.streams == StandardStreams::kErrorThroughAPipe ? error_text_ : read_file(io_->dir / "stderr");
  return result;
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options) {
  // The temporary's destructor runs after finish, when ended_ is set, so it kills nothing and only
  // removes the files.
  return StartedProcess(program, args, options).finish();
}

std::string without_progress_dots(const std::string& err) {
  std::string out;
  bool line_start = true;
  for (char c : err) {
    // Dots are dropped only while at the start of a line, and line_start stays true after a
    // dropped dot: "..warn\n.done" gives "warn\ndone", while "a.b" keeps its dot.
    if (line_start && c == '.') continue;
    out += c;
    line_start = c == '\n';
  }
  return out;
}

}  // namespace test_support
