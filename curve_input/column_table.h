// Column tables: "#$" keyword lines and blocks of number rows.
#pragma once

#include <string>
#include <vector>

#include "curve_input/line_reader.h"
#include "run/model.h"

// Reads every block of the file from the reader's position; the curves of
// all blocks, in file order, replace `curves`. Returns 0.
int read_column_table(LineReader& file, const std::string& path, std::vector<Curve>& curves);
