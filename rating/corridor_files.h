#pragma once

#include <string>

#include "run/model.h"

// Reads the corridor file of every signal of the record that names one and
// prepares its curves. Every error ends the run.
void read_corridor_files(Loadcase& loadcase);

// Everything after the reading, on the curves of the file `path` already in
// Signal::corridor_file_curves: times to the output time unit, the ISO9790
// corridor built from its limits, the names, and for the default method the
// evaluation interval fitted to what the corridor covers.
void prepare_corridor_curves(const Loadcase& record, Signal& signal, const std::string& path);
