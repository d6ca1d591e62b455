#include "curve_input/number_scan.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Powers of ten that doubles hold exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common short decimal number: at most 19 digits whose value is below
// 2^53, scaled by at most 22 powers of ten. Both factors are exact doubles,
// so the one multiplication or division rounds exactly as a correctly
// rounding reader does. False (p unchanged) for every other spelling.
bool short_decimal(const char*& p, const char* end, double& value) {
  const char* q = p;
  const bool negative = *q == '-';
  if (negative) ++q;
  std::uint64_t digits = 0;
  int digit_count = 0;
  int scale = 0;
  for (; q != end && is_digit(*q); ++q, ++digit_count) digits = digits * 10 + static_cast<unsigned>(*q - '0');
  if (q != end && *q == '.') {
    for (++q; q != end && is_digit(*q); ++q, ++digit_count, --scale) {
      digits = digits * 10 + static_cast<unsigned>(*q - '0');
    }
  }
  if (digit_count == 0 || digit_count > 19) return false;
  if (q != end && (*q == 'e' || *q == 'E')) {
    ++q;
    bool negative_exponent = false;
    if (q != end && (*q == '+' || *q == '-')) negative_exponent = *q++ == '-';
    if (q == end || !is_digit(*q)) return false;
    int exponent = 0;
    for (; q != end && is_digit(*q); ++q) {
      if (exponent > 1000) return false;
      exponent = exponent * 10 + (*q - '0');
    }
    scale += negative_exponent ? -exponent : exponent;
  }
  if (digits > (std::uint64_t{1} << 53) || scale < -22 || scale > 22) return false;
  double result = static_cast<double>(digits);
  result = scale < 0 ? result / kExactPowers[-scale] : result * kExactPowers[scale];
  value = negative ? -result : result;
  p = q;
  return true;
}

// Reads a plain decimal number at p. Succeeds only where scanf would stop at
// the same place: at the end of the text or at white space.
bool fast_double(const char*& p, const char* end, double& value) {
  const char* q = p;
  double parsed = 0.0;
  if (!scan_plain_double(q, end, parsed) || (q != end && !is_white_space(*q))) return false;
  value = parsed;
  p = q;
  return true;
}

const char* skip_white_space(const char* p, const char* end) {
  while (p != end && is_white_space(*p)) ++p;
  return p;
}

// The text as the C library sees it: NUL-terminated at its end.
std::string c_text(std::string_view text) { return std::string(text); }

const char* token_end(const char* p) {
  while (*p != '\0' && !is_white_space(*p)) ++p;
  return p;
}

// A value that scanf read from the token at `start` (of a NUL-terminated
// text) up to `end` is counted when the token is more than a number. strtod
// tells where the number ends: scanf may take more ("1e" reads as 1, the e
// taken too) without making it part of the number.
void note_if_cut(const char* start, const char* end, double value, CutNumbers* cut) {
  char* number_end = nullptr;
  std::strtod(start, &number_end);
  if (number_end != end) note_cut_number(cut, std::string_view(start, static_cast<std::size_t>(end - start)), value);
}

// The slow paths of the scans below, kept out of line so that the fast
// paths stay small: sscanf itself, and the count of cut tokens.

// One number by `format` ("%lE" or "%lf", which read alike).
[[gnu::noinline]] bool scanf_one_double(std::string_view text, const char* format, double& value, CutNumbers* cut) {
  const std::string c = c_text(text);
  if (std::sscanf(c.c_str(), format, &value) != 1) return false;
  if (cut != nullptr) {
    const char* start = skip_white_space(c.c_str(), c.c_str() + c.size());
    note_if_cut(start, token_end(start), value, cut);
  }
  return true;
}

[[gnu::noinline]] int scanf_two_doubles(std::string_view text, double& x, double& y, CutNumbers* cut) {
  const std::string c = c_text(text);
  int x_end = 0;
  const int read = std::sscanf(c.c_str(), "%lf%n %lf", &x, &x_end, &y);
  if (read == 2 && cut != nullptr) {
    const char* const c_end = c.c_str() + c.size();
    const char* const x_start = skip_white_space(c.c_str(), c_end);
    note_if_cut(x_start, token_end(x_start), x, cut);
    const char* const y_start = skip_white_space(c.c_str() + x_end, c_end);
    note_if_cut(y_start, token_end(y_start), y, cut);
  }
  return read < 0 ? 0 : read;
}

}  // namespace

bool scan_plain_double(const char*& p, const char* end, double& value) {
  if (!plain_number_start(p, end)) return false;
  if (short_decimal(p, end, value)) return true;
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec != std::errc()) return false;
  p = result.ptr;
  return true;
}

bool scan_token_double(std::string_view token, double& value, CutNumbers* cut) {
  const char* p = token.data();
  const char* end = p + token.size();
  if (fast_double(p, end, value)) return true;
  return scanf_one_double(token, "%lE", value, cut);
}

bool scan_leading_double(std::string_view text, double& value, CutNumbers* cut) {
  const char* end = text.data() + text.size();
  const char* p = skip_white_space(text.data(), end);
  if (fast_double(p, end, value)) return true;
  return scanf_one_double(text, "%lf", value, cut);
}

int scan_two_doubles(std::string_view text, double& x, double& y, CutNumbers* cut) {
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
  return scanf_two_doubles(text, x, y, cut);
}

bool scan_leading_int(std::string_view text, int& value, CutNumbers* cut) {
  const char* end = text.data() + text.size();
  const char* p = skip_white_space(text.data(), end);
  const char* const start = p;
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
  if (cut != nullptr && p != end && !is_white_space(*p)) {
    const char* token_end = p;
    while (token_end != end && !is_white_space(*token_end)) ++token_end;
    note_cut_number(cut, std::string_view(start, static_cast<std::size_t>(token_end - start)), value);
  }
  return true;
}
