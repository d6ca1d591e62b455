#include "rating/spline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "rating/resample.h"

namespace {

// What the system of second derivatives owes to x alone: the widths h_i,
// mu_i = h_i / (h_i-1 + h_i), w_i = 6 / (h_i-1 + h_i), the elimination
// factors f_i and the diagonal after elimination. Rows 0 and n-1 are the
// natural ends 2*M = 0.
struct SharedX {
  std::size_t n = 0;
  std::vector<double> h, six_h, mu, w, f, diag;

  explicit SharedX(const std::vector<CurvePoint>& p) : n(p.size()) {
    h.resize(n);
    six_h.resize(n);
    mu.resize(n);
    w.resize(n);
    f.resize(n);
    diag.resize(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      h[i] = p[i + 1].x - p[i].x;
      six_h[i] = 6 * h[i];
    }
    diag[0] = 2.0;
    mu[0] = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
      mu[i] = h[i] / (h[i - 1] + h[i]);
      w[i] = 6 / (h[i - 1] + h[i]);
      diag[i] = 2.0;
    }
    diag[n - 1] = 2.0;
    mu[n - 1] = 0.0;
    f[0] = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
      const double sub = i + 1 < n ? 1 - mu[i] : 0.0;
      f[i] = sub / diag[i - 1];
      diag[i] = diag[i] - f[i] * mu[i - 1];
    }
  }
};

bool same_x(const std::vector<CurvePoint>& a, const std::vector<CurvePoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i].x, &b[i].x, sizeof(double)) != 0) return false;
  }
  return true;
}

// Lane vectors kept in plain double arrays: loads and stores that need no
// alignment. (Passed by reference: vectors wider than the base instruction
// set change the calling convention.)
template <typename Lanes>
[[gnu::always_inline]] inline void load(Lanes& v, const double* at) {
  std::memcpy(&v, at, sizeof v);
}
template <typename Lanes>
[[gnu::always_inline]] inline void store(double* at, const Lanes& v) {
  std::memcpy(at, &v, sizeof v);
}

// The y-dependent part of the solve for kLanes curves at once, one curve a
// lane; each lane sees the same operations in the same order as a solve of
// its curve alone. Unused lanes repeat the last curve. Always inlined, so
// that each caller's instruction set compiles it.
template <typename Lanes, int kLanes>
[[gnu::always_inline]] inline void solve_lanes(const SharedX& x, const Curve* const* curves, int used,
                                               std::vector<double>* coefficients, std::vector<double>& scratch,
                                               SolvedSpline* out) {
  const std::size_t n = x.n;
  const CurvePoint* p[kLanes];
  for (int l = 0; l < kLanes; ++l) p[l] = curves[l < used ? l : used - 1]->points.data();
  scratch.resize(n * kLanes);
  double* m = scratch.data();
  // Right-hand sides from the slopes d_i / h_i.
  Lanes y_here;
  Lanes y_next;
  for (int l = 0; l < kLanes; ++l) y_here[l] = p[l][0].y;
  for (int l = 0; l < kLanes; ++l) y_next[l] = p[l][1].y;
  Lanes slope_before = (y_next - y_here) / x.h[0];
  const Lanes zero = Lanes{} + 0.0;
  store(m, zero);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    y_here = y_next;
    for (int l = 0; l < kLanes; ++l) y_next[l] = p[l][i + 1].y;
    const Lanes slope_here = (y_next - y_here) / x.h[i];
    const Lanes rhs = x.w[i] * (slope_here - slope_before);
    store(m + i * kLanes, rhs);
    slope_before = slope_here;
  }
  store(m + (n - 1) * kLanes, zero);
  // Elimination and back substitution.
  Lanes m_before;
  load(m_before, m);
  for (std::size_t i = 1; i < n; ++i) {
    Lanes m_here;
    load(m_here, m + i * kLanes);
    m_before = m_here - x.f[i] * m_before;
    store(m + i * kLanes, m_before);
  }
  Lanes m_after = m_before / x.diag[n - 1];
  store(m + (n - 1) * kLanes, m_after);
  for (std::size_t i = n - 1; i-- > 0;) {
    Lanes m_here;
    load(m_here, m + i * kLanes);
    m_after = (m_here - x.mu[i] * m_after) / x.diag[i];
    store(m + i * kLanes, m_after);
  }
  for (int l = 0; l < used; ++l) {
    std::vector<double>& second = out[l].second_derivatives;
    second.resize(n);
    for (std::size_t i = 0; i < n; ++i) second[i] = m[i * kLanes + static_cast<std::size_t>(l)];
  }
  if (coefficients == nullptr) return;
  // b_i, c_i and e_i of every interval, as the evaluation would form them;
  // lane l's at l * 3 * (n - 1).
  const std::size_t per_lane = 3 * (n - 1);
  coefficients->resize(per_lane * static_cast<std::size_t>(used));
  for (int l = 0; l < kLanes; ++l) y_next[l] = p[l][0].y;
  Lanes m_here;
  load(m_here, m);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    y_here = y_next;
    for (int l = 0; l < kLanes; ++l) y_next[l] = p[l][i + 1].y;
    Lanes m_next;
    load(m_next, m + (i + 1) * kLanes);
    const Lanes slope = (y_next - y_here) / x.h[i];
    const Lanes b = slope - x.h[i] * (2.0 * m_here + m_next) / 6.0;
    const Lanes c = m_here / 2.0;
    const Lanes e = (m_next - m_here) / x.six_h[i];
    for (int l = 0; l < used; ++l) {
      double* k = coefficients->data() + per_lane * static_cast<std::size_t>(l) + 3 * i;
      k[0] = b[l];
      k[1] = c[l];
      k[2] = e[l];
    }
    m_here = m_next;
  }
}

using Lanes1 = double __attribute__((vector_size(8)));
using Lanes2 = double __attribute__((vector_size(16)));
using Lanes4 = double __attribute__((vector_size(32)));
using Lanes8 = double __attribute__((vector_size(64)));

void solve_1(const SharedX& x, const Curve* const* curves, int used, std::vector<double>* coefficients,
             std::vector<double>& scratch, SolvedSpline* out) {
  solve_lanes<Lanes1, 1>(x, curves, used, coefficients, scratch, out);
}
void solve_2(const SharedX& x, const Curve* const* curves, int used, std::vector<double>* coefficients,
             std::vector<double>& scratch, SolvedSpline* out) {
  solve_lanes<Lanes2, 2>(x, curves, used, coefficients, scratch, out);
}
__attribute__((target("avx2"))) void solve_4(const SharedX& x, const Curve* const* curves, int used,
                                             std::vector<double>* coefficients, std::vector<double>& scratch,
                                             SolvedSpline* out) {
  solve_lanes<Lanes4, 4>(x, curves, used, coefficients, scratch, out);
}
__attribute__((target("avx512f"))) void solve_8(const SharedX& x, const Curve* const* curves, int used,
                                                std::vector<double>* coefficients, std::vector<double>& scratch,
                                                SolvedSpline* out) {
  solve_lanes<Lanes8, 8>(x, curves, used, coefficients, scratch, out);
}

int widest_lanes() {
  static const int widest = __builtin_cpu_supports("avx512f") ? 8 : __builtin_cpu_supports("avx2") ? 4 : 2;
  return widest;
}

// The coefficients b_i, c_i, e_i of every interval of one curve from its
// M_i, `kLanes` intervals side by side: each lane forms its interval's as
// the evaluation would, in the same order.
template <typename Lanes, int kLanes>
[[gnu::always_inline]] inline void form_coefficients_lanes(const CurvePoint* p, const double* m, std::size_t n,
                                                           double* out) {
  std::size_t i = 0;
  for (; i + kLanes < n; i += kLanes) {
    Lanes x0, x1, y0, y1, m0, m1;
    for (int l = 0; l < kLanes; ++l) {
      x0[l] = p[i + static_cast<std::size_t>(l)].x;
      y0[l] = p[i + static_cast<std::size_t>(l)].y;
      x1[l] = p[i + static_cast<std::size_t>(l) + 1].x;
      y1[l] = p[i + static_cast<std::size_t>(l) + 1].y;
    }
    std::memcpy(&m0, m + i, sizeof m0);
    std::memcpy(&m1, m + i + 1, sizeof m1);
    const Lanes h = x1 - x0;
    const Lanes slope = (y1 - y0) / h;
    const Lanes b = slope - h * (2.0 * m0 + m1) / 6.0;
    const Lanes c = m0 / 2.0;
    const Lanes e = (m1 - m0) / (6.0 * h);
    for (int l = 0; l < kLanes; ++l) {
      double* k = out + 3 * (i + static_cast<std::size_t>(l));
      k[0] = b[l];
      k[1] = c[l];
      k[2] = e[l];
    }
  }
  for (; i + 1 < n; ++i) {
    const double h = p[i + 1].x - p[i].x;
    const double slope = (p[i + 1].y - p[i].y) / h;
    out[3 * i] = slope - h * (2 * m[i] + m[i + 1]) / 6;
    out[3 * i + 1] = m[i] / 2;
    out[3 * i + 2] = (m[i + 1] - m[i]) / (6 * h);
  }
}

void form_coefficients_2(const CurvePoint* p, const double* m, std::size_t n, double* out) {
  form_coefficients_lanes<Lanes2, 2>(p, m, n, out);
}
__attribute__((target("avx2"))) void form_coefficients_4(const CurvePoint* p, const double* m, std::size_t n,
                                                         double* out) {
  form_coefficients_lanes<Lanes4, 4>(p, m, n, out);
}
__attribute__((target("avx512f"))) void form_coefficients_8(const CurvePoint* p, const double* m, std::size_t n,
                                                            double* out) {
  form_coefficients_lanes<Lanes8, 8>(p, m, n, out);
}

void form_coefficients(const std::vector<CurvePoint>& p, const double* m, std::vector<double>& out) {
  out.resize(3 * (p.size() - 1));
  switch (widest_lanes()) {
    case 8:
      form_coefficients_8(p.data(), m, p.size(), out.data());
      break;
    case 4:
      form_coefficients_4(p.data(), m, p.size(), out.data());
      break;
    default:
      form_coefficients_2(p.data(), m, p.size(), out.data());
  }
}

// The grid times t0 + k*dt within the source's x range, evaluated from the
// coefficients of the intervals (b, c, e of interval i at 3*i).
bool evaluate(const Curve& source, const double* coefficients, Curve& destination, double t0, double dt) {
  const std::vector<CurvePoint>& p = source.points;
  const std::size_t n = p.size();
  if (n <= 3 || !(dt > 0.0)) return false;
  copy_curve_header(destination, source);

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

  // Written through a pointer into the whole array (the evaluation may stop
  // short of `count`), so that the loop keeps its values in registers.
  std::vector<CurvePoint> out(count > 0 ? static_cast<std::size_t>(count) : 0);
  CurvePoint* written = out.data();
  CurvePoint* const end = written + out.size();
  // One pass over grid and intervals; the time is accumulated, so it may
  // drift past the last point before `count` points are written.
  double t = start;
  std::size_t i = 0;
  while (written != end) {
    if (t <= p[i + 1].x) {
      const double* k = coefficients + 3 * i;
      const double u = t - p[i].x;
      *written++ = {t, p[i].y + k[0] * u + k[1] * u * u + k[2] * u * u * u};
      t += dt;
    } else {
      ++i;
      if (i + 1 >= n) break;
    }
  }
  out.resize(static_cast<std::size_t>(written - out.data()));
  destination.points = std::move(out);
  return true;
}

// Solves a group of curves that share x, `lanes` curves at a time; where
// grids are given, each pass evaluates its curves at once from coefficients
// in one buffer that the passes share.
void solve_group(const std::vector<const Curve*>& group, const std::vector<std::size_t>& slots,
                 const std::vector<SplineGrid>& grids, std::vector<SolvedSpline>& out) {
  const SharedX x(group.front()->points);
  const int lanes = group.size() == 1 ? 1 : widest_lanes();
  std::vector<SolvedSpline> solved(group.size());
  std::vector<double> scratch;
  std::vector<double> coefficient_buffer;
  std::vector<double>* coefficients = grids.empty() ? nullptr : &coefficient_buffer;
  for (std::size_t first = 0; first < group.size(); first += static_cast<std::size_t>(lanes)) {
    const int used = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lanes), group.size() - first));
    const Curve* const* curves = group.data() + first;
    SolvedSpline* target = solved.data() + first;
    switch (lanes) {
      case 8:
        solve_8(x, curves, used, coefficients, scratch, target);
        break;
      case 4:
        solve_4(x, curves, used, coefficients, scratch, target);
        break;
      case 2:
        solve_2(x, curves, used, coefficients, scratch, target);
        break;
      default:
        solve_1(x, curves, used, coefficients, scratch, target);
    }
    if (coefficients == nullptr) continue;
    for (int l = 0; l < used; ++l) {
      const std::size_t k = first + static_cast<std::size_t>(l);
      const SplineGrid& grid = grids[slots[k]];
      if (grid.destination == nullptr) continue;
      evaluate(*group[k], coefficient_buffer.data() + 3 * (x.n - 1) * static_cast<std::size_t>(l), *grid.destination,
               grid.t0, grid.dt);
    }
  }
  for (std::size_t k = 0; k < group.size(); ++k) out[slots[k]] = std::move(solved[k]);
}

}  // namespace

bool spline_fits(const std::vector<CurvePoint>& points) {
  if (points.size() <= 3) return false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!(points[i].x > points[i - 1].x)) return false;
  }
  return true;
}

std::vector<SolvedSpline> solve_splines(const std::vector<const Curve*>& curves, const std::vector<SplineGrid>& grids) {
  std::vector<SolvedSpline> out(curves.size());
  std::vector<bool> done(curves.size(), false);
  // Groups by x: column tables give every curve of a file the same times.
  for (std::size_t first = 0; first < curves.size(); ++first) {
    if (done[first] || !spline_fits(curves[first]->points)) continue;
    std::vector<const Curve*> group{curves[first]};
    std::vector<std::size_t> slots{first};
    done[first] = true;
    for (std::size_t k = first + 1; k < curves.size(); ++k) {
      if (!done[k] && same_x(curves[k]->points, curves[first]->points)) {
        group.push_back(curves[k]);
        slots.push_back(k);
        done[k] = true;
      }
    }
    solve_group(group, slots, grids, out);
  }
  return out;
}

SolvedSpline solve_spline(const Curve& curve) { return std::move(solve_splines({&curve}).front()); }

bool evaluate_spline(const Curve& source, const SolvedSpline& spline, Curve& destination, double t0, double dt) {
  const std::size_t n = source.points.size();
  if (n <= 3 || spline.second_derivatives.size() != n || !(dt > 0.0)) return false;
  // The coefficients of all intervals first, side by side: the walk over
  // the grid then only multiplies and adds.
  std::vector<double> coefficients;
  form_coefficients(source.points, spline.second_derivatives.data(), coefficients);
  return evaluate(source, coefficients.data(), destination, t0, dt);
}
