#include "report/scientific_number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The seven digits of the text, as an integer: 1.234567e+05 is 1234567.
constexpr std::uint64_t kLowestDigits = 1'000'000;
constexpr std::uint64_t kDigitsEnd = 10'000'000;

// The fast path computes |value| * 10^(6 - exponent) in long double with 32
// bits below the point.
static_assert(std::numeric_limits<long double>::digits >= 64, "the fast path needs an 80-bit long double");
constexpr long double kFractionScale = 4294967296.0L;  // 2^32
constexpr int kFractionBits = 32;

// 10^k * 2^32 for k from -302 to 330, the powers that bring every finite
// double (1.8e308 down to the subnormal 4.9e-324) to seven digits. Up to
// 10^27 they are exact; each power above is one rounded multiplication more,
// each below one rounded division more, so every entry is within 305
// roundings (relative 2^-55.7) of its value.
constexpr int kLowestPower = -302;
constexpr int kHighestPower = 330;
constexpr std::array<long double, kHighestPower - kLowestPower + 1> kScaledPowersOfTen = [] {
  std::array<long double, kHighestPower - kLowestPower + 1> table{};
  long double power = 1.0L;
  for (int k = 0; k <= kHighestPower; ++k) {
    table[k - kLowestPower] = power * kFractionScale;
    power *= 10.0L;
  }
  for (int k = 1; k <= -kLowestPower; ++k) {
    table[-k - kLowestPower] = kFractionScale / (table[k - kLowestPower] / kFractionScale);
  }
  return table;
}();

// With the product's rounding and the rounding to whole 2^-32, the seven
// digits and their fraction are off by less than 2^-31 (the digits are below
// 2^24). A fraction within 2^-24 of one half may round either way (exact ties
// among them): those few numbers take the exact path, as does anything the
// fast path cannot place.
constexpr std::uint32_t kHalf = 1u << 31;
constexpr std::uint32_t kTieMargin = 1u << 8;

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* pad(char* out, std::size_t length, int width) {
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    const std::size_t blanks = static_cast<std::size_t>(width) - length;
    std::memset(out, ' ', blanks);
    out += blanks;
  }
  return out;
}

char* put_pair(char* out, std::uint64_t pair) {
  std::memcpy(out, &kDigitPairs[2 * pair], 2);
  return out + 2;
}

// The exact path: std::to_chars rounds the exact binary value as printf
// does, and writes infinities, NaN and zeros the same way.
char* format_exactly(char* out, double value, int width) {
  std::array<char, 32> text;
  const char* end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 6).ptr;
  const auto length = static_cast<std::size_t>(end - text.data());
  out = pad(out, length, width);
  std::memcpy(out, text.data(), length);
  return out + length;
}

// floor(log10(2^k)) for every k a double needs (-1075 to 1023).
int floor_log10_pow2(int k) { return (k * 78913) >> 18; }

}  // namespace

char* format_scientific(char* out, double value, int width) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased_exponent == 0x7ff || (biased_exponent == 0 && mantissa == 0)) return format_exactly(out, value, width);

  // |value| lies in [2^(binary - 1), 2^binary), so 10^exponent <= |value|.
  const int binary = biased_exponent != 0 ? biased_exponent - 1022 : static_cast<int>(std::bit_width(mantissa)) - 1074;
  int exponent = floor_log10_pow2(binary - 1);
  const long double magnitude = value < 0 ? -static_cast<long double>(value) : static_cast<long double>(value);
  long double scaled = magnitude * kScaledPowersOfTen[6 - exponent - kLowestPower];
  if (scaled >= static_cast<long double>(kDigitsEnd) * kFractionScale) {
    ++exponent;
    scaled = magnitude * kScaledPowersOfTen[6 - exponent - kLowestPower];
  }
  // Rounded to whole units of 2^-32 in the current (nearest) mode: a plain
  // conversion would switch the x87 rounding mode twice per number.
  const auto fixed = static_cast<std::uint64_t>(std::llrint(scaled));
  const auto fraction = static_cast<std::uint32_t>(fixed);
  if (fraction > kHalf - kTieMargin && fraction < kHalf + kTieMargin) return format_exactly(out, value, width);
  std::uint64_t digits = (fixed >> kFractionBits) + (fraction >= kHalf ? 1 : 0);
  if (digits == kDigitsEnd) {  // 9.9999996e-5 rounds up to 1.000000e-04
    digits = kLowestDigits;
    ++exponent;
  }
  if (digits < kLowestDigits || digits >= kDigitsEnd) return format_exactly(out, value, width);

  const bool negative = value < 0;
  const int exponent_size = exponent <= -100 || exponent >= 100 ? 3 : 2;
  out = pad(out, (negative ? 1 : 0) + 10 + static_cast<std::size_t>(exponent_size), width);
  if (negative) *out++ = '-';
  *out++ = static_cast<char>('0' + digits / kLowestDigits);
  *out++ = '.';
  const std::uint64_t rest = digits % kLowestDigits;
  out = put_pair(out, rest / 10000);
  out = put_pair(out, rest / 100 % 100);
  out = put_pair(out, rest % 100);
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  int shown = exponent < 0 ? -exponent : exponent;
  if (shown >= 100) {
    *out++ = static_cast<char>('0' + shown / 100);
    shown %= 100;
  }
  return put_pair(out, static_cast<std::uint64_t>(shown));
}
