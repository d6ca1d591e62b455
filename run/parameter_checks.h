// The range checks of the global parameters that a keyword line or an answer
// on the terminal sets: the same limits for both sources.
#pragma once

#include <optional>
#include <string>

#include "run/model.h"

// Rows of the prompt table whose values are range-checked.
inline constexpr int kRowK = 0;
inline constexpr int kRowDMin = 1;
inline constexpr int kRowDMax = 2;
inline constexpr int kRowKV = 3;
inline constexpr int kRowKG = 4;
inline constexpr int kRowKP = 5;
inline constexpr int kRowGV = 6;
inline constexpr int kRowGG = 7;
inline constexpr int kRowGP = 8;
inline constexpr int kRowG1 = 9;
inline constexpr int kRowG2 = 10;
inline constexpr int kRowIntMin = 11;
inline constexpr int kRowAThres = 12;
inline constexpr int kRowBThres = 13;
inline constexpr int kRowAEval = 14;
inline constexpr int kRowMinNorm = 15;
inline constexpr int kRowOutputFormat = 16;
inline constexpr int kPromptRowCount = 17;

// The keyword of prompt row `row` as the control file spells it ("K",
// "INT_MIN", "OUTPUT_FORMAT").
const char* prompt_row_keyword(int row);
// The value of prompt row `row` as a keyword line would give it: "2", "0.5",
// "E" for no post-processor.
std::string prompt_row_value_text(int row, const GlobalParameters& parameters);

// Whether an error message may show the value it refuses: not one read from
// an encrypted parameter file.
enum class ValueShown { kShown, kHidden };

// What is wrong with the value of prompt row `row`, as the head of an error
// message ("Error: K_V < 0"); none when it is fine. Every number must be
// finite (nan, inf and overflowing tokens would reach the ratings); D_MIN and
// D_MAX at most 1.0, INT_MIN in (0, 1]; the exponents K, K_V, K_G, K_P and the
// weights G_1, G_2 not negative (either turns ratings outside 0 .. 1; G_V, G_G
// and G_P are tested when the block closes). A hidden value is left out:
// "Error: INT_MIN out of bounds (0-1)".
std::optional<std::string> prompted_value_problem(int row, const GlobalParameters& parameters,
                                                  ValueShown shown = ValueShown::kShown);

// The `where` of the checks below for a control file line: " in line 7".
std::string line_suffix(int line_number);

// Ends the run when prompted_value_problem finds something; `where` ends the
// message (" in line 7").
void check_prompted_value(int row, const GlobalParameters& parameters, const std::string& where,
                          ValueShown shown = ValueShown::kShown);

// Ends the run with "Error: <name> <value> is not a finite number<where>"
// when the value is nan or infinite ("Error: <name> is not a finite
// number<where>" for a hidden one).
void check_finite(const char* name, double value, const std::string& where, ValueShown shown = ValueShown::kShown);
// The same, and "Error: <name> < 0<where>" for a negative weight.
void check_weight(const char* name, double value, const std::string& where, ValueShown shown = ValueShown::kShown);
