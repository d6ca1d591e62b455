// What every curve reader shares: the title of a file's curves and the
// sizing of point arrays whose length the file does not tell for sure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "curve_input/cut_numbers.h"
#include "curve_input/line_reader.h"
#include "curve_input/passed_lines.h"
#include "run/model.h"

// The base name of a path (behind its last '/') up to its first '.'.
std::string file_title(std::string_view path);

// Capacity for points still to come, from `remaining_bytes` of the file and
// the length of a typical line that holds them. A count announced by
// the file is only a hint: never more points than the bytes can hold.
std::uint64_t estimated_point_lines(std::uint64_t remaining_bytes, std::size_t first_line_length);
std::uint64_t bounded_point_hint(long long announced, std::uint64_t remaining_bytes);
// Reserves room for `count` more points (within what memory allows); with
// `prefault`, the memory is made ready at once.
void reserve_points(std::vector<CurvePoint>& points, std::uint64_t count, bool prefault = false);
// Whether memory for `points` points (of all curves together) may be made
// ready ahead: not beyond twice the bytes the file has left, so that a file
// that promises more than it holds never commits much memory.
bool worth_prefaulting(std::uint64_t points, std::uint64_t remaining_bytes);
// Gives back the room of an array that was sized far beyond its points.
void release_spare_points(std::vector<CurvePoint>& points);

// Adds the point of a line that holds two numbers ("%lf %lf"); a line that
// does not is passed over and counted in `passed`. The first point of a
// curve sizes its array from the bytes `file` has left and the length of its
// lines. Tokens of the point that read only partly as numbers are counted in
// `cut`.
void add_point_line(std::string_view line, const LineReader& file, std::vector<CurvePoint>& points, CutNumbers& cut,
                    PassedLines& passed);
