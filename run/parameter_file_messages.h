// How messages speak of an encrypted parameter file: they name the file and
// the keyword or field, never a value, a token or a line of it (nor the
// line's number), so that nothing of the parameters appears in the clear on
// standard error, in "zelk.msg" or in "zelk.log":
//   Warning: G_2 in the parameter file params.enc is only partly a number and is read in part
//   Error: INT_MIN out of bounds (0-1) in the parameter file params.enc
#pragma once

#include <string>

#include "run/control_lines.h"

// " in the parameter file <file>": how a message about a line of the file
// says where it is.
std::string in_parameter_file(const std::string& file);

// "Warning: <field> in the parameter file <file> <text>" and a line end, to
// "zelk.msg" and standard error.
void warn_parameter_file_field(const std::string& file, const std::string& field, const std::string& text);

// What such a warning says of a number field's fault, before what follows
// from it: "is only partly a number and is read in part", "holds no number",
// "does not fit an integer and is read as the nearest one that does"; empty
// for none.
std::string parameter_file_fault_text(NumberFault fault);

// A number of a message that may be, or be made from, a value of the global
// parameters (a time of an evaluation interval that T_MIN/T_MAX or A_THRES
// set, a phase limit, a weight of DIM_WEIGHTS): printed with `format`, or
// "(not shown)" when the parameters came from an encrypted parameter file.
std::string parameter_number_text(double value, const char* format = "%f");
// The same for a word that may be one of theirs (the rating mode of Y_NORM).
std::string parameter_word_text(const std::string& word);
