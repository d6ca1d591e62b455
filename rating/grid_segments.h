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

  // The grid must outlive this.
  explicit GridSegments(const std::vector<CurvePoint>& grid);

  // For each grid time grid[j].x, into at[j]: the segment (at[j], at[j] + 1)
  // on which curve_value_at interpolates `curve` at that time, to the bit (at
  // a time on an inner point, the segment the bisection ends on); or
  // kLeftToBisection where a CurveCursor walking the grid would ask
  // curve_value_at (a time before or after the curve, or one that goes
  // back). The same walk checks that the curve's times strictly ascend, which
  // the walk needs: false where they do not, or the curve has fewer than two
  // points, and then `at` holds nothing of use. Walks of curves of one length
  // may share `ends`.
  bool walk(const Curve& curve, BisectionEnds& ends, std::int64_t* at) const;

 private:
  const CurvePoint* grid_;
  std::size_t size_;
  bool forward_;  // no time goes back
};
