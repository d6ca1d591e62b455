/*
 * Counts tokens that read only in part as numbers and keeps the first one with its value and line.
 * This lets one warning per file name the first case and the total. Per-curve counts merge into a
 * file total with add_cut_numbers.
 */
#include "curve_input/cut_numbers.h"

#include "curve_input/line_reader.h"
#include "run/messages.h"
#include "run/text.h"

void note_cut_number(CutNumbers* cut, std::string_view token, double value) {
  if (cut == nullptr) return;
  // Post-increment: only the first noted token is kept; later ones just raise the count.
  if (cut->count++ == 0) {
    cut->first_token = token;
    cut->first_value = value;
    cut->first_line = cut->file != nullptr ? cut->file->line_number() : 0;
  }
}

void add_cut_numbers(CutNumbers& total, const CutNumbers& part) {
  if (part.count == 0) return;
  // The total keeps its own first case when it has one, since it came earlier in the file.
  if (total.count == 0) {
    total.first_token = part.first_token;
    total.first_value = part.first_value;
    total.first_line = part.first_line;
  }
  total.count += part.count;
}

void warn_cut_numbers(const CutNumbers& cut, const std::string& path) {
  if (cut.count == 0) return;
  const std::string token = shown_token(cut.first_token);
  const std::string value_text = number_text(cut.first_value);
  print_message(
      strprintf("Warning: File %s, line %llu: \"%s\" is only partly a number and is read as %s; %llu such "
                "%s in the file\n",
                path.c_str(), static_cast<unsigned long long>(cut.first_line), token.c_str(), value_text.c_str(),
                static_cast<unsigned long long>(cut.count), cut.count == 1 ? "value" : "values"));
}
