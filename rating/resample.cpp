#include "rating/resample.h"

#include <cmath>
#include <cstddef>
#include <vector>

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

namespace {

bool strictly_ascending(const std::vector<CurvePoint>& points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!(points[i].x > points[i - 1].x)) return false;
  }
  return true;
}

// Second derivatives of the natural spline: one row per point, solved by
// elimination without pivoting (the system is diagonally dominant).
std::vector<double> second_derivatives(const std::vector<double>& h, const std::vector<double>& d) {
  const std::size_t n = h.size() + 1;
  std::vector<double> sub(n, 0.0);
  std::vector<double> diag(n, 2.0);
  std::vector<double> super(n, 0.0);
  std::vector<double> r(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double mu = h[i] / (h[i - 1] + h[i]);
    sub[i] = 1 - mu;
    super[i] = mu;
    r[i] = 6 / (h[i - 1] + h[i]) * (d[i] / h[i] - d[i - 1] / h[i - 1]);
  }
  for (std::size_t i = 1; i < n; ++i) {
    const double f = sub[i] / diag[i - 1];
    diag[i] = diag[i] - f * super[i - 1];
    r[i] = r[i] - f * r[i - 1];
  }
  std::vector<double> m(n);
  m[n - 1] = r[n - 1] / diag[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) m[i] = (r[i] - super[i] * m[i + 1]) / diag[i];
  return m;
}

}  // namespace

int spline_resample(const Curve& source, Curve& destination, double t0, double dt) {
  const std::vector<CurvePoint>& p = source.points;
  const std::size_t n = p.size();
  // A spline needs four points, strictly ascending times and a real step;
  // anything else would divide by zero or never advance.
  if (n <= 3 || !strictly_ascending(p) || !(dt > 0.0)) return 0;
  copy_curve_header(destination, source);

  std::vector<double> h(n - 1);
  std::vector<double> d(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = p[i + 1].x - p[i].x;
    d[i] = p[i + 1].y - p[i].y;
  }
  const std::vector<double> m = second_derivatives(h, d);
  std::vector<double> b(n - 1);
  std::vector<double> c(n - 1);
  std::vector<double> e(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    b[i] = d[i] / h[i] - h[i] * (2 * m[i] + m[i + 1]) / 6;
    c[i] = m[i] / 2;
    e[i] = (m[i + 1] - m[i]) / (6 * h[i]);
  }

  // The grid times t0 + k*dt within [x_0, x_last]; counts are truncated.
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
  if (count > 0) out.reserve(static_cast<std::size_t>(count));
  // One pass over grid and intervals; the time is accumulated, so it may
  // drift past the last point before `count` points are written.
  double t = start;
  std::size_t i = 0;
  while (static_cast<long long>(out.size()) < count) {
    if (t <= p[i + 1].x) {
      const double u = t - p[i].x;
      out.push_back({t, p[i].y + b[i] * u + c[i] * u * u + e[i] * u * u * u});
      t += dt;
    } else {
      ++i;
      if (i + 1 >= n) break;
    }
  }
  destination.points = std::move(out);
  return 1;
}
