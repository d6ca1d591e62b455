// Numbers as texts of at most eight characters: the values of the results
// file and of the HTML tables.
#pragma once

#include <string>

// Buffer size that format_value8 needs.
inline constexpr int kValue8BufferSize = 13;
// Writes x as a text of at most 8 characters (fixed with three decimals, or
// general notation for very small and very large sizes; trailing decimal
// zeros trimmed) into `buffer` and returns its length.
int format_value8(char* buffer, double x);
std::string format_value8(double x);
