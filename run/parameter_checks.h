// The range checks of the global parameters that a keyword line or an answer
// on the terminal sets: the same limits for both sources.
#pragma once

#include <string>

#include "run/model.h"

// Rows of the prompt table whose values are range-checked.
inline constexpr int kRowK = 0;
inline constexpr int kRowDMin = 1;
inline constexpr int kRowDMax = 2;
inline constexpr int kRowKV = 3;
inline constexpr int kRowKG = 4;
inline constexpr int kRowKP = 5;
inline constexpr int kRowIntMin = 11;

// Ends the run when the value of prompt row `row` lies outside its range:
// D_MIN and D_MAX at most 1.0, INT_MIN in (0, 1], the exponents K, K_V, K_G
// and K_P not negative (a negative exponent turns ratings above 1). `where`
// ends the message (" in line 7"). Other rows are not checked.
void check_prompted_value(int row, const GlobalParameters& parameters, const std::string& where);
