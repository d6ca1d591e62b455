// DIAdem header files, read through the channel library.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

// The channel library's probe, with every callback cleared: 0 when `path` is
// a DIAdem header file.
int probe_diadem_file(const std::string& path);
// Reads every channel pair of a DIAdem header file into `curves`.
void read_diadem_curves(const std::string& path, std::vector<Curve>& curves);
