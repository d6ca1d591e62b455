// Numbers as printf's "%<width>e" writes them (precision 6, C locale), without
// printf: the curve files hold millions of them.
#pragma once

#include <cstddef>

// The longest text of one number: "-1.234567e-308".
constexpr std::size_t kScientificMaxLength = 14;

// Writes `value` as snprintf(out, size, "%*e", width, value) does: the same
// bytes for every double, infinities and NaN ("inf", "-nan") included,
// right-aligned in `width` columns, without a terminating null. The caller
// leaves room for max(width, kScientificMaxLength) characters. Returns the
// end of what was written.
char* format_scientific(char* out, double value, int width);
