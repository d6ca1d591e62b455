// The end of a run whose rating arithmetic left the finite numbers.
#pragma once

#include "run/model.h"

// Ends the run: "Error: Arithmetic overflow in the <rating> rating of signal
// %s, loadcase %s". A NaN or an infinity is never printed as a rating, and
// a sum that overflowed must not pass for a result.
[[noreturn]] void overflow_error(const char* rating, const Signal& signal, const Loadcase& record);

// True when every y value of the curve(s) is finite.
bool all_finite(const Curve& curve);
bool all_finite(const std::vector<Curve>& curves);
