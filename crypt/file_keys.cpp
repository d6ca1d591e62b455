/*
 * Turns each file key's environment variable into key text: unset gives the built-in default, and
 * a set value counts only when it is exactly 8 bytes long.
 */
#include "crypt/file_keys.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kKeyLength = 8;

std::optional<std::string> key_setting(const char* variable, const char* default_key) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::string(default_key);
  // strlen counts bytes, so an empty value or one of 8 non-ASCII characters fails.
  if (std::strlen(value) != kKeyLength) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> parameter_file_key() { return key_setting(kParameterFileKeyVariable, "wq7d2mZo"); }

std::optional<std::string> results_file_key() { return key_setting(kResultsFileKeyVariable, "tbsn9gvo"); }
