#include "rating/resample.h"

#include "rating/spline.h"

void copy_curve_header(Curve& destination, const Curve& source) {
  if (source.x_name) destination.x_name = source.x_name;
  if (source.x_unit) destination.x_unit = source.x_unit;
  if (source.x_formula) destination.x_formula = source.x_formula;
  if (source.y_name) destination.y_name = source.y_name;
  if (source.y_unit) destination.y_unit = source.y_unit;
  if (source.y_formula) destination.y_formula = source.y_formula;
  if (source.mapped_name) destination.mapped_name = source.mapped_name;
  if (source.title) destination.title = source.title;
  destination.y_type = source.y_type;
  destination.signal_index = source.signal_index;
  destination.y_min = source.y_min;
  destination.y_max = source.y_max;
}

bool spline_resample(const Curve& source, Curve& destination, double t0, double dt) {
  // A spline needs four points, strictly ascending times and a real step;
  // anything else would divide by zero or never advance.
  if (!spline_fits(source.points) || !(dt > 0.0)) return false;
  return evaluate_spline(source, solve_spline(source), destination, t0, dt);
}
