#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace test_support {

namespace {

// The directories this process made and still holds. A death test of the
// "threadsafe" style runs its test again in a new process, which ends with
// exit() inside the test: the destructors of its directories never run, so
// they are removed at exit. A forked child shares its parent's directories
// and leaves them alone.
struct LiveDirectories {
  std::mutex mutex;
  std::vector<std::pair<std::filesystem::path, pid_t>> directories;
};

LiveDirectories& live_directories() {
  static LiveDirectories live;
  return live;
}

void remove_live_directories_at_exit() {
  LiveDirectories& live = live_directories();
  const std::lock_guard<std::mutex> lock(live.mutex);
  for (const auto& [path, owner] : live.directories) {
    std::error_code ignored;
    if (owner == ::getpid()) std::filesystem::remove_all(path, ignored);
  }
  live.directories.clear();
}

void remember_directory(const std::filesystem::path& path) {
  LiveDirectories& live = live_directories();
  // Registered after the list exists, so that it runs before the list goes.
  static const bool registered = std::atexit(remove_live_directories_at_exit) == 0;
  (void)registered;
  const std::lock_guard<std::mutex> lock(live.mutex);
  live.directories.emplace_back(path, ::getpid());
}

void forget_directory(const std::filesystem::path& path) {
  LiveDirectories& live = live_directories();
  const std::lock_guard<std::mutex> lock(live.mutex);
  std::erase_if(live.directories, [&](const auto& entry) { return entry.first == path; });
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelk_test_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  remember_directory(path_);
}

namespace {

// With ZELK_KEEP_TEST_DIRS set, every temporary directory is copied there
// before it is removed, as <suite>.<test>/<n>: tools/compare_test_outputs.py
// compares what two builds wrote.
void keep_copy(const std::filesystem::path& path) {
  const char* keep = std::getenv("ZELK_KEEP_TEST_DIRS");
  if (keep == nullptr || *keep == '\0') return;
  static std::atomic<int> count{0};
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test == nullptr ? "outside_tests" : std::string(test->test_suite_name()) + "." + test->name();
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path target = fs::path(keep) / name / std::to_string(count++);
  fs::create_directories(target, ignored);
  // Files, directories and links; a device or pipe that a test made of its
  // own cannot be copied, and would end the copy.
  for (fs::recursive_directory_iterator entry(path, ignored), end; !ignored && entry != end; entry.increment(ignored)) {
    const fs::file_status status = entry->symlink_status(ignored);
    const fs::path copy = target / entry->path().lexically_relative(path);
    if (fs::is_directory(status)) {
      fs::create_directories(copy, ignored);
    } else if (fs::is_regular_file(status) || fs::is_symlink(status)) {
      fs::copy(entry->path(), copy, fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing, ignored);
    }
    ignored.clear();
  }
}

}  // namespace

TempDir::~TempDir() {
  keep_copy(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  forget_directory(path_);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing " + path.string() + ">";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::vector<std::string> list_files(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

bool is_whole_png(const std::string& bytes) {
  if (!bytes.starts_with(std::string("\x89PNG\r\n\x1a\n", 8))) return false;
  std::size_t at = 8;
  while (bytes.size() - at >= 12) {
    std::uint64_t length = 0;
    for (std::size_t k = 0; k < 4; ++k) length = length << 8 | static_cast<unsigned char>(bytes[at + k]);
    const std::uint64_t end = at + 12 + length;
    if (end > bytes.size()) return false;
    if (bytes.compare(at + 4, 4, "IEND") == 0) return end == bytes.size();
    at = end;
  }
  return false;
}

std::filesystem::path source_dir() { return ZELK_SOURCE_DIR; }
std::filesystem::path test_data_dir() { return ZELK_TEST_DATA_DIR; }
std::filesystem::path installation_dir() { return source_dir() / "inst"; }

bool make_device(const std::filesystem::path& path, DeviceKind kind) {
  // The numbers of the system's own null and full devices.
  const dev_t device = kind == DeviceKind::kNull ? makedev(1, 3) : makedev(1, 7);
  return ::mknod(path.c_str(), S_IFCHR | 0666, device) == 0;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_limit_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit the file size");
  previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previous_limit_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous_handler_);
}

}  // namespace test_support
