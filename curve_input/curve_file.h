// The one entry for reading a curve file of any supported layout.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

// Recognises the layout of the file and appends nothing but its curves to
// `curves` (which is replaced). Returns 0; every failure ends the run.
int read_curve_file(const std::string& path, std::vector<Curve>& curves);
// Releases the texts and points of one curve; the record itself stays.
void free_curve(Curve& curve);
