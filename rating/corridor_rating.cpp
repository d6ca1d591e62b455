/*
 * Builds each signal's four corridor curves on the mean curve's grid and rates the simulation
 * curve against them. For each signal with a mean curve, rate_corridor takes the corridor either
 * from four corridor-file curves or from the parameters around the mean. When the parameters ask
 * for it, the outer pair is widened to the test curves, through a BisectionEnds that all signals
 * share. It then checks every value for overflow and stores the mean of the point ratings from the
 * start points onward. Plot y ranges grow to the outer limits as they are built.
 */
#include "rating/corridor_rating.h"

#include <cmath>

#include "rating/corridor_widening.h"
#include "rating/curve_value.h"
#include "rating/rating_overflow.h"
#include "rating/start_points.h"
#include "run/messages.h"

namespace {

constexpr const char* kCorridorNames[4] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};
enum { kInnerLower, kInnerUpper, kOuterLower, kOuterUpper };

void extend_down(Signal& signal, double v) {
  if (v < signal.plot_y_min) signal.plot_y_min = v;
}
void extend_up(Signal& signal, double v) {
  if (v > signal.plot_y_max) signal.plot_y_max = v;
}

// Four curves for the grid of the mean curve, with the simulation's units;
// their points come from the corridor file or the parameters.
std::vector<Curve> new_corridor(const Signal& signal) {
  // Axis names, units and formulas are copied from the simulation curve when there is one; the
  // points are filled in later.
  std::vector<Curve> corridor(4);
  const Curve* simulation = signal.simulation_curve;
  for (int k = 0; k < 4; ++k) {
    Curve& curve = corridor[static_cast<std::size_t>(k)];
    if (simulation != nullptr) {
      curve.x_name = simulation->x_name;
      curve.x_unit = simulation->x_unit;
      curve.x_formula = simulation->x_formula;
      curve.y_name = simulation->y_name;
      curve.y_unit = simulation->y_unit;
      curve.y_formula = simulation->y_formula;
    }
    curve.title = kCorridorNames[k];
  }
  return corridor;
}

void corridor_from_file(Signal& signal) {
  const std::vector<CurvePoint>& grid = signal.mean_curve->points;
  for (std::size_t k = 0; k < 4; ++k) signal.corridor[k].points.reserve(grid.size());
  for (std::size_t j = 0; j < grid.size(); ++j) {
    const double x = grid[j].x;
    for (std::size_t k = 0; k < 4; ++k) {
      // Each file curve is sampled at every grid time; a time where it has no value gets 0. Only
      // the outer pair widens the plot range.
      const auto v = curve_value_at(signal.corridor_file_curves[k], x);
      signal.corridor[k].points.push_back({x, v ? *v : 0.0});
    }
    extend_down(signal, signal.corridor[kOuterLower].points[j].y);
    extend_up(signal, signal.corridor[kOuterUpper].points[j].y);
  }
}

// The outer corridor widened to every test curve that leaves it. (Kept out of
// line, so that profiles show what it costs.)
[[gnu::noinline]] void widen_by_tests(const Loadcase& record, std::size_t signal_index, Signal& signal,
                                      BisectionEnds& ends) {
  const std::size_t file_count = record.data_files.size();
  std::vector<const Curve*> tests;
  // The tests are this signal's curve in every data file except the last, skipping a file with
  // fewer curves than signal_index + 1.
  for (std::size_t f = 0; f + 1 < file_count; ++f) {
    const std::vector<Curve>& curves = record.data_files[f].curves;
    if (signal_index < curves.size()) tests.push_back(&curves[signal_index]);
  }
  const PlotExtremes plot =
      widen_outer_corridor(signal.mean_curve->points, tests, signal.corridor[kOuterLower].points,
                           signal.corridor[kOuterUpper].points, {signal.plot_y_min, signal.plot_y_max}, ends);
  signal.plot_y_min = plot.y_min;
  signal.plot_y_max = plot.y_max;
}

// Corridor around the mean curve from a_0 / b_0 times Y_norm and a_sigma /
// b_sigma times the tests' deviation, the outer pair widened by the tests.
void corridor_from_parameters(const Loadcase& record, std::size_t signal_index, Signal& signal, BisectionEnds& ends) {
  const std::vector<CurvePoint>& mean = signal.mean_curve->points;
  std::vector<Curve>& corridor = signal.corridor;
  // All four limits start as copies of the mean curve. A term whose factor is not above 1e-5
  // leaves them there.
  for (Curve& curve : corridor) curve.points = mean;
  std::vector<CurvePoint>& inner_lower = corridor[kInnerLower].points;
  std::vector<CurvePoint>& inner_upper = corridor[kInnerUpper].points;
  std::vector<CurvePoint>& outer_lower = corridor[kOuterLower].points;
  std::vector<CurvePoint>& outer_upper = corridor[kOuterUpper].points;
  const double y_norm = signal.y_norm;

  if (signal.a_0 > 1e-5) {
    for (std::size_t j = 0; j < mean.size(); ++j) {
      // With a mean of 100, a Y_norm of 50, a_0 of 0.1 and b_0 of 0.5, the inner limits are 95 and
      // 105 and the outer ones 75 and 125.
      inner_lower[j].y = mean[j].y - signal.a_0 * y_norm;
      inner_upper[j].y = mean[j].y + signal.a_0 * y_norm;
    }
  }
  if (signal.b_0 > 1e-5) {
    for (std::size_t j = 0; j < mean.size(); ++j) {
      outer_lower[j].y = mean[j].y - signal.b_0 * y_norm;
      outer_upper[j].y = mean[j].y + signal.b_0 * y_norm;
      extend_down(signal, outer_lower[j].y);
      extend_up(signal, outer_upper[j].y);
    }
  }

  const std::size_t file_count = record.data_files.size();
  // The deviation term needs at least three data files and a deviation curve. It stops at the
  // shorter of the mean and deviation curves.
  const bool has_tests = file_count >= 3;
  const Curve* deviation = signal.std_curve.get();
  if ((std::fabs(signal.a_sigma) > 1e-5 || std::fabs(signal.b_sigma) > 1e-5) && has_tests && deviation != nullptr) {
    for (std::size_t j = 0; j < mean.size() && j < deviation->points.size(); ++j) {
      const double sigma = deviation->points[j].y;
      // With a sigma of 4, an a_sigma of 1 and a b_sigma of 2, the limits above become 91 and 109
      // inside and 67 and 133 outside.
      inner_lower[j].y -= signal.a_sigma * sigma;
      inner_upper[j].y += signal.a_sigma * sigma;
      outer_lower[j].y -= signal.b_sigma * sigma;
      outer_upper[j].y += signal.b_sigma * sigma;
      extend_down(signal, outer_lower[j].y);
      extend_up(signal, outer_upper[j].y);
    }
  }

  if (has_tests && global_state->parameters->widen_outer_corridor && signal.b_0 > 1e-5) {
    widen_by_tests(record, signal_index, signal, ends);
  }
  // The deviation curve is dropped here, whether or not it was used.
  signal.std_curve.reset();
}

// Mean of the point ratings over the evaluation interval: 1 inside the inner
// corridor, 0 on or beyond the outer one, a power K of the position between.
double corridor_score(const Signal& signal, StartPoints start, int k) {
  const std::vector<CurvePoint>& simulation = signal.simulation_curve->points;
  const std::size_t grid_count = signal.mean_curve->points.size();
  const std::vector<Curve>& corridor = signal.corridor;
  const double dt = signal.dt;
  double sum = 0.0;
  std::size_t count = 0;
  double t = signal.t_min;
  // Simulation point start.simulation + n is paired with grid point start.mean + n. At least one
  // point is always counted, so the division at the end never has zero as its count.
  for (std::size_t n = 0;; ++n) {
    const double p = simulation[start.simulation + n].y;
    const std::size_t j = start.mean + n;
    const double lower = corridor[kInnerLower].points[j].y;
    const double upper = corridor[kInnerUpper].points[j].y;
    const double outer_lower = corridor[kOuterLower].points[j].y;
    const double outer_upper = corridor[kOuterUpper].points[j].y;
    double q = 0.0;
    if (lower <= p && p <= upper) {
      q = 1.0;
    } else if (p > upper && p < outer_upper) {
      // The rating falls from 1 at the inner limit to 0 at the outer one. With an inner upper of
      // 105, an outer upper of 125, p = 115 and K = 2, q = (10 / 20)^2 = 0.25.
      q = std::pow((outer_upper - p) / (outer_upper - upper), k);
    } else if (p < lower && p > outer_lower) {
      q = std::pow((p - outer_lower) / (lower - outer_lower), k);
    }
    sum += q;
    ++count;
    // The loop stops at the end of either curve, or when the next time would reach t_max plus a
    // tenth of a step. With t_min 0, dt 1 and t_max 3, the times 0, 1, 2 and 3 are counted.
    if (start.simulation + count == simulation.size() || start.mean + count == grid_count ||
        t + dt >= signal.t_max + 0.1 * dt) {
      break;
    }
    t = t + dt;
  }
  return sum / static_cast<double>(count);
}

}  // namespace

void rate_corridor(Loadcase& loadcase) {
  const int k = global_state->parameters->k;
  BisectionEnds ends;  // test curves of one length share it
  for (std::size_t i = 0; i < loadcase.signals.size(); ++i) {
    Signal& signal = loadcase.signals[i];
    log_progress("  signal ");
    log_progress(signal.name.value_or(""));
    log_progress("\n");
    // A signal without a mean curve gets no corridor, and its corridor rating is left as it is.
    if (!signal.mean_curve) continue;

    signal.corridor = new_corridor(signal);
    // Four or more file curves come from the corridor file; otherwise the corridor is built from
    // the parameters.
    if (signal.corridor_file_curves.size() >= 4) {
      corridor_from_file(signal);
    } else {
      corridor_from_parameters(loadcase, i, signal, ends);
    }

    if (!all_finite(signal.corridor) || !all_finite(*signal.mean_curve) ||
        (signal.simulation_curve != nullptr && !all_finite(*signal.simulation_curve))) {
      overflow_error("corridor", signal, loadcase);
    }
    const auto start = find_start_points(signal, loadcase, "corridor rating");
    // When no start points are found, the rating is 0.
    signal.corridor_rating = start ? corridor_score(signal, *start, k) : 0.0;
    if (!std::isfinite(signal.corridor_rating)) overflow_error("corridor", signal, loadcase);
  }
}
