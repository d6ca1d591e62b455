/*
 * Picks the reader for a curve file. The first line that decides a layout chooses one of the
 * line-based readers. When no line decides, the channel library is asked whether the file is a
 * DIAdem header file, and a file that is neither ends the run. free_curve empties a curve's texts
 * and points.
 */
#include "curve_input/curve_file.h"

#include <optional>

#include "curve_input/column_table.h"
#include "curve_input/curve_layout.h"
#include "curve_input/curveplot_file.h"
#include "curve_input/diadem_curves.h"
#include "curve_input/iso_mme.h"
#include "curve_input/line_reader.h"
#include "curve_input/pamview_file.h"
#include "curve_input/xydata_file.h"
#include "run/messages.h"

namespace {

// Reads a file whose own lines tell its layout; none when no line does.
std::optional<std::vector<Curve>> read_recognised_file(const std::string& path) {
  LineReader file;
  if (!file.open(path)) fatal_error(strprintf("Error: Can't open file %s.", path.c_str()));
  const CurveLayout layout = detect_curve_layout(file);
  if (layout == kLayoutUnknown) return std::nullopt;
  // Detection consumed lines up to the deciding one, so the chosen reader must start again from
  // the file's first line to see its head.
  file.rewind();
  switch (layout) {
    case kLayoutColumnTable:
      return read_column_table(file, path);
    case kLayoutXydata:
      return read_xydata_file(file, path);
    case kLayoutIsoMme:
      return read_iso_test_file(file, path);
    case kLayoutCurveplot:
      return read_curveplot_file(file, path);
    case kLayoutPamview:
      return read_pamview_file(file, path);
    case kLayoutUnknown:
    // A line never yields Diadem, so it takes the same nullopt result as unknown.
    case kLayoutDiadem:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Curve> read_curve_file(const std::string& path) {
  if (std::optional<std::vector<Curve>> curves = read_recognised_file(path)) return std::move(*curves);
  // No line decided: the channel library tells whether it is a DIAdem
  // header file.
  if (probe_diadem_file(path) != 0) fatal_error(strprintf("Error: Unknown file format: %s", path.c_str()));
  std::vector<Curve> curves;
  read_diadem_curves(path, curves);
  return curves;
}

void free_curve(Curve& curve) {
  for (Text* text : {&curve.x_name, &curve.x_unit, &curve.x_formula, &curve.y_name, &curve.y_unit, &curve.y_formula,
                     &curve.name, &curve.mapped_name, &curve.title}) {
    text->reset();
  }
  // Swapping with an empty vector gives its storage back, which clear() alone would keep.
  std::vector<CurvePoint>().swap(curve.points);
}
