// The natural spline resampling written plainly: one curve, one solve, the
// coefficients of an interval formed at every grid point. The reference
// that the spline solved once, and the splines solved side by side, must
// match to the bit.
#pragma once

#include <cstddef>
#include <vector>

#include "run/model.h"

namespace rating_test {

// The points of the resampled curve, or none where the curve carries no
// spline (at most three points, times not strictly ascending, dt not positive).
inline std::vector<CurvePoint> plain_spline_resample(const std::vector<CurvePoint>& p, double t0, double dt) {
  const std::size_t n = p.size();
  if (n <= 3 || !(dt > 0.0)) return {};
  for (std::size_t i = 1; i < n; ++i) {
    if (!(p[i].x > p[i - 1].x)) return {};
  }
  std::vector<double> h(n), slope(n), m(n), mu(n), diag(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = p[i + 1].x - p[i].x;
    slope[i] = (p[i + 1].y - p[i].y) / h[i];
  }
  diag[0] = 2.0;
  mu[0] = 0.0;
  m[0] = 0.0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    mu[i] = h[i] / (h[i - 1] + h[i]);
    diag[i] = 2.0;
    m[i] = 6 / (h[i - 1] + h[i]) * (slope[i] - slope[i - 1]);
  }
  diag[n - 1] = 2.0;
  mu[n - 1] = 0.0;
  m[n - 1] = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    const double sub = i + 1 < n ? 1 - mu[i] : 0.0;
    const double f = sub / diag[i - 1];
    diag[i] = diag[i] - f * mu[i - 1];
    m[i] = m[i] - f * m[i - 1];
  }
  m[n - 1] = m[n - 1] / diag[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) m[i] = (m[i] - mu[i] * m[i + 1]) / diag[i];

  const double x0 = p.front().x;
  const double x_last = p.back().x;
  double start = 0.0;
  long long count = 0;
  if (t0 < x0) {
    const long long steps = static_cast<long long>((x0 - t0) * (1 / dt) + 1);
    start = t0 + static_cast<double>(steps) * dt;
    count = 1 + static_cast<long long>((x_last - start) * (1 / dt));
  } else {
    const long long steps = static_cast<long long>((t0 - x0) * (1 / dt));
    start = t0 - static_cast<double>(steps) * dt;
    count = steps + 1 + static_cast<long long>((x_last - t0) * (1 / dt));
  }
  std::vector<CurvePoint> out;
  double t = start;
  std::size_t i = 0;
  while (static_cast<long long>(out.size()) < count) {
    if (t <= p[i + 1].x) {
      const double b = slope[i] - h[i] * (2 * m[i] + m[i + 1]) / 6;
      const double c = m[i] / 2;
      const double e = (m[i + 1] - m[i]) / (6 * h[i]);
      const double u = t - p[i].x;
      out.push_back({t, p[i].y + b * u + c * u * u + e * u * u * u});
      t += dt;
    } else {
      ++i;
      if (i + 1 >= n) break;
    }
  }
  return out;
}

}  // namespace rating_test
