// Titles of the curves that one curve file, or one chart legend, shows
// together. The post-processors find a curve by its title, so of two
// records with one title the later could never be reached.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// `titles` in order, with each title that an earlier one already has made
// distinct: the later ones get "_2", "_3", ..., the first number that sets
// the title apart from every other title of the list. A `width` other than
// 0 is that of a field which shows only the first `width` bytes: titles are
// then told apart by those bytes alone, and a renamed title keeps within
// the width, its base cut to make room for the suffix. Titles that collide
// with none come back as they are.
std::vector<std::string> distinct_titles(const std::vector<std::string>& titles, std::size_t width = 0);
