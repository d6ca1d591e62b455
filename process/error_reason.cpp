/*
 * Turns an errno value into the suffix file error messages end with.
 */
#include "process/error_reason.h"

#include <cstring>

std::string error_reason(int error) {
  if (error == 0) return "";
  return std::string(" (") + std::strerror(error) + ")";
}
