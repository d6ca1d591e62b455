#include "rating/spline.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "rating/resample.h"
#include "rating/vector_lanes.h"

SecondDerivatives::SecondDerivatives(std::size_t size)
    : values_(std::make_unique_for_overwrite<double[]>(size)), size_(size) {}

SecondDerivatives::SecondDerivatives(SecondDerivatives&& other) noexcept
    : values_(std::move(other.values_)), size_(std::exchange(other.size_, 0)) {}

SecondDerivatives& SecondDerivatives::operator=(SecondDerivatives&& other) noexcept {
  values_ = std::move(other.values_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

namespace {

// A work array that is not zero-filled when it grows: every value is
// written before it is read.
struct WorkArray {
  std::unique_ptr<double[]> values;
  std::size_t size = 0;
};

double* at_least(WorkArray& buffer, std::size_t size) {
  if (buffer.size < size) {
    buffer.values = std::make_unique_for_overwrite<double[]>(size);
    buffer.size = size;
  }
  return buffer.values.get();
}

// Work arrays that a thread keeps from one solve to the next: they grow to
// the longest curve and are not given back, so the files after the first
// cost no page faults here.
struct Scratch {
  WorkArray h, six_h, mu, w, f, diag;  // what the system owes to x alone
  WorkArray rows;                      // m_i of the lanes, row by row
  WorkArray slope_rows;                // d_i / h_i of the lanes, row by row
  WorkArray slopes;                    // the same, lane after lane
  WorkArray sink;                      // written by the lanes that carry no curve
};

Scratch& scratch() {
  thread_local Scratch kept;
  return kept;
}

// The work arrays stay for the next call only while they are small: a run
// of very long curves gives its megabytes back after each call.
void trim_scratch() {
  constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
  Scratch& s = scratch();
  std::size_t doubles = 0;
  for (const WorkArray* buffer :
       {&s.h, &s.six_h, &s.mu, &s.w, &s.f, &s.diag, &s.rows, &s.slope_rows, &s.slopes, &s.sink}) {
    doubles += buffer->size;
  }
  if (doubles * sizeof(double) > kKeptBytes) s = Scratch{};
}

// What the system of second derivatives owes to x alone: the widths h_i,
// mu_i = h_i / (h_i-1 + h_i), w_i = 6 / (h_i-1 + h_i), the elimination
// factors f_i and the diagonal after elimination. Rows 0 and n-1 are the
// natural ends 2*M = 0.
struct SharedX {
  std::size_t n = 0;
  const double* h = nullptr;
  const double* six_h = nullptr;
  const double* mu = nullptr;
  const double* w = nullptr;
  const double* f = nullptr;
  const double* diag = nullptr;
};

SharedX share_x(const std::vector<CurvePoint>& p, Scratch& s) {
  const std::size_t n = p.size();
  double* h = at_least(s.h, n);
  double* six_h = at_least(s.six_h, n);
  double* mu = at_least(s.mu, n);
  double* w = at_least(s.w, n);
  double* f = at_least(s.f, n);
  double* diag = at_least(s.diag, n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = p[i + 1].x - p[i].x;
    six_h[i] = 6 * h[i];
  }
  h[n - 1] = 0.0;
  six_h[n - 1] = 0.0;
  diag[0] = 2.0;
  mu[0] = 0.0;
  w[0] = 0.0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    mu[i] = h[i] / (h[i - 1] + h[i]);
    w[i] = 6 / (h[i - 1] + h[i]);
    diag[i] = 2.0;
  }
  diag[n - 1] = 2.0;
  mu[n - 1] = 0.0;
  w[n - 1] = 0.0;
  f[0] = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    const double sub = i + 1 < n ? 1 - mu[i] : 0.0;
    f[i] = sub / diag[i - 1];
    diag[i] = diag[i] - f[i] * mu[i - 1];
  }
  return {n, h, six_h, mu, w, f, diag};
}

// The widest lanes of the solve and the walk: 2 (SSE2) or 4 (AVX2). Eight
// lanes of AVX-512 made the side-by-side solve of 40 curves 1.1 to 1.3 times
// faster than four, but whole runs no faster: the spline is a tenth of a run,
// and mostly memory.
constexpr int kWidestLanes = 4;

int spline_lanes() { return std::min(vector_lanes(), kWidestLanes); }

// Candidates for solving side by side: as many points, and the same first
// and last time. Whether every time matches is checked during the solve.
bool looks_alike(const std::vector<CurvePoint>& a, const std::vector<CurvePoint>& b) {
  return a.size() == b.size() &&
         std::bit_cast<std::uint64_t>(a.front().x) == std::bit_cast<std::uint64_t>(b.front().x) &&
         std::bit_cast<std::uint64_t>(a.back().x) == std::bit_cast<std::uint64_t>(b.back().x);
}

// Point i of each lane's curve, split into the lanes' times and values: the
// points are loaded whole and shuffled apart.
[[gnu::always_inline]] inline Lanes2 point_at(const CurvePoint* p, std::size_t i) {
  Lanes2 v;
  std::memcpy(&v, p + i, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void gather(const CurvePoint* const* p, std::size_t i, Lanes2& x, Lanes2& y) {
  const Lanes2 a = point_at(p[0], i);
  const Lanes2 b = point_at(p[1], i);
  x = __builtin_shufflevector(a, b, 0, 2);
  y = __builtin_shufflevector(a, b, 1, 3);
}
[[gnu::always_inline]] inline void gather(const CurvePoint* const* p, std::size_t i, Lanes4& x, Lanes4& y) {
  const Lanes4 a = __builtin_shufflevector(point_at(p[0], i), point_at(p[2], i), 0, 1, 2, 3);
  const Lanes4 b = __builtin_shufflevector(point_at(p[1], i), point_at(p[3], i), 0, 1, 2, 3);
  x = __builtin_shufflevector(a, b, 0, 4, 2, 6);
  y = __builtin_shufflevector(a, b, 1, 5, 3, 7);
}

// The times and values of the kLanes points from `p` on, loaded whole.
[[gnu::always_inline]] inline void split_points(const CurvePoint* p, Lanes2& x, Lanes2& y) {
  Lanes2 a, b;
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + 1, sizeof b);
  x = __builtin_shufflevector(a, b, 0, 2);
  y = __builtin_shufflevector(a, b, 1, 3);
}
[[gnu::always_inline]] inline void split_points(const CurvePoint* p, Lanes4& x, Lanes4& y) {
  Lanes4 a, b;
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + 2, sizeof b);
  x = __builtin_shufflevector(a, b, 0, 2, 4, 6);
  y = __builtin_shufflevector(a, b, 1, 3, 5, 7);
}

// Transposes a square block of rows in place: afterwards r[l] holds lane l
// of every row. Each step swaps the off-diagonal halves of the blocks twice
// its width.
[[gnu::always_inline]] inline void transpose(Lanes2 (&r)[2]) {
  const Lanes2 lo = __builtin_shufflevector(r[0], r[1], 0, 2);
  r[1] = __builtin_shufflevector(r[0], r[1], 1, 3);
  r[0] = lo;
}
[[gnu::always_inline]] inline void transpose(Lanes4 (&r)[4]) {
  for (int j = 0; j < 4; j += 2) {
    const Lanes4 lo = __builtin_shufflevector(r[j], r[j + 1], 0, 4, 2, 6);
    r[j + 1] = __builtin_shufflevector(r[j], r[j + 1], 1, 5, 3, 7);
    r[j] = lo;
  }
  for (int j = 0; j < 2; ++j) {
    const Lanes4 lo = __builtin_shufflevector(r[j], r[j + 2], 0, 1, 4, 5);
    r[j + 2] = __builtin_shufflevector(r[j], r[j + 2], 2, 3, 6, 7);
    r[j] = lo;
  }
}

// Rows [first, first + count) of `rows` (kLanes doubles a row) into each
// lane's own array `lane[l]`: whole blocks through registers.
template <typename Lanes, int kLanes>
[[gnu::always_inline]] inline void rows_to_lanes(const double* rows, std::size_t first, std::size_t count,
                                                 double* const* lane) {
  if (count == static_cast<std::size_t>(kLanes)) {
    Lanes block[kLanes];
    for (int r = 0; r < kLanes; ++r) load(block[r], rows + (first + static_cast<std::size_t>(r)) * kLanes);
    transpose(block);
    for (int l = 0; l < kLanes; ++l) store(lane[l] + first, block[l]);
    return;
  }
  for (std::size_t i = first; i < first + count; ++i) {
    for (int l = 0; l < kLanes; ++l) lane[l][i] = rows[i * kLanes + static_cast<std::size_t>(l)];
  }
}

// The solve of kLanes curves at once, one curve a lane; each lane sees the
// same operations in the same order as a solve of its curve alone. One
// forward pass forms the slopes d_i / h_i and the right-hand sides and
// eliminates; one backward pass substitutes, a block of rows at a time, and
// hands each block's second derivatives and slopes over to each lane's own
// arrays (`second[l]`, `slopes[l]`). Lane l reads the points `points[l]`, which
// have as many points as `leader`; the result has bit l set when lane l's
// times differ from the leader's anywhere, and then its numbers are
// worthless. `rows` and `slope_rows` hold n rows of kLanes doubles. Always
// inlined, so that each caller's instruction set compiles it.
template <typename Lanes, typename Mask, int kLanes>
[[gnu::always_inline]] inline unsigned sweep_lanes(const SharedX& x, const CurvePoint* leader,
                                                   const CurvePoint* const* points, double* rows, double* slope_rows,
                                                   double* const* slopes, double* const* second) {
  const std::size_t n = x.n;
  const CurvePoint* p[kLanes];
  for (int l = 0; l < kLanes; ++l) p[l] = points[l];
  Mask differs = {};
  Lanes x_next;
  Lanes y_here;
  Lanes y_next;
  const auto compare_times = [&](std::size_t i) {
    Mask bits;
    std::memcpy(&bits, &x_next, sizeof bits);
    differs |= bits ^ std::bit_cast<std::int64_t>(leader[i].x);
  };
  gather(p, 0, x_next, y_here);
  compare_times(0);
  gather(p, 1, x_next, y_next);
  compare_times(1);
  Lanes slope_before = (y_next - y_here) / x.h[0];
  store(slope_rows, slope_before);
  const Lanes zero = Lanes{} + 0.0;
  store(rows, zero);
  Lanes m_before = zero;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    y_here = y_next;
    // The curves come from memory in kLanes streams: ask for them well ahead.
    for (int l = 0; l < kLanes; ++l) __builtin_prefetch(p[l] + i + 64);
    gather(p, i + 1, x_next, y_next);
    compare_times(i + 1);
    const Lanes slope_here = (y_next - y_here) / x.h[i];
    store(slope_rows + i * kLanes, slope_here);
    const Lanes rhs = x.w[i] * (slope_here - slope_before);
    m_before = rhs - x.f[i] * m_before;
    store(rows + i * kLanes, m_before);
    slope_before = slope_here;
  }
  // Row n-1, the natural end: its right-hand side is 0.
  m_before = zero - x.f[n - 1] * m_before;
  Lanes m_after = m_before / x.diag[n - 1];
  store(rows + (n - 1) * kLanes, m_after);
  // Backward, block by block from the one that holds row n-1; rows are
  // overwritten with the second derivatives.
  const std::size_t lanes = kLanes;
  std::size_t block = (n - 1) / lanes * lanes;
  std::size_t done = n - 1;
  for (;;) {
    for (std::size_t i = done; i-- > block;) {
      Lanes m_here;
      load(m_here, rows + i * kLanes);
      m_after = (m_here - x.mu[i] * m_after) / x.diag[i];
      store(rows + i * kLanes, m_after);
    }
    rows_to_lanes<Lanes, kLanes>(rows, block, std::min(lanes, n - block), second);
    rows_to_lanes<Lanes, kLanes>(slope_rows, block, std::min(lanes, n - 1 - block), slopes);
    if (block == 0) break;
    done = block;
    block -= lanes;
  }
  unsigned differing = 0;
  for (int l = 0; l < kLanes; ++l) {
    if (differs[l] != 0) differing |= 1u << l;
  }
  return differing;
}

unsigned sweep_2(const SharedX& x, const CurvePoint* leader, const CurvePoint* const* p, double* rows,
                 double* slope_rows, double* const* slopes, double* const* second) {
  return sweep_lanes<Lanes2, Mask2, 2>(x, leader, p, rows, slope_rows, slopes, second);
}
__attribute__((target("avx2"))) unsigned sweep_4(const SharedX& x, const CurvePoint* leader, const CurvePoint* const* p,
                                                 double* rows, double* slope_rows, double* const* slopes,
                                                 double* const* second) {
  return sweep_lanes<Lanes4, Mask4, 4>(x, leader, p, rows, slope_rows, slopes, second);
}

// The coefficients b_i, c_i and e_i of a stretch of a curve's intervals,
// each in an array of its own; interval `first` at index 0.
struct Coefficients {
  double* b;
  double* c;
  double* e;
  std::size_t first;
};

// What the coefficients of a curve's intervals are formed from: its n points
// and second derivatives `m`, and, right after its solve, its slopes and the
// widths its group shares (both null later).
struct SplineSource {
  const CurvePoint* p;
  std::size_t n;
  const double* m;
  const SharedX* x;
  const double* slope;
};

// The coefficients of the intervals [out.first, to), `kLanes` intervals
// side by side: each lane forms its interval's as the evaluation would, in
// the same order.
template <typename Lanes, int kLanes>
[[gnu::always_inline]] inline void form_coefficients_lanes(const SplineSource& source, std::size_t to,
                                                           const Coefficients& out) {
  const CurvePoint* const p = source.p;
  const double* const m = source.m;
  const double* const slope = source.slope;
  const std::size_t from = out.first;
  std::size_t i = from;
  for (; i + kLanes <= to; i += kLanes) {
    Lanes m0, m1, h, s, six_h;
    load(m0, m + i);
    load(m1, m + i + 1);
    if (slope != nullptr) {
      load(h, source.x->h + i);
      load(six_h, source.x->six_h + i);
      load(s, slope + i);
    } else {
      Lanes x0, x1, y0, y1;
      split_points(p + i, x0, y0);
      split_points(p + i + 1, x1, y1);
      h = x1 - x0;
      s = (y1 - y0) / h;
      six_h = 6.0 * h;
    }
    store(out.b + (i - from), s - h * (2.0 * m0 + m1) / 6.0);
    store(out.c + (i - from), m0 / 2.0);
    store(out.e + (i - from), (m1 - m0) / six_h);
  }
  for (; i < to; ++i) {
    const double h = p[i + 1].x - p[i].x;
    const double s = slope != nullptr ? slope[i] : (p[i + 1].y - p[i].y) / h;
    out.b[i - from] = s - h * (2 * m[i] + m[i + 1]) / 6;
    out.c[i - from] = m[i] / 2;
    out.e[i - from] = (m[i + 1] - m[i]) / (6 * h);
  }
}

// Puts the grid times and values of a block side by side, as points lie.
[[gnu::always_inline]] inline void interleave(const Lanes2& t, const Lanes2& y, double* out) {
  const Lanes2 lo = __builtin_shufflevector(t, y, 0, 2);
  const Lanes2 hi = __builtin_shufflevector(t, y, 1, 3);
  store(out, lo);
  store(out + 2, hi);
}
[[gnu::always_inline]] inline void interleave(const Lanes4& t, const Lanes4& y, double* out) {
  const Lanes4 lo = __builtin_shufflevector(t, y, 0, 4, 1, 5);
  const Lanes4 hi = __builtin_shufflevector(t, y, 2, 6, 3, 7);
  store(out, lo);
  store(out + 4, hi);
}

// The walk over grid and intervals: while t lies beyond interval i, move
// to the next; else write the point (t, spline of interval i at t) and add
// dt to t. Where the next kLanes grid times fall one into each of the next
// kLanes intervals (grid and samples step alike), they are evaluated side
// by side, each lane as the walk would; elsewhere one at a time. The
// coefficients are formed a stretch of intervals at a time, from the one the
// walk is in: they stay in the cache until it reads them, take no memory
// beyond the stretch, and the intervals it never reaches are not formed.
template <typename Lanes, int kLanes>
[[gnu::always_inline]] inline void walk_lanes(const SplineSource& source, double t, double dt, std::size_t room,
                                              std::vector<CurvePoint>& out) {
  constexpr std::size_t kStretch = 256;
  const CurvePoint* const p = source.p;
  const std::size_t n = source.n;
  double b_stretch[kStretch];
  double c_stretch[kStretch];
  double e_stretch[kStretch];
  Coefficients k{b_stretch, c_stretch, e_stretch, 0};
  std::size_t formed = 0;  // the stretch ends here
  std::size_t i = 0;
  std::size_t left = room;
  int one_at_a_time = 0;
  while (left != 0) {
    if (!(t <= p[i + 1].x)) {
      ++i;
      if (i + 1 >= n) break;
      continue;
    }
    if (formed < i + kLanes && formed < n - 1) {
      k.first = i;
      formed = std::min(n - 1, i + kStretch);
      form_coefficients_lanes<Lanes, kLanes>(source, formed, k);
    }
    const std::size_t at = i - k.first;  // interval i in the stretch
    if (one_at_a_time == 0 && left >= kLanes && i + kLanes < n) {
      double times[kLanes];
      double next = t;
      unsigned astray = 0;  // bit j: grid time j is not alone in interval i + j
      for (int j = 0; j < kLanes; ++j) {
        times[j] = next;
        bool alone = next <= p[i + static_cast<std::size_t>(j) + 1].x;
        if (j > 0) alone &= !(next <= p[i + static_cast<std::size_t>(j)].x);
        astray |= static_cast<unsigned>(!alone) << j;
        next += dt;
      }
      if (astray == 0) {
        Lanes tv, xv, yv, b, c, e;
        load(tv, times);
        split_points(p + i, xv, yv);
        load(b, k.b + at);
        load(c, k.c + at);
        load(e, k.e + at);
        const Lanes u = tv - xv;
        double block[2 * kLanes];
        interleave(tv, yv + b * u + c * u * u + e * u * u * u, block);
        for (int j = 0; j < kLanes; ++j) {
          // Never reached: the room was reserved (lets the loop keep its state in registers).
          if (out.size() == out.capacity()) __builtin_unreachable();
          out.push_back({block[2 * j], block[2 * j + 1]});
        }
        t = next;
        i += kLanes - 1;
        left -= kLanes;
        continue;
      }
      // One at a time up to the first grid time astray, then try again.
      one_at_a_time = std::countr_zero(astray) + 1;
    }
    const double u = t - p[i].x;
    if (out.size() == out.capacity()) __builtin_unreachable();
    out.push_back({t, p[i].y + k.b[at] * u + k.c[at] * u * u + k.e[at] * u * u * u});
    t += dt;
    --left;
    if (one_at_a_time > 0) --one_at_a_time;
  }
}

void walk_2(const SplineSource& source, double t, double dt, std::size_t room, std::vector<CurvePoint>& out) {
  walk_lanes<Lanes2, 2>(source, t, dt, room, out);
}
__attribute__((target("avx2"))) void walk_4(const SplineSource& source, double t, double dt, std::size_t room,
                                            std::vector<CurvePoint>& out) {
  walk_lanes<Lanes4, 4>(source, t, dt, room, out);
}

// The grid times t0 + k*dt within the source's x range, evaluated from its
// second derivatives `m` (and, right after its solve, its slopes and the
// shared widths `x`).
bool evaluate(const Curve& source, const double* m, Curve& destination, double t0, double dt,
              const SharedX* x = nullptr, const double* slope = nullptr) {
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

  // Appended into reserved room: the points are written once, not zeroed
  // first. The time is accumulated, so it may drift past the last point
  // before `count` points are written.
  std::vector<CurvePoint> out;
  const std::size_t room = count > 0 ? static_cast<std::size_t>(count) : 0;
  out.reserve(room);
  const SplineSource spline{p.data(), n, m, x, slope};
  if (spline_lanes() == 4) {
    walk_4(spline, start, dt, room, out);
  } else {
    walk_2(spline, start, dt, room, out);
  }
  destination.points = std::move(out);
  return true;
}

unsigned sweep(int lanes, const SharedX& x, const CurvePoint* leader, const CurvePoint* const* p, double* rows,
               double* slope_rows, double* const* slopes, double* const* second) {
  if (lanes == 4) return sweep_4(x, leader, p, rows, slope_rows, slopes, second);
  return sweep_2(x, leader, p, rows, slope_rows, slopes, second);
}

// Solves the candidates `group` (indices into `curves`, the first of which
// fits and leads), `lanes` curves at a time, and evaluates each on its grid
// (where grids are given) straight after its pass. Returns the candidates
// whose times turned out to differ from the leader's; they are left unsolved.
std::vector<std::size_t> solve_group(const std::vector<const Curve*>& curves, const std::vector<std::size_t>& group,
                                     const std::vector<SplineGrid>& grids, std::vector<SolvedSpline>& out) {
  Scratch& s = scratch();
  const std::vector<CurvePoint>& leader = curves[group.front()]->points;
  const SharedX x = share_x(leader, s);
  const std::size_t n = x.n;
  // The narrowest lanes that hold the group in one pass, or the widest. A
  // lone curve takes two lanes: a one-double vector type lives in memory.
  int lanes = 2;
  while (lanes < spline_lanes() && static_cast<std::size_t>(lanes) < group.size()) lanes *= 2;
  double* rows = at_least(s.rows, n * static_cast<std::size_t>(lanes));
  double* slope_rows = at_least(s.slope_rows, n * static_cast<std::size_t>(lanes));
  double* slope_arrays = at_least(s.slopes, (n - 1) * static_cast<std::size_t>(lanes));
  double* sink = at_least(s.sink, n);
  std::vector<std::size_t> differing;
  for (std::size_t first = 0; first < group.size(); first += static_cast<std::size_t>(lanes)) {
    const int used = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lanes), group.size() - first));
    // Unused lanes repeat the last curve and write to the sink.
    const CurvePoint* p[kWidestLanes];
    double* slopes[kWidestLanes];
    double* second[kWidestLanes];
    for (int l = 0; l < lanes; ++l) {
      const std::size_t k = group[first + static_cast<std::size_t>(std::min(l, used - 1))];
      p[l] = curves[k]->points.data();
      if (l < used) {
        out[k].second_derivatives = SecondDerivatives(n);
        second[l] = out[k].second_derivatives.data();
        slopes[l] = slope_arrays + (n - 1) * static_cast<std::size_t>(l);
      } else {
        second[l] = sink;
        slopes[l] = sink;
      }
    }
    const unsigned differs = sweep(lanes, x, leader.data(), p, rows, slope_rows, slopes, second);
    for (int l = 0; l < used; ++l) {
      const std::size_t k = group[first + static_cast<std::size_t>(l)];
      if ((differs >> l) & 1u) {
        out[k] = SolvedSpline{};
        differing.push_back(k);
        continue;
      }
      if (grids.empty() || grids[k].destination == nullptr) continue;
      const Curve& curve = *curves[k];
      evaluate(curve, second[l], *grids[k].destination, grids[k].t0, grids[k].dt, &x, slopes[l]);
    }
  }
  return differing;
}

}  // namespace

void release_spline_work_arrays() { scratch() = Scratch{}; }

bool spline_fits(const std::vector<CurvePoint>& points) {
  if (points.size() <= 3) return false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!(points[i].x > points[i - 1].x)) return false;
  }
  return true;
}

std::vector<SolvedSpline> solve_splines(const std::vector<const Curve*>& curves, const std::vector<SplineGrid>& grids) {
  std::vector<SolvedSpline> out(curves.size());
  std::vector<std::size_t> pending;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    if (curves[k]->points.size() > 3) pending.push_back(k);
  }
  // Column tables give every curve of a file the same times: the first
  // pending curve leads a group of those that look alike, and the solve
  // sends back any whose times differ after all, to be solved later.
  while (!pending.empty()) {
    const std::vector<CurvePoint>& leader = curves[pending.front()]->points;
    if (!spline_fits(leader)) {
      pending.erase(pending.begin());
      continue;
    }
    std::vector<std::size_t> group;
    std::vector<std::size_t> rest;
    for (std::size_t k : pending) {
      (k == pending.front() || looks_alike(curves[k]->points, leader) ? group : rest).push_back(k);
    }
    std::vector<std::size_t> differing = solve_group(curves, group, grids, out);
    pending.clear();
    std::merge(rest.begin(), rest.end(), differing.begin(), differing.end(), std::back_inserter(pending));
  }
  trim_scratch();
  return out;
}

SolvedSpline solve_spline(const Curve& curve) { return std::move(solve_splines({&curve}).front()); }

bool evaluate_spline(const Curve& source, const SolvedSpline& spline, Curve& destination, double t0, double dt) {
  const std::size_t n = source.points.size();
  if (n <= 3 || spline.second_derivatives.size() != n || !(dt > 0.0)) return false;
  return evaluate(source, spline.second_derivatives.data(), destination, t0, dt);
}
