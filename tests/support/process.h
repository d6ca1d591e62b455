// Runs a program as the user would: its own working directory, an explicit
// environment and standard input, standard output and error captured.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/terminal.h"

namespace test_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  int signal = 0;      // the signal that ended it, if any
  std::string out;
  std::string err;
};

// What the program may use, as a user's shell would limit it (ulimit).
struct ProcessLimits {
  std::optional<rlim_t> address_space;  // bytes, RLIMIT_AS (ulimit -v)
  std::optional<rlim_t> data_segment;   // bytes, RLIMIT_DATA (ulimit -d)
  std::optional<rlim_t> file_size;      // bytes, RLIMIT_FSIZE (ulimit -f)
  std::optional<rlim_t> stack;          // bytes, RLIMIT_STACK (ulimit -s)
  // SIGXFSZ ignored, so that a write past the file-size limit fails with
  // EFBIG as on a full disk instead of ending the program.
  bool ignore_file_size_signal = false;
  // Run as an ordinary user: when the tests run as root, the program runs as
  // user and group 65534 (nobody), for whom file permissions hold; give it
  // its working directory with give_to_unprivileged_user.
  bool unprivileged = false;
};

// What the program gets as its standard input, output and error.
enum class StandardStreams {
  // Files of the test's own: the input text, and what it writes, captured.
  kFiles,
  // As kFiles, but standard error goes through a pipe, as to a terminal: a
  // file-size limit does not reach it. The program and what it starts must
  // not leave it open behind them.
  kErrorThroughAPipe,
  // All three closed, as a careless caller starts a program: nothing read,
  // nothing captured.
  kClosed,
};

struct ProcessOptions {
  std::filesystem::path working_dir;
  // The whole environment of the program (nothing is inherited but PATH).
  std::map<std::string, std::string> env;
  std::string stdin_text;
  ProcessLimits limits{};
  StandardStreams streams = StandardStreams::kFiles;
  // A program that has not ended after kHangLimit is taken for hung and
  // killed (the result says SIGKILL), for a test that must fail, not hang,
  // when the program waits for what never comes.
  bool hang_limited = false;
};

// The user that ProcessLimits::unprivileged runs a program as, when the tests
// run as root (else the tests' own user).
bool running_as_root();
// Makes `path` and everything below it owned by that user (nothing to do
// when the tests do not run as root).
void give_to_unprivileged_user(const std::filesystem::path& path);

// How long a test waits for something that must come (a program in the
// background writing a file, a run ending): so long that only a program that
// hangs reaches it, however busy the machine, yet within ctest's limit of a
// test (300 s), so that the test fails with its own message. It measures no
// speed: a test never asserts how fast anything runs.
inline constexpr std::chrono::seconds kHangLimit{120};

// A PATH that finds the stand-ins of tests/support/fakes/bin (sleep, which
// notes its calls in sleep_calls.txt of the working directory and returns at
// once; convert, which copies its input slowly) before the programs of the
// tests' own PATH.
std::string path_with_fakes();

// The processes of process group `group` that still run (zombies, which have
// ended and wait only to be reaped, are not counted): that a run left
// nothing behind is checked by the group of what it started.
std::vector<pid_t> running_processes_of_group(pid_t group);

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options);

// A program started in the background, for a test that acts while it runs.
// One that has not ended when the object goes is killed.
class StartedProcess {
 public:
  StartedProcess(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options);
  ~StartedProcess();
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  pid_t pid() const { return pid_; }
  // True once the program has ended (it is then waited for).
  bool ended();
  // Waits for the end (only up to kHangLimit when the options say so) and
  // gives what the program wrote.
  ProcessResult finish();

 private:
  void read_error_pipe(int wait_ms);

  class Io;
  std::unique_ptr<Io> io_;
  ProcessOptions options_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  int error_pipe_ = -1;  // the reading end, with StandardStreams::kErrorThroughAPipe
  std::string error_text_;
};

// The two programs of this tree (tests/support/programs.cpp, library
// test_programs, which builds them first).
// zelk in `working_dir` with INST_PATH set to the shipped installation
// directory (unless `env` says otherwise) and no BROWSER.
ProcessResult run_zelk(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                       std::map<std::string, std::string> env = {}, const std::string& stdin_text = "");
// zelk as run_zelk does, under `limits`.
ProcessResult run_zelk_limited(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                               const ProcessLimits& limits, std::map<std::string, std::string> env = {},
                               const std::string& stdin_text = "");
// zelk as run_zelk_limited starts it, through "/bin/sh -c" with the shell's
// `redirections` after its arguments, as a user types
// "zelk run.ctl -o /dev/stdout >> collected.txt".
ProcessResult run_zelk_in_shell(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                                const std::string& redirections, const ProcessLimits& limits = {});
// zelk with `args`, as run_zelk starts it (`options.env` gets INST_PATH,
// PATH and the sanitizer options where it has none of its own), under the
// rest of `options`.
ProcessResult run_zelk_with_options(const std::vector<std::string>& args, ProcessOptions options);
// The options run_zelk_with_options completes, for a StartedProcess of
// ZELK_BINARY.
ProcessOptions zelk_options(ProcessOptions options);
// zelk as run_zelk starts it, in a session of its own whose controlling
// terminal (its standard streams) is set to "stty tostop", zelk's group in
// the foreground: as a user starts it from such a terminal.
StoppingTerminal::Ending run_zelk_on_stopping_terminal(StoppingTerminal& terminal,
                                                       const std::filesystem::path& working_dir,
                                                       const std::vector<std::string>& args,
                                                       std::map<std::string, std::string> env = {});
ProcessResult run_zelk_encrypt(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                               std::map<std::string, std::string> env = {}, const std::string& stdin_text = "",
                               const ProcessLimits& limits = {});

// zelk's standard error without its progress dots, which stand at the start
// of lines (or alone at the end): the messages in order.
std::string without_progress_dots(const std::string& err);

}  // namespace test_support
