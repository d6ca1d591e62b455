#include "rating/grid_segments.h"

#include <algorithm>

#include "rating/curve_times.h"

GridSegments::GridSegments(const std::vector<CurvePoint>& grid)
    : grid_(grid.data()), size_(grid.size()), forward_(times_never_fall(grid_, size_)) {}

bool GridSegments::walk(const Curve& curve, BisectionEnds& ends, std::int64_t* at) const {
  const std::size_t size = curve.points.size();
  if (size < 2) return false;
  const CurvePoint* const p = curve.points.data();
  if (!times_ascend(p, size)) return false;
  const std::uint8_t* const ends_left = ends.left_of(size).data();
  const double first_time = p[0].x;
  const double last_time = p[size - 1].x;
  std::size_t segment = 0;
  auto segment_at = [&](double x) {
    while (p[segment + 1].x < x) ++segment;
    return static_cast<std::int64_t>(bisection_segment(p, size, ends_left, segment, x));
  };
  if (forward_) {
    // The cursor takes the times within the curve's range, one run of the
    // grid, and leaves those before and after it (a lone time that is not a
    // number is in neither run).
    const CurvePoint* const end = grid_ + size_;
    const CurvePoint* const from =
        std::partition_point(grid_, end, [&](const CurvePoint& g) { return g.x < first_time; });
    const CurvePoint* const to =
        std::partition_point(from, end, [&](const CurvePoint& g) { return g.x <= last_time; });
    const auto lo = static_cast<std::size_t>(from - grid_);
    const auto hi = static_cast<std::size_t>(to - grid_);
    std::fill(at, at + lo, kLeftToBisection);
    for (std::size_t j = lo; j < hi; ++j) at[j] = segment_at(grid_[j].x);
    std::fill(at + hi, at + size_, kLeftToBisection);
  } else {
    double last_x = first_time;
    for (std::size_t j = 0; j < size_; ++j) {
      const double x = grid_[j].x;
      if (x >= last_x && x <= last_time) {
        last_x = x;
        at[j] = segment_at(x);
      } else {
        at[j] = kLeftToBisection;
      }
    }
  }
  return true;
}
