// The colours that the post-processor command files give the test curves
// of the curve files (report/curve_files.h).
#pragma once

#include <string>

#include "run/model.h"

// The colour text of the test with data-file index `test_index`: the
// post-processor colour of curve-colour list entry test_index modulo the
// list's length, or, for a colour without one, its 1-based position in the
// list.
std::string test_color_text(const ColorConfig& colors, int test_index);

// One warning (zelk.msg and standard error) when some curve colour has no
// post-processor colour, so that the command files name colours by their
// position in the list.
void warn_about_positional_colors(const ColorConfig& colors);
