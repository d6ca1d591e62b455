// Runs of zelk around the results file: option -p, the removal of the old
// output directories, and results files that cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk;
using test_support::write_file;

namespace {

// The directories that a run with -p removes. make_old_outputs fills each of them and the tests
// check each of them, so a new output directory needs adding here only once to be covered by both.
const char* const kOutputDirectories[] = {"images", "html", "curves", "hypergraph", "lspost", "pamview"};

// Each test starts in its own work directory holding no_loadcases.ctl copied as run.ctl. With that
// control file the results end in a total of 0.0.
class ResultsRun : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(test_support::test_data_dir() / "results_run" / "no_loadcases.ctl", work_ / "run.ctl");
  }
  void make_old_outputs() {
    // The page lies two levels down in each directory, so the directory is not empty and can only
    // be removed together with its contents.
    for (const char* dir : kOutputDirectories) write_file(work_ / dir / "old" / "page.html", "old");
  }
  // Checks whether end is a suffix of text. The size test comes first because text.size() -
  // end.size() would wrap around for a shorter text.
  bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
  test_support::TempDir work_;
};

TEST_F(ResultsRun, OptionPRemovesOldOutputsAndWritesTheResultsFile) {
  make_old_outputs();
  // -o renames the results file to mine.txt, and the default names result_zelk.txt and
  // result_zelk.enc must then not appear.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-p", "-o", "mine.txt"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const char* dir : kOutputDirectories) EXPECT_FALSE(fs::exists(work_ / dir)) << dir;
  const std::string results = read_file(work_ / "mine.txt");
  // rfind starting at position 0 can only match at the start, so this checks that the file begins
  // with the banner.
  EXPECT_EQ(results.rfind(test_support::kBanner, 0), 0u) << results;
  const std::string rule(80, '-');
  // The total sits between two rules of 80 dashes, and its line keeps a trailing space.
  EXPECT_TRUE(ends_with(results, rule + "\nTotal Result:     0.0 \n" + rule + "\n")) << results;
  EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
  EXPECT_FALSE(fs::exists(work_ / "result_zelk.enc"));
  EXPECT_NE(read_file(work_ / "zelk.log").find("Writing the results file\n"), std::string::npos);
}

// A full disk: a device of the test's own (of the kind of /dev/full) fails
// every write. The failed run leaves it as it is.
TEST_F(ResultsRun, FullDiskEndsTheRunWithExitCodeOne) {
  if (!test_support::make_device(work_ / "full", test_support::DeviceKind::kFull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  // The results go to a full-type device from make_device. The run exits 1 and names the errno
  // text, and the device is still a character file afterwards.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-p", "-o", "full"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with(result.err, "Error: Can't write the results file full (No space left on device)\n"))
      << result.err;
  // zelk.msg holds the message only up to the file name.
  EXPECT_TRUE(ends_with(read_file(work_ / "zelk.msg"), "Error: Can't write the results file "));
  EXPECT_TRUE(fs::is_character_file(work_ / "full"));
}

TEST_F(ResultsRun, ResultsFileThatCannotBeOpened) {
  // The parent directory does not exist, so opening fails with the text for ENOENT.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-p", "-o", "no/such/dir.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(
      ends_with(result.err, "Error: Can't write the results file no/such/dir.txt (No such file or directory)\n"))
      << result.err;
}

TEST_F(ResultsRun, ControlFileInsideAnOutputDirectoryIsNotRemoved) {
  make_old_outputs();
  // The control file now lies in html, one of the directories that -p would remove.
  fs::copy_file(work_ / "run.ctl", work_ / "html" / "run.ctl");
  const auto result = run_zelk(work_.path(), {"html/run.ctl", "-p"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with(result.err,
                        "Error: Input file html/run.ctl lies inside the output directory html, which would be removed; "
                        "move it or run in another directory\n"))
      << result.err;
  // The check ends the run before anything is removed: every old page stays and no results file is
  // written.
  for (const char* dir : kOutputDirectories) EXPECT_TRUE(fs::exists(work_ / dir / "old" / "page.html")) << dir;
  EXPECT_TRUE(fs::exists(work_ / "html" / "run.ctl"));
  EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
}

}  // namespace
