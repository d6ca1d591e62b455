#include "curve_input/xydata_file.h"

#include <string_view>

#include "curve_input/curve_records.h"
#include "run/text.h"

namespace {

// The name behind the keyword and one comma directly after it, trimmed.
std::string section_name(std::string_view line) {
  std::string_view rest = line.substr(std::string_view("XYDATA").size());
  if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
  return trimmed(rest);
}

}  // namespace

std::vector<Curve> read_xydata_file(LineReader& file, const std::string& path) {
  std::vector<Curve> curves;
  const std::string title = file_title(path);
  bool in_section = false;
  CutNumbers cut{.file = &file};
  CutNumbers section_cut{.file = &file};  // counted in `cut` once the section ends
  PassedLines passed{.file = &file};
  PassedLines section_passed{.file = &file};  // counted in `passed` once the section ends
  std::string_view line;
  while (file.next(line)) {
    if (!in_section) {
      if (!line.starts_with("XYDATA")) continue;
      Curve& curve = curves.emplace_back();
      curve.name = section_name(line);
      curve.title = title;
      curve.x_name = "Time";
      curve.signal_index = kNoSignal;
      in_section = true;
      continue;
    }
    std::vector<CurvePoint>& points = curves.back().points;
    if (line.starts_with("ENDATA")) {
      release_spare_points(points);
      add_cut_numbers(cut, section_cut);
      section_cut = CutNumbers{.file = &file};
      add_passed_lines(passed, section_passed);
      section_passed = PassedLines{.file = &file};
      in_section = false;
      continue;
    }
    add_point_line(line, file, points, section_cut, section_passed);
  }
  // A section that the file leaves open holds no curve.
  if (in_section) curves.pop_back();
  warn_cut_numbers(cut, path);
  warn_passed_lines(passed, path);
  return curves;
}
