#include "process/opening_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

// What the check foresees for a name, as the opening of open_output_file
// would meet it; nothing that stands there is changed. (Permissions are
// left to the end-to-end tests, which run as an ordinary user: the tests
// may run as root, for whom every file is writable.)
struct ForeseenCase {
  const char* name;
  // Makes what stands at the names before the check; gives the name to check.
  std::function<std::string(const fs::path& dir)> prepare;
  LinkAtName link;
  int error;  // the errno foreseen, 0 for none
};

void PrintTo(const ForeseenCase& c, std::ostream* os) { *os << c.name; }

class ForeseenOpeningError : public testing::TestWithParam<ForeseenCase> {};

// Every entry below the directory with what it holds, to show that the
// check changed nothing.
std::string entries_below(const fs::path& dir) {
  std::string entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    entries += entry.path().string() + ": ";
    if (entry.is_symlink()) {
      entries += "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries += read_file(entry.path());
    }
    entries += "\n";
  }
  return entries;
}

TEST_P(ForeseenOpeningError, IsWhatTheOpeningMeets) {
  const ForeseenCase& c = GetParam();
  TempDir dir;
  const std::string path = c.prepare(dir.path());
  const std::string before = entries_below(dir.path());
  const int error = foreseen_opening_error(path, c.link);
  EXPECT_EQ(error, c.error) << std::strerror(error);
  EXPECT_EQ(entries_below(dir.path()), before);
}

std::string in(const fs::path& dir, const std::string& name) { return (dir / name).string(); }

const ForeseenCase kForeseenCases[] = {
    {"NewFile", [](const fs::path& dir) { return in(dir, "results.txt"); }, LinkAtName::kFollowed, 0},
    {"ExistingFile",
     [](const fs::path& dir) {
       write_file(dir / "results.txt", "earlier\n");
       return in(dir, "results.txt");
     },
     LinkAtName::kFollowed, 0},
    {"DirectoryThatIsNotThere", [](const fs::path& dir) { return in(dir, "results/run1.txt"); }, LinkAtName::kFollowed,
     ENOENT},
    {"FileAsTheDirectory",
     [](const fs::path& dir) {
       write_file(dir / "results", "a file\n");
       return in(dir, "results/run1.txt");
     },
     LinkAtName::kFollowed, ENOTDIR},
    {"Directory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "runs");
       return in(dir, "runs");
     },
     LinkAtName::kFollowed, EISDIR},
    {"EmptyName", [](const fs::path&) { return std::string(); }, LinkAtName::kFollowed, ENOENT},
    // A link given with -o that leads to nothing yet: the file is made where
    // it leads, link after link.
    {"LinkToANewFile",
     [](const fs::path& dir) {
       fs::create_directory(dir / "kept");
       fs::create_symlink("kept/results.txt", dir / "second");
       fs::create_symlink("second", dir / "first");
       return in(dir, "first");
     },
     LinkAtName::kFollowed, 0},
    {"LinkIntoADirectoryThatIsNotThere",
     [](const fs::path& dir) {
       fs::create_symlink("gone/results.txt", dir / "link.txt");
       return in(dir, "link.txt");
     },
     LinkAtName::kFollowed, ENOENT},
    {"LinkToADirectory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "runs");
       fs::create_symlink("runs", dir / "link.txt");
       return in(dir, "link.txt");
     },
     LinkAtName::kFollowed, EISDIR},
    {"LinksInACircle",
     [](const fs::path& dir) {
       fs::create_symlink("b", dir / "a");
       fs::create_symlink("a", dir / "b");
       return in(dir, "a");
     },
     LinkAtName::kFollowed, ELOOP},
    // A named pipe is not opened: its reader may come when the results are
    // written.
    {"NamedPipe",
     [](const fs::path& dir) {
       ::mkfifo((dir / "pipe").c_str(), 0600);
       return in(dir, "pipe");
     },
     LinkAtName::kFollowed, 0},
    // At the run's own names a link is replaced, wherever it leads.
    {"OwnNameLinkIntoADirectoryThatIsNotThere",
     [](const fs::path& dir) {
       fs::create_symlink("gone/results.txt", dir / "result_zelk.txt");
       return in(dir, "result_zelk.txt");
     },
     LinkAtName::kReplaced, 0},
    {"OwnNameLinkToADirectory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "runs");
       fs::create_symlink("runs", dir / "result_zelk.txt");
       return in(dir, "result_zelk.txt");
     },
     LinkAtName::kReplaced, 0},
    {"OwnNameDirectory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "result_zelk.enc");
       return in(dir, "result_zelk.enc");
     },
     LinkAtName::kReplaced, EISDIR},
    {"OwnNameInADirectoryThatIsNotThere", [](const fs::path& dir) { return in(dir, "gone/result_zelk.enc"); },
     LinkAtName::kReplaced, ENOENT},
    {"ReportFileLink",
     [](const fs::path& dir) {
       write_file(dir / "notes.txt", "notes\n");
       fs::create_symlink("notes.txt", dir / "page.html");
       return in(dir, "page.html");
     },
     LinkAtName::kRefused, EEXIST},
    {"ReportFileThere",
     [](const fs::path& dir) {
       write_file(dir / "page.html", "an earlier page\n");
       return in(dir, "page.html");
     },
     LinkAtName::kRefused, EEXIST},
    {"ReportFileNew", [](const fs::path& dir) { return in(dir, "page.html"); }, LinkAtName::kRefused, 0},
};

INSTANTIATE_TEST_SUITE_P(Names, ForeseenOpeningError, testing::ValuesIn(kForeseenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A descriptor the shell opened must be open, and open for writing.
TEST(ForeseenOpeningErrorOfADescriptor, MustBeOpenForWriting) {
  TempDir dir;
  write_file(dir / "collected.txt", "");
  const int for_writing = ::open((dir / "collected.txt").c_str(), O_WRONLY | O_APPEND);
  const int for_reading = ::open((dir / "collected.txt").c_str(), O_RDONLY);
  ASSERT_GE(for_writing, 0);
  ASSERT_GE(for_reading, 0);
  EXPECT_EQ(foreseen_opening_error("/dev/fd/" + std::to_string(for_writing), LinkAtName::kFollowed), 0);
  EXPECT_EQ(foreseen_opening_error("/proc/self/fd/" + std::to_string(for_writing), LinkAtName::kFollowed), 0);
  EXPECT_EQ(foreseen_opening_error("/dev/fd/" + std::to_string(for_reading), LinkAtName::kFollowed), EBADF);
  ::close(for_writing);
  ::close(for_reading);
  EXPECT_EQ(foreseen_opening_error("/dev/fd/" + std::to_string(for_writing), LinkAtName::kFollowed), EBADF);
}

}  // namespace
