// What every fuzz target shares: one input at a time in a fresh run state,
// inside a private working directory, with fatal errors ending only that
// input instead of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Separates the files of one input. Each part holds a file's name up to its
// first line feed, then the file's content.
inline constexpr std::string_view kFileSeparator = "\n==zelk-fuzz-file==\n";

struct InputFile {
  std::string name;  // relative to the working directory
  std::string content;
};

// The input's parts as files. A name that is not a plain relative path
// (letters, digits, '.', '_', '-', at most one directory level, no "..")
// becomes "file<index>".
std::vector<InputFile> split_files(std::string_view data);

// How a run of one input ended.
enum class Outcome {
  kCompleted,   // the entry returned
  kFatalError,  // the program's own fatal error (exit code 1 in a real run)
};

// Empties the process's private working directory, writes `files` into it
// and runs `work` there with a fresh GlobalState (its SignalTypeTable
// allocated, the installation path "."), standard input read from the file
// named `stdin_file` (empty: no input at all). Fatal errors of the program
// and of the channel library's allocator end `work`; the channel library's
// state is reset afterwards. The working directory is left empty again.
Outcome run_in_work_directory(const std::vector<InputFile>& files, const std::function<void()>& work,
                              const std::string& stdin_file = "");

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
