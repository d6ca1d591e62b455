// The encrypted parameter file that a GLOBAL_PARAMETERS block names with
// PARAM_FILE: its lines stand in for the block's own.
#pragma once

#include <string>

// Opens the file, checks its header and reads its password into
// GlobalState::parameter_password; every failure ends the run.
void open_parameter_file(const std::string& path);
// The next decrypted line (in pieces of at most 4095 characters), also
// appended to GlobalState::parameter_text; false when the text has ended.
bool read_parameter_file_line(std::string& line);
// Closes the file; the parameters are marked as having come encrypted.
void close_parameter_file();
