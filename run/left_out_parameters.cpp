#include "run/left_out_parameters.h"

#include <cstdio>

#include "run/messages.h"
#include "run/parameter_checks.h"

namespace {

bool left_out(int row, int prompt_mask) { return (prompt_mask & (1 << row)) == 0; }

}  // namespace

void warn_left_out_parameters(const GlobalParameters& p, int prompt_mask, const std::string& file) {
  for (int row = 0; row < kPromptRowCount; ++row) {
    if (!left_out(row, prompt_mask)) continue;
    std::fputs(strprintf("Warning: The parameter file %s sets no %s; %s is used\n", file.c_str(),
                         prompt_row_keyword(row), prompt_row_value_text(row, p).c_str())
                   .c_str(),
               stderr);
  }
}

void check_left_out_parameters(const GlobalParameters& p, int prompt_mask, const std::string& file) {
  for (int row = 0; row < kPromptRowCount; ++row) {
    if (left_out(row, prompt_mask)) check_prompted_value(row, p, " in the parameter file " + file);
  }
}
