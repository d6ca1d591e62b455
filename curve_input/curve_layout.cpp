/*
 * Decides a curve file's layout from the first line that bears a mark. The marks are checked in a
 * fixed order, so a line matching several takes the earliest.
 */
#include "curve_input/curve_layout.h"

#include "run/text.h"

namespace {

// Where the word LABORATORY, in any case, first stands in the line.
std::size_t find_laboratory(std::string_view line) {
  static constexpr std::string_view kWord = "LABORATORY";
  if (line.size() < kWord.size()) return std::string_view::npos;
  // Case-insensitive scan: only starts whose upper-cased character is 'L' compare the rest of the
  // word.
  for (std::size_t at = 0; at + kWord.size() <= line.size(); ++at) {
    if (ascii_upper(line[at]) != 'L') continue;
    std::size_t k = 1;
    while (k < kWord.size() && ascii_upper(line[at + k]) == kWord[k]) ++k;
    if (k == kWord.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

CurveLayout layout_of_line(std::string_view line) {
  if (line.starts_with("#$Format") || line.starts_with("#$Legtxt")) return kLayoutColumnTable;
  if (line.starts_with("XYDATA")) return kLayoutXydata;
  if (line.starts_with("Abs_unit") || line.starts_with("Ord_unit")) return kLayoutPamview;
  if (line.starts_with("Curveplot")) return kLayoutCurveplot;
  const std::size_t word = find_laboratory(line);
  // LABORATORY counts only with no comma before it: "Laboratory: X" decides ISO MME,
  // "a,LABORATORY" does not.
  if (word != std::string_view::npos && line.substr(0, word).find(',') == std::string_view::npos) {
    return kLayoutIsoMme;
  }
  return kLayoutUnknown;
}

CurveLayout detect_curve_layout(LineReader& file) {
  std::string_view line;
  while (file.next(line)) {
    const CurveLayout layout = layout_of_line(line);
    if (layout != kLayoutUnknown) return layout;
  }
  return kLayoutUnknown;
}
