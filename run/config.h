// The configuration file "zelk.cfg": colours, line widths, programs.
#pragma once

// Reads "<install path>/config/zelk.cfg" into global_state->colors and the
// program fields of the GlobalState.
void read_config_file();
