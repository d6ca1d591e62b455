// The line syntax that every block of the control file shares: 4096-byte
// lines, comments in the first column, keywords matched as prefixes after
// leading blanks, and the ways a keyword's value is read.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// ---- number fields that read only partly as a number ----------------------
// The numbers of the control file are read as strtod, strtol and scanf read
// them, since stored files may rely on it: "0,6" reads as 0, "2.7" as the
// integer 2. Each such token gets one warning to "zelk.msg" and standard
// error, naming the control file, the line, the field and the token:
//   Warning: File case.ctl, line 13: "0,6" of G_2 is only partly a number and is read as 0
// A field that holds no number at all reads as 0, or keeps its value, as it
// always has; unless its token is a word of the field ("x", "automatic"),
// which its reader looks for first, it is told too:
//   Warning: File case.ctl, line 13: "-" of G_2 is no number and is read as 0
//   Warning: File case.ctl, line 13: G_2 holds no number and is read as 0

// A number token: from `begin` up to the next white space or ';' (a comment
// may follow a number directly).
std::size_t number_token_end(const std::string& text, std::size_t begin);
// True when strtod takes a number from the start of `token` but not the
// whole token ("0,6", "1e", "25ms").
bool is_cut_number(const std::string& token);

// What the warnings tell of the first token of a number field.
enum class NumberFault {
  kNone,      // a whole number, or one that loses nothing ("2.0" of an integer)
  kCut,       // only partly a number
  kNoNumber,  // no number at all, or no token
  kTooLarge,  // an integer outside the int range
};
// The fault of the token that number_value reads from `text`.
NumberFault number_fault(const std::string& text);
// The fault of the token that integer_value reads from `text`. A fraction of
// zeros after the digits changes nothing ("2.", "-0.0", "+2.000" are whole);
// any other rest is cut ("2.5", "2.0e1", "2.0,").
NumberFault integer_fault(const std::string& text);

// Writes "Warning: File <control file>, line <n>: <text>" and a line end.
void warn_control_line(int line_number, const std::string& text);
// The warnings above for a field that holds no number: `token` is the text
// there (empty when there is none) and `outcome` follows ("and is read as 0",
// "; b_0 keeps 1").
void warn_no_number(int line_number, const std::string& field, const std::string& token, const std::string& outcome);
// The token at the first character from `at` that is not white space.
std::string token_at(const std::string& text, std::size_t at);
// The warning above for a cut token of `field` ("G_2", "t_max of signal
// 11HEAD0000H3ACXA") that was read as `read_as`; `after` is added before the
// line end (", and b_0 then as 1").
void warn_cut_number(int line_number, const std::string& field, const std::string& token, const std::string& read_as,
                     const std::string& after = "");

// number_value of `text`, with the warning when its token is cut or holds no number.
double checked_number(const std::string& text, int line_number, const std::string& field);
// read_leading_number, with the warning when the token it read is cut; a
// text that holds no number is left to the caller.
bool read_checked_number(const std::string& text, double& value, int line_number, const std::string& field);
// integer_value, with the warning when its token is cut, holds no number or
// lies outside the int range ("99999999999" of K does not fit an integer and
// is read as 2147483647); integer_fault decides.
int checked_integer(const std::string& text, int line_number, const std::string& field);

// One number of the scanf format "%lf %lf ...": its value, the token it
// stands in and whether that token is cut.
struct ScannedNumber {
  double value = 0.0;
  std::string token;
  bool cut = false;
  std::size_t end = 0;  // where the scan of the number ended in the text
};
// The numbers that "%lf %lf ..." with `count` conversions reads from `text`,
// in order; the scan ends at the first field that holds no number.
std::vector<ScannedNumber> scan_numbers(const std::string& text, std::size_t count);

// The Y_NORM mode named by the first mode word found anywhere in the text
// ("peak_high_5" is looked for before "peak_high", and "peak" last); none
// when the text names no mode.
std::optional<YNormMode> y_norm_mode_word(const std::string& text);

// Case-insensitive search for `word` in `text`.
bool contains_ignoring_case(const std::string& text, const std::string& word);
// True when the text contains the letter in either case.
bool contains_letter(const std::string& text, char lower_case_letter);
