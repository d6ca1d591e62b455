// Recognising the layout of a curve file from its own lines.
#pragma once

#include <string_view>

#include "curve_input/line_reader.h"

// Layout codes; 2, 4 and 5 are the CurveFormat numbers of the same layouts.
enum CurveLayout : int {
  kLayoutUnknown = 0,
  kLayoutColumnTable = 1,
  kLayoutXydata = 2,
  kLayoutIsoMme = 3,
  kLayoutCurveplot = 4,
  kLayoutPamview = 5,
  kLayoutDiadem = 7,  // decided by the channel library, never by a line
};

// The layout that one line decides, or kLayoutUnknown.
CurveLayout layout_of_line(std::string_view line);
// The layout decided by the first deciding line of the file, read from the
// reader's current position; kLayoutUnknown when no line decides.
CurveLayout detect_curve_layout(LineReader& file);
