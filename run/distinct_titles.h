// Titles of the curves that one curve file, or one chart legend, shows
// together. The post-processors find a curve by its name, so of two records
// that read back as one name the later could never be reached.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

// `titles` in order, with each title that reads back as the name of an
// earlier one made distinct: the later ones get "_2", "_3", ..., the first
// number that sets the name apart from every other name of the list.
// Titles that collide with none come back as they are.
//
// Names read back as the curve file of `format` gives them, every reader
// trimming the blanks at both ends: the XYDATA line whole; a Curveplot head
// line up to its first "#pts=", so the number goes before that mark; a
// Pamview curve both by the 12 columns of its first line and by its "Title"
// line, so a renamed title keeps within the 12 columns, its base cut to make
// room for the number. Any other format (the legends of the built-in
// charts) reads the title whole.
std::vector<std::string> distinct_titles(const std::vector<std::string>& titles, CurveFormat format);
