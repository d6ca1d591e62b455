/*
 * Tests the run's message helpers against a GlobalState that each fixture test installs as
 * global_state. fatal_error prints its text, adds the current input file when one is set, names a
 * failed write to the message file, removes output files still open, and ends the run with exit
 * code 1 unless a fatal exit handler takes over. print_message writes to stderr and the message
 * file. log_progress writes one dot to stderr and the text to the log file. close_run_files closes
 * both files and turns a kept write failure into its return value.
 */
#include "run/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "process/output_files.h"
#include "run/model.h"
#include "tests/support/files.h"

namespace {

class MessagesTest : public testing::Test {
 protected:
  // The helpers reach the run only through this global pointer, so it must point at the fixture's
  // state before any call and be cleared afterwards, or it would dangle once the fixture is
  // destroyed.
  void SetUp() override { global_state = &state_; }
  void TearDown() override { global_state = nullptr; }
  GlobalState state_;
};

TEST_F(MessagesTest, FatalErrorNamesTheCurrentInputFile) {
  // With no current input file only the message line appears; once a name is set, a second line
  // names it.
  EXPECT_EXIT(fatal_error("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\n$");
  state_.current_input_file = "run.ctl";
  EXPECT_EXIT(fatal_error("Error: bad"), testing::ExitedWithCode(1), "^Error: bad\nIn file run.ctl\n$");
}

struct EndOfInput {};

TEST_F(MessagesTest, FatalExitHandlerEndsTheRunAfterTheMessage) {
  state_.current_input_file = "run.ctl";
  // The handler runs after the message is written; throwing lets the test carry on in-process
  // instead of the process exiting.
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
  // The path is only needed for reading back; print_message finds the file through
  // state_.message_file.
  state_.message_file = std::fopen((dir / "zelk.msg").c_str(), "w");
  testing::internal::CaptureStderr();
  print_message("warn 1");
  // The text goes out unchanged, with no newline added.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warn 1");
  std::fclose(state_.message_file);
  state_.message_file = nullptr;
  EXPECT_EQ(test_support::read_file(dir / "zelk.msg"), "warn 1");

  testing::internal::CaptureStderr();
  // With message_file null, only stderr receives the text.
  print_message("only stderr\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "only stderr\n");
}

TEST_F(MessagesTest, LogProgressWritesADotEvenWithoutLog) {
  testing::internal::CaptureStderr();
  // Each call puts one dot on stderr whatever its text; without a log file nothing else happens.
  log_progress("Reading\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");

  test_support::TempDir dir;
  state_.log_file = std::fopen((dir / "zelk.log").c_str(), "w");
  testing::internal::CaptureStderr();
  log_progress("Loadcase ");
  log_progress("A\n");
  // Two calls give two dots, while the log file receives both texts joined.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "..");
  // Flushed at once: readable before the file is closed.
  EXPECT_EQ(test_support::read_file(dir / "zelk.log"), "Loadcase A\n");
  std::fclose(state_.log_file);
  state_.log_file = nullptr;
}

// A write that fails (here to a device that is always full, made for the
// test) is kept, and
// named when the run files are closed: the run then ends with exit code 1.
TEST_F(MessagesTest, AFailedWriteIsNamedAtTheEnd) {
  test_support::TempDir dir;
  state_.log_file = std::fopen((dir / "zelk.log").c_str(), "w");
  state_.message_file = std::fopen((dir / "zelk.msg").c_str(), "w");
  testing::internal::CaptureStderr();
  print_message("warn 1\n");
  log_progress("Reading\n");
  // When every write succeeded, close_run_files returns 0 and leaves both file pointers null.
  EXPECT_EQ(close_run_files(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warn 1\n.");
  EXPECT_EQ(state_.message_file, nullptr);
  EXPECT_EQ(state_.log_file, nullptr);

  // Device nodes cannot be made everywhere, so the rest of the test is skipped instead of failing.
  if (!test_support::make_device(dir / "full", test_support::DeviceKind::kFull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  state_.message_file = std::fopen((dir / "full").c_str(), "w");
  // Both handles write to the same always-full device, so their buffered writes cannot reach it.
  state_.log_file = std::fopen((dir / "full").c_str(), "w");
  ASSERT_NE(state_.message_file, nullptr);
  testing::internal::CaptureStderr();
  print_message("warn 2\n");
  log_progress("Reading\n");
  print_message("warn 3\n");
  // A kept failure makes the result 1, and each failing file gets one error line, the message file
  // first, after everything printed during the run.
  EXPECT_EQ(close_run_files(0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "warn 2\n.warn 3\n"
            "Error: Warnings of this run could not be written to zelk.msg (No space left on device)\n"
            "Error: Progress of this run could not be written to zelk.log (No space left on device)\n");
}

TEST_F(MessagesTest, FatalErrorNamesAFailedWrite) {
  test_support::TempDir dir;
  if (!test_support::make_device(dir / "full", test_support::DeviceKind::kFull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  state_.message_file = std::fopen((dir / "full").c_str(), "w");
  ASSERT_NE(state_.message_file, nullptr);
  testing::internal::CaptureStderr();
  // The text stays in the stream's buffer, and fatal_error must still report that it could not be
  // written.
  write_message_file("Error: Can't create file ");
  // Only ends the capture; its text is not checked.
  testing::internal::GetCapturedStderr();
  EXPECT_EXIT(fatal_error("Error: Can't create file x"), testing::ExitedWithCode(1),
              "^Error: Can't create file x\n"
              "Error: Warnings of this run could not be written to zelk.msg \\(No space left on device\\)\n$");
  // fatal_error_bare reports the failed write the same way.
  EXPECT_EXIT(fatal_error_bare("Error: File x can't be created"), testing::ExitedWithCode(1),
              "^Error: File x can't be created\n"
              "Error: Warnings of this run could not be written to zelk.msg \\(No space left on device\\)\n$");
  std::fclose(state_.message_file);
  state_.message_file = nullptr;
}

TEST(Strprintf, FormatsLikePrintf) {
  // The formatting follows printf, so %f gives six decimals.
  EXPECT_EQ(strprintf("%d-%s-%f", 3, "x", 0.5), "3-x-0.500000");
  EXPECT_EQ(strprintf("%s", ""), "");
  // A 5000-character result shows the output is not cut at a fixed buffer size.
  EXPECT_EQ(strprintf("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}

}  // namespace

namespace {

TEST(MessagesDeathTest, AFatalErrorRemovesTheOpenOutputFiles) {
  test_support::TempDir dir;
  const auto fail_while_writing = [&] {
    const OpenOutput master = open_output_file((dir / "master.mvw").string());
    const OpenOutput loadcase = open_output_file((dir / "loadcase_1.mvw").string());
    std::fputs("{ safe_quotes_on }\n", master.file);
    std::fputs("{ safe_quotes_on }\n", loadcase.file);
    std::fflush(master.file);
    // The master file was flushed, yet both files must be gone once the process has exited.
    fatal_error("Error: Can't create file lc1_sig1.mvw");
  };
  EXPECT_EXIT(fail_while_writing(), testing::ExitedWithCode(1), "^Error: Can't create file lc1_sig1.mvw\n$");
  EXPECT_TRUE(test_support::list_files(dir.path()).empty());
}

}  // namespace
