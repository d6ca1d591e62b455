/*
 * Builds the single warning per file that warn_no_numbers prints. Each note_ function counts
 * fields without a number in a NoNumbers. Only the first field has its line and its description
 * recorded; later notes just raise the count.
 */
#include "curve_input/no_numbers.h"

#include "curve_input/cut_numbers.h"
#include "curve_input/line_reader.h"
#include "run/messages.h"
#include "run/text.h"

namespace {

// Counts a field; true for the first one, which the warning describes.
bool count_first(NoNumbers& none) {
  // The post-increment tests the old count, so only the call that finds 0 goes on.
  if (none.count++ != 0) return false;
  // The line is taken at the first note, so notes must come while the reader is still on that
  // field's line.
  none.first_line = none.file != nullptr ? none.file->line_number() : 0;
  return true;
}

}  // namespace

void note_no_number(NoNumbers& none, std::string_view token, double value, std::string_view within,
                    const char* reading) {
  if (!count_first(none)) return;
  none.first = strprintf("\"%s\"", shown_token(token).c_str());
  // Shown only when longer than the token, e.g. token "n" within "n/a".
  if (within.size() > token.size()) none.first += strprintf(" (in \"%s\")", shown_token(within).c_str());
  none.first += strprintf(" is no number and is read as %s", number_text(value).c_str());
  if (reading != nullptr) none.first += strprintf(", %s", reading);
}

void note_empty_field(NoNumbers& none, char before, char after, bool values_follow) {
  if (!count_first(none)) return;
  none.first = before == after ? strprintf("an empty field between two '%c'", before)
                               : strprintf("an empty field between '%c' and '%c'", before, after);
  none.first += values_follow ? " is skipped: the values behind it move one column to the left" : " is read as 0";
}

void note_blank_columns(NoNumbers& none, int first, int last) {
  if (!count_first(none)) return;
  none.first = strprintf("columns %d-%d are blank and are read as 0", first, last);
}

void note_short_row(NoNumbers& none, std::size_t cells, std::size_t columns, std::uint64_t missing) {
  // With nothing missing the row adds nothing, and missing - 1 below cannot wrap.
  if (missing == 0) return;
  if (count_first(none)) {
    // cells 2 of columns 5 gives "the 3 missing values are read as 0".
    const std::size_t absent = columns - cells;
    none.first = strprintf("a row of %zu of %zu columns: the %s read as 0", cells, columns,
                           absent == 1 ? "missing value is" : strprintf("%zu missing values are", absent).c_str());
  }
  // count_first may already have added one; for example, missing 3 on a first row gives 1 + 2 = 3.
  none.count += missing - 1;
}

void warn_no_numbers(const NoNumbers& none, const std::string& path) {
  if (none.count == 0) return;
  print_message(strprintf("Warning: File %s, line %llu: %s; %llu %s without a number in the file\n", path.c_str(),
                          static_cast<unsigned long long>(none.first_line), none.first.c_str(),
                          static_cast<unsigned long long>(none.count), none.count == 1 ? "field" : "fields"));
}
