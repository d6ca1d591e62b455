#include "fuzz/harness/fuzz_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "channel/allocator.h"
#include "channel/diadem_internal.h"
#include "run/messages.h"
#include "run/model.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Thrown where a real run would end the process with a fatal error.
struct FatalExit {};

[[noreturn]] void end_input_on_fatal_error() { throw FatalExit{}; }
[[noreturn]] void end_input_on_exhausted_memory(std::int32_t) { throw FatalExit{}; }

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool is_plain_component(std::string_view part) {
  if (part.empty() || part.size() > 64 || part == "." || part == "..") return false;
  for (char c : part) {
    if (!is_name_character(c)) return false;
  }
  return true;
}

bool is_plain_relative_path(std::string_view name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return is_plain_component(name);
  return is_plain_component(name.substr(0, slash)) && is_plain_component(name.substr(slash + 1));
}

fs::path make_work_directory() {
  std::string pattern = (fs::temp_directory_path() / "zelk_fuzz_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return fs::path(pattern);
}

const fs::path& work_directory();

void remove_work_directory() {
  std::error_code ignored;
  fs::remove_all(work_directory(), ignored);
}

// The process's private working directory, removed when the process ends
// normally (registered after the path exists, so it runs before the path's
// destruction).
const fs::path& work_directory() {
  static const fs::path path = make_work_directory();
  static const bool removal_registered = std::atexit(remove_work_directory) == 0;
  (void)removal_registered;
  return path;
}

void empty_directory(const fs::path& directory) {
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    fs::remove_all(entry->path(), ignored);
  }
}

// A name that collides with an earlier file or directory is left out.
void write_files(const fs::path& directory, const std::vector<InputFile>& files) {
  for (const InputFile& file : files) {
    const fs::path path = directory / file.name;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (out) std::fwrite(file.content.data(), 1, file.content.size(), out.get());
  }
}

// Standard input is the empty /dev/null between inputs and for every input
// that brings none.
void reopen_stdin(const std::string& path) {
  static bool reads_dev_null = false;
  if (path.empty() && reads_dev_null) return;
  reads_dev_null = path.empty() || std::freopen(path.c_str(), "r", stdin) == nullptr;
  if (reads_dev_null) std::freopen("/dev/null", "r", stdin);
}

constexpr int kFuzzImplicitValueLimit = 100000;

// What a fatal error in the middle of the channel library leaves behind.
void reset_channel_library() {
  if (diadem_file != nullptr) {
    std::fclose(diadem_file);
    diadem_file = nullptr;
  }
  diadem_release();
  diadem_block_warned_list = false;
  diadem_block_warned_pair = false;
}

}  // namespace

std::vector<InputFile> split_files(std::string_view data) {
  std::vector<InputFile> files;
  for (;;) {
    const std::size_t separator = data.find(kFileSeparator);
    const std::string_view part = data.substr(0, separator);
    const std::size_t line_end = part.find('\n');
    InputFile file;
    file.name = std::string(part.substr(0, line_end));
    if (line_end != std::string_view::npos) file.content = std::string(part.substr(line_end + 1));
    if (!is_plain_relative_path(file.name)) file.name = "file" + std::to_string(files.size());
    files.push_back(std::move(file));
    if (separator == std::string_view::npos) break;
    data.remove_prefix(separator + kFileSeparator.size());
  }
  return files;
}

Outcome run_in_work_directory(const std::vector<InputFile>& files, const std::function<void()>& work,
                              const std::string& stdin_file) {
  // The directory is empty: every input leaves it so.
  const fs::path& directory = work_directory();
  write_files(directory, files);
  const fs::path previous_directory = fs::current_path();
  fs::current_path(directory);
  reopen_stdin(stdin_file);

  GlobalState state;
  state.signal_types = std::make_unique<SignalTypeTable>();
  state.install_path = std::string(".");  // not = ".": GCC 12 warns falsely (-Wrestrict) at -O3
  GlobalState* previous_state = global_state;
  global_state = &state;
  set_fatal_exit_handler(end_input_on_fatal_error);
  SetMemoryExhaustedHandler(end_input_on_exhausted_memory, 0);
  // A few bytes of header may ask for a generated channel of the full
  // 50,000,000 values; the fuzzer's memory bounds allow far fewer.
  const int implicit_limit = diadem_set_implicit_value_limit(kFuzzImplicitValueLimit);

  Outcome outcome = Outcome::kCompleted;
  try {
    work();
  } catch (const FatalExit&) {
    outcome = Outcome::kFatalError;
  }

  diadem_set_implicit_value_limit(implicit_limit);
  SetMemoryExhaustedHandler(nullptr, 0);
  set_fatal_exit_handler(nullptr);
  reset_channel_library();
  if (state.parameter_file != nullptr) std::fclose(state.parameter_file);
  global_state = previous_state;
  reopen_stdin("");
  fs::current_path(previous_directory);
  empty_directory(directory);
  return outcome;
}

}  // namespace fuzz
