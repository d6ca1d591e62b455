#include "rating/read_curves.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "curve_input/curve_file.h"
#include "rating/cfc_filter.h"
#include "rating/curve_assignment.h"
#include "rating/signal_preparation.h"
#include "rating/unit_conversion.h"
#include "run/messages.h"
#include "run/units.h"

namespace {

constexpr SignalType kTimeType = 33;

// A value that is no finite number would spread through every later sum.
void require_finite_points(const DataFile& data_file, const Curve& curve) {
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    const CurvePoint& p = curve.points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      fatal_error(strprintf("Error: File %s, curve %s: point %zu (x = %g, y = %g) is not a finite number",
                            data_file.path.value_or("").c_str(), curve.mapped_name.value_or("").c_str(), i + 1, p.x,
                            p.y));
    }
  }
}

// The type of a signal: that of the last data file whose curve has one.
SignalType signal_type_of(const Loadcase& loadcase, std::size_t s) {
  SignalType type = 0;
  for (const DataFile& data_file : loadcase.data_files) {
    if (data_file.curves[s].y_type != 0) type = data_file.curves[s].y_type;
  }
  return type;
}

void convert_signal_curves(Loadcase& loadcase, std::size_t s) {
  const SignalTypeTable& table = *global_state->signal_types;
  const Signal& signal = loadcase.signals[s];
  const SignalType type = signal_type_of(loadcase, s);
  const std::string dimension = type != 0 ? dimension_name(type) : std::string();

  for (DataFile& data_file : loadcase.data_files) {
    Curve& curve = data_file.curves[s];
    curve.y_type = type;
    if (type != 0) curve.y_name = dimension;
    for (CurvePoint& p : curve.points) p.x += data_file.time_shift;

    double x_factor = 1.0;
    if (!signal.x_dimension) {
      curve.x_unit = table.unit_text[kTimeType];
      curve.x_formula = "TI";
      x_factor = data_file.time_factor / table.factor[kTimeType];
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
    for (CurvePoint& p : curve.points) {
      p.x *= x_factor;
      p.y *= y_factor;
    }
    require_finite_points(data_file, curve);
  }

  const SignalType weights_type = loadcase.data_files.front().curves[s].y_type;
  const auto row = static_cast<std::size_t>(weights_type);
  if (weights_type >= 0 && weights_type < kSignalTypeCount && table.weights_given[row] != 0) {
    Signal& weighted = loadcase.signals[s];
    weighted.g_v = table.gv[row];
    weighted.g_g = table.gg[row];
    weighted.g_p = table.gp[row];
    weighted.g_1 = table.g1[row];
    weighted.g_2 = table.g2[row];
  }
}

}  // namespace

int read_loadcase_curves(Loadcase& loadcase) {
  const std::size_t signal_count = loadcase.signals.size();
  if (loadcase.data_files.empty()) {
    fatal_error(strprintf("Error: No curve file for the signals of (sub)loadcase %s !",
                          loadcase.name.value_or("").c_str()));
  }

  for (DataFile& data_file : loadcase.data_files) {
    const int result = read_curve_file(data_file.path.value_or(""), data_file.curves);
    if (result != 0) return result;
    data_file.curve_count = static_cast<int>(data_file.curves.size());
    assign_curves_to_signals(loadcase, data_file);
    for (std::size_t s = 0; s < signal_count; ++s) require_finite_points(data_file, data_file.curves[s]);
  }

  // Filters work on the curves as read, in the data file's own units.
  for (std::size_t s = 0; s < signal_count; ++s) {
    const Signal& signal = loadcase.signals[s];
    if (signal.cfc_class == 0) continue;
    for (DataFile& data_file : loadcase.data_files) cfc_filter(data_file, signal, data_file.curves[s]);
  }

  log_progress("  system of units transformation\n");
  for (std::size_t s = 0; s < signal_count; ++s) convert_signal_curves(loadcase, s);

  prepare_signals(loadcase);
  return 0;
}
