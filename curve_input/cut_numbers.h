// Data tokens that read only partly as a number: scanf takes "62,5" as 62
// and "1e" as 1, and so do the curve readers, since stored files may rely on
// it. Each file that holds such tokens gets one warning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class LineReader;

// The cut tokens of one file: how many, and the first one with its line.
struct CutNumbers {
  const LineReader* file = nullptr;  // whose current line a cut token is on
  std::uint64_t count = 0;
  std::string first_token{};  // as it stands in the file
  double first_value = 0.0;
  std::uint64_t first_line = 0;
};

// Counts a token of which only the start was read, as `value`, on the
// current line of `cut->file`.
void note_cut_number(CutNumbers* cut, std::string_view token, double value);

// Adds the cut tokens of a part of the file (a curve that turned out
// whole) to those before it.
void add_cut_numbers(CutNumbers& total, const CutNumbers& part);

// When the file held cut tokens, one warning to "zelk.msg" and standard
// error: Warning: File test1.tab, line 12: "62,5" is only partly a number and
// is read as 62; 3 such values in the file
void warn_cut_numbers(const CutNumbers& cut, const std::string& path);
