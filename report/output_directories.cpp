#include "report/output_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "report/run_inputs.h"
#include "run/messages.h"
#include "run/model.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutputDirectories[] = {"images", "html", "curves", "hypergraph", "lspost", "pamview"};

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

// A directory is removed when it exists and is writable; a link of such a
// name is removed as a link, so nothing behind it is lost. Anything else of
// such a name (a regular file, perhaps the user's own) stays.
bool will_be_removed(const char* name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (error) return false;
  if (fs::is_symlink(status)) return true;
  return fs::is_directory(status) && ::access(name, W_OK) == 0;
}

}  // namespace

void remove_output_directories() {
  std::vector<const char*> doomed;
  for (const char* name : kOutputDirectories) {
    if (will_be_removed(name)) doomed.push_back(name);
  }
  if (doomed.empty()) return;

  const std::vector<std::string> inputs = run_input_files();
  for (const char* name : doomed) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(name, error))) continue;
    const fs::path directory = resolved(name);
    for (const std::string& input : inputs) {
      if (lies_inside(resolved(input), directory)) {
        fatal_error(
            strprintf("Error: Input file %s lies inside the output directory %s, which would be removed; "
                      "move it or run in another directory",
                      input.c_str(), name));
      }
    }
  }
  for (const char* name : doomed) {
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(name, ignored))) {
      fs::remove(name, ignored);
    } else {
      fs::remove_all(name, ignored);
    }
  }
}

void check_output_directory_name(const char* name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (error || !fs::exists(status) || fs::is_directory(status) || fs::is_symlink(status)) return;
  fatal_error(strprintf("Error: %s exists and is not a directory; move it away", name));
}

void create_output_directory(const char* name) {
  if (::mkdir(name, 0750) == 0) return;
  if (errno == EEXIST) {
    fatal_error(
        strprintf("Error: %s is left from before and can't be removed; remove it or run in another directory", name));
  }
  fatal_error(strprintf("Error: Can't create the output directory %s (%s)", name, std::strerror(errno)));
}
