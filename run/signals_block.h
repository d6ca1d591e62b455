// SIGNALS blocks: one signal per line.
#pragma once

#include <cstdio>

#include "run/model.h"

// Reads the lines after "BEGIN SIGNALS" up to "END SIGNALS" (or the end of the
// file) into new Signal records of `record`, a loadcase or subloadcase.
// `line_number` is the control file's counter.
void parse_signals_block(std::FILE* control_file, Loadcase& record, int& line_number);
