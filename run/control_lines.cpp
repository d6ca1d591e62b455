/*
 * Holds the line and number readers that every control-file block shares. Numbers are read as
 * strtod, strtol and sscanf read them. The checked readers compare that with the token the number
 * stands in, from the first non-white character up to white space or ';'. They warn through
 * warn_control_line when the token is only partly a number, holds none or exceeds the int range.
 * scan_numbers walks several numbers the same way, one sscanf conversion at a time.
 */
#include "run/control_lines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "run/messages.h"
#include "run/model.h"
#include "run/text.h"

bool read_control_line(std::FILE* file, std::string& line) { return read_buffered_line(file, line, 4096); }

std::string after_leading_blanks(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first);
}

// With keyword length 4 and a separator, "NAME=x" gives "x"; a start at or past the end gives an
// empty value.
std::string value_after(const std::string& text, std::size_t keyword_length, bool skip_separator) {
  const std::size_t start = keyword_length + (skip_separator ? 1 : 0);
  return start < text.size() ? text.substr(start) : std::string();
}

// Without a ';', find gives npos and the whole text is kept.
std::string cut_at_semicolon(const std::string& text) { return text.substr(0, text.find(';')); }

std::string skip_white_space(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && is_white_space(text[first])) ++first;
  return text.substr(first);
}

// Without an end pointer, a text holding no number and "0" both give 0.0; read_leading_number
// tells them apart.
double number_value(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool read_leading_number(const std::string& text, double& value) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  value = number;
  return true;
}

std::optional<double> whole_number(const std::string& text) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  while (*end != '\0' && is_white_space(*end)) ++end;
  // Only trailing white space may follow the number: "0,6" stops at ',' and gives none.
  if (static_cast<std::size_t>(end - text.c_str()) != text.size()) return std::nullopt;
  return number;
}

int integer_value(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // Clamped where long is wider than int: "99999999999" gives 2147483647.
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::size_t number_token_end(const std::string& text, std::size_t begin) {
  std::size_t end = begin;
  while (end < text.size() && !is_white_space(text[end]) && text[end] != ';') ++end;
  return end;
}

bool is_cut_number(const std::string& token) {
  char* end = nullptr;
  std::strtod(token.c_str(), &end);
  const std::size_t taken = static_cast<std::size_t>(end - token.c_str());
  // A token strtod takes nothing from holds no number rather than a cut one. "25ms" gives up 2 of
  // its 4 characters and is cut; "abc" gives up 0 and is not.
  return taken > 0 && taken < token.size();
}

void warn_control_line(int line_number, const std::string& text) {
  print_message(
      strprintf("Warning: File %s, line %d: %s\n", global_state->control_file.c_str(), line_number, text.c_str()));
}

std::string token_at(const std::string& text, std::size_t at) {
  std::size_t begin = at;
  while (begin < text.size() && is_white_space(text[begin])) ++begin;
  return text.substr(begin, number_token_end(text, begin) - begin);
}

namespace {

// The token of `text` that a number read from its start stands in.
std::string first_token(const std::string& text) { return token_at(text, 0); }

// "." or "." and zeros only: the rest of a token that strtol leaves without
// changing the number's value.
bool is_zero_fraction(std::string_view rest) {
  // "2.00" leaves ".00" and is whole; "2.50" leaves ".50" and is not.
  return !rest.empty() && rest[0] == '.' && rest.find_first_not_of('0', 1) == std::string_view::npos;
}

}  // namespace

NumberFault number_fault(const std::string& text) {
  double value = 0.0;
  if (!read_leading_number(text, value)) return NumberFault::kNoNumber;
  return is_cut_number(first_token(text)) ? NumberFault::kCut : NumberFault::kNone;
}

NumberFault integer_fault(const std::string& text) {
  const std::string token = first_token(text);
  char* end = nullptr;
  // Cleared so that ERANGE can come only from this strtol.
  errno = 0;
  const long read = std::strtol(token.c_str(), &end, 10);
  // Range is judged first but reported last, so a token that is both cut and too large is reported
  // as cut.
  const bool out_of_range = errno == ERANGE || read < INT_MIN || read > INT_MAX;
  const std::size_t taken = static_cast<std::size_t>(end - token.c_str());
  if (taken == 0) {
    // ".5" is a number, though none that strtol reads.
    double as_number = 0.0;
    return read_leading_number(token, as_number) ? NumberFault::kCut : NumberFault::kNoNumber;
  }
  // "2.5" stops after 1 of its 3 characters with ".5" left, so it is cut.
  if (taken < token.size() && !is_zero_fraction(std::string_view(token).substr(taken))) return NumberFault::kCut;
  return out_of_range ? NumberFault::kTooLarge : NumberFault::kNone;
}

void warn_no_number(int line_number, const std::string& field, const std::string& token, const std::string& outcome) {
  if (token.empty()) {
    warn_control_line(line_number, strprintf("%s holds no number%s", field.c_str(), outcome.c_str()));
  } else {
    warn_control_line(line_number, strprintf("\"%s\" of %s is no number%s", shown_token(token).c_str(), field.c_str(),
                                             outcome.c_str()));
  }
}

void warn_cut_number(int line_number, const std::string& field, const std::string& token, const std::string& read_as,
                     const std::string& after) {
  warn_control_line(line_number, strprintf("\"%s\" of %s is only partly a number and is read as %s%s",
                                           shown_token(token).c_str(), field.c_str(), read_as.c_str(), after.c_str()));
}

double checked_number(const std::string& text, int line_number, const std::string& field) {
  double value = 0.0;  // strtod's value for a text that is no number
  // read_checked_number warns for a cut token itself, so only the no-number case is reported here.
  if (!read_checked_number(text, value, line_number, field)) {
    warn_no_number(line_number, field, first_token(text), " and is read as 0");
  }
  return value;
}

bool read_checked_number(const std::string& text, double& value, int line_number, const std::string& field) {
  if (!read_leading_number(text, value)) return false;
  const std::string token = first_token(text);
  // The warning shows the value strtod read, as number_text writes it.
  if (is_cut_number(token)) warn_cut_number(line_number, field, token, number_text(value));
  return true;
}

int checked_integer(const std::string& text, int line_number, const std::string& field) {
  // integer_value and integer_fault both read the whole text; the value is returned whatever the
  // fault.
  const int value = integer_value(text);
  const std::string token = first_token(text);
  switch (integer_fault(text)) {
    case NumberFault::kNone:
      break;
    case NumberFault::kCut:
      warn_cut_number(line_number, field, token, strprintf("%d", value));
      break;
    case NumberFault::kNoNumber:
      warn_no_number(line_number, field, token, " and is read as 0");
      break;
    case NumberFault::kTooLarge:
      warn_control_line(line_number, strprintf("\"%s\" of %s does not fit an integer and is read as %d",
                                               shown_token(token).c_str(), field.c_str(), value));
      break;
  }
  return value;
}

std::vector<ScannedNumber> scan_numbers(const std::string& text, std::size_t count) {
  std::vector<ScannedNumber> numbers;
  std::size_t at = 0;
  // `at` may reach the text's size: the scan there reads nothing and ends the loop.
  while (numbers.size() < count && at <= text.size()) {
    // One conversion at a time: " %n%lf%n" skips the white space that " "
    // and "%lf" skip in one scan, and tells where the number began and ended.
    int begin = -1;
    int end = -1;
    double value = 0.0;
    // %n conversions are not counted, so 1 means the number was read; begin and end are offsets
    // from `at`.
    if (std::sscanf(text.c_str() + at, " %n%lf%n", &begin, &value, &end) != 1) break;
    const std::size_t token_begin = at + static_cast<std::size_t>(begin);
    std::string token = text.substr(token_begin, number_token_end(text, token_begin) - token_begin);
    const bool cut = is_cut_number(token);
    // The next scan starts where %lf stopped, which may lie inside the token. In "0,6 1" the first
    // number is 0 with token "0,6" marked cut; the scan from ",6 1" reads nothing, so one number
    // is returned.
    at += static_cast<std::size_t>(end);
    numbers.push_back({value, std::move(token), cut, at});
  }
  return numbers;
}

bool contains_ignoring_case(const std::string& text, const std::string& word) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const auto found = std::search(text.begin(), text.end(), word.begin(), word.end(),
                                 [&](char a, char b) { return lower(a) == lower(b); });
  // std::search finds an empty word at the start of any non-empty text, and the second test makes
  // an empty word found in an empty text too.
  return found != text.end() || word.empty();
}

bool contains_letter(const std::string& text, char lower_case_letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(lower_case_letter)));
  return text.find(lower_case_letter) != std::string::npos || text.find(upper) != std::string::npos;
}

std::optional<YNormMode> y_norm_mode_word(const std::string& text) {
  struct ModeWord {
    const char* word;
    YNormMode mode;
  };
  // Longer words before the words they begin with.
  static constexpr std::array<ModeWord, 6> kModes = {{{"corridor", kYNormCorridor},
                                                      {"peak_high_5", kYNormPeakHigh5},
                                                      {"peak_high", kYNormPeakHigh},
                                                      {"peak_low_5", kYNormPeakLow5},
                                                      {"peak_low", kYNormPeakLow},
                                                      {"peak", kYNormPeak}}};
  for (const ModeWord& mode : kModes) {
    // The first table word found wins, wherever it stands in the text: "peak corridor" gives
    // kYNormCorridor.
    if (text.find(mode.word) != std::string::npos) return mode.mode;
  }
  return std::nullopt;
}
