// The DES keys of the two kinds of encrypted files. Each is a setting: an
// environment variable holding exactly 8 characters, whose bytes are the key
// as they stand; unset, the key every installation uses by default applies,
// so files exchanged with other installations keep opening.
//
// Never print or log a key.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* kParameterFileKeyVariable = "ZELK_PARAMETER_FILE_KEY";
inline constexpr const char* kResultsFileKeyVariable = "ZELK_RESULTS_FILE_KEY";

// The key of encrypted parameter files; nullopt when ZELK_PARAMETER_FILE_KEY
// is set but does not hold exactly 8 characters (the caller words the error
// and names the variable, never its value).
std::optional<std::string> parameter_file_key();

// The key of encrypted results files ("result_zelk.enc"); nullopt when
// ZELK_RESULTS_FILE_KEY is set but does not hold exactly 8 characters.
std::optional<std::string> results_file_key();
