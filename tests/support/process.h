// Runs a program as the user would: its own working directory, an explicit
// environment and standard input, standard output and error captured.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  int signal = 0;      // the signal that ended it, if any
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::filesystem::path working_dir;
  // The whole environment of the program (nothing is inherited but PATH).
  std::map<std::string, std::string> env;
  std::string stdin_text;
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options);

// The two programs of this tree (tests/support/programs.cpp, library
// test_programs, which builds them first).
// zelk in `working_dir` with INST_PATH set to the shipped installation
// directory (unless `env` says otherwise) and no BROWSER.
ProcessResult run_zelk(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                       std::map<std::string, std::string> env = {}, const std::string& stdin_text = "");
ProcessResult run_zelk_encrypt(const std::filesystem::path& working_dir, const std::vector<std::string>& args,
                               std::map<std::string, std::string> env = {}, const std::string& stdin_text = "");

// zelk's standard error without its progress dots, which stand at the start
// of lines (or alone at the end): the messages in order.
std::string without_progress_dots(const std::string& err);

}  // namespace test_support
