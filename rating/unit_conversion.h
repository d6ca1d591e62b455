// Conversion of curves from a data file's unit system into the output units.
#pragma once

#include <string>

#include "run/model.h"

// The factor by which a value of signal type `type` given in the unit system
// of `data_file` is multiplied to give it in the output unit of the type
// (stored in `factor`), and a text: the dimension formula for mode 5, the
// output unit text for any other mode.
std::string unit_factor(const DataFile& data_file, int mode, SignalType type, double& factor);
