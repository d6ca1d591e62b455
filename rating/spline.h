// Natural cubic splines solved once and evaluated on any grid later.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "run/model.h"

// The second derivatives M_i of a solved spline, one per point. Made without
// zero-filling: the solve writes every value, and zeroing them first would
// be one more pass over megabytes of fresh memory.
class SecondDerivatives {
 public:
  SecondDerivatives() = default;
  explicit SecondDerivatives(std::size_t size);
  SecondDerivatives(SecondDerivatives&& other) noexcept;
  SecondDerivatives& operator=(SecondDerivatives&& other) noexcept;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const double* data() const { return values_.get(); }
  double* data() { return values_.get(); }
  double operator[](std::size_t i) const { return values_[i]; }

 private:
  std::unique_ptr<double[]> values_;
  std::size_t size_ = 0;
};

// The solved natural spline of a curve: its second derivatives; the
// coefficients of an interval follow from them and the points. Empty when
// the curve carries no spline.
struct SolvedSpline {
  SecondDerivatives second_derivatives;
};

// A grid on which solve_splines evaluates a curve at once: the times
// t0 + k*dt within its x range, into `destination` (as spline_resample
// would fill it). A null destination asks for nothing.
struct SplineGrid {
  double t0 = 0.0;
  double dt = 0.0;
  Curve* destination = nullptr;
};

// True when the points can carry a spline: more than three, strictly
// ascending times.
bool spline_fits(const std::vector<CurvePoint>& points);

// Solves the spline of every curve that fits; the others get an empty one.
// Curves whose x values equal those of a fitting curve to the bit share the
// work that depends on x alone (widths, elimination factors) and are solved
// side by side, one curve per vector lane; every curve gets the second
// derivatives its own solve would give, to the bit. With `grids` (one per
// curve), each fitting curve is also evaluated on its grid right after its
// solve, while its numbers are still in the cache.
std::vector<SolvedSpline> solve_splines(const std::vector<const Curve*>& curves,
                                        const std::vector<SplineGrid>& grids = {});
SolvedSpline solve_spline(const Curve& curve);

// Evaluates the solved spline of `source` on the times t0 + k*dt that lie in
// its x range, as spline_resample does; false (destination untouched) when
// the spline is empty or dt is not positive.
bool evaluate_spline(const Curve& source, const SolvedSpline& spline, Curve& destination, double t0, double dt);

// Gives back the work arrays that the solves keep from one call to the next
// (for when a run is done with splines for a while).
void release_spline_work_arrays();

// The solved splines of one loadcase's curves, kept from the first
// resampling for the rebuilds on the evaluation intervals, and the grid
// that each signal's resampled curves lie on.
struct LoadcaseSplines {
  std::vector<std::vector<SolvedSpline>> by_file;  // [data file][signal]
  std::vector<double> grid_t0;                     // per signal
  std::vector<double> grid_dt;
};
