// A run keeps its records, zelk.log and zelk.msg, or says that it could not.
// A run file that cannot be opened ends the run at once: without its locked
// log the directory is not the run's own, and another run could remove its
// report while it works. A write to either file that fails (a full disk,
// here a file-size limit as `ulimit -f` sets it, SIGXFSZ ignored) is named
// at the end, and the run ends with exit code 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const fs::path kControl = test_support::test_data_dir() / "control";

// ---- run files that cannot be opened ----------------------------------------

enum class Obstacle {
  kDirectory,          // a directory at the run file's name
  kAnotherUsersFile,   // a file of root's (an earlier run as root), not writable
  kReadOnlyDirectory,  // the working directory cannot be written
  kNamedPipe,          // a named pipe that nothing reads: opened the usual way, the run would wait for ever
  kDevice,             // a device (of the kind of /dev/null)
};

struct UnopenableCase {
  const char* name;
  const char* run_file;  // "zelk.log" or "zelk.msg"
  Obstacle obstacle;
  const char* reason;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

class RunFileThatCannotBeOpened : public testing::TestWithParam<UnopenableCase> {};

// The run ends before anything else, as an ordinary user would see it: the
// earlier results and report stay as they were.
TEST_P(RunFileThatCannotBeOpened, EndsTheRunAtOnce) {
  const UnopenableCase& c = GetParam();
  if (c.obstacle == Obstacle::kAnotherUsersFile && !test_support::running_as_root()) {
    GTEST_SKIP() << "making another user's file needs root";
  }
  TempDir top;
  const fs::path work = top / "work";
  test_support::copy_tree(kControl, work);
  write_file(work / "result_zelk.txt", "earlier results\n");
  write_file(work / "html" / "old.html", "earlier page\n");
  // In a read-only directory a run file that is there already is opened:
  // the log is, so that the message file is the one that fails.
  if (c.obstacle == Obstacle::kReadOnlyDirectory && std::string(c.run_file) == "zelk.msg") {
    write_file(work / "zelk.log", "");
  }
  if (c.obstacle == Obstacle::kDirectory) write_file(work / c.run_file / "kept.txt", "kept\n");
  if (c.obstacle == Obstacle::kAnotherUsersFile) write_file(work / c.run_file, "an earlier run as root\n");
  if (c.obstacle == Obstacle::kNamedPipe) {
    ASSERT_EQ(::mkfifo((work / c.run_file).c_str(), 0600), 0);
  }
  if (c.obstacle == Obstacle::kDevice &&
      !test_support::make_device(work / c.run_file, test_support::DeviceKind::kNull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  test_support::give_to_unprivileged_user(top.path());
  if (c.obstacle == Obstacle::kAnotherUsersFile) {
    ASSERT_EQ(::lchown((work / c.run_file).c_str(), 0, 0), 0);
    fs::permissions(work / c.run_file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  if (c.obstacle == Obstacle::kReadOnlyDirectory) {
    fs::permissions(work, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  test_support::ProcessOptions options;
  options.working_dir = work;
  options.limits.unprivileged = true;
  options.hang_limited = true;
  const auto result = test_support::run_zelk_with_options({"base.ctl", "-p"}, options);
  fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, std::string("Error: Can't open ") + c.run_file + " (" + c.reason +
                            "); remove it or run in another directory\n");
  EXPECT_EQ(read_file(work / "result_zelk.txt"), "earlier results\n");
  EXPECT_EQ(read_file(work / "html" / "old.html"), "earlier page\n");
  if (c.obstacle == Obstacle::kDirectory) {
    EXPECT_EQ(read_file(work / c.run_file / "kept.txt"), "kept\n");
  }
  if (c.obstacle == Obstacle::kAnotherUsersFile) {
    EXPECT_EQ(read_file(work / c.run_file), "an earlier run as root\n");
  }
  if (c.obstacle == Obstacle::kNamedPipe) {
    EXPECT_TRUE(fs::is_fifo(work / c.run_file));
  }
  if (c.obstacle == Obstacle::kDevice) {
    EXPECT_TRUE(fs::is_character_file(work / c.run_file));
  }
}

const UnopenableCase kUnopenableCases[] = {
    {"LogIsADirectory", "zelk.log", Obstacle::kDirectory, "Is a directory"},
    {"MessagesIsADirectory", "zelk.msg", Obstacle::kDirectory, "Is a directory"},
    {"LogOfAnotherUser", "zelk.log", Obstacle::kAnotherUsersFile, "Permission denied"},
    {"MessagesOfAnotherUser", "zelk.msg", Obstacle::kAnotherUsersFile, "Permission denied"},
    {"LogInAReadOnlyDirectory", "zelk.log", Obstacle::kReadOnlyDirectory, "Permission denied"},
    {"MessagesInAReadOnlyDirectory", "zelk.msg", Obstacle::kReadOnlyDirectory, "Permission denied"},
    {"LogIsANamedPipe", "zelk.log", Obstacle::kNamedPipe, "not a regular file"},
    {"MessagesIsANamedPipe", "zelk.msg", Obstacle::kNamedPipe, "not a regular file"},
    {"LogIsADevice", "zelk.log", Obstacle::kDevice, "not a regular file"},
    {"MessagesIsADevice", "zelk.msg", Obstacle::kDevice, "not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(Obstacles, RunFileThatCannotBeOpened, testing::ValuesIn(kUnopenableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- writes that fail -------------------------------------------------------

// A run file comes to a full disk: here a file-size limit (as `ulimit -f`
// sets it, SIGXFSZ ignored) that it outgrows while the results file and the
// other run file stay within it. Standard error goes through a pipe, as to a
// terminal, which no such limit reaches.
struct FailedWriteCase {
  const char* name;
  const char* run_file;  // the one that cannot be written
  // Changes to base.ctl: warnings, or a log that outgrows the results.
  std::vector<test_support::Change> changes;
  std::vector<std::string> args;
  const char* expected_end;  // of standard error, without the progress dots
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedRunFileWrite : public testing::TestWithParam<FailedWriteCase> {
 protected:
  void prepare(const fs::path& work) const {
    test_support::copy_tree(kControl, work);
    write_file(work / "run.ctl", test_support::with_changes(read_file(kControl / "base.ctl"), GetParam().changes));
  }
};

const std::vector<std::string> kPlainRun{"run.ctl", "-p"};

TEST_P(FailedRunFileWrite, IsNamedAtTheEndAndTheExitCodeIsOne) {
  const FailedWriteCase& c = GetParam();
  TempDir complete;
  prepare(complete.path());
  const auto whole = test_support::run_zelk(complete.path(), kPlainRun);
  ASSERT_EQ(whole.exit_code, 0) << whole.err;

  TempDir work;
  prepare(work.path());
  // The results go to a full device of the test's own.
  if (std::find(c.args.begin(), c.args.end(), "full") != c.args.end() &&
      !test_support::make_device(work / "full", test_support::DeviceKind::kFull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  const std::string other_file = c.run_file == std::string("zelk.log") ? "zelk.msg" : "zelk.log";
  test_support::ProcessOptions options;
  options.working_dir = work.path();
  options.streams = test_support::StandardStreams::kErrorThroughAPipe;
  // Room for every file but the run file, and for a longer last line of the
  // log, which says how the run ended.
  constexpr std::uintmax_t kLastLine = 100;
  options.limits.file_size =
      std::max(fs::file_size(complete / "result_zelk.txt"), fs::file_size(complete / other_file) + kLastLine);
  ASSERT_GT(fs::file_size(complete / c.run_file), *options.limits.file_size);
  options.limits.ignore_file_size_signal = true;
  const auto result = test_support::run_zelk_with_options(c.args, options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(test_support::without_progress_dots(result.err).ends_with(c.expected_end)) << result.err;
  // Everything else is written as the complete run wrote it, and the
  // warnings reached standard error all the same.
  EXPECT_EQ(test_support::without_progress_dots(result.err).find(test_support::without_progress_dots(whole.err)), 0u)
      << result.err;
  if (fs::exists(work / "result_zelk.txt")) {
    EXPECT_EQ(read_file(work / "result_zelk.txt"), read_file(complete / "result_zelk.txt"));
  }
  const std::string text = read_file(work / c.run_file);
  EXPECT_EQ(read_file(complete / c.run_file).substr(0, text.size()), text) << c.run_file;
  if (c.args != kPlainRun) return;
  std::string expected_other = read_file(complete / other_file);
  // The log ends with how the run ended.
  const std::string success = "Zelk successful terminated\n";
  if (other_file == "zelk.log" && expected_other.ends_with(success)) {
    expected_other.replace(expected_other.size() - success.size(), success.size(),
                           "Zelk terminated with exit code 1: warnings of this run could not be written to zelk.msg\n");
  }
  EXPECT_EQ(read_file(work / other_file), expected_other) << other_file;
}

const test_support::Change kIntervalsBeyondTheCurves{"T_MIN/T_MAX x x", "T_MIN/T_MAX -40 140"};
// In the log three times, in the results once, in the warnings about the
// intervals four times.
const test_support::Change kLongLoadcaseName{"NAM_LC Frontal", "NAM_LC Frontal" + std::string(1500, '_')};

const FailedWriteCase kFailedWriteCases[] = {
    {"Warnings",
     "zelk.msg",
     {kIntervalsBeyondTheCurves, kLongLoadcaseName},
     kPlainRun,
     "\nError: Warnings of this run could not be written to zelk.msg (File too large)\n"},
    {"Progress",
     "zelk.log",
     {kLongLoadcaseName},
     kPlainRun,
     "\nError: Progress of this run could not be written to zelk.log (File too large)\n"},
    // A fatal error writes the start of its message to zelk.msg: the failure
    // is named after the message.
    {"FatalError",
     "zelk.msg",
     {kIntervalsBeyondTheCurves, kLongLoadcaseName},
     {"run.ctl", "-p", "-o", "full"},
     "\nError: Can't write the results file full (No space left on device)\n"
     "Error: Warnings of this run could not be written to zelk.msg (File too large)\n"},
};

INSTANTIATE_TEST_SUITE_P(RunFiles, FailedRunFileWrite, testing::ValuesIn(kFailedWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
