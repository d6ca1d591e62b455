// Column tables: "#$" keyword lines and blocks of number rows.
#pragma once

#include <string>
#include <vector>

#include "curve_input/line_reader.h"
#include "run/model.h"

// Reads every block of the file from the reader's position; returns the
// curves of all blocks in file order.
std::vector<Curve> read_column_table(LineReader& file, const std::string& path);
