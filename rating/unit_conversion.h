// Conversion of curves from a data file's unit system into the output units.
#pragma once

#include <cstddef>
#include <string>

#include "run/model.h"

// The factor by which a value of signal type `type` given in the unit system
// of `data_file` is multiplied to give it in the output unit of the type
// (stored in `factor`), and a text: the dimension formula for mode 5, the
// output unit text for any other mode.
std::string unit_factor(const DataFile& data_file, int mode, SignalType type, double& factor);

// Ends the run when a point of `curve` is no finite number, naming the data
// file, the curve and the point.
void require_finite_points(const DataFile& data_file, const Curve& curve);

// Gives the curves of signal s in every data file the signal's type and
// dimension name, shifts them by the file's time shift, converts x and y
// into the output units (with their unit texts and dimension formulas) and
// applies the DIM_WEIGHTS of the type to the signal.
void convert_signal_curves(Loadcase& loadcase, std::size_t s);
