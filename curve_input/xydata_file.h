// XYDATA files: "XYDATA, name" sections of point lines, each closed by
// "ENDATA".
#pragma once

#include <string>
#include <vector>

#include "curve_input/line_reader.h"
#include "run/model.h"

// Reads every closed section of the file from the reader's position.
std::vector<Curve> read_xydata_file(LineReader& file, const std::string& path);
