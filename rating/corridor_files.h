// Corridor files: the limit curves of a signal, read like any curve file.
#pragma once

#include <string>

#include "run/model.h"

// For every signal of the loadcase or subloadcase that names a corridor file
// (Signal::corridor_file), reads it into Signal::corridor_file_curves and
// prepares the curves with prepare_corridor_curves. Reads the signals'
// evaluation intervals and mean curves, GlobalParameters::t_unit_factor and
// the output time unit; writes the corridor curves, for ISO9790 also
// Signal::small_threshold, Signal::iso_time_window and the plot y range, and
// for the default method the evaluation interval. Warns through
// print_message (with the text "Error: ...") when a corridor starts after
// t_min or ends before t_max and the interval is moved onto it. An
// unreadable file, a wrong number of curves for the method or mode, and a
// corridor that does not overlap the interval end the run.
void read_corridor_files(Loadcase& loadcase);

// Everything after the reading, on the curves of the file `path` already in
// Signal::corridor_file_curves: times to the output time unit, the ISO9790
// corridor built from its limits, the names, and for the default method the
// evaluation interval fitted to what the corridor covers.
void prepare_corridor_curves(const Loadcase& record, Signal& signal, const std::string& path);
