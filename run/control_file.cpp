/*
 * Reads the control file at its top level. Only the BEGIN GLOBAL_PARAMETERS and BEGIN LOADCASE
 * keywords, comment lines and empty lines may stand there; any other text ends the run. Each block
 * parser gets the open file and the shared line count, and reads on to the end of its block. A
 * file without a GLOBAL_PARAMETERS block ends the run too.
 */
#include "run/control_file.h"

#include <cstdio>
#include <memory>
#include <string>

#include "run/control_lines.h"
#include "run/global_parameters.h"
#include "run/loadcase_block.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/text.h"

namespace {

void begin_loadcase(std::FILE* file, int& line_number) {
  // Every loadcase takes defaults from the global parameters.
  if (!global_state->parameters) {
    fatal_error(strprintf("Error: LOADCASE block before the GLOBAL_PARAMETERS block in line %d", line_number));
  }
  // Weight and ordinate bounds start at the unset markers, which the block parser fills or leaves.
  Loadcase& loadcase = global_state->loadcases.emplace_back();
  loadcase.weight = kUnsetHigh;
  loadcase.min_ord = kUnsetLow;
  loadcase.max_ord = kUnsetHigh;
  parse_loadcase_block(file, loadcase, line_number);
}

}  // namespace

void parse_control_file() {
  GlobalState& state = *global_state;
  FilePtr file = open_file(state.control_file);
  if (!file) fatal_error(strprintf("Error: Can't open control file %s", state.control_file.c_str()));
  state.current_input_file = state.control_file;
  log_progress("Parsing control file\n");

  int line_number = 0;
  std::string line;
  while (read_control_line(file.get(), line)) {
    ++line_number;
    if (is_comment_line(line)) continue;
    const std::string text = after_leading_blanks(line);
    if (matches_keyword(text, "BEGIN GLOBAL_PARAMETERS")) {
      parse_global_parameters_block(file.get(), line_number);
    } else if (matches_keyword(text, "BEGIN LOADCASE")) {
      begin_loadcase(file.get(), line_number);
    } else if (!is_empty_line(text)) {
      fatal_error(strprintf("Error: Unknown keyword %s in line %d", text.c_str(), line_number));
    }
  }
  if (!state.parameters) {
    fatal_error(strprintf("Error: No GLOBAL_PARAMETERS block found up to line %d", line_number));
  }
  file.reset();
  state.current_input_file.reset();
}
