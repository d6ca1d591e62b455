// Runs zelk and zelk_encrypt as built in this tree (library test_programs,
// which builds both programs before the tests that use it).
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace test_support {

namespace {

// emplace never overwrites, so a PATH or sanitizer option in the test's map wins over this
// process's own.
std::map<std::string, std::string> base_environment(std::map<std::string, std::string> env) {
  const char* path = std::getenv("PATH");
  env.emplace("PATH", path != nullptr ? path : "/usr/bin:/bin");
  // Sanitizer options travel to the programs under test.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.emplace(name, value);
  }
  return env;
}

}  // namespace

ProcessOptions zelk_options(ProcessOptions options) {
  // emplace keeps a test's own INST_PATH and guarantees the key, so the at() below cannot throw.
  options.env.emplace("INST_PATH", installation_dir().string());
  // INST_PATH "<unset>" in the test's map leaves it out of the environment.
  if (options.env.at("INST_PATH") == "<unset>") options.env.erase("INST_PATH");
  options.env = base_environment(std::move(options.env));
  return options;
}

ProcessResult run_zelk_with_options(const std::vector<std::string>& args, ProcessOptions options) {
  return run_process(ZELK_BINARY, args, zelk_options(std::move(options)));
}

ProcessResult run_zelk_limited(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                               const ProcessLimits& limits, std::map<std::string, std::string> env,
                               const std::string& stdin_text) {
  // Aggregate order: working_dir, env, stdin_text, limits; streams stays kFiles and hang_limited
  // false.
  return run_zelk_with_options(args, {working_dir, std::move(env), stdin_text, limits});
}

ProcessResult run_zelk_in_shell(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                                const std::string& redirections, const ProcessLimits& limits) {
  // Under "sh -c" the word after the command string becomes $0 and the rest $@; exec replaces the
  // shell, so the redirections apply to zelk and its exit code or signal reaches the result
  // directly. With args {"run.ctl"} and ">> collected.txt" the shell runs zelk run.ctl >>
  // collected.txt.
  std::vector<std::string> shell_args{"-c", "exec \"$0\" \"$@\" " + redirections, ZELK_BINARY};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  // This environment always holds INST_PATH and takes no entries from the test.
  return run_process("/bin/sh", shell_args,
                     {working_dir, base_environment({{"INST_PATH", installation_dir().string()}}), "", limits});
}

ProcessResult run_zelk(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                       std::map<std::string, std::string> env, const std::string& stdin_text) {
  return run_zelk_limited(working_dir, args, {}, std::move(env), stdin_text);
}

StoppingTerminal::Ending run_zelk_on_stopping_terminal(StoppingTerminal& terminal,
                                                       const std::filesystem::path& working_dir,
                                                       const std::vector<std::string>& args,
                                                       std::map<std::string, std::string> env) {
  ProcessOptions wanted;
  wanted.working_dir = working_dir;
  wanted.env = std::move(env);
  // Only the environment of these options is used: this path forks for itself, without limits or
  // stream files.
  const ProcessOptions options = zelk_options(std::move(wanted));
  std::vector<std::string> words{ZELK_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<std::string> entries;
  for (const auto& [name, value] : options.env) entries.push_back(name + "=" + value);
  // Ready before the fork: the child only changes place and runs zelk.
  const auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> vector;
    for (std::string& text : texts) vector.push_back(text.data());
    vector.push_back(nullptr);
    return vector;
  };
  // argv and envp point into words and entries, which live until the return, past the child's
  // execve.
  const std::vector<char*> argv = pointers(words);
  const std::vector<char*> envp = pointers(entries);
  const pid_t child = ::fork();
  // A failed fork gives an empty Ending.
  if (child < 0) return {};
  if (child == 0) {
    // Any failed step exits 127, which watch sees in the status; _exit skips exit-time cleanup
    // such as removing the test's temporary directories.
    if (terminal.become_controlling_terminal_of_this_process() && ::chdir(working_dir.c_str()) == 0) {
      ::execve(ZELK_BINARY, argv.data(), envp.data());
    }
    ::_exit(127);
  }
  // watch closes the parent's copy of the terminal and reads the screen until the child ends or
  // kHangLimit passes.
  return terminal.watch(child);
}

ProcessResult run_zelk_encrypt(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                               std::map<std::string, std::string> env, const std::string& stdin_text,
                               const ProcessLimits& limits) {
  // zelk_encrypt gets no INST_PATH, only the base environment around the test's entries.
  return run_process(ZELK_ENCRYPT_BINARY, args, {working_dir, base_environment(std::move(env)), stdin_text, limits});
}

}  // namespace test_support
