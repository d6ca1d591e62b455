// DATAFILES blocks: one curve file per line.
#pragma once

#include <cstdio>

#include "run/model.h"

// Reads the lines after "BEGIN DATAFILES" up to "END DATAFILES" (or the end of
// the file) into new DataFile records of `record`, a loadcase or subloadcase,
// then checks that the record has enough data files. `line_number` is the
// control file's counter.
void parse_datafiles_block(std::FILE* control_file, Loadcase& record, int& line_number);
