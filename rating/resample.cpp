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

// The natural spline of a curve: interval widths h_i, slopes d_i / h_i (d_i
// the value differences) and second derivatives M_i; the coefficients of an
// interval follow from them when the evaluation reaches it.
struct Spline {
  const std::vector<CurvePoint>& p;
  std::vector<double> work;  // h, slopes and second derivatives, in one block
  double* h = nullptr;
  double* slope = nullptr;
  double* m = nullptr;

  explicit Spline(const std::vector<CurvePoint>& points);
  double value(std::size_t i, double t) const;
};

// One row per point: 2*M_0 = 0 and 2*M_n-1 = 0 at the natural ends,
// (1 - mu_i)*M_i-1 + 2*M_i + mu_i*M_i+1 = r_i between them; solved by
// elimination without pivoting (the system is diagonally dominant).
Spline::Spline(const std::vector<CurvePoint>& points) : p(points) {
  const std::size_t n = p.size();
  work.resize(5 * n);
  h = work.data();
  slope = h + n;
  m = slope + n;  // holds the right-hand side r until the back substitution
  double* mu = m + n;
  double* diag = mu + n;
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
}

// y_i + b_i*u + c_i*u^2 + e_i*u^3 on interval i, u = t - x_i.
double Spline::value(std::size_t i, double t) const {
  const double b = slope[i] - h[i] * (2 * m[i] + m[i + 1]) / 6;
  const double c = m[i] / 2;
  const double e = (m[i + 1] - m[i]) / (6 * h[i]);
  const double u = t - p[i].x;
  return p[i].y + b * u + c * u * u + e * u * u * u;
}

}  // namespace

bool spline_resample(const Curve& source, Curve& destination, double t0, double dt) {
  const std::vector<CurvePoint>& p = source.points;
  const std::size_t n = p.size();
  // A spline needs four points, strictly ascending times and a real step;
  // anything else would divide by zero or never advance.
  if (n <= 3 || !strictly_ascending(p) || !(dt > 0.0)) return false;
  copy_curve_header(destination, source);
  const Spline spline(p);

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
      out.push_back({t, spline.value(i, t)});
      t += dt;
    } else {
      ++i;
      if (i + 1 >= n) break;
    }
  }
  destination.points = std::move(out);
  return true;
}
