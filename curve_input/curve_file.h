// The one entry for reading a curve file of any supported layout.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

// Recognises the layout of the file and returns its curves; every failure
// ends the run.
std::vector<Curve> read_curve_file(const std::string& path);
// Releases the texts and points of one curve; the record itself stays.
void free_curve(Curve& curve);
