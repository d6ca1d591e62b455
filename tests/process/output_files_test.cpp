#include "process/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

void write_text(const OpenOutput& output, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), output.file);
}

TEST(OutputFiles, WrittenWholeWhenClosed) {
  TempDir dir;
  write_file(dir / "page.html", "old content, longer");
  const OpenOutput output = open_output_file((dir / "page.html").string(), LinkAtName::kFollowed);
  ASSERT_NE(output.file, nullptr);
  write_text(output, "new");
  EXPECT_TRUE(close_output_file(output.id));
  EXPECT_EQ(read_file(dir / "page.html"), "new");
  // Closed files are no longer listed: the end of a failed run leaves them.
  discard_output_file(output.id);
  discard_open_output_files();
  EXPECT_EQ(read_file(dir / "page.html"), "new");
}

TEST(OutputFiles, ALinkAtTheNameIsFollowedOnlyWhenAsked) {
  TempDir dir;
  write_file(dir / "notes.txt", "notes");
  fs::create_symlink("notes.txt", dir / "sorttable.js");
  const OpenOutput refused = open_output_file((dir / "sorttable.js").string());
  EXPECT_EQ(refused.file, nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read_file(dir / "notes.txt"), "notes");

  const OpenOutput followed = open_output_file((dir / "sorttable.js").string(), LinkAtName::kFollowed);
  ASSERT_NE(followed.file, nullptr);
  write_text(followed, "results");
  ASSERT_TRUE(close_output_file(followed.id));
  EXPECT_EQ(read_file(dir / "notes.txt"), "results");
}

// A descriptor the shell opened (`-o /dev/stdout >> collected.txt`) is
// written through as it stands: its append mode and its offset are the
// shell's, and nothing it held is truncated.
TEST(OutputFiles, ADescriptorTheShellOpenedIsWrittenThroughAsItStands) {
  TempDir dir;
  write_file(dir / "appended.txt", "earlier results\n");
  write_file(dir / "at_offset.txt", "0123456789");
  const int appended = ::open((dir / "appended.txt").c_str(), O_WRONLY | O_APPEND);
  const int at_offset = ::open((dir / "at_offset.txt").c_str(), O_WRONLY);
  ASSERT_GE(appended, 0);
  ASSERT_GE(at_offset, 0);
  ASSERT_EQ(::lseek(at_offset, 4, SEEK_SET), 4);
  const struct {
    std::string name;
    fs::path file;
    std::string after;
  } cases[] = {
      {"/dev/fd/" + std::to_string(appended), dir / "appended.txt", "earlier results\nnew\n"},
      {"/proc/self/fd/" + std::to_string(appended), dir / "appended.txt", "earlier results\nnew\nnew\n"},
      {"/dev/fd/" + std::to_string(at_offset), dir / "at_offset.txt", "0123new\n89"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenOutput output = open_output_file(c.name, LinkAtName::kFollowed);
    ASSERT_NE(output.file, nullptr) << std::strerror(errno);
    write_text(output, "new\n");
    EXPECT_TRUE(close_output_file(output.id));
    EXPECT_EQ(read_file(c.file), c.after);
  }
  EXPECT_EQ(::lseek(at_offset, 0, SEEK_CUR), 8);
  ::close(appended);
  ::close(at_offset);
  // A descriptor that is not open cannot be written.
  EXPECT_EQ(open_output_file("/dev/fd/" + std::to_string(at_offset), LinkAtName::kFollowed).file, nullptr);
}

// At the run's own fixed names a link is replaced by a file of the run's
// own: what it led to keeps its content.
TEST(OutputFiles, ALinkAtTheRunsOwnNameIsReplaced) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    TempDir dir;
    write_file(dir / "notes.txt", "notes");
    if (hard) {
      fs::create_hard_link(dir / "notes.txt", dir / "result_zelk.txt");
    } else {
      fs::create_symlink("notes.txt", dir / "result_zelk.txt");
    }
    const OpenOutput output = open_output_file((dir / "result_zelk.txt").string(), LinkAtName::kReplaced);
    ASSERT_NE(output.file, nullptr) << std::strerror(errno);
    write_text(output, "results");
    ASSERT_TRUE(close_output_file(output.id));
    EXPECT_EQ(read_file(dir / "notes.txt"), "notes");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "result_zelk.txt")));
    EXPECT_EQ(fs::hard_link_count(dir / "notes.txt"), 1u);
    EXPECT_EQ(read_file(dir / "result_zelk.txt"), "results");
  }
}

// A failed run removes only what it made under the name it opened: a file
// behind a link given with -o, or one with other hard links, is truncated and
// keeps its names; a device, a pipe, a descriptor the shell opened and a file
// that took the name meanwhile stay as they are.
struct FailedFileCase {
  const char* name;
  // Makes what the name holds before the run; gives the name to open.
  std::function<std::string(const fs::path& dir)> prepare;
  LinkAtName link;
  // What the directory holds afterwards (see directory_entries).
  std::map<std::string, std::string> left;
  // Done while the file is open: another takes its name.
  std::function<void(const std::string& path)> meanwhile = nullptr;
};

// Each entry of a directory: a file with its content, a link with its
// target, a pipe as "<pipe>".
std::map<std::string, std::string> directory_entries(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_fifo()) {
      entries[name] = "<pipe>";
    } else {
      entries[name] = read_file(entry.path());
    }
  }
  return entries;
}

void PrintTo(const FailedFileCase& c, std::ostream* os) { *os << c.name; }

class FailedRunLeaves : public testing::TestWithParam<FailedFileCase> {};

TEST_P(FailedRunLeaves, OnlyWhatItMadeUnderTheNameItOpened) {
  const FailedFileCase& c = GetParam();
  TempDir dir;
  const std::string path = c.prepare(dir.path());
  const OpenOutput output = open_output_file(path, c.link);
  ASSERT_NE(output.file, nullptr) << std::strerror(errno);
  write_text(output, "half of the results");
  std::fflush(output.file);
  if (c.meanwhile) c.meanwhile(path);
  discard_open_output_files();
  EXPECT_EQ(directory_entries(dir.path()), c.left);
}

const FailedFileCase kFailedFileCases[] = {
    {"NewFile", [](const fs::path& dir) { return (dir / "page.html").string(); }, LinkAtName::kRefused, {}},
    {"SymbolicLinkGivenWithO",
     [](const fs::path& dir) {
       write_file(dir / "target.txt", "notes");
       fs::create_hard_link(dir / "target.txt", dir / "also.txt");
       fs::create_symlink("target.txt", dir / "results.txt");
       return (dir / "results.txt").string();
     },
     LinkAtName::kFollowed,
     {{"also.txt", ""}, {"results.txt", "-> target.txt"}, {"target.txt", ""}}},
    {"HardLinkedNameGivenWithO",
     [](const fs::path& dir) {
       write_file(dir / "results.txt", "notes");
       fs::create_hard_link(dir / "results.txt", dir / "kept.txt");
       return (dir / "results.txt").string();
     },
     LinkAtName::kFollowed,
     {{"kept.txt", ""}}},
    {"NamedPipe",
     [](const fs::path& dir) {
       ::mkfifo((dir / "pipe").c_str(), 0600);
       // A reader, so that the opening does not wait; it lives as long as
       // the test process.
       ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
       return (dir / "pipe").string();
     },
     LinkAtName::kFollowed,
     {{"pipe", "<pipe>"}}},
    {"DescriptorTheShellOpened",
     [](const fs::path& dir) {
       write_file(dir / "collected.txt", "earlier results\n");
       const int fd = ::open((dir / "collected.txt").c_str(), O_WRONLY | O_APPEND);
       return "/dev/fd/" + std::to_string(fd);
     },
     LinkAtName::kFollowed,
     {{"collected.txt", "earlier results\nhalf of the results"}}},
    {"NameTakenMeanwhile",
     [](const fs::path& dir) { return (dir / "replaced.txt").string(); },
     LinkAtName::kRefused,
     {{"replaced.txt", "someone else's"}},
     [](const std::string& path) {
       fs::remove(path);
       write_file(path, "someone else's");
     }},
};

INSTANTIATE_TEST_SUITE_P(Names, FailedRunLeaves, testing::ValuesIn(kFailedFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A device of the test's own (of the kind of /dev/null).
TEST(OutputFiles, ADeviceStaysWhenTheRunFails) {
  TempDir dir;
  if (!test_support::make_device(dir / "null", test_support::DeviceKind::kNull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  const OpenOutput device = open_output_file((dir / "null").string(), LinkAtName::kFollowed);
  ASSERT_NE(device.file, nullptr);
  write_text(device, "half of the results");
  discard_open_output_files();
  EXPECT_TRUE(fs::is_character_file(dir / "null"));
}

TEST(OutputFiles, AFailedCloseRemovesTheFile) {
  TempDir dir;
  const OpenOutput output = open_output_file((dir / "curve.dat").string());
  ASSERT_NE(output.file, nullptr);
  bool closed = true;
  {
    const test_support::FileSizeLimit limit(100);
    write_text(output, std::string(1000, 'x'));  // stays in the buffer until the close
    closed = close_output_file(output.id);
  }
  EXPECT_FALSE(closed);
  EXPECT_FALSE(fs::exists(dir / "curve.dat"));
}

}  // namespace
