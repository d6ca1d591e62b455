#include "curve_input/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

std::vector<std::string> all_lines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  return lines;
}

}  // namespace

// Lines come whole whatever the chunk size: lines far longer than a chunk,
// lines that straddle chunks, a last line without newline.
TEST(LineReader, LinesArriveWholeAcrossChunks) {
  test_support::TempDir dir;
  const std::string long_line(20000, '7');
  const std::string content = "first\n" + long_line + "\n\n\r\nx y\r\n" + std::string(63, 'a') + "\nlast";
  test_support::write_file(dir / "f.txt", content);
  for (std::size_t chunk : {std::size_t{64}, std::size_t{100}, std::size_t{1} << 20}) {
    LineReader reader(chunk);
    ASSERT_TRUE(reader.open((dir / "f.txt").string()));
    const std::vector<std::string> expected = {"first", long_line, "", "\r", "x y\r", std::string(63, 'a'), "last"};
    EXPECT_EQ(all_lines(reader), expected) << "chunk " << chunk;
  }
}

TEST(LineReader, LineEndsAtItsFirstNulByte) {
  test_support::TempDir dir;
  test_support::write_file(dir / "f.txt", std::string("ab\0cd\nef\n\0\n", 11));
  LineReader reader;
  ASSERT_TRUE(reader.open((dir / "f.txt").string()));
  EXPECT_EQ(all_lines(reader), (std::vector<std::string>{"ab", "ef", ""}));
}

TEST(LineReader, RewindAndRemainingBytes) {
  test_support::TempDir dir;
  test_support::write_file(dir / "f.txt", "12\n345\n");
  LineReader reader(64);
  ASSERT_TRUE(reader.open((dir / "f.txt").string()));
  EXPECT_EQ(reader.remaining_bytes(), 7u);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(reader.remaining_bytes(), 4u);
  EXPECT_EQ(all_lines(reader), (std::vector<std::string>{"345"}));
  EXPECT_EQ(reader.remaining_bytes(), 0u);
  reader.rewind();
  EXPECT_EQ(all_lines(reader), (std::vector<std::string>{"12", "345"}));
}

TEST(LineReader, EmptyFilesDirectoriesAndMissingFiles) {
  test_support::TempDir dir;
  test_support::write_file(dir / "empty.txt", "");
  LineReader reader;
  ASSERT_TRUE(reader.open((dir / "empty.txt").string()));
  EXPECT_TRUE(all_lines(reader).empty());
  // A directory opens but reads as an empty file.
  ASSERT_TRUE(reader.open(dir.path().string()));
  EXPECT_TRUE(all_lines(reader).empty());
  EXPECT_FALSE(reader.open((dir / "missing.txt").string()));
}

// The typical length of the lines still to come: from windows spread over
// the rest of a large file, else from the lines read ahead, else the
// current line's own.
TEST(LineReader, TypicalLineLengthLooksBeyondTheFirstLines) {
  test_support::TempDir dir;
  const std::string long_line = std::string(99, 'x') + "\n";
  const std::string short_line = std::string(9, 'y') + "\n";
  std::string large;
  for (int i = 0; i < 1000; ++i) large += long_line;
  for (int i = 0; i < 90000; ++i) large += short_line;
  std::string small = "0123456789012345678901234567890123456789\n";
  for (int i = 0; i < 100; ++i) small += "abcd\n";
  test_support::write_file(dir / "large.txt", large);
  test_support::write_file(dir / "small.txt", small);
  test_support::write_file(dir / "few.txt", "first line\nab\ncd\n");

  struct Case {
    const char* file;
    std::size_t at_least;
    std::size_t at_most;
  };
  // Read ahead, the large file's lines are 99 characters long; most of
  // the rest are 9. The small file fits the buffer: its average is exact.
  for (const Case& c : {Case{"large.txt", 9, 15}, Case{"small.txt", 4, 4}, Case{"few.txt", 10, 10}}) {
    SCOPED_TRACE(c.file);
    LineReader reader;
    ASSERT_TRUE(reader.open((dir / c.file).string()));
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    const std::size_t typical = reader.typical_line_length(line.size());
    EXPECT_GE(typical, c.at_least);
    EXPECT_LE(typical, c.at_most);
  }
}
