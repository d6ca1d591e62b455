/*
 * Words the messages about an encrypted parameter file, and puts "(not shown)" in place of any
 * parameter value a message would print once GlobalState::parameters_encrypted is set.
 */
#include "run/parameter_file_messages.h"

#include "run/messages.h"
#include "run/model.h"

std::string in_parameter_file(const std::string& file) { return " in the parameter file " + file; }

void warn_parameter_file_field(const std::string& file, const std::string& field, const std::string& text) {
  print_message("Warning: " + field + in_parameter_file(file) + " " + text + "\n");
}

std::string parameter_file_fault_text(NumberFault fault) {
  switch (fault) {
    // kNone breaks out of the switch and gets the empty string.
    case NumberFault::kNone:
      break;
    case NumberFault::kCut:
      return "is only partly a number and is read in part";
    case NumberFault::kNoNumber:
      return "holds no number";
    case NumberFault::kTooLarge:
      return "does not fit an integer and is read as the nearest one that does";
  }
  return "";
}

namespace {

// With no global state yet, values are shown.
bool parameters_hidden() { return global_state != nullptr && global_state->parameters_encrypted; }
const char* const kNotShown = "(not shown)";

}  // namespace

// For example 2.5 with the default "%f" gives "2.500000", or "(not shown)" when the parameters are
// hidden.
std::string parameter_number_text(double value, const char* format) {
  return parameters_hidden() ? kNotShown : strprintf(format, value);
}

std::string parameter_word_text(const std::string& word) { return parameters_hidden() ? kNotShown : word; }
