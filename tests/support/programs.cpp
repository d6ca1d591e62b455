// Runs zelk and zelk_encrypt as built in this tree (library test_programs,
// which builds both programs before the tests that use it).
#include <cstdlib>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace test_support {

namespace {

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
  return run_zelk_with_options(args, {working_dir, std::move(env), stdin_text, limits});
}

ProcessResult run_zelk_in_shell(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                                const std::string& redirections, const ProcessLimits& limits) {
  std::vector<std::string> shell_args{"-c", "exec \"$0\" \"$@\" " + redirections, ZELK_BINARY};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return run_process("/bin/sh", shell_args,
                     {working_dir, base_environment({{"INST_PATH", installation_dir().string()}}), "", limits});
}

ProcessResult run_zelk(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                       std::map<std::string, std::string> env, const std::string& stdin_text) {
  return run_zelk_limited(working_dir, args, {}, std::move(env), stdin_text);
}

ProcessResult run_zelk_encrypt(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                               std::map<std::string, std::string> env, const std::string& stdin_text,
                               const ProcessLimits& limits) {
  return run_process(ZELK_ENCRYPT_BINARY, args, {working_dir, base_environment(std::move(env)), stdin_text, limits});
}

}  // namespace test_support
