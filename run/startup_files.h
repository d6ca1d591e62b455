// The two small installation files read at start-up.
#pragma once

// "<install path>/config/output_units.txt": the output unit of each signal type.
void read_output_units_file();
// "name_mapping.txt" of the working directory, else of the installation.
void read_name_mapping_file();
