/*
 * Rates each signal's simulation curve against its mean test curve by cross-correlation over a
 * range of time shifts. With at most one data file, rate_cross_correlation only sets defaults;
 * otherwise it calls rate_signal for each signal. rate_signal turns the fractional phase limits
 * into times, finds the start points and copies the y values of both curves. It then limits the
 * shift range to the points available before and after the interval and passes the sums for each
 * shift to choose_best_shift. The chosen shift gives the progression, size and phase ratings and
 * their weighted sum; non-finite sums or ratings go to overflow_error.
 */
#include "rating/cross_correlation.h"

#include <climits>
#include <cmath>

#include "rating/rating_overflow.h"
#include "rating/shift_search.h"
#include "rating/start_points.h"
#include "run/messages.h"
#include "run/parameter_file_messages.h"

namespace {

// Truncation toward zero, kept inside the int range (NaN gives 0).
int truncate_to_int(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

void warn_reduced_shift(const char* side, double from, double to, const Signal& signal, const Loadcase& record) {
  print_message(std::string("Warning: Number of supporting points ") + side + " redurces time shift from ");
  print_message(parameter_number_text(from, "%8.2g") + " to " + parameter_number_text(to, "%8.2g") + " for signal: ");
  print_message(signal.name.value_or(""));
  print_message("loadcase: ");
  print_message(record.name.value_or(""));
  print_message(" !\n");
}

// A d_min below -kUnsetThreshold or a d_max above kUnsetThreshold becomes its fraction of the
// interval length. The check against the other limit uses whatever value that limit holds at that
// point.
void resolve_phase_limits(Signal& signal, const Loadcase& record, const GlobalParameters& parameters) {
  const double length = signal.t_max - signal.t_min;
  if (signal.d_min < -kUnsetThreshold) {
    signal.d_min = length * parameters.d_min;
    if (signal.d_min > signal.d_max) {
      fatal_error(strprintf("Error: Calculated D_min= %s > D_max= %s, signal %s, loadcase %s",
                            parameter_number_text(signal.d_min).c_str(), parameter_number_text(signal.d_max).c_str(),
                            text_of(signal.name), text_of(record.name)));
    }
  }
  if (signal.d_max > kUnsetThreshold) {
    signal.d_max = length * parameters.d_max;
    if (signal.d_max < signal.d_min) {
      fatal_error(strprintf("Error: Calculated D_max= %s < D_min= %s, signal %s, loadcase %s",
                            parameter_number_text(signal.d_max).c_str(), parameter_number_text(signal.d_min).c_str(),
                            text_of(signal.name), text_of(record.name)));
    }
  }
}

void rate_as_zero(Signal& signal) {
  signal.e_v = 0.0;
  signal.e_g = 0.0;
  signal.e_p = 0.0;
  signal.cross_rating = 0.0;
}

void rate_signal(Signal& signal, const Loadcase& record, const GlobalParameters& parameters) {
  resolve_phase_limits(signal, record, parameters);
  // -2 lies outside any correlation, and rho keeps it whenever the signal is rated 0.
  signal.rho = -2.0;

  const auto start = find_start_points(signal, record, "cross-correlation rating");
  if (!start) {
    rate_as_zero(signal);
    return;
  }
  std::vector<double> mean;
  for (const CurvePoint& p : signal.mean_curve->points) mean.push_back(p.y);
  std::vector<double> simulation;
  for (const CurvePoint& p : signal.simulation_curve->points) simulation.push_back(p.y);

  const double dt = signal.dt;
  ShiftSearchInput input;
  input.mean = mean.data();
  input.mean_count = static_cast<int>(mean.size());
  input.simulation = simulation.data();
  input.simulation_count = static_cast<int>(simulation.size());
  input.m0 = static_cast<int>(start->mean);
  input.s0 = static_cast<int>(start->simulation);
  // The extra 0.1*dt keeps a quotient such as 99.9999 from truncating one short. For example,
  // t_min 0, t_max 0.1 and dt 0.001 give 100.1, so n is 100.
  input.n = truncate_to_int((signal.t_max + 0.1 * dt - signal.t_min) / dt);
  // For example, INT_MIN 0.75 and n 100 allow shifts of up to 25 grid steps either way.
  const int max_shift = truncate_to_int((1.0 - parameters.int_min) * input.n);

  input.lo = -max_shift;
  // The shift cannot reach back past the first mean point. For example, m0 10 against max_shift 25
  // sets lo to -10 and warns of 25*dt reduced to 10*dt.
  if (input.m0 < max_shift) {
    input.lo = -input.m0;
    warn_reduced_shift("before t_min", max_shift * dt, input.m0 * dt, signal, record);
  }
  input.hi = max_shift;
  // This counts the mean points left after the last pair of shift 0. For example, 200 points, n
  // 100 and m0 10 leave 89.
  long after = static_cast<long>(input.mean_count) - input.n - input.m0 - 1;
  // An interval that reaches the end of the record may lose its last grid
  // point to rounding (the grid time overshoots the last time by 1e-15); as
  // long as the pairs of shift 0 all lie on the mean curve, shift 0 stays.
  if (after < 0 && static_cast<long>(input.m0) + input.n <= input.mean_count) after = 0;
  if (after < max_shift) {
    input.hi = static_cast<int>(after);
    warn_reduced_shift("after t_max", max_shift * dt, static_cast<double>(after) * dt, signal, record);
  }

  // The signal's earlier shift result is handed to choose_best_shift together with the new sums.
  BestShift previous;
  previous.size_ratio = signal.size_ratio;
  previous.shift = signal.best_shift;
  previous.pair_count = signal.pair_count;
  const std::vector<ShiftSums> sums = shift_sums(input);
  for (const ShiftSums& shift : sums) {
    // Sums that overflow would make the correlation 0 or NaN without a word.
    if (!std::isfinite(shift.sa) || !std::isfinite(shift.sas) || !std::isfinite(shift.ss) ||
        !std::isfinite(shift.sa * shift.ss)) {
      overflow_error("cross-correlation", signal, record);
    }
  }
  const BestShift best = choose_best_shift(input, sums, max_shift, previous);
  if (!best.found) {
    print_message(
        strprintf("Warning: No time shift qualifies for the cross correlation of signal: %s loadcase: %s; "
                  "cross-correlation rating set to 0 !\n",
                  text_of(signal.name), text_of(record.name)));
    rate_as_zero(signal);
    return;
  }
  signal.rho = best.rho;
  signal.size_ratio = best.size_ratio;
  signal.best_shift = best.shift;
  signal.pair_count = best.pair_count;

  // rho in [-1, 1] maps to [0, 1] before the exponent. For example, rho 0.6 gives 0.8^K_V.
  signal.e_v = std::pow((signal.rho + 1.0) * 0.5, parameters.k_v);
  signal.e_g = std::pow(signal.size_ratio, parameters.k_g);
  const double delta = std::fabs(dt * signal.best_shift);
  // The phase rating is full up to d_min and falls to 0 at d_max. For example, d_min 0.01, d_max
  // 0.05 and a delta of 0.03 give 0.5^K_P.
  if (delta <= signal.d_min) {
    signal.e_p = 1.0;
  } else if (delta < signal.d_max) {
    signal.e_p = std::pow((signal.d_max - delta) / (signal.d_max - signal.d_min), parameters.k_p);
  } else {
    signal.e_p = 0.0;
  }
  signal.cross_rating = signal.e_v * signal.g_v + signal.e_g * signal.g_g + signal.e_p * signal.g_p;
  // pow and the weighted sum can still overflow even when the sums were finite.
  for (const double value : {signal.e_v, signal.e_g, signal.e_p, signal.cross_rating}) {
    if (!std::isfinite(value)) overflow_error("cross-correlation", signal, record);
  }
}

}  // namespace

void rate_cross_correlation(Loadcase& loadcase) {
  const GlobalParameters& parameters = *global_state->parameters;
  // Without a test file there is nothing to compare with, so only the limits and weights are set
  // and no rating is computed.
  if (loadcase.data_files.size() <= 1) {
    for (Signal& signal : loadcase.signals) {
      if (signal.d_min < -kUnsetThreshold) signal.d_min = 0.0;
      if (signal.d_max > kUnsetThreshold) signal.d_max = 0.0;
      signal.g_1 = 1.0;
      signal.g_2 = 0.0;
    }
    return;
  }
  for (Signal& signal : loadcase.signals) {
    log_progress("  signal ");
    log_progress(signal.name.value_or(""));
    log_progress("\n");
    rate_signal(signal, loadcase, parameters);
  }
}
