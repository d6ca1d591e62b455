/*
 * Warns about and checks the parameters that an encrypted parameter file's GLOBAL_PARAMETERS block
 * left out. A prompt-table row counts as left out when its bit in prompt_mask is clear; its
 * warning names the file and keyword and gives the value the record keeps. The check runs that
 * value through the same per-row check a prompted answer would get, naming the file.
 */
#include "run/left_out_parameters.h"

#include "run/messages.h"
#include "run/parameter_checks.h"
#include "run/parameter_file_messages.h"
#include "run/parameter_questions.h"

namespace {

// Row 3 is left out when bit 8 (1 << 3) of the mask is clear.
bool left_out(int row, int prompt_mask) { return (prompt_mask & (1 << row)) == 0; }

void warn_left_out(const std::string& file, const char* keyword, const std::string& value) {
  print_message(
      strprintf("Warning: The parameter file %s sets no %s; %s is used\n", file.c_str(), keyword, value.c_str()));
}

// A pair of the other questions' parameters, as a keyword line gives it: "1/1".
void warn_left_out_pair(const ParameterBlock& block, int question_bit, const std::string& file, const char* keyword,
                        double first, double second) {
  // A set question bit means the block gave this pair, so nothing is warned.
  if ((block.question_flags & question_bit) != 0) return;
  warn_left_out(file, keyword, strprintf("%g/%g", first, second));
}

}  // namespace

void warn_left_out_parameters(const ParameterBlock& block, const std::string& file) {
  const GlobalParameters& p = *block.parameters;
  for (int row = 0; row < kPromptRowCount; ++row) {
    if (left_out(row, block.prompt_mask)) warn_left_out(file, prompt_row_keyword(row), prompt_row_value_text(row, p));
  }
  // These two pairs set the width of every corridor; the other questions'
  // parameters keep neutral values (automatic, extremum, off).
  warn_left_out_pair(block, kQuestionCorridorScale, file, "a_0/b_0", p.a_0, p.b_0);
  warn_left_out_pair(block, kQuestionCorridorSigma, file, "a_sigma/b_sigma", p.a_sigma, p.b_sigma);
  // Either way t_min/t_max use the output time unit; only the wording depends on whether the block
  // had a T_UNIT line.
  if (block.t_unit) {
    print_message(
        strprintf("Warning: T_UNIT in the parameter file %s has no effect. Using output time unit for t_min/t_max!\n",
                  file.c_str()));
  } else {
    print_message("Warning: T_UNIT not defined. Using output time unit for t_min/t_max!\n");
  }
}

void check_left_out_parameters(const GlobalParameters& p, int prompt_mask, const std::string& file) {
  for (int row = 0; row < kPromptRowCount; ++row) {
    if (left_out(row, prompt_mask)) check_prompted_value(row, p, in_parameter_file(file));
  }
}
