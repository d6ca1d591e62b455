#include "curve_input/pamview_file.h"

#include <array>
#include <string_view>

#include "curve_input/curve_records.h"
#include "curve_input/no_numbers.h"
#include "curve_input/number_scan.h"
#include "run/messages.h"
#include "run/text.h"
#include "run/units.h"

namespace {

struct DimensionWord {
  std::string_view word;
  const char* code;  // two-letter signal type
};

constexpr std::array<DimensionWord, 6> kDimensionWords = {{{"Acceleration", "AC"},
                                                           {"Angle", "AN"},
                                                           {"Displacement", "DS"},
                                                           {"Force", "FO"},
                                                           {"Moment", "MO"},
                                                           {"Velocity", "VE"}}};

// Columns `first` to `last` (counted from 1) of a line; columns past its end
// are blank.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// The text behind the first occurrence of `word`, trimmed; none when the
// line does not hold the word.
bool text_behind(std::string_view line, std::string_view word, std::string& text) {
  const std::size_t at = line.find(word);
  if (at == std::string_view::npos) return false;
  text = trimmed(line.substr(at + word.size()));
  return true;
}

void take_ordinate_line(std::string_view line, Curve& curve) {
  for (const DimensionWord& dimension : kDimensionWords) {
    if (line.find(dimension.word) != std::string_view::npos) {
      curve.y_type = signal_type_code(dimension.code);
      return;
    }
  }
  curve.y_name = trimmed(line);
}

// The numbers of one file that read only in part, and its value fields
// without a number.
struct NumberNotes {
  CutNumbers cut;
  NoNumbers none;
};

constexpr std::size_t kFieldWidth = 20;

// A value field, columns `first` to `first` + 19, that holds no number.
[[gnu::noinline]] void note_field_without_number(std::string_view field, std::size_t first, NoNumbers& none) {
  const std::string_view text = trimmed_view(field);
  if (text.empty()) {
    note_blank_columns(none, static_cast<int>(first), static_cast<int>(first + kFieldWidth - 1));
  } else {
    note_no_number(none, text, 0.0);
  }
}

// The value of columns `first` to `first` + 19; one that is blank or holds
// no number gives 0.
[[gnu::always_inline]] inline double field_value(std::string_view line, std::size_t first, NumberNotes& notes) {
  const std::string_view field = columns(line, first, first + kFieldWidth - 1);
  double value = 0.0;
  if (scan_leading_double(field, value, &notes.cut)) return value;
  note_field_without_number(field, first, notes.none);
  return 0.0;
}

// Reads one curve whose first line is `first`.
void read_curve(LineReader& file, const std::string& path, std::string_view first, const std::string& title,
                std::vector<Curve>& curves, NumberNotes& notes) {
  // Both counts are read left to right, so that a warning names the first
  // cut one; a missing header count is the first error.
  int value_count = 0;
  const bool value_count_read = scan_leading_int(columns(first, 1, 5), value_count, &notes.cut);
  int header_lines = 0;
  if (!scan_leading_int(columns(first, 18, 22), header_lines, &notes.cut)) {
    fatal_error(strprintf("Error: Can't determine the number of header lines in Pamview file %s.", path.c_str()));
  }
  if (!value_count_read || value_count <= 0) {
    fatal_error(strprintf("Error: Can't determine the number of curve values in the Pamview file %s.", path.c_str()));
  }
  const std::string first_name = trimmed(columns(first, 6, 17));
  Curve& curve = curves.emplace_back();
  curve.signal_index = kNoSignal;
  int plain_lines = 0;
  std::string text;
  std::string_view line;
  for (int k = 1; k <= header_lines; ++k) {
    if (!file.next(line)) {
      fatal_error(strprintf("Error: Pamview file %s ends while reading the header line %d.", path.c_str(), k));
    }
    if (text_behind(line, "Title", text)) {
      curve.name = text;
    } else if (text_behind(line, "Abs_unit", text)) {
      curve.x_unit = text;
    } else if (text_behind(line, "Ord_unit", text)) {
      curve.y_unit = text;
    } else {
      ++plain_lines;
      if (plain_lines == 2) take_ordinate_line(line, curve);
      if (plain_lines == 3) curve.x_name = trimmed(line);
    }
  }
  curve.title = title;
  if (!curve.name) curve.name = first_name;
  // At most five digits: the announced count is small enough to allocate.
  curve.points.resize(static_cast<std::size_t>(value_count));
  for (int k = 0; k < value_count; ++k) {
    if (!file.next(line)) {
      fatal_error(strprintf("Error: Unexpected end of Pamview file %s, curve %d, reading value %d of %d", path.c_str(),
                            static_cast<int>(curves.size()), k + 1, value_count));
    }
    const double x = field_value(line, 1, notes);
    curve.points[static_cast<std::size_t>(k)] = CurvePoint{x, field_value(line, 21, notes)};
  }
}

}  // namespace

std::vector<Curve> read_pamview_file(LineReader& file, const std::string& path) {
  std::vector<Curve> curves;
  const std::string title = file_title(path);
  NumberNotes notes{.cut = {.file = &file}, .none = {.file = &file}};
  std::string_view line;
  while (file.next(line)) {
    if (line.starts_with("$") || trimmed_view(line).empty()) continue;
    // The first line's view ends with the next read: keep a copy.
    const std::string first(line);
    read_curve(file, path, first, title, curves, notes);
  }
  warn_cut_numbers(notes.cut, path);
  warn_no_numbers(notes.none, path);
  return curves;
}
