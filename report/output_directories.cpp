#include "report/output_directories.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/messages.h"
#include "run/model.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutputDirectories[] = {"images", "html", "curves", "hypergraph", "lspost", "pamview"};

void add_path(std::vector<std::string>& paths, const Text& path) {
  if (path && !path->empty()) paths.push_back(*path);
}

void add_record_inputs(std::vector<std::string>& paths, const Loadcase& record) {
  for (const DataFile& file : record.data_files) add_path(paths, file.path);
  for (const Signal& signal : record.signals) add_path(paths, signal.corridor_file);
  for (const Loadcase& sub : record.subloadcases) add_record_inputs(paths, sub);
}

// Every file the user named for this run, and the files those named in turn.
std::vector<std::string> input_files() {
  std::vector<std::string> paths;
  if (!global_state->control_file.empty()) paths.push_back(global_state->control_file);
  add_path(paths, global_state->parameter_file_path);
  for (const Loadcase& loadcase : global_state->loadcases) add_record_inputs(paths, loadcase);
  paths.insert(paths.end(), global_state->files_read.begin(), global_state->files_read.end());
  return paths;
}

// The path with every link resolved (as far as it exists).
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return fs::absolute(path, error).lexically_normal();
  return result;
}

bool lies_inside(const fs::path& file, const fs::path& directory) {
  auto f = file.begin();
  for (auto d = directory.begin(); d != directory.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *d) return false;
  }
  return f != file.end();
}

// A directory is removed when it exists and is writable; a link to a
// directory is removed as a link, so nothing behind it is lost.
bool will_be_removed(const char* name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(name, error)) && ::access(name, W_OK) == 0;
}

}  // namespace

void remove_output_directories() {
  std::vector<const char*> doomed;
  for (const char* name : kOutputDirectories) {
    if (will_be_removed(name)) doomed.push_back(name);
  }
  if (doomed.empty()) return;

  const std::vector<std::string> inputs = input_files();
  for (const char* name : doomed) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(name, error))) continue;
    const fs::path directory = resolved(name);
    for (const std::string& input : inputs) {
      if (lies_inside(resolved(input), directory)) {
        fatal_error(strprintf("Error: Input file %s lies inside the output directory %s, which would be removed; "
                              "move it or run in another directory",
                              input.c_str(), name));
      }
    }
  }
  for (const char* name : doomed) {
    std::error_code ignored;
    fs::remove_all(name, ignored);
  }
}
