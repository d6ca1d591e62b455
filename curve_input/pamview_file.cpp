#include "curve_input/pamview_file.h"

#include <array>
#include <string_view>

#include "curve_input/curve_records.h"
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

double field_value(std::string_view field, CutNumbers& cut) {
  double value = 0.0;
  return scan_leading_double(field, value, &cut) ? value : 0.0;
}

// Reads one curve whose first line is `first`.
void read_curve(LineReader& file, const std::string& path, std::string_view first, const std::string& title,
                std::vector<Curve>& curves, CutNumbers& cut) {
  int header_lines = 0;
  if (!scan_leading_int(columns(first, 18, 22), header_lines)) {
    fatal_error(strprintf("Error: Can't determine the number of header lines in Pamview file %s.", path.c_str()));
  }
  int value_count = 0;
  if (!scan_leading_int(columns(first, 1, 5), value_count) || value_count <= 0) {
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
    curve.points[static_cast<std::size_t>(k)] =
        CurvePoint{field_value(columns(line, 1, 20), cut), field_value(columns(line, 21, 40), cut)};
  }
}

}  // namespace

std::vector<Curve> read_pamview_file(LineReader& file, const std::string& path) {
  std::vector<Curve> curves;
  const std::string title = file_title(path);
  CutNumbers cut{.file = &file};
  std::string_view line;
  while (file.next(line)) {
    if (line.starts_with("$") || trimmed_view(line).empty()) continue;
    // The first line's view ends with the next read: keep a copy.
    const std::string first(line);
    read_curve(file, path, first, title, curves, cut);
  }
  warn_cut_numbers(cut, path);
  return curves;
}
