// The control file: GLOBAL_PARAMETERS, LOADCASE and SUBLOADCASE blocks with
// their DATAFILES and SIGNALS lines.
#pragma once

// Parses global_state->control_file into the run records; every error in it
// ends the run.
void parse_control_file();
