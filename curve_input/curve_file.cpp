#include "curve_input/curve_file.h"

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

// Reads a file whose own lines tell its layout; false when none does.
bool read_recognised_file(const std::string& path, std::vector<Curve>& curves) {
  LineReader file;
  if (!file.open(path)) fatal_error(strprintf("Error: Can't open file %s.", path.c_str()));
  const CurveLayout layout = detect_curve_layout(file);
  if (layout == kLayoutUnknown) return false;
  file.rewind();
  switch (layout) {
    case kLayoutColumnTable:
      read_column_table(file, path, curves);
      break;
    case kLayoutXydata:
      read_xydata_file(file, path, curves);
      break;
    case kLayoutIsoMme:
      read_iso_test_file(file, path, curves);
      break;
    case kLayoutCurveplot:
      read_curveplot_file(file, path, curves);
      break;
    case kLayoutPamview:
      read_pamview_file(file, path, curves);
      break;
    case kLayoutUnknown:
    case kLayoutDiadem:
      return false;
  }
  return true;
}

}  // namespace

int read_curve_file(const std::string& path, std::vector<Curve>& curves) {
  curves.clear();
  if (read_recognised_file(path, curves)) return 0;
  // No line decided: the channel library tells whether it is a DIAdem
  // header file.
  if (probe_diadem_file(path) != 0) fatal_error(strprintf("Error: Unknown file format: %s", path.c_str()));
  read_diadem_curves(path, curves);
  return 0;
}

void free_curve(Curve& curve) {
  for (Text* text : {&curve.x_name, &curve.x_unit, &curve.x_formula, &curve.y_name, &curve.y_unit, &curve.y_formula,
                     &curve.name, &curve.mapped_name, &curve.title}) {
    text->reset();
  }
  std::vector<CurvePoint>().swap(curve.points);
}
