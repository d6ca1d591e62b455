// A GLOBAL_PARAMETERS block read from an encrypted parameter file asks
// nothing: a parameter that the file leaves out keeps the record's initial
// value (mostly 0). These say so, as the block's other notices do, on
// standard error.
#pragma once

#include <string>

#include "run/model.h"

// One warning per parameter of the prompt table whose bit of `prompt_mask`
// is clear: "Warning: The parameter file <file> sets no G_1; 0 is used".
void warn_left_out_parameters(const GlobalParameters& parameters, int prompt_mask, const std::string& file);

// Ends the run when a left-out parameter keeps a value that the checks of
// its keyword refuse (INT_MIN 0): "Error: INT_MIN 0.000000 out of bounds
// (0-1) in the parameter file <file>".
void check_left_out_parameters(const GlobalParameters& parameters, int prompt_mask, const std::string& file);
