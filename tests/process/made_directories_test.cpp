#include "process/made_directories.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "process/ending_signals.h"
#include "process/output_files.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

// A working directory of its own, with "work/images" made as the run makes
// it, and a directory of the user's beside it ("user/x.png").
class MadeDirectories : public testing::Test {
 protected:
  MadeDirectories() { write_file(top_ / "user" / "x.png", "the user's picture"); }
  ~MadeDirectories() override { forget_made_directories(); }

  void make_images() { ASSERT_TRUE(make_output_directory("images")) << std::strerror(errno); }

  // What someone does to "images" while the run writes: another name for
  // it, and a link to the user's directory, or a directory of the same
  // name, in its place.
  void swap_images(bool link) {
    fs::rename("images", "images.moved");
    if (link) {
      fs::create_directory_symlink(top_ / "user", "images");
    } else {
      fs::create_directory("images");
    }
  }

  static fs::path created(const fs::path& directory) {
    fs::create_directory(directory);
    return directory;
  }

  TempDir top_;
  test_support::ScopedWorkingDirectory in_{created(top_ / "work")};
};

TEST_F(MadeDirectories, FilesGoIntoTheDirectoryTheRunMadeWhateverItsNameLeadsToNow) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link in its place" : "another directory in its place");
    make_images();
    swap_images(link);
    const OpenOutput output = open_output_file("images/x.png");
    ASSERT_NE(output.file, nullptr) << std::strerror(errno);
    std::fputs("the run's picture", output.file);
    ASSERT_TRUE(close_output_file(output.id));
    EXPECT_EQ(read_file("images.moved/x.png"), "the run's picture");
    EXPECT_EQ(read_file(top_ / "user" / "x.png"), "the user's picture");
    EXPECT_EQ(list_files(top_ / "user"), std::vector<std::string>{"x.png"});
    if (!link) {
      EXPECT_TRUE(fs::is_empty("images"));
    }
    // Read back from there too.
    const int fd = open_report_file("images/x.png", O_RDONLY);
    ASSERT_GE(fd, 0);
    char head[9] = {};
    EXPECT_EQ(::read(fd, head, 8), 8);
    ::close(fd);
    EXPECT_STREQ(head, "the run'");
    fs::remove_all("images");
    fs::remove_all("images.moved");
  }
}

// Only new files: one already at the name is someone else's, a link
// included, and stays as it is when the run fails.
TEST_F(MadeDirectories, AFileAlreadyAtTheNameIsNotOpened) {
  make_images();
  write_file("images/x.png", "put there first");
  fs::create_symlink(top_ / "user" / "x.png", "images/link.png");
  for (const char* name : {"images/x.png", "images/link.png"}) {
    SCOPED_TRACE(name);
    const OpenOutput output = open_output_file(name);
    EXPECT_EQ(output.file, nullptr);
    EXPECT_EQ(errno, EEXIST);
  }
  discard_open_output_files();
  EXPECT_EQ(read_file("images/x.png"), "put there first");
  EXPECT_EQ(read_file(top_ / "user" / "x.png"), "the user's picture");
}

// The run writes its report only into the directories it made.
TEST_F(MadeDirectories, ADirectoryTheRunDidNotMakeIsRefused) {
  make_images();
  fs::create_directory("html");
  fs::create_directory("images/sub");
  for (const char* path : {"html/page.html", "images/sub/x.png", "images/"}) {
    SCOPED_TRACE(path);
    const OpenOutput output = open_output_file(path);
    EXPECT_EQ(output.file, nullptr);
    EXPECT_EQ(errno, ENOENT);
  }
  EXPECT_TRUE(list_files(".").empty());
}

// What a failed run removes, it removes from the directory it made: its own
// half-written file, under whatever name that directory has now, and
// nothing of the user's that the old name leads to.
TEST_F(MadeDirectories, AFailedRunRemovesItsFileFromTheDirectoryItMade) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link in its place" : "another directory in its place");
    make_images();
    const OpenOutput output = open_output_file("images/x.png");
    ASSERT_NE(output.file, nullptr) << std::strerror(errno);
    std::fputs("half a picture", output.file);
    std::fflush(output.file);
    swap_images(link);
    if (!link) write_file("images/x.png", "a picture of the new directory");
    discard_open_output_files();
    EXPECT_TRUE(fs::is_empty("images.moved"));
    EXPECT_EQ(read_file(top_ / "user" / "x.png"), "the user's picture");
    if (!link) {
      EXPECT_EQ(read_file("images/x.png"), "a picture of the new directory");
    }
    fs::remove_all("images");
    fs::remove_all("images.moved");
  }
}

using MadeDirectoriesDeathTest = MadeDirectories;

// The same when a signal ends the run, through the signal handler.
TEST_F(MadeDirectoriesDeathTest, ASignalRemovesTheOpenFileFromTheDirectoryTheRunMade) {
  const auto signal_while_writing = [this] {
    install_ending_signal_handlers();
    if (!make_output_directory("images")) std::_Exit(3);
    const OpenOutput output = open_output_file("images/x.png");
    if (output.file == nullptr) std::_Exit(4);
    std::fputs("half a picture", output.file);
    std::fflush(output.file);
    swap_images(true);
    ::raise(SIGTERM);
    std::_Exit(0);
  };
  EXPECT_EXIT(signal_while_writing(), testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::is_empty("images.moved"));
  EXPECT_EQ(list_files(top_ / "user"), std::vector<std::string>{"x.png"});
  EXPECT_EQ(read_file(top_ / "user" / "x.png"), "the user's picture");
}

// A script's execute permission is set through the file the run opened.
TEST_F(MadeDirectories, AScriptIsMadeExecutableThroughItsDescriptor) {
  make_images();
  const OpenOutput output = open_output_file("images/master.sh");
  ASSERT_NE(output.file, nullptr);
  swap_images(true);
  write_file(top_ / "user" / "master.sh", "the user's script");
  fs::permissions(top_ / "user" / "master.sh", fs::perms::owner_read | fs::perms::owner_write);
  make_output_file_executable(output.id);
  ASSERT_TRUE(close_output_file(output.id));
  const fs::perms made = fs::status("images.moved/master.sh").permissions();
  EXPECT_NE(made & fs::perms::owner_exec, fs::perms::none);
  EXPECT_NE(made & fs::perms::others_exec, fs::perms::none);
  EXPECT_EQ(fs::status(top_ / "user" / "master.sh").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
