// File helpers for tests: temporary directories, the working directory and
// whole-file reads/writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes out of scope, or when the process
// that made it ends by exit() first (a death test's child).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);
// Every regular file below `root`, as paths relative to it, sorted.
std::vector<std::string> list_files(const std::filesystem::path& root);
// Copies a file or directory tree.
void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to);
// Whether `bytes` are a whole PNG file: the signature, then chunks up to an
// IEND chunk that ends the file.
bool is_whole_png(const std::string& bytes);

// While it lives, this process may write files of at most `bytes` bytes
// (the soft RLIMIT_FSIZE), and a write past that fails with EFBIG as on a
// full disk: SIGXFSZ is ignored. Death tests' children inherit it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long previous_limit_ = 0;
  void (*previous_handler_)(int) = nullptr;
};

// The kinds of character device a test makes of its own, so that it writes
// to no device of the machine's.
enum class DeviceKind {
  kNull,  // as /dev/null: writes vanish
  kFull,  // as /dev/full: every write fails with ENOSPC, as on a full disk
};

// Makes a device of `kind` at `path` (mknod); false where devices cannot be
// made (an ordinary user).
bool make_device(const std::filesystem::path& path, DeviceKind kind);

// While it lives, the process works in `dir`; the previous working directory
// comes back when it ends.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& dir);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Paths of the source tree.
std::filesystem::path source_dir();
std::filesystem::path test_data_dir();
// The shipped installation directory ("inst").
std::filesystem::path installation_dir();

}  // namespace test_support
