/*
 * Tests the run's output files. open_output_file opens a file by name and returns its stream with
 * an id, close_output_file closes by id and reports whether every write succeeded, and
 * discard_open_output_files removes each file still open, as a failed run or fatal_error does. A
 * symbolic link at the name is refused unless FinalLink::kFollow is given.
 */
#include "run/output_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "run/messages.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

void write_text(const OpenOutput& output, const std::string& text) {
  // The byte count is not checked here; a failed write shows up only as the result of
  // close_output_file.
  std::fwrite(text.data(), 1, text.size(), output.file);
}

TEST(OutputFiles, WrittenWholeWhenClosed) {
  TempDir dir;
  write_file(dir / "page.html", "old content, longer");
  const OpenOutput output = open_output_file((dir / "page.html").string());
  ASSERT_NE(output.file, nullptr);
  write_text(output, "new");
  EXPECT_TRUE(close_output_file(output.id));
  // The old content is longer than "new", so reading back proves nothing of it is left.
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
  // By default the final link is not followed: opening fails with errno ELOOP and the link's
  // target keeps its text.
  const OpenOutput refused = open_output_file((dir / "sorttable.js").string());
  EXPECT_EQ(refused.file, nullptr);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(read_file(dir / "notes.txt"), "notes");

  // With kFollow the writes land in the file the link points to.
  const OpenOutput followed = open_output_file((dir / "sorttable.js").string(), FinalLink::kFollow);
  ASSERT_NE(followed.file, nullptr);
  write_text(followed, "results");
  ASSERT_TRUE(close_output_file(followed.id));
  EXPECT_EQ(read_file(dir / "notes.txt"), "results");
}

// A failed run removes what it had not finished, also behind a followed
// link; a device and a file that took the name meanwhile stay.
TEST(OutputFiles, OpenFilesGoWhenTheRunFails) {
  TempDir dir;
  const OpenOutput page = open_output_file((dir / "page.html").string());
  fs::create_symlink("target.txt", dir / "results.txt");
  const OpenOutput results = open_output_file((dir / "results.txt").string(), FinalLink::kFollow);
  // A device opened here must survive the discard.
  const OpenOutput device = open_output_file("/dev/null", FinalLink::kFollow);
  const OpenOutput replaced = open_output_file((dir / "replaced.txt").string());
  const OpenOutput finished = open_output_file((dir / "finished.txt").string());
  for (const OpenOutput& output : {page, results, device, replaced, finished}) ASSERT_NE(output.file, nullptr);
  write_text(page, "half a page");
  write_text(finished, "whole");
  ASSERT_TRUE(close_output_file(finished.id));
  fs::remove(dir / "replaced.txt");
  // The name now belongs to a file written by someone else, which the discard must leave alone.
  write_file(dir / "replaced.txt", "someone else's");

  discard_open_output_files();
  // The half-written page and the link's target are removed; the closed file and the replacing
  // file remain.
  EXPECT_EQ(test_support::list_files(dir.path()), (std::vector<std::string>{"finished.txt", "replaced.txt"}));
  EXPECT_TRUE(fs::is_symlink(dir / "results.txt"));
  EXPECT_EQ(read_file(dir / "replaced.txt"), "someone else's");
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST(OutputFiles, AFailedCloseRemovesTheFile) {
  TempDir dir;
  const OpenOutput output = open_output_file((dir / "curve.dat").string());
  ASSERT_NE(output.file, nullptr);
  bool closed = true;
  {
    // A file size limit of 100, held only for this scope, makes the 1000 buffered characters fail
    // to go out when the file is closed.
    const test_support::FileSizeLimit limit(100);
    write_text(output, std::string(1000, 'x'));  // stays in the buffer until the close
    closed = close_output_file(output.id);
  }
  EXPECT_FALSE(closed);
  // A close that fails removes the partial file instead of leaving it.
  EXPECT_FALSE(fs::exists(dir / "curve.dat"));
}

TEST(OutputFilesDeathTest, AFatalErrorRemovesTheOpenFiles) {
  TempDir dir;
  const auto fail_while_writing = [&] {
    const OpenOutput master = open_output_file((dir / "master.mvw").string());
    const OpenOutput loadcase = open_output_file((dir / "loadcase_1.mvw").string());
    write_text(master, "{ safe_quotes_on }\n");
    write_text(loadcase, "{ safe_quotes_on }\n");
    // One file is flushed to show that contents already written out do not keep it from being
    // removed.
    std::fflush(master.file);
    fatal_error("Error: Can't create file lc1_sig1.mvw");
  };
  EXPECT_EXIT(fail_while_writing(), testing::ExitedWithCode(1), "^Error: Can't create file lc1_sig1.mvw\n$");
  EXPECT_TRUE(test_support::list_files(dir.path()).empty());
}

}  // namespace
