#include "curve_input/curveplot_file.h"

#include <string_view>

#include "curve_input/curve_records.h"
#include "curve_input/number_scan.h"
#include "run/text.h"

namespace {

constexpr std::string_view kCountMark = "#pts=";

// A new curve from its head line: the name before "#pts=" (the whole line
// without it) and room for the announced points. A count that reads only in
// part is counted in `cut`.
void start_curve(std::string_view head, const Text& x_name, const std::string& title, std::uint64_t remaining_bytes,
                 std::vector<Curve>& curves, CutNumbers& cut) {
  Curve& curve = curves.emplace_back();
  const std::size_t mark = head.find(kCountMark);
  curve.name = trimmed(head.substr(0, mark));
  curve.x_name = x_name;
  curve.title = title;
  curve.signal_index = kNoSignal;
  int announced = 0;
  if (mark != std::string_view::npos && scan_leading_int(head.substr(mark + kCountMark.size()), announced, &cut)) {
    const std::uint64_t expected = bounded_point_hint(announced, remaining_bytes);
    reserve_points(curve.points, expected, worth_prefaulting(expected, remaining_bytes));
  }
}

}  // namespace

std::vector<Curve> read_curveplot_file(LineReader& file, const std::string& path) {
  std::vector<Curve> curves;
  const std::string title = file_title(path);
  CutNumbers cut{.file = &file};
  CutNumbers curve_cut{.file = &file};  // counted in `cut` once the curve ends
  PassedLines passed{.file = &file};
  PassedLines curve_passed{.file = &file};  // counted in `passed` once the curve ends
  std::string_view line;
  bool found = false;
  while (!found && file.next(line)) found = line.starts_with("Curveplot");
  if (!found) return curves;
  // The head: an unused line, the abscissa label, two more unused lines.
  Text x_name;
  for (int k = 0; k < 4; ++k) {
    if (!file.next(line)) return curves;
    if (k == 1) x_name = trimmed(line);
  }
  bool in_curve = false;
  while (file.next(line)) {
    if (!in_curve) {
      start_curve(line, x_name, title, file.remaining_bytes(), curves, curve_cut);
      in_curve = true;
      continue;
    }
    std::vector<CurvePoint>& points = curves.back().points;
    if (line.starts_with("endcurve")) {
      release_spare_points(points);
      add_cut_numbers(cut, curve_cut);
      curve_cut = CutNumbers{.file = &file};
      add_passed_lines(passed, curve_passed);
      curve_passed = PassedLines{.file = &file};
      in_curve = false;
      continue;
    }
    add_point_line(line, file, points, curve_cut, curve_passed);
  }
  // A curve that the file leaves unfinished is not returned.
  if (in_curve) curves.pop_back();
  warn_cut_numbers(cut, path);
  warn_passed_lines(passed, path);
  return curves;
}
