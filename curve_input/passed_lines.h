// Point lines of XYDATA and Curveplot curves that do not hold two numbers
// ("10  -", "10,40"): the readers pass over them as they always did, since
// stored files may rely on it. Each file that holds such lines gets one
// warning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class LineReader;

// The passed-over lines of one file: how many, and the first one with its
// line number.
struct PassedLines {
  const LineReader* file = nullptr;  // whose current line is passed over
  std::uint64_t count = 0;
  std::string first_text{};  // the line, trimmed
  std::uint64_t first_line = 0;
};

// Counts the current line of `passed.file`, which holds no point; blank
// lines are no point lines and are not counted.
void note_passed_line(PassedLines& passed, std::string_view line);

// Adds the lines of a part of the file (a curve that turned out whole) to
// those before it.
void add_passed_lines(PassedLines& total, const PassedLines& part);

// When the file held such lines, one warning to "zelk.msg" and standard
// error: Warning: File head_xy.dat, line 3: "10  -" holds no point and is
// passed over; 1 such line in the file
void warn_passed_lines(const PassedLines& passed, const std::string& path);
