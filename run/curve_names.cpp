/*
 * Replaces quote, backslash and control bytes in curve titles with '_', and picks a legend's title
 * from the name a curve file gave.
 */
#include "run/curve_names.h"

std::string safe_curve_title(const Text& title) {
  std::string safe = title.value_or("");
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || c == '"' || c == '\\') c = '_';
  }
  return safe;
}

std::string shown_curve_title(const Text& title, const std::string& name) {
  return name == safe_curve_title(title) ? title.value_or("") : name;
}
