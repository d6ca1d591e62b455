/*
 * Tests the text helpers: trim_blanks strips white space from both ends of a C string in place,
 * trimmed does the same for a std::string, and read_buffered_line reads one line at a time from a
 * stdio stream into a string and returns false at the end.
 */
#include "run/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/files.h"

TEST(TrimBlanks, TrimsBothEndsInPlace) {
  char text[] = "  ab c \n";
  // The trailing newline counts as white space like the blanks.
  EXPECT_STREQ(trim_blanks(text), "ab c");
  char blanks[] = "   ";
  EXPECT_STREQ(trim_blanks(blanks), "");
  // A null pointer comes back as null.
  EXPECT_EQ(trim_blanks(nullptr), nullptr);
  // Bytes from 128 up are never white space.
  char latin[] = "\xa0x\xa0 ";
  EXPECT_STREQ(trim_blanks(latin), "\xa0x\xa0");
  // Tab, vertical tab, form feed and carriage return are all trimmed.
  char controls[] = "\t\v\f\rx\r\n";
  EXPECT_STREQ(trim_blanks(controls), "x");
}

TEST(TrimBlanks, StringFormAgrees) {
  EXPECT_EQ(trimmed("  ab c \n"), "ab c");
  EXPECT_EQ(trimmed(" \t "), "");
  EXPECT_EQ(trimmed("\xa0"), "\xa0");
}

TEST(ReadBufferedLine, SplitsLongLinesLikeFgets) {
  test_support::TempDir dir;
  const std::string long_line(5000, 'x');
  test_support::write_file(dir / "f", "ab\n" + long_line + "\nlast");
  std::FILE* file = std::fopen((dir / "f").c_str(), "r");
  std::string line;
  ASSERT_TRUE(read_buffered_line(file, line));
  EXPECT_EQ(line, "ab\n");
  ASSERT_TRUE(read_buffered_line(file, line));
  // Lines are cut like fgets with a 4096-byte buffer: 4095 characters first, then the other 905
  // with the newline.
  EXPECT_EQ(line.size(), 4095u);
  ASSERT_TRUE(read_buffered_line(file, line));
  EXPECT_EQ(line, std::string(905, 'x') + "\n");
  ASSERT_TRUE(read_buffered_line(file, line));
  EXPECT_EQ(line, "last");
  // After the last line, which has no newline, the call returns false.
  EXPECT_FALSE(read_buffered_line(file, line));
  std::fclose(file);
}

TEST(ReadBufferedLine, TextEndsAtNulByte) {
  test_support::TempDir dir;
  test_support::write_file(dir / "f", std::string("ab\0cd\nef\n", 9));
  std::FILE* file = std::fopen((dir / "f").c_str(), "r");
  std::string line;
  ASSERT_TRUE(read_buffered_line(file, line));
  // The NUL ends the line's text, so "cd" is lost, yet reading goes on with the next line.
  EXPECT_EQ(line, "ab");
  ASSERT_TRUE(read_buffered_line(file, line));
  EXPECT_EQ(line, "ef\n");
  std::fclose(file);
}
