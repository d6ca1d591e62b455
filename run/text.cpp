/*
 * Trims white space, reads lines in pieces the size of an fgets buffer, and formats tokens and
 * numbers for messages; calls share no state.
 */
#include "run/text.h"

#include <charconv>
#include <cstring>

char* trim_blanks(char* text) {
  if (text == nullptr) return nullptr;
  std::size_t end = std::strlen(text);
  while (end > 0 && is_white_space(text[end - 1])) text[--end] = '\0';
  while (is_white_space(*text)) ++text;
  return text;
}

std::string_view trimmed_view(std::string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

bool read_line(std::FILE* file, std::string& line, std::size_t limit) {
  line.clear();
  int c = 0;
  while (line.size() < limit && (c = getc_unlocked(file)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  // Reading nothing means the end of the file; a NUL cuts the piece short, as a C string function
  // would.
  if (line.empty()) return false;
  const std::size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  return true;
}

}  // namespace

bool read_buffered_line(std::FILE* file, std::string& line, std::size_t buffer_size) {
  // A buffer size of 0 or 1 still reads one character per call, so a loop over the file keeps
  // moving forward.
  return read_line(file, line, buffer_size > 1 ? buffer_size - 1 : 1);
}

std::string shown_token(std::string_view token) {
  constexpr std::size_t kShownLength = 40;
  std::string shown(token.substr(0, kShownLength));
  if (token.size() > kShownLength) shown += "...";
  return shown;
}

std::string number_text(double value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}
