#include "run/control_lines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "run/model.h"
#include "run/text.h"

bool read_control_line(std::FILE* file, std::string& line) { return read_buffered_line(file, line, 4096); }

std::string after_leading_blanks(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first);
}

std::string value_after(const std::string& text, std::size_t keyword_length, bool skip_separator) {
  const std::size_t start = keyword_length + (skip_separator ? 1 : 0);
  return start < text.size() ? text.substr(start) : std::string();
}

std::string cut_at_semicolon(const std::string& text) { return text.substr(0, text.find(';')); }

std::string skip_white_space(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && is_white_space(text[first])) ++first;
  return text.substr(first);
}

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
  if (static_cast<std::size_t>(end - text.c_str()) != text.size()) return std::nullopt;
  return number;
}

int integer_value(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool contains_ignoring_case(const std::string& text, const std::string& word) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const auto found = std::search(text.begin(), text.end(), word.begin(), word.end(),
                                 [&](char a, char b) { return lower(a) == lower(b); });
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
    if (text.find(mode.word) != std::string::npos) return mode.mode;
  }
  return std::nullopt;
}
