// The GLOBAL_PARAMETERS block of the control file.
#pragma once

#include <cstdio>
#include <string>

#include "run/control_lines.h"
#include "run/model.h"

// The state of one GLOBAL_PARAMETERS block while its lines are read.
struct ParameterBlock {
  GlobalParameters* parameters = nullptr;
  int prompt_mask = 0;     // bit i: row i of the prompt table was given
  int question_flags = 0;  // the other questions' bits (parameter_questions.h)
  int parameter_line_count = 0;
  Text t_unit;
  int line_number = 0;  // of the line being applied
  // The encrypted parameter file's name while its lines are read: their
  // messages name it and the keyword, never a value, a token or the line
  // (run/parameter_file_messages.h).
  Text parameter_file;
};

// The CurveFormat of a post-processor word: its first e, h, l or p in either
// case decides. A text without one gives 1, a notice on standard error, and
// switches the report outputs off. The notice quotes the text, or names the
// parameter file that it comes from.
CurveFormat curve_format_from_text(const std::string& text, const Text& parameter_file = std::nullopt);

// Reads a block from the line after "BEGIN GLOBAL_PARAMETERS" to its END line
// (or the end of the file) into a new GlobalParameters record, asks for what
// it leaves out and checks it. `line_number` is the control file's counter.
void parse_global_parameters_block(std::FILE* control_file, int& line_number);

// How the keyword lines of a block ended.
enum class ParameterLinesEnd { kEndKeyword, kSourceEnded };

// Applies the lines that `next_line` gives, counting each one, until END
// GLOBAL_PARAMETERS or the end of the source. The lines may come from the
// control file or from another source of parameter lines.
ParameterLinesEnd read_parameter_lines(const LineSource& next_line, int& line_number, ParameterBlock& block);
