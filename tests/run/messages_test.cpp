#include "run/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "run/log_file.h"
#include "run/model.h"
#include "tests/support/files.h"

namespace {

class MessagesTest : public testing::Test {
 protected:
  void SetUp() override { global_state = &state_; }
  void TearDown() override { global_state = nullptr; }
  GlobalState state_;
};

TEST_F(MessagesTest, FatalErrorNamesTheCurrentInputFile) {
  EXPECT_EXIT(fatal_error("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\n$");
  state_.current_input_file = "run.ctl";
  EXPECT_EXIT(fatal_error("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file run.ctl\n$");
}

struct EndOfInput {};

TEST_F(MessagesTest, FatalExitHandlerEndsTheRunAfterTheMessage) {
  state_.current_input_file = "run.ctl";
  set_fatal_exit_handler([] { throw EndOfInput{}; });
  testing::internal::CaptureStderr();
  EXPECT_THROW(fatal_error("Error: bad"), EndOfInput);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: bad\nIn file run.ctl\n");
  // Without the handler the process ends again.
  set_fatal_exit_handler(nullptr);
  EXPECT_EXIT(fatal_error("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file run.ctl\n$");
}

TEST_F(MessagesTest, PrintMessageWritesToMessageFileAndStderr) {
  test_support::TempDir dir;
  state_.message_file = std::fopen((dir / "zelk.msg").c_str(), "w");
  testing::internal::CaptureStderr();
  print_message("warn 1");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warn 1");
  std::fclose(state_.message_file);
  state_.message_file = nullptr;
  EXPECT_EQ(test_support::read_file(dir / "zelk.msg"), "warn 1");

  testing::internal::CaptureStderr();
  print_message("only stderr\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "only stderr\n");
}

TEST_F(MessagesTest, LogProgressWritesADotEvenWithoutLog) {
  testing::internal::CaptureStderr();
  log_progress("Reading\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");

  test_support::TempDir dir;
  state_.log_file = std::fopen((dir / "zelk.log").c_str(), "w");
  testing::internal::CaptureStderr();
  log_progress("Loadcase ");
  log_progress("A\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "..");
  // Flushed at once: readable before the file is closed.
  EXPECT_EQ(test_support::read_file(dir / "zelk.log"), "Loadcase A\n");
  std::fclose(state_.log_file);
  state_.log_file = nullptr;
}

// A write that fails (here to a device that is always full) is kept, and
// named when the run files are closed: the run then ends with exit code 1.
TEST_F(MessagesTest, AFailedWriteIsNamedAtTheEnd) {
  test_support::TempDir dir;
  state_.log_file = std::fopen((dir / "zelk.log").c_str(), "w");
  state_.message_file = std::fopen((dir / "zelk.msg").c_str(), "w");
  testing::internal::CaptureStderr();
  print_message("warn 1\n");
  log_progress("Reading\n");
  EXPECT_EQ(close_run_files(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warn 1\n.");
  EXPECT_EQ(state_.message_file, nullptr);
  EXPECT_EQ(state_.log_file, nullptr);

  state_.message_file = std::fopen("/dev/full", "w");
  state_.log_file = std::fopen("/dev/full", "w");
  ASSERT_NE(state_.message_file, nullptr);
  testing::internal::CaptureStderr();
  print_message("warn 2\n");
  log_progress("Reading\n");
  print_message("warn 3\n");
  EXPECT_EQ(close_run_files(0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "warn 2\n.warn 3\n"
            "Error: Warnings of this run could not be written to zelk.msg (No space left on device)\n"
            "Error: Progress of this run could not be written to zelk.log (No space left on device)\n");
}

TEST_F(MessagesTest, FatalErrorNamesAFailedWrite) {
  state_.message_file = std::fopen("/dev/full", "w");
  ASSERT_NE(state_.message_file, nullptr);
  testing::internal::CaptureStderr();
  write_message_file("Error: Can't create file ");
  testing::internal::GetCapturedStderr();
  EXPECT_EXIT(fatal_error("Error: Can't create file x"), testing::ExitedWithCode(1),
              "^Error: Can't create file x\n"
              "Error: Warnings of this run could not be written to zelk.msg \\(No space left on device\\)\n$");
  EXPECT_EXIT(fatal_error_bare("Error: File x can't be created"), testing::ExitedWithCode(1),
              "^Error: File x can't be created\n"
              "Error: Warnings of this run could not be written to zelk.msg \\(No space left on device\\)\n$");
  std::fclose(state_.message_file);
  state_.message_file = nullptr;
}

TEST(Strprintf, FormatsLikePrintf) {
  EXPECT_EQ(strprintf("%d-%s-%f", 3, "x", 0.5), "3-x-0.500000");
  EXPECT_EQ(strprintf("%s", ""), "");
  EXPECT_EQ(strprintf("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}

}  // namespace

namespace {

TEST(LogFile, IsEmptiedThenAppendedTo) {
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

TEST(RunFiles, MessageFileIsEmptied) {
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
