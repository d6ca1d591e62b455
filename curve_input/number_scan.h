// Numbers in curve files, read exactly as the C library's scanf reads them
// in the C locale. Plain decimal numbers take a fast path; every other
// spelling (hex floats, inf and nan, a leading '+', partial numbers such as
// "1.5e" or "1.5abc") is handed to sscanf itself.
#pragma once

#include <string_view>

#include "curve_input/cut_numbers.h"

// A plain decimal number (optional '-', digits with one optional '.', an
// optional exponent) at p: its correctly rounded value, and p moved behind
// it. False, p unchanged, for any other start. What follows the number is
// the caller's to judge: scanf reads the same value when the number ends
// the text or stands before white space.
bool scan_plain_double(const char*& p, const char* end, double& value);
// With `cut`, the functions below count every value they read from a token
// that does not read wholly as a number (note_cut_number). A token is the
// text from the number's start up to the next white space (or, for
// scan_token_double, the end of the token given).

// scanf "%lE" on one token, as if the token ended the text.
bool scan_token_double(std::string_view token, double& value, CutNumbers* cut = nullptr);
// scanf "%lf" on a text: the number at its start, after white space.
bool scan_leading_double(std::string_view text, double& value, CutNumbers* cut = nullptr);
// scanf "%lf %lf" on a text; the number of values read (0, 1 or 2). Cut
// tokens are counted only when both values are read.
int scan_two_doubles(std::string_view text, double& x, double& y, CutNumbers* cut = nullptr);
// A decimal integer at the start of a text, after white space, as strtol
// reads it; values beyond the range of int are clamped to it. With `cut`, a
// token that goes on behind the digits ("6,5", "1e3") is counted.
bool scan_leading_int(std::string_view text, int& value, CutNumbers* cut = nullptr);
