#include "rating/unit_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rating/vector_lanes.h"
#include "run/messages.h"
#include "run/units.h"

namespace {

// Output factors of an angle unit that get their own unit text.
constexpr double kDegree = 0.017453292519943295;
constexpr double kGrad = 0.015707963267948967;

struct Conversion {
  double factor;
  const char* formula;  // null: the output unit text serves as formula too
};

// The type of a signal: that of the last data file whose curve has one.
SignalType signal_type_of(const Loadcase& loadcase, std::size_t s) {
  SignalType type = kTypeUnknown;
  for (const DataFile& data_file : loadcase.data_files) {
    if (data_file.curves[s].y_type != kTypeUnknown) type = data_file.curves[s].y_type;
  }
  return type;
}

}  // namespace

std::string unit_factor(const DataFile& data_file, int mode, SignalType type, double& factor) {
  const SignalTypeTable& table = *global_state->signal_types;
  if (type < 0 || type >= kSignalTypeCount) type = kTypeUnknown;
  const double l = data_file.length_factor;
  const double m = data_file.mass_factor;
  const double t = data_file.time_factor;
  const double l2 = data_file.length_factor2;
  const double s = table.factor[static_cast<std::size_t>(type)];
  const std::string& unit_text = table.unit_text[static_cast<std::size_t>(type)];

  Conversion c{1.0, nullptr};
  switch (type) {
    case kTypeAA:
      c = {1 / (t * t * s), "(RA)/(TI*TI)"};
      break;
    case kTypeAC:
      c = {data_file.acceleration_in_g ? 9.81 / s : l / (t * t * s), "(DS)/(TI*TI)"};
      break;
    case kTypeAN: {  // values are never converted, only named after the output unit
      factor = 1.0;
      if (std::fabs(s - kDegree) < 1e-5) return "\xB0";
      if (std::fabs(s - kGrad) < 1e-5) return "grad";
      return "rad";
    }
    case kTypeAV:
      c = {1 / (s * t), "RA/TI"};
      break;
    case kTypeDC:
    case kTypeDS:
    case kTypeLE:
      c = {l2 / s, "DS"};
      break;
    case kTypeEN:
    case kTypeMO:
      c = {m * l * l / (t * t * s), "(MA*DS*DS)/(TI*TI)"};
      break;
    case kTypeEV:
      factor = 1.0;
      return "-";
    case kTypeFO:
      c = {l * m / (t * t * s), "(MA*DS)/(TI*TI)"};
      break;
    case kTypeFR:  // the table holds the factor of the time unit after the '/'
      c = {s / t, "1/TI"};
      break;
    case kTypeIM:
      c = {l * m / (s * t), "MA*DS/TI"};
      break;
    case kTypeMA:
      c = {m / s, "MA"};
      break;
    case kTypePO:
      c = {m * l * l / (t * t * t * s), "(MA*DS*DS)/(TI*TI*TI)"};
      break;
    case kTypePR:
      c = {m / (t * t * l * s), "(MA)/(DS*TI*TI)"};
      break;
    case kTypeTI:
      c = {t / s, "TI"};
      break;
    case kTypeVA:
    case kTypeVD:
    case kTypeVE:
      c = {l / (t * s), "DS/TI"};
      break;
    case kTypeVU:
      c = {l2 * l2 * l2 / s, "DS*DS*DS"};
      break;
    case kTypeUnknown:
    case kTypeDV:
    case kTypeIL:
    case kTypeLF:
    case kTypeLI:
    case kTypeLU:
    case kTypeSA:  // unit text, no conversion
      break;
    case kTypeAD:
    case kTypeCH:
    case kTypeCU:
    case kTypeDB:
    case kTypeHU:
    case kTypeRE:
    case kTypeSE:
    case kTypeSP:
    case kTypeST:
    case kTypeTE:
    case kTypeVO:
    case kTypeOthers:  // no unit at all
      factor = 1.0;
      return "";
  }
  factor = c.factor;
  if (mode == 5 && c.formula != nullptr) return c.formula;
  return unit_text;
}

namespace {

// Whether every value of the points is finite: checked without a branch per
// point (x - x is 0 for a finite x, not a number for the others), a point's
// x and y side by side in one vector.
bool all_points_finite(const CurvePoint* p, std::size_t count) {
  static_assert(sizeof(CurvePoint) == sizeof(Lanes2));
  Mask2 finite = {-1, -1};
  for (std::size_t i = 0; i < count; ++i) {
    Lanes2 v;
    load(v, &p[i]);
    finite &= v - v == 0.0;
  }
  return (finite[0] & finite[1]) != 0;
}

}  // namespace

void require_finite_points(const DataFile& data_file, const Curve& curve) {
  // Blocks that pass as a whole need no look at each point.
  constexpr std::size_t kBlock = 256;
  const std::size_t count = curve.points.size();
  std::size_t first = 0;
  while (first < count && all_points_finite(curve.points.data() + first, std::min(kBlock, count - first))) {
    first += kBlock;
  }
  for (std::size_t i = first; i < count; ++i) {
    const CurvePoint& p = curve.points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      fatal_error(strprintf("Error: File %s, curve %s: point %zu (x = %g, y = %g) is not a finite number",
                            data_file.path.value_or("").c_str(), curve.mapped_name.value_or("").c_str(), i + 1, p.x,
                            p.y));
    }
  }
}

void convert_signal_curves(Loadcase& loadcase, std::size_t s) {
  const SignalTypeTable& table = *global_state->signal_types;
  const Signal& signal = loadcase.signals[s];
  const SignalType type = signal_type_of(loadcase, s);
  const std::string dimension = type != kTypeUnknown ? dimension_name(type) : std::string();

  for (DataFile& data_file : loadcase.data_files) {
    Curve& curve = data_file.curves[s];
    curve.y_type = type;
    if (type != kTypeUnknown) curve.y_name = dimension;

    double x_factor = 1.0;
    if (!signal.x_dimension) {
      curve.x_unit = table.unit_text[kTypeTI];
      curve.x_formula = "TI";
      x_factor = data_file.time_factor / table.factor[kTypeTI];
    } else {
      // Cross plots: the x axis has a dimension of its own.
      const SignalType x_type = signal_type_code(*signal.x_dimension);
      curve.x_unit = unit_factor(data_file, 0, x_type, x_factor);
      curve.x_formula = unit_factor(data_file, 5, x_type, x_factor);
      curve.x_name = dimension_name(x_type);
    }
    double y_factor = 1.0;
    curve.y_unit = unit_factor(data_file, 0, type, y_factor);
    curve.y_formula = unit_factor(data_file, 5, type, y_factor);
    // The shift, then the factors, in one pass over the points.
    const double time_shift = data_file.time_shift;
    for (CurvePoint& p : curve.points) {
      p.x = (p.x + time_shift) * x_factor;
      p.y *= y_factor;
    }
    require_finite_points(data_file, curve);
  }

  const SignalType weights_type = loadcase.data_files.front().curves[s].y_type;
  const auto row = static_cast<std::size_t>(weights_type);
  if (weights_type >= 0 && weights_type < kSignalTypeCount && table.weights_given[row]) {
    Signal& weighted = loadcase.signals[s];
    weighted.g_v = table.gv[row];
    weighted.g_g = table.gg[row];
    weighted.g_p = table.gp[row];
    weighted.g_1 = table.g1[row];
    weighted.g_2 = table.g2[row];
  }
}
