/*
 * Ends the run when rating arithmetic has produced a NaN or an infinity, and checks curves' y
 * values so callers can detect that first; an empty curve or list counts as finite.
 */
#include "rating/rating_overflow.h"

#include <cmath>

#include "run/messages.h"

void overflow_error(const char* rating, const Signal& signal, const Loadcase& record) {
  fatal_error(strprintf("Error: Arithmetic overflow in the %s rating of signal %s, loadcase %s", rating,
                        text_of(signal.name), text_of(record.name)));
}

bool all_finite(const Curve& curve) {
  for (const CurvePoint& point : curve.points) {
    if (!std::isfinite(point.y)) return false;
  }
  return true;
}

bool all_finite(const std::vector<Curve>& curves) {
  for (const Curve& curve : curves) {
    if (!all_finite(curve)) return false;
  }
  return true;
}
