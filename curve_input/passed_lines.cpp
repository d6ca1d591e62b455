/*
 * Tallies the passed-over point lines of a file: note_passed_line counts each non-blank line and
 * keeps only the first one's trimmed text and line number, add_passed_lines folds a finished part
 * into the file's total, and warn_passed_lines turns the total into one warning.
 */
#include "curve_input/passed_lines.h"

#include "curve_input/line_reader.h"
#include "run/messages.h"
#include "run/text.h"

void note_passed_line(PassedLines& passed, std::string_view line) {
  const std::string_view text = trimmed_view(line);
  if (text.empty()) return;
  // The post-increment tests the count from before this line, so only the first counted line sets
  // the text and line number.
  if (passed.count++ == 0) {
    passed.first_text = text;
    passed.first_line = passed.file != nullptr ? passed.file->line_number() : 0;
  }
}

void add_passed_lines(PassedLines& total, const PassedLines& part) {
  if (part.count == 0) return;
  if (total.count == 0) {
    total.first_text = part.first_text;
    total.first_line = part.first_line;
  }
  total.count += part.count;
}

void warn_passed_lines(const PassedLines& passed, const std::string& path) {
  if (passed.count == 0) return;
  print_message(strprintf(
      "Warning: File %s, line %llu: \"%s\" holds no point and is passed over; %llu such %s in "
      "the file\n",
      path.c_str(), static_cast<unsigned long long>(passed.first_line), shown_token(passed.first_text).c_str(),
      static_cast<unsigned long long>(passed.count), passed.count == 1 ? "line" : "lines"));
}
