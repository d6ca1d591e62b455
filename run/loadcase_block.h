// LOADCASE and SUBLOADCASE blocks of the control file.
#pragma once

#include <cstdio>

#include "run/model.h"

// Reads one LOADCASE block, from the line after "BEGIN LOADCASE" to its END
// line or the end of the file, into `loadcase` (the last record of
// global_state->loadcases), with its SUBLOADCASE, DATAFILES and SIGNALS
// blocks; then asks for the weight, name and description it leaves out.
// `line_number` is the control file's counter.
void parse_loadcase_block(std::FILE* control_file, Loadcase& loadcase, int& line_number);

// The number, counted from 1, of the LOADCASE block being read (also inside
// its subloadcases).
int current_loadcase_number();
