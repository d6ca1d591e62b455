#include "process/record_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

TEST(LogFile, IsTruncatedThenAppendedTo) {
  test_support::TempDir dir;
  const std::string path = (dir / "zelk.log").string();
  test_support::write_file(path, "old run\n");
  std::FILE* log = open_log_file(path.c_str()).file;
  ASSERT_NE(log, nullptr);
  std::fputs("Parsing\n", log);
  std::fflush(log);
  // Another writer (a generated script) appends meanwhile ...
  std::FILE* other = std::fopen(path.c_str(), "a");
  std::fputs("script output\n", other);
  std::fclose(other);
  // ... and the program's next line comes after it instead of over it.
  std::fputs("Zelk successful terminated\n", log);
  std::fclose(log);
  EXPECT_EQ(test_support::read_file(path), "Parsing\nscript output\nZelk successful terminated\n");
  const RunFileOpening missing = open_log_file((dir / "missing" / "zelk.log").c_str());
  EXPECT_EQ(missing.file, nullptr);
  EXPECT_FALSE(missing.in_use);
}

// A second opening while the first is open finds the log in use and leaves
// its text alone; once the first is closed the log is free again.
TEST(LogFile, IsLockedWhileOpen) {
  test_support::TempDir dir;
  const std::string path = (dir / "zelk.log").string();
  const RunFileOpening first = open_log_file(path.c_str());
  ASSERT_NE(first.file, nullptr);
  std::fputs("first run\n", first.file);
  std::fflush(first.file);
  const RunFileOpening second = open_log_file(path.c_str());
  EXPECT_EQ(second.file, nullptr);
  EXPECT_TRUE(second.in_use);
  EXPECT_EQ(test_support::read_file(path), "first run\n");
  std::fclose(first.file);
  const RunFileOpening third = open_log_file(path.c_str());
  ASSERT_NE(third.file, nullptr);
  EXPECT_FALSE(third.in_use);
  EXPECT_EQ(test_support::read_file(path), "");
  std::fclose(third.file);
}

}  // namespace

namespace {

// The run files are never written through another name: a link or a file
// with another hard link at the name is replaced by a file of the run's own.
TEST(RunFiles, LinksAtTheirNamesAreReplaced) {
  for (const bool log : {true, false}) {
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::string(log ? "log " : "messages ") + (hard ? "hard link" : "symbolic link"));
      test_support::TempDir dir;
      const std::string path = (dir / "zelk.run").string();
      test_support::write_file(dir / "test1.tab", "data\n");
      if (hard) {
        std::filesystem::create_hard_link(dir / "test1.tab", path);
      } else {
        std::filesystem::create_symlink("test1.tab", path);
      }
      std::FILE* file = log ? open_log_file(path.c_str()).file : open_message_file(path.c_str()).file;
      ASSERT_NE(file, nullptr);
      std::fputs("Parsing\n", file);
      std::fclose(file);
      EXPECT_EQ(test_support::read_file(dir / "test1.tab"), "data\n");
      EXPECT_EQ(test_support::read_file(path), "Parsing\n");
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
      EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);
    }
  }
}

// The replacement is locked as the log was: a second opening finds it in use.
TEST(RunFiles, AReplacedLogIsLocked) {
  test_support::TempDir dir;
  const std::string path = (dir / "zelk.log").string();
  test_support::write_file(dir / "test1.tab", "data\n");
  std::filesystem::create_hard_link(dir / "test1.tab", path);
  const RunFileOpening first = open_log_file(path.c_str());
  ASSERT_NE(first.file, nullptr);
  const RunFileOpening second = open_log_file(path.c_str());
  EXPECT_EQ(second.file, nullptr);
  EXPECT_TRUE(second.in_use);
  std::fclose(first.file);
  EXPECT_EQ(test_support::read_file(dir / "test1.tab"), "data\n");
}

// The reason a run file cannot be had goes with the failure; a run file
// that another run holds has none.
TEST(RunFiles, AFileThatCannotBeOpenedGivesTheReason) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir / "zelk.log");
  std::filesystem::create_directory(dir / "zelk.msg");
  const RunFileOpening log = open_log_file((dir / "zelk.log").c_str());
  EXPECT_EQ(log.file, nullptr);
  EXPECT_FALSE(log.in_use);
  EXPECT_EQ(log.error, EISDIR);
  const RunFileOpening messages = open_message_file((dir / "zelk.msg").c_str());
  EXPECT_EQ(messages.file, nullptr);
  EXPECT_EQ(messages.error, EISDIR);
  EXPECT_EQ(open_message_file((dir / "missing" / "zelk.msg").c_str()).error, ENOENT);
}

// Only a regular file is taken: a named pipe, read or not, and a device are
// refused at once, without waiting and without a line written into them.
TEST(RunFiles, AnythingButARegularFileIsRefused) {
  test_support::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "unread").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "read").c_str(), 0600), 0);
  const int reader = ::open((dir / "read").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::vector<std::string> names{"unread", "read"};
  if (test_support::make_device(dir / "device", test_support::DeviceKind::kNull)) names.push_back("device");
  for (const std::string& name : names) {
    for (const bool log : {true, false}) {
      SCOPED_TRACE(name + (log ? " as the log" : " as the message file"));
      const std::string path = (dir / name).string();
      const RunFileOpening opening = log ? open_log_file(path.c_str()) : open_message_file(path.c_str());
      EXPECT_EQ(opening.file, nullptr);
      EXPECT_TRUE(opening.not_regular);
      EXPECT_FALSE(opening.in_use);
    }
  }
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "unread"));
}

TEST(RunFiles, MessageFileIsTruncated) {
  test_support::TempDir dir;
  const std::string path = (dir / "zelk.msg").string();
  test_support::write_file(path, "old warnings\n");
  std::FILE* file = open_message_file(path.c_str()).file;
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_EQ(test_support::read_file(path), "");
  EXPECT_EQ(open_message_file((dir / "missing" / "zelk.msg").c_str()).file, nullptr);
}

}  // namespace
