/*
 * Computes chart axis ranges. plot_time_range takes a signal's evaluation interval, the record's
 * pre/post factors, the mean curve and the corridor curves to give an x range. nice_axis_range
 * rounds any range outward to a step picked from kStepRows. Both first replace non-finite ends and
 * swap inverted ones with make_finite_ascending, then widen a range of near-zero width with
 * widen_empty_range.
 */
#include "plot/axis_ranges.h"

#include <cmath>
#include <utility>

namespace {

// A range of width (almost) 0 around v: 10 % either side, or [-0.5, 0.5]
// around 0.
void widen_empty_range(double& min, double& max) {
  // Example: min = max = 5 gives 4.5..5.5; min = max = -5 gives -5.5..-4.5.
  if (std::fabs(min) >= 1e-10) {
    if (min > 0) {
      min = 0.9 * min;
      max = 1.1 * max;
    } else {
      min = 1.1 * min;
      max = 0.9 * max;
    }
  } else {
    min = -0.5;
    max = 0.5;
  }
}

// Non-finite ends are replaced by the other end (or 0), inverted ends swapped.
void make_finite_ascending(double& min, double& max) {
  const bool min_ok = std::isfinite(min);
  const bool max_ok = std::isfinite(max);
  if (!min_ok && !max_ok) {
    min = 0.0;
    max = 0.0;
  } else if (!min_ok) {
    min = max;
  } else if (!max_ok) {
    max = min;
  }
  if (min > max) std::swap(min, max);
}

// Ceiling made as the truncated quotient plus 1 when the quotient is larger.
double up(double q) {
  // Callers pass only non-negative quotients, so this matches a ceiling: up(2.4) = 3, up(3.0) = 3.
  const double t = std::trunc(q);
  return q > t ? t + 1.0 : t;
}

struct StepRow {
  double bound;  // the row applies when d does not exceed it
  double factor;
  int intervals;
};

constexpr StepRow kStepRows[] = {
    {1.2, 1.2, 6}, {1.5, 1.5, 5}, {1.8, 1.8, 6}, {2.0, 2.0, 10}, {2.1, 2.1, 7}, {2.4, 2.4, 8},
    {2.5, 2.5, 5}, {3.0, 3.0, 6}, {3.5, 3.5, 7}, {4.0, 4.0, 8},  {4.5, 4.5, 9}, {5.0, 5.0, 10},
    {6.0, 6.0, 6}, {7.0, 7.0, 7}, {8.0, 8.0, 8}, {9.0, 9.0, 9},
};

}  // namespace

TimeRange plot_time_range(const Loadcase& record, const Signal& signal) {
  TimeRange range;
  double& xmin = range.min;
  double& xmax = range.max;
  const double length = signal.t_max - signal.t_min;
  const double pre = record.pre_t;
  const double post = record.post_t;
  const Curve* mean = signal.mean_curve.get();
  const bool has_mean = mean != nullptr && !mean->points.empty();

  // A pre of -1 starts at the mean curve's first x, or at t_min without a mean. A pre of -2 starts
  // at 0. Any other value extends the start back by pre times the interval length, but not before
  // the mean's first point.
  if (std::fabs(pre + 1.0) < 1e-5) {
    xmin = has_mean ? mean->points.front().x : signal.t_min;
  } else if (std::fabs(pre + 2.0) < 1e-5) {
    xmin = 0.0;
  } else {
    // Example: t_min 10, t_max 30, pre 0.1 gives 10 - 0.1 * 20 = 8.
    xmin = signal.t_min - pre * length;
    if (has_mean && xmin < mean->points.front().x) xmin = mean->points.front().x;
  }

  if (std::fabs(post + 1.0) < 1e-5) {
    xmax = has_mean ? mean->points.back().x : signal.t_max;
  } else {
    xmax = signal.t_max + post * length;
    if (has_mean && xmax > mean->points.back().x) xmax = mean->points.back().x;
  }

  if (signal.y_norm_mode == kYNormCorridor) {
    // The first and last points stand for a curve's x extent, so the corridor curves can only
    // widen the range.
    for (const Curve& curve : signal.corridor_file_curves) {
      if (curve.points.empty()) continue;
      if (curve.points.front().x < xmin) xmin = curve.points.front().x;
      if (curve.points.back().x > xmax) xmax = curve.points.back().x;
    }
  }

  make_finite_ascending(xmin, xmax);
  if (xmax - xmin < 1e-10) widen_empty_range(xmin, xmax);
  return range;
}

void nice_axis_range(double& min, double& max, int& n) {
  make_finite_ascending(min, max);
  if (!(max - min > 1e-20)) widen_empty_range(min, max);

  const double range = max - min;
  // Finite ends can still overflow here, for example -1e308 and 1e308.
  if (!std::isfinite(range)) {
    // Ends too far apart to be rounded: leave them as they are.
    n = 10;
    return;
  }
  // k is the decimal exponent, lowered by one below 1 so that d lands in [1, 10). Range 350 gives
  // k 2, u 100, d 3.5. Range 0.35 gives trunc(-0.46) = 0, then k -1, u 0.1, d 3.5.
  int k = static_cast<int>(std::trunc(std::log10(std::fabs(range))));
  if (std::fabs(range) < 1.0) k -= 1;
  const double u = std::pow(10.0, k);
  const double d = range / u;

  double factor = 10.0;
  int intervals = 10;
  // The first row whose bound is at least d is used; d above 9 keeps factor 10 with 10 intervals.
  // For d 3.5 the row {3.5, 3.5, 7} gives step 3.5 * 100 / 7 = 50.
  if (d == 1.0) {
    factor = 1.0;
  } else if (d > 1.0) {
    for (const StepRow& row : kStepRows) {
      if (d <= row.bound) {
        factor = row.factor;
        intervals = row.intervals;
        break;
      }
    }
  }
  const double step = factor * u / intervals;

  double i = 0.0;
  double j = 0.0;
  double count = 0.0;
  // Example: -120..230 with step 50 gives i = up(2.4) = 3, j = up(4.6) = 5, so the range becomes
  // -150..250 with 8 intervals.
  if (min < 0 && max > 0) {
    i = up(-min / step);
    j = up(max / step);
    min = -(i * step);
    max = j * step;
    count = i + j;
  } else if (min < 0) {
    i = up(-min / step);
    // With both ends negative, max rounds toward zero through trunc, which moves it outward.
    j = std::trunc(-max / step);
    min = -(i * step);
    max = -(j * step);
    count = i - j;
  } else {
    i = std::trunc(min / step);
    j = up(max / step);
    min = i * step;
    max = j * step;
    count = j - i;
  }
  // A count outside 1..1e6 falls back to 10 intervals.
  n = count >= 1.0 && count <= 1e6 ? static_cast<int>(count) : 10;
}
