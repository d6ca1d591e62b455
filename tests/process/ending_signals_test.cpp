#include "process/ending_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "process/output_files.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::TempDir;

namespace {

// A run with a finished results file and two curve files still being
// written when `signal_number` comes.
void signal_while_writing(const fs::path& dir, int signal_number) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  install_ending_signal_handlers();
  const OpenOutput results = open_output_file((dir / "result_zelk.txt").string());
  std::fputs("Total Result:", results.file);
  if (!close_output_file(results.id)) std::_Exit(3);
  for (const char* name : {"lc1_sig1_exp.dat", "lc1_sig1_res.dat"}) {
    const OpenOutput curve = open_output_file((dir / name).string());
    std::fputs("XYDATA, 11HEAD0000H3ACXA\n", curve.file);
    std::fflush(curve.file);
  }
  ::raise(signal_number);
  std::_Exit(0);
}

TEST(EndingSignalsDeathTest, RemoveTheOpenFilesAndEndTheRunByTheSameSignal) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    EXPECT_EXIT(signal_while_writing(dir.path(), signal_number), testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(list_files(dir.path()), std::vector<std::string>{"result_zelk.txt"});
    EXPECT_EQ(read_file(dir / "result_zelk.txt"), "Total Result:");
  }
}

// A run started with the signal ignored (nohup) goes on.
TEST(EndingSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  TempDir dir;
  const auto ignored_hangup = [&] {
    ::signal(SIGHUP, SIG_IGN);
    signal_while_writing(dir.path(), SIGHUP);
  };
  EXPECT_EXIT(ignored_hangup(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(list_files(dir.path()).size(), 3u);
}

// Past the file-size limit a write fails as on a full disk, where the signal
// would end the run with the file half-written.
TEST(EndingSignalsDeathTest, AWritePastTheFileSizeLimitFails) {
  TempDir dir;
  const auto write_past_limit = [&] {
    ::signal(SIGXFSZ, SIG_DFL);
    install_ending_signal_handlers();
    const rlimit limit{100, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const OpenOutput curve = open_output_file((dir / "lc1_sig1_exp.dat").string());
    std::fputs(std::string(1000, 'x').c_str(), curve.file);
    std::_Exit(close_output_file(curve.id) ? 0 : 1);
  };
  EXPECT_EXIT(write_past_limit(), testing::ExitedWithCode(1), "");
  EXPECT_TRUE(list_files(dir.path()).empty());
}

}  // namespace
