// What every curve reader shares: the title of a file's curves and the
// sizing of point arrays whose length the file does not tell for sure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/model.h"

// The base name of a path (behind its last '/') up to its first '.'.
std::string file_title(std::string_view path);

// Capacity for points still to come, from `remaining_bytes` of the file and
// the length of the line that holds the first of them. A count announced by
// the file is only a hint: never more points than the bytes can hold.
std::uint64_t estimated_point_lines(std::uint64_t remaining_bytes, std::size_t first_line_length);
std::uint64_t bounded_point_hint(long long announced, std::uint64_t remaining_bytes);
// Reserves room for `count` more points (within what memory allows).
void reserve_points(std::vector<CurvePoint>& points, std::uint64_t count);
// Gives back the room of an array that was sized far beyond its points.
void release_spare_points(std::vector<CurvePoint>& points);
