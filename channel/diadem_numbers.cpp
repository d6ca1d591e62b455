// Numbers of DIAdem header and ASCII data files that read only in part: one
// warning per file, worded as the program's other curve readers word it.
#include <charconv>
#include <string_view>

#include "channel/diadem_internal.h"

const char* diadem_header_path = nullptr;
DiademLineCount diadem_header_lines;
DiademCutNumbers diadem_header_cuts;

void diadem_note_if_cut(DiademCutNumbers& cut, const char* text, const char* number_end, double value, long long line) {
  // Lines hold no white space but blanks (every other control byte is
  // dropped as the line is read).
  const char* start = text;
  while (*start == ' ') ++start;
  const char* token_end = number_end;
  while (*token_end != '\0' && *token_end != ' ') ++token_end;
  if (token_end == number_end) return;
  if (cut.count++ == 0) {
    cut.first_token.assign(start, token_end);
    cut.first_value = value;
    cut.first_line = line;
  }
}

void diadem_warn_cut_numbers(const DiademCutNumbers& cut, const char* path) {
  if (cut.count == 0) return;
  // A token of a garbled file may be long: its start names it well enough.
  constexpr std::size_t kShownLength = 40;
  std::string token = cut.first_token.substr(0, kShownLength);
  if (cut.first_token.size() > kShownLength) token += "...";
  // The shortest text that reads back as the value: 10, 1.5, 1e-05.
  char value[64];
  const auto written = std::to_chars(value, value + sizeof value, cut.first_value);
  const std::string value_text(value, written.ptr);
  ScopedDynString message(
      dstr_new_format("Warning: File %s, line %lld: \"%s\" is only partly a number and is read as %s; %lld such "
                      "%s in the file\n",
                      diadem_text(path), cut.first_line, token.c_str(), value_text.c_str(), cut.count,
                      cut.count == 1 ? "value" : "values"));
  diadem_call_warning(message.text());
}

void diadem_warn_no_number(const char* path, long long line, std::string_view key) {
  const std::string key_text(key);
  ScopedDynString message(dstr_new_format("Warning: File %s, line %lld: key %s holds no number and is read as 0\n",
                                          diadem_text(path), line, key_text.c_str()));
  diadem_call_warning(message.text());
}
