// Where the results file goes: a descriptor that the shell opened is written
// through as it stands, a link given with -o is followed but nothing behind
// it is removed, a link at the run's own "result_zelk.txt" is replaced, and a
// named pipe is opened when the results are written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk;
using test_support::TempDir;
using test_support::write_file;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
const std::string kEarlier = "results of an earlier run\n";

// Standard error of a run whose results could not be written: it ends with
// the results message, the file-size limit as its reason, followed only by the lines that name a log or message
// file the same limit kept from being written (the last perhaps cut short,
// when standard error is a file under that limit too).
bool ends_with_results_failure(const std::string& err, const std::string& results_file) {
  const std::string message = "Error: Can't write the results file " + results_file + " (File too large)\n";
  const std::size_t at = err.rfind(message);
  if (at == std::string::npos) return false;
  static const std::string kRecordLines[] = {
      "Error: Progress of this run could not be written to zelk.log (File too large)\n",
      "Error: Warnings of this run could not be written to zelk.msg (File too large)\n",
  };
  std::string_view rest = std::string_view(err).substr(at + message.size());
  while (!rest.empty()) {
    bool known = false;
    for (const std::string& line : kRecordLines) {
      const std::size_t length = std::min(line.size(), rest.size());
      if (rest.substr(0, length) != std::string_view(line).substr(0, length)) continue;
      rest.remove_prefix(length);
      known = true;
      break;
    }
    if (!known) return false;
  }
  return true;
}

// The results of signals.ctl, from a run of their own.
const std::string& complete_results() {
  static const std::string results = [] {
    TempDir work;
    test_support::copy_tree(kInputs, work.path());
    const auto result = run_zelk(work.path(), {"signals.ctl", "-p"});
    if (result.exit_code != 0) ADD_FAILURE() << result.err;
    return read_file(work / "result_zelk.txt");
  }();
  return results;
}

struct DescriptorCase {
  const char* name;          // the -o argument
  const char* redirections;  // what the shell opens for the run
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class ResultsThroughADescriptor : public testing::TestWithParam<DescriptorCase> {
 protected:
  void SetUp() override {
    test_support::copy_tree(kInputs, work_.path());
    write_file(work_ / "collected.txt", kEarlier);
  }
  test_support::ProcessResult run(const test_support::ProcessLimits& limits = {}) const {
    const DescriptorCase& c = GetParam();
    return test_support::run_zelk_in_shell(work_.path(), {"signals.ctl", "-p", "-o", c.name},
                                           std::string(c.redirections) + " collected.txt", limits);
  }
  TempDir work_;
};

// "zelk run.ctl -p -o /dev/stdout >> collected.txt" appends the results.
TEST_P(ResultsThroughADescriptor, AreAppendedToWhatTheShellOpened) {
  const auto result = run();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "collected.txt"), kEarlier + complete_results());
  EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
}

// A write that fails ends the run with its message; the file stays with its
// earlier text and as much of the results as the shell's file took.
TEST_P(ResultsThroughADescriptor, AFailedWriteLeavesTheFileAndItsText) {
  for (const bool ignore_signal : {true, false}) {
    SCOPED_TRACE(ignore_signal ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    write_file(work_ / "collected.txt", kEarlier);
    test_support::ProcessLimits limits;
    // Room for standard error's messages, not for the results.
    limits.file_size = kEarlier.size() + 200;
    limits.ignore_file_size_signal = ignore_signal;
    const auto result = run(limits);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(ends_with_results_failure(result.err, GetParam().name)) << result.err;
    ASSERT_TRUE(fs::exists(work_ / "collected.txt"));
    const std::string collected = read_file(work_ / "collected.txt");
    ASSERT_EQ(collected.rfind(kEarlier, 0), 0u) << collected;
    EXPECT_EQ(complete_results().rfind(collected.substr(kEarlier.size()), 0), 0u) << collected;
  }
}

const DescriptorCase kDescriptorCases[] = {
    {"/dev/stdout", ">>"},
    {"/dev/fd/3", "3>>"},
    {"/proc/self/fd/1", ">>"},
};

INSTANTIATE_TEST_SUITE_P(Names, ResultsThroughADescriptor, testing::ValuesIn(kDescriptorCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name.substr(1);
});

// Started with standard input, output and error closed, as a careless
// caller starts it: "-o /dev/stdout" names the standard output the run opens
// for itself (nowhere), and the run rates and ends as a run does.
TEST(ResultsToStandardOutput, AreWrittenWithEveryStandardStreamClosed) {
  TempDir work;
  test_support::copy_tree(kInputs, work.path());
  const std::vector<std::string> inputs = test_support::list_files(work.path());
  test_support::ProcessOptions options;
  options.working_dir = work.path();
  options.streams = test_support::StandardStreams::kClosed;
  const auto result = test_support::run_zelk_with_options({"signals.ctl", "-p", "-o", "/dev/stdout"}, options);
  EXPECT_EQ(result.exit_code, 0);
  const std::string log = read_file(work / "zelk.log");
  EXPECT_TRUE(log.ends_with("Writing the results file\nZelk successful terminated\n")) << log;
  EXPECT_EQ(read_file(work / "zelk.msg"), "");
  std::vector<std::string> files = inputs;
  files.insert(files.end(), {"zelk.log", "zelk.msg"});
  std::sort(files.begin(), files.end());
  EXPECT_EQ(test_support::list_files(work.path()), files);
}

struct OwnNameLinkCase {
  const char* name;
  const char* target;  // relative to the working directory
  bool hard;           // a hard link, else a symbolic one
};

void PrintTo(const OwnNameLinkCase& c, std::ostream* os) { *os << c.name; }

class LinkAtTheOwnResultsName : public testing::TestWithParam<OwnNameLinkCase> {};

// Without -o, "result_zelk.txt" is the run's own: a link there is replaced
// by a new file, and what it led to keeps its content, an input of the run
// too.
TEST_P(LinkAtTheOwnResultsName, IsReplacedAndItsTargetKept) {
  const OwnNameLinkCase& c = GetParam();
  TempDir work;
  test_support::copy_tree(kInputs, work.path());
  write_file(work / "elsewhere" / "notes.txt", "notes");
  fs::create_hard_link(work / "elsewhere" / "notes.txt", work / "elsewhere" / "also.txt");
  const std::string before = read_file(work / c.target);
  if (c.hard) {
    fs::create_hard_link(work / c.target, work / "result_zelk.txt");
  } else {
    fs::create_symlink(c.target, work / "result_zelk.txt");
  }
  const auto result = run_zelk(work.path(), {"signals.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work / c.target), before);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / "result_zelk.txt")));
  EXPECT_EQ(fs::hard_link_count(work / "result_zelk.txt"), 1u);
  EXPECT_EQ(read_file(work / "result_zelk.txt"), complete_results());
}

const OwnNameLinkCase kOwnNameLinkCases[] = {
    {"SymbolicLinkElsewhere", "elsewhere/notes.txt", false},
    {"HardLinkElsewhere", "elsewhere/notes.txt", true},
    {"SymbolicLinkToTheControlFile", "signals.ctl", false},
    {"HardLinkToACurveFile", "sim.tab", true},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkAtTheOwnResultsName, testing::ValuesIn(kOwnNameLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link given with -o is followed; when the results cannot be written the
// file it leads to is truncated, never removed, and the link stays.
TEST(ResultsThroughALinkGivenWithO, AFailedWriteRemovesNothingBehindIt) {
  TempDir work;
  test_support::copy_tree(kInputs, work.path());
  write_file(work / "elsewhere" / "target.txt", kEarlier);
  fs::create_hard_link(work / "elsewhere" / "target.txt", work / "elsewhere" / "also.txt");
  fs::create_symlink("elsewhere/target.txt", work / "link.txt");
  test_support::ProcessLimits limits;
  limits.file_size = 200;
  limits.ignore_file_size_signal = true;
  const auto result = test_support::run_zelk_limited(work.path(), {"signals.ctl", "-p", "-o", "link.txt"}, limits);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with_results_failure(result.err, "link.txt")) << result.err;
  EXPECT_TRUE(fs::is_symlink(work / "link.txt"));
  EXPECT_EQ(read_file(work / "elsewhere" / "target.txt"), "");
  EXPECT_EQ(read_file(work / "elsewhere" / "also.txt"), "");

  const auto complete = run_zelk(work.path(), {"signals.ctl", "-p", "-o", "link.txt"});
  ASSERT_EQ(complete.exit_code, 0) << complete.err;
  EXPECT_TRUE(fs::is_symlink(work / "link.txt"));
  EXPECT_EQ(read_file(work / "elsewhere" / "also.txt"), complete_results());
}

// Only a descriptor's own name is written through the descriptor: these
// name none, and no file can be made under them.
TEST(ResultsThroughADescriptor, OnlyItsOwnNameStandsForIt) {
  TempDir work;
  test_support::copy_tree(kInputs, work.path());
  for (const std::string name : {"/dev/fd/1x", "/dev/fd/", "/proc/self/fd/1x"}) {
    SCOPED_TRACE(name);
    const auto result = run_zelk(work.path(), {"signals.ctl", "-p", "-o", name});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Error: Can't write the results file " + name), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// The system call the process is blocked in, as /proc tells it: its
// number, "running", or nothing once the process is gone.
std::string blocking_call(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string call;
  in >> call;
  return call;
}

// Waits until the run, its results file next (its log says so), is held in
// the opening of a file; false when it ends first or seems hung.
bool waits_in_the_results_opening(test_support::StartedProcess& run, const fs::path& log) {
  const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (std::chrono::steady_clock::now() < give_up && !run.ended()) {
    if (read_file(log).ends_with("Writing the results file\n") &&
        blocking_call(run.pid()) == std::to_string(SYS_openat)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A named pipe given with -o is opened when the results are written, not
// before, and the run waits there for the pipe's reader (as `cat` started
// after zelk); then the results arrive through the pipe.
TEST(ResultsIntoANamedPipe, WaitForTheReader) {
  if (blocking_call(::getpid()).empty())
    GTEST_SKIP() << "the system tells no process's system call (/proc/PID/syscall)";
  TempDir work;
  test_support::copy_tree(kInputs, work.path());
  ASSERT_EQ(::mkfifo((work / "results.pipe").c_str(), 0600), 0);
  test_support::ProcessOptions options;
  options.working_dir = work.path();
  options.hang_limited = true;
  test_support::StartedProcess run(ZELK_BINARY, {"signals.ctl", "-p", "-o", "results.pipe"},
                                   test_support::zelk_options(options));
  ASSERT_TRUE(waits_in_the_results_opening(run, work / "zelk.log")) << read_file(work / "zelk.log");

  const int reader = ::open((work / "results.pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string received;
  const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
  for (bool ended = false; std::chrono::steady_clock::now() < give_up;) {
    // Whatever the pipe holds once the run has ended is the rest.
    ended = ended || run.ended();
    char buffer[4096];
    const ssize_t length = ::read(reader, buffer, sizeof buffer);
    if (length > 0) {
      received.append(buffer, static_cast<std::size_t>(length));
      continue;
    }
    if (ended) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(reader);
  const auto result = run.finish();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(received, complete_results());
  EXPECT_TRUE(fs::is_fifo(work / "results.pipe"));
}

}  // namespace
