#include "report/output_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "process/made_directories.h"
#include "report/run_inputs.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/output_names.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutputDirectories[] = {kImagesDirectory,     kHtmlDirectory,   kCurvesDirectory,
                                              kHypergraphDirectory, kLspostDirectory, kPamviewDirectory};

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
// such a name (a regular file, perhaps the user's own, or a directory the
// user made read-only) stays.
bool will_be_removed(const char* name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (error) return false;
  if (fs::is_symlink(status)) return true;
  return fs::is_directory(status) && ::access(name, W_OK) == 0;
}

[[noreturn]] void left_from_before(const char* name) {
  fatal_error(
      strprintf("Error: %s is left from before and can't be removed; remove it or run in another directory", name));
}

// Whether this user may remove an entry (status `entry`) from `directory`
// (status `parent`): write and search permission, and under a sticky bit the
// entry or the directory must be the user's own.
bool may_remove_entry(const fs::path& directory, const struct stat& parent, const struct stat& entry) {
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return false;
  if ((parent.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = ::geteuid();
  return user == 0 || entry.st_uid == user || parent.st_uid == user;
}

// Whether removing `name` (a link as a link, a directory with everything in
// it, no link followed) would succeed, decided without removing anything:
// every directory of the tree must be listed, and the entries of each must
// be removable from it.
bool can_be_removed_whole(const char* name) {
  struct stat working {};
  struct stat top {};
  if (::stat(".", &working) != 0 || ::lstat(name, &top) != 0) return false;
  if (!may_remove_entry(".", working, top)) return false;
  std::vector<fs::path> pending;
  if (S_ISDIR(top.st_mode)) pending.emplace_back(name);
  while (!pending.empty()) {
    const fs::path directory = std::move(pending.back());
    pending.pop_back();
    struct stat parent {};
    if (::lstat(directory.c_str(), &parent) != 0 || ::access(directory.c_str(), R_OK | X_OK) != 0) return false;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
      struct stat entry {};
      if (::lstat(it->path().c_str(), &entry) != 0 || !may_remove_entry(directory, parent, entry)) return false;
      if (S_ISDIR(entry.st_mode)) pending.push_back(it->path());
    }
    if (error) return false;
  }
  return true;
}

// Where the path leads, followed component by component as the system
// follows it from the working directory: the output directory it reaches on
// the way (null for none), and whether that is where it ends.
struct OutputDirectoryOnPath {
  const char* name = nullptr;
  bool at_end = false;
};

OutputDirectoryOnPath output_directory_on_path(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the system follows them
  std::error_code error;
  const fs::path working = fs::current_path(error);
  if (error) return {};
  const fs::path given(path);
  fs::path at = given.is_absolute() ? given.root_path() : working;
  const fs::path parts = given.relative_path();
  std::deque<fs::path> rest(parts.begin(), parts.end());
  const auto only_dots_left = [&rest] {
    return std::all_of(rest.begin(), rest.end(), [](const fs::path& part) { return part.empty() || part == "."; });
  };
  int links = 0;
  while (!rest.empty()) {
    const fs::path part = rest.front();
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    at /= part;
    for (const char* name : kOutputDirectories) {
      if (at == working / name) return {name, only_dots_left()};
    }
    if (!fs::is_symlink(fs::symlink_status(at, error))) continue;
    const fs::path target = fs::read_symlink(at, error);
    if (error || ++links > kMostLinks) return {};
    at = target.is_absolute() ? target.root_path() : at.parent_path();
    const fs::path relative = target.relative_path();
    rest.insert(rest.begin(), relative.begin(), relative.end());
  }
  return {};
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
  if (error || !fs::exists(status)) return;
  if (!fs::is_directory(status) && !fs::is_symlink(status)) {
    fatal_error(strprintf("Error: %s exists and is not a directory; move it away", name));
  }
  // remove_output_directories keeps a directory this user may not write
  // (chmod a-w), empty or not: the report could not make its own there.
  if (!will_be_removed(name)) {
    fatal_error(
        strprintf("Error: %s is left from before and is not writable; remove it or run in another directory", name));
  }
  if (!can_be_removed_whole(name)) left_from_before(name);
}

void check_results_file_place(const std::string& results_file) {
  const OutputDirectoryOnPath found = output_directory_on_path(results_file);
  if (found.name == nullptr) return;
  fatal_error(strprintf("Error: Results file %s given with -o %s the output directory %s; choose another name",
                        results_file.c_str(), found.at_end ? "is" : "lies inside", found.name));
}

void create_output_directory(const char* name) {
  if (make_output_directory(name)) return;
  if (errno == EEXIST) left_from_before(name);
  fatal_error(strprintf("Error: Can't create the output directory %s (%s)", name, std::strerror(errno)));
}
