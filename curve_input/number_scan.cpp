#include "curve_input/number_scan.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>

#include "run/text.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number starts here: from_chars and scanf then agree on
// every character up to the number's end.
bool plain_number_start(const char* p, const char* end) {
  if (p == end) return false;
  if (is_digit(*p) || *p == '.') return true;
  return *p == '-' && p + 1 < end && (is_digit(p[1]) || p[1] == '.');
}

// Reads a plain decimal number at p. Succeeds only where scanf would stop at
// the same place: at the end of the text or at white space.
bool fast_double(const char*& p, const char* end, double& value) {
  if (!plain_number_start(p, end)) return false;
  double parsed = 0.0;
  const auto result = std::from_chars(p, end, parsed, std::chars_format::general);
  if (result.ec != std::errc() || (result.ptr != end && !is_white_space(*result.ptr))) return false;
  value = parsed;
  p = result.ptr;
  return true;
}

const char* skip_white_space(const char* p, const char* end) {
  while (p != end && is_white_space(*p)) ++p;
  return p;
}

// The text as the C library sees it: NUL-terminated at its end.
std::string c_text(std::string_view text) { return std::string(text); }

}  // namespace

bool scan_token_double(std::string_view token, double& value) {
  const char* p = token.data();
  const char* end = p + token.size();
  if (fast_double(p, end, value)) return true;
  return std::sscanf(c_text(token).c_str(), "%lE", &value) == 1;
}

bool scan_leading_double(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const char* p = skip_white_space(text.data(), end);
  if (fast_double(p, end, value)) return true;
  return std::sscanf(c_text(text).c_str(), "%lf", &value) == 1;
}

int scan_two_doubles(std::string_view text, double& x, double& y) {
  const char* end = text.data() + text.size();
  const char* p = skip_white_space(text.data(), end);
  double first = 0.0;
  if (fast_double(p, end, first)) {
    p = skip_white_space(p, end);
    if (p == end) {
      x = first;
      return 1;
    }
    double second = 0.0;
    if (fast_double(p, end, second)) {
      x = first;
      y = second;
      return 2;
    }
  }
  const int read = std::sscanf(c_text(text).c_str(), "%lf %lf", &x, &y);
  return read < 0 ? 0 : read;
}

bool scan_leading_int(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const char* p = skip_white_space(text.data(), end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end || !is_digit(*p)) return false;
  long long magnitude = 0;
  for (; p != end && is_digit(*p); ++p) {
    if (magnitude <= static_cast<long long>(INT_MAX) + 1) magnitude = magnitude * 10 + (*p - '0');
  }
  if (negative) {
    value = magnitude > static_cast<long long>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-magnitude);
  } else {
    value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  }
  return true;
}
