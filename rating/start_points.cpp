/*
 * Finds where rating starts reading the mean and simulation curves, at the signal's t_min. It
 * pairs the two indices only when both curves have a point there, and warns otherwise.
 */
#include "rating/start_points.h"

#include <cmath>

#include "run/messages.h"
#include "run/parameter_file_messages.h"

std::optional<std::size_t> start_point_index(const Curve* curve, double t, double dt) {
  if (curve == nullptr) return std::nullopt;
  const std::vector<CurvePoint>& points = curve->points;
  // With dt = 0.001 and t = 0.02, the margin is 0.0001, so a point at 0.02005 matches. The first
  // point inside the margin wins, even when a later one is closer.
  const double margin = 0.1 * dt;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::fabs(points[i].x - t) < margin) return i;
  }
  // When no point is near t, the first point after t is used instead. Points before t are never
  // taken.
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].x > t) return i;
  }
  return std::nullopt;
}

std::optional<StartPoints> find_start_points(const Signal& signal, const Loadcase& record, const char* what) {
  const auto mean = start_point_index(signal.mean_curve.get(), signal.t_min, signal.dt);
  const auto simulation = start_point_index(signal.simulation_curve, signal.t_min, signal.dt);
  if (mean && simulation) return StartPoints{*mean, *simulation};
  print_message(strprintf(
      "Warning: No point of the mean or simulation curve at t_min = %s for signal: %s loadcase: %s; %s set to 0 !\n",
      parameter_number_text(signal.t_min).c_str(), signal.name.value_or("").c_str(), record.name.value_or("").c_str(),
      what));
  return std::nullopt;
}
