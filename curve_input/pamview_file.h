// Pamview curve files: per curve a fixed-column first line, its header
// lines and its value lines in two 20-character fields.
#pragma once

#include <string>
#include <vector>

#include "curve_input/line_reader.h"
#include "run/model.h"

// Reads every curve of the file from the reader's position; a file that
// breaks the layout ends the run.
std::vector<Curve> read_pamview_file(LineReader& file, const std::string& path);
