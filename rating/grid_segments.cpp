/*
 * Finds, for each time of a fixed grid, the curve segment that curve_value_at's bisection would
 * use, by moving forward through the curve instead of bisecting for each time. The constructor
 * records whether the grid's times never fall. walk() checks that the curve strictly ascends and
 * fetches the bisection-end table for the curve's length. On a forward grid, walk() also finds the
 * run of grid times inside the curve's range with two partition_point searches. segments() is then
 * called on consecutive runs and carries the segment cursor, and on other grids the latest
 * accepted time, between calls.
 */
#include "rating/grid_segments.h"

#include <algorithm>

#include "rating/curve_times.h"

GridSegments::GridSegments(const std::vector<CurvePoint>& grid)
    : grid_(grid.data()), size_(grid.size()), forward_(times_never_fall(grid_, size_)) {}

GridSegments::Walk GridSegments::walk(const Curve& curve, BisectionEnds& ends) const {
  Walk walk;
  walk.grid_ = this;
  walk.points_ = curve.points.data();
  walk.size_ = curve.points.size();
  // With fewer than two points or non-ascending times, no table is fetched and ends_left_ stays
  // null.
  walk.ascending_ = walk.size_ >= 2 && times_ascend(walk.points_, walk.size_);
  if (!walk.ascending_) return walk;
  walk.ends_left_ = ends.left_of(walk.size_).data();
  const double first_time = walk.points_[0].x;
  const double last_time = walk.points_[walk.size_ - 1].x;
  // Starting at the curve's first time makes the general branch leave any earlier grid time to the
  // bisection.
  walk.last_x_ = first_time;
  if (forward_) {
    // The walk takes the times within the curve's range, one run of the
    // grid, and leaves those before and after it (a lone time that is not a
    // number is in neither).
    const CurvePoint* const end = grid_ + size_;
    const CurvePoint* const from =
        std::partition_point(grid_, end, [&](const CurvePoint& g) { return g.x < first_time; });
    const CurvePoint* const to = std::partition_point(from, end, [&](const CurvePoint& g) { return g.x <= last_time; });
    walk.in_range_begin_ = static_cast<std::size_t>(from - grid_);
    walk.in_range_end_ = static_cast<std::size_t>(to - grid_);
  }
  return walk;
}

void GridSegments::Walk::segments(std::size_t begin, std::size_t end, std::int64_t* at) {
  const CurvePoint* const grid = grid_->grid_;
  const CurvePoint* const p = points_;
  const std::size_t size = size_;
  const std::uint8_t* const ends_left = ends_left_;
  std::size_t segment = segment_;
  auto segment_at = [&](double x) {
    while (p[segment + 1].x < x) ++segment;
    return static_cast<std::int64_t>(bisection_segment(p, size, ends_left, segment, x));
  };
  if (grid_->forward_) {
    const std::size_t lo = std::clamp(in_range_begin_, begin, end);
    const std::size_t hi = std::clamp(in_range_end_, lo, end);
    std::fill(at, at + (lo - begin), kLeftToBisection);
    for (std::size_t j = lo; j < hi; ++j) at[j - begin] = segment_at(grid[j].x);
    std::fill(at + (hi - begin), at + (end - begin), kLeftToBisection);
  } else {
    const double last_time = p[size - 1].x;
    double last_x = last_x_;
    for (std::size_t j = begin; j < end; ++j) {
      const double x = grid[j].x;
      // A grid time is accepted only if it is not below the last accepted one and not past the
      // curve's end, so the cursor never has to move back.
      if (x >= last_x && x <= last_time) {
        last_x = x;
        at[j - begin] = segment_at(x);
      } else {
        at[j - begin] = kLeftToBisection;
      }
    }
    last_x_ = last_x;
  }
  segment_ = segment;
}
