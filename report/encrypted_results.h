// "result_zelk.enc": the results text, with the decrypted global parameters,
// for runs whose parameters came from an encrypted parameter file.
#pragma once

#include <string>

// Writes the whole text under the results-file key with the parameter file's
// password; a file that cannot be written ends the run.
void write_encrypted_results(const std::string& text);
