// Fields of a curve file that hold no number at all: a column-table cell
// such as "-" or "n/a", an empty field between two ';' or '/' (the values
// behind it move one column to the left), the cells a short column-table
// row leaves out, blank Pamview columns, an ISO-MME value line "-". Their values stay as the readers always took them
// (0, the abscissa of the row before, the next value), since stored files may rely on them; each file that holds such
// fields gets one warning. A layout's own mark of a missing value (ISO-MME "NOVALUE") is no such field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class LineReader;

// The fields without a number of one file: how many, and what the warning
// says of the first one, with its line.
struct NoNumbers {
  const LineReader* file = nullptr;  // whose current line a field is on
  std::uint64_t count = 0;
  std::string first{};  // "\"n/a\" is no number and is read as 0"
  std::uint64_t first_line = 0;
};

// A token that does not read as a number, taken as `value`. `within` (when
// it is more than the token) is the text the token stands in, as a '/'
// splits "n/a" into the tokens "n" and "a"; `reading` (when given) says
// where the value comes from.
void note_no_number(NoNumbers& none, std::string_view token, double value, std::string_view within = {},
                    const char* reading = nullptr);
// An empty field between the separators `before` and `after`; either the
// values behind it move one column to the left, or (at the end of a row)
// it is read as 0.
void note_empty_field(NoNumbers& none, char before, char after, bool values_follow);
// Columns `first` to `last` of a fixed-column line, blank, read as 0.
void note_blank_columns(NoNumbers& none, int first, int last);
// A row of a column table that ends after `cells` of its block's `columns`;
// its `missing` cells (those not yet counted as empty fields) are read as 0.
void note_short_row(NoNumbers& none, std::size_t cells, std::size_t columns, std::uint64_t missing);

// When the file held fields without a number, one warning to "zelk.msg" and
// standard error: Warning: File t.tab, line 7: "n/a" is no number and is
// read as 0; 2 fields without a number in the file
void warn_no_numbers(const NoNumbers& none, const std::string& path);
