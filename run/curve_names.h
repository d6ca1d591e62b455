// Curve titles as the curve files and post-processor command files print
// them (on one line and inside a double-quoted string), and as the legends
// of the signal pages and the built-in charts show them.
#pragma once

#include <string>

#include "run/model.h"

// The title with every double quote, backslash and control byte (below 32,
// and 127) replaced by '_'; an absent title is empty. Bytes from 128 up stay.
std::string safe_curve_title(const Text& title);

// What a legend shows for a curve titled `title` that the curve files name
// `name` (its safe title, made distinct by run/distinct_titles.h): its own
// title while the files keep it, else the name they gave it instead.
std::string shown_curve_title(const Text& title, const std::string& name);
