// Curve titles as the curve files and post-processor command files print
// them: on one line and inside a double-quoted string.
#pragma once

#include <string>

#include "run/model.h"

// The title with every double quote, backslash and control byte (below 32,
// and 127) replaced by '_'; an absent title is empty. Bytes from 128 up stay.
std::string safe_curve_title(const Text& title);
