// The line syntax that every block of the control file shares: 4096-byte
// lines, comments in the first column, keywords matched as prefixes after
// leading blanks, and the ways a keyword's value is read.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "run/model.h"

// Reads the next control-file line (at most 4095 characters, with its
// newline); false at the end of the file.
bool read_control_line(std::FILE* file, std::string& line);

// Gets the next line of a block; false when its source has no more lines.
using LineSource = std::function<bool(std::string& line)>;

// A '#' in the first column makes a comment; a '#' after blanks does not.
inline bool is_comment_line(const std::string& line) { return !line.empty() && line[0] == '#'; }

// The line from its first character that is not a blank (space only: a tab
// is not passed over).
std::string after_leading_blanks(const std::string& line);

// True when the text ends here: its newline or the end of a last line that
// has none. A carriage return is an ordinary character.
inline bool is_empty_line(const std::string& text) { return text.empty() || text[0] == '\n'; }

// Case-sensitive prefix match over exactly the keyword's characters.
inline bool matches_keyword(const std::string& text, const std::string& keyword) {
  return text.compare(0, keyword.size(), keyword) == 0;
}

// The value of a keyword: the text after it, or after it and one separating
// character of any kind. A line that ends right after the keyword has an
// empty value.
std::string value_after(const std::string& text, std::size_t keyword_length, bool skip_separator);

// The text before its first ';'.
std::string cut_at_semicolon(const std::string& text);
// The text from its first character that is not white space.
std::string skip_white_space(const std::string& text);

// strtod in the C locale: leading white space skipped, 0.0 for no number.
double number_value(const std::string& text);
// As number_value; false (and `value` unchanged) when no character is a number.
bool read_leading_number(const std::string& text, double& value);
// The number strtod reads from a text that holds nothing else but white
// space around it; none for any other text (empty, "bogus", "0,6", "1e").
std::optional<double> whole_number(const std::string& text);
// strtol with base 10 as a 32-bit long reads it: clamped to the int range.
int integer_value(const std::string& text);

// The Y_NORM mode named by the first mode word found anywhere in the text
// ("peak_high_5" is looked for before "peak_high", and "peak" last); none
// when the text names no mode.
std::optional<YNormMode> y_norm_mode_word(const std::string& text);

// Case-insensitive search for `word` in `text`.
bool contains_ignoring_case(const std::string& text, const std::string& word);
// True when the text contains the letter in either case.
bool contains_letter(const std::string& text, char lower_case_letter);
