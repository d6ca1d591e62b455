#include "rating/cfc_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "run/messages.h"

CfcCoefficients cfc_coefficients(int cfc_class, double step_seconds) {
  // 13.05331747566559 = 2*pi*2.0775: the prewarped analogue cut-off.
  const double wa = std::tan(cfc_class * 13.05331747566559 * step_seconds * 0.5);
  const double root2 = std::sqrt(2.0);
  const double d = 1 + root2 * wa + wa * wa;
  CfcCoefficients c;
  c.a0 = wa * wa / d;
  c.a1 = 2 * c.a0;
  c.a2 = c.a0;
  c.b1 = -2 * (wa * wa - 1) / d;
  c.b2 = (-1 + root2 * wa - wa * wa) / d;
  return c;
}

int cfc_padding_length(int cfc_class, double step_seconds, int point_count) {
  const double f = std::min(cfc_class * 0.0166666667, 1.0);
  // Compared as doubles: a tiny step would overflow an int.
  double n = std::max(std::trunc(0.01 / (f * step_seconds) + 0.5), std::trunc(0.01 / step_seconds + 0.5));
  n = std::min(n, static_cast<double>(point_count - 2));
  return std::max(static_cast<int>(n), 1);
}

namespace {

// One filter section with its two previous inputs and outputs.
struct FilterState {
  CfcCoefficients c;
  double x1 = 0.0;  // previous input
  double x2 = 0.0;  // the one before
  double y1 = 0.0;
  double y2 = 0.0;

  double step(double x) {
    const double y = c.a0 * x + c.a1 * x1 + c.a2 * x2 + c.b1 * y1 + c.b2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// One pass over values v[at(0)], v[at(1)], ... of each of the K curves in
// place, started on the sequence point-reflected about v[at(0)]: the padded
// input k before the start is 2*v[at(0)] - v[at(k)]. The curves share their
// length, so the passes run in one loop and their chains overlap.
template <std::size_t K, class Index>
void filter_pass(const std::array<std::vector<CurvePoint>*, K>& curves, const CfcCoefficients& c, int padding,
                 Index at) {
  std::array<FilterState, K> states;
  for (std::size_t l = 0; l < K; ++l) {
    std::vector<CurvePoint>& p = *curves[l];
    const double origin = p[at(0)].y;
    auto padded = [&](int k) { return 2 * origin - p[at(k)].y; };
    FilterState& state = states[l];
    state.c = c;
    state.x2 = padded(padding);
    state.x1 = padded(padding - 1);
    // The outputs start at the mean of the outer half of the padding.
    double sum = 0.0;
    int terms = 0;
    for (int k = padding / 2 + 1; k <= padding; ++k) {
      sum += p[at(k)].y;
      ++terms;
    }
    state.y1 = state.y2 = 2 * origin - sum / terms;
  }
  for (int k = padding - 2; k >= 1; --k) {
    for (std::size_t l = 0; l < K; ++l) {
      const double origin = (*curves[l])[at(0)].y;
      states[l].step(2 * origin - (*curves[l])[at(k)].y);
    }
  }
  const int n = static_cast<int>(curves[0]->size());
  std::array<CurvePoint*, K> points;
  for (std::size_t l = 0; l < K; ++l) points[l] = curves[l]->data();
  for (int i = 0; i < n; ++i) {
    const std::size_t index = at(i);
    for (std::size_t l = 0; l < K; ++l) points[l][index].y = states[l].step(points[l][index].y);
  }
}

template <std::size_t K>
void filter_curves(const std::array<std::vector<CurvePoint>*, K>& curves, const CfcPlan& plan) {
  const int n = static_cast<int>(curves[0]->size());
  filter_pass(curves, plan.c, plan.padding, [](int i) { return static_cast<std::size_t>(i); });
  filter_pass(curves, plan.c, plan.padding, [n](int i) { return static_cast<std::size_t>(n - 1 - i); });
}

}  // namespace

CfcPlan plan_cfc_filter(const DataFile& data_file, const Signal& signal, const Curve& curve) {
  const std::vector<CurvePoint>& p = curve.points;
  const int n = static_cast<int>(p.size());
  const int cfc = signal.cfc_class;
  const std::string name = signal.name.value_or("");
  const std::string path = data_file.path.value_or("");
  if (n < 3) {
    fatal_error(strprintf("Error: signal %s from file %s has %d points; the CFC %d filter needs at least 3",
                          name.c_str(), path.c_str(), n, cfc));
  }

  // Mean sampling interval, in the data file's time unit.
  const double t = (p[n - 1].x - p[0].x) / (n - 1);
  if (!(t > 0.0)) {
    fatal_error(
        strprintf("Error: signal %s from file %s has a mean time step of %g; the CFC %d filter needs a "
                  "positive one",
                  name.c_str(), path.c_str(), t, cfc));
  }
  for (int i = 2; i < n; ++i) {
    if (std::fabs(t - (p[i].x - p[i - 1].x)) > 0.05 * t) {
      print_message(
          strprintf("Warning: signal %s from file %s doesn't have constant time step !\n", name.c_str(), path.c_str()));
      break;
    }
  }

  const double ts = t * data_file.time_factor;
  // At or below 4.155 times the class the prewarped cut-off passes pi/2:
  // the tangent changes sign and the filter grows without bound.
  if (!(1.0 / ts > 4.155 * cfc)) {
    fatal_error(
        strprintf("Error: signal %s from file %s: sampling rate %g Hz is too low for the CFC %d filter "
                  "(it must be above %g Hz)",
                  name.c_str(), path.c_str(), 1.0 / ts, cfc, 4.155 * cfc));
  }
  if (0.3875 / ts < 1.66666667 * cfc) {
    print_message(strprintf("Warning: signal %s sampling rate < CFC filter cutoff frequency in file %s\n", name.c_str(),
                            path.c_str()));
  }

  return {cfc_coefficients(cfc, ts), cfc_padding_length(cfc, ts, n)};
}

void apply_cfc_plan(const CfcPlan& plan, const std::vector<Curve*>& curves) {
  // Four chains keep the floating-point units busy.
  std::size_t i = 0;
  for (; i + 4 <= curves.size(); i += 4) {
    filter_curves<4>({&curves[i]->points, &curves[i + 1]->points, &curves[i + 2]->points, &curves[i + 3]->points},
                     plan);
  }
  for (; i < curves.size(); ++i) filter_curves<1>({&curves[i]->points}, plan);
}

void cfc_filter(const DataFile& data_file, const Signal& signal, Curve& curve) {
  apply_cfc_plan(plan_cfc_filter(data_file, signal, curve), {&curve});
}
