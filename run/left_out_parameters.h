// A GLOBAL_PARAMETERS block read from an encrypted parameter file asks
// nothing: a parameter that the file leaves out keeps the record's initial
// value (mostly 0), and a T_UNIT in it has no effect. These say so, on
// standard error and in zelk.msg, where a batch run reads its warnings.
#pragma once

#include <string>

#include "run/global_parameters.h"
#include "run/model.h"

// One warning per parameter of the prompt table whose bit of the block's
// prompt_mask is clear: "Warning: The parameter file <file> sets no G_1; 0
// is used"; the same for a_0/b_0 and a_sigma/b_sigma ("... sets no a_0/b_0;
// 1/1 is used"); then one for T_UNIT: the plain block's "Warning: T_UNIT not
// defined. ..." when the file has none, else "Warning: T_UNIT in the
// parameter file <file> has no effect. ...".
void warn_left_out_parameters(const ParameterBlock& block, const std::string& file);

// Ends the run when a left-out parameter keeps a value that the checks of
// its keyword refuse (INT_MIN 0): "Error: INT_MIN 0.000000 out of bounds
// (0-1) in the parameter file <file>".
void check_left_out_parameters(const GlobalParameters& parameters, int prompt_mask, const std::string& file);
