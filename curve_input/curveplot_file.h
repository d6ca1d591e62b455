// Curveplot files: a "Curveplot" head of four lines, then curves of a head
// line ("name #pts=n"), point lines and "endcurve".
#pragma once

#include <string>
#include <vector>

#include "curve_input/line_reader.h"
#include "run/model.h"

// Reads every finished curve of the file from the reader's position.
std::vector<Curve> read_curveplot_file(LineReader& file, const std::string& path);
