// The segments of curves that the times of one grid fall on, found by
// walking forward with the grid instead of a bisection per time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rating/curve_value.h"
#include "run/model.h"

class GridSegments {
 public:
  // Marks a grid time that the walk leaves to curve_value_at.
  static constexpr std::int64_t kLeftToBisection = -1;

  // One curve's walk over the grid, a run of grid times at a time.
  class Walk {
   public:
    // Whether the curve's times strictly ascend (and it has two points or
    // more), which the walk needs; where not, every time goes to the
    // bisection and segments() must not be called.
    bool ascending() const { return ascending_; }

    // For each grid time grid[j].x with j in [begin, end), into
    // at[j - begin]: the segment (at, at + 1) on which curve_value_at
    // interpolates the curve at that time, to the bit (at a time on an inner
    // point, the segment the bisection ends on); or kLeftToBisection for a
    // time that the walk leaves to curve_value_at (one before or after the
    // curve, or one that goes back). Runs follow each other: the first
    // begins at 0, each next one where the one before ended.
    void segments(std::size_t begin, std::size_t end, std::int64_t* at);

   private:
    friend class GridSegments;
    const GridSegments* grid_ = nullptr;
    const CurvePoint* points_ = nullptr;
    std::size_t size_ = 0;
    const std::uint8_t* ends_left_ = nullptr;
    bool ascending_ = false;
    std::size_t segment_ = 0;
    double last_x_ = 0.0;
    // On a grid that never goes back: the run of times within the curve's range.
    std::size_t in_range_begin_ = 0;
    std::size_t in_range_end_ = 0;
  };

  // The grid must outlive this and its walks.
  explicit GridSegments(const std::vector<CurvePoint>& grid);

  // A walk of `curve`, which must outlive it. Walks of curves of one length
  // may share `ends`.
  Walk walk(const Curve& curve, BisectionEnds& ends) const;

 private:
  const CurvePoint* grid_;
  std::size_t size_;
  bool forward_;  // no time goes back
};
