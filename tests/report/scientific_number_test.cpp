#include "report/scientific_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string formatted(double value, int width) {
  std::vector<char> text(std::max<std::size_t>(static_cast<std::size_t>(width), kScientificMaxLength) + 1, '#');
  const char* end = format_scientific(text.data(), value, width);
  return std::string(text.data(), static_cast<std::size_t>(end - text.data()));
}

std::string printed(double value, int width) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%*e", width, value);
  return std::string(text, static_cast<std::size_t>(length));
}

// Compares values in the width of the XYDATA lines (the other widths differ
// only in blanks); reports the first few that differ.
class PrintfComparison {
 public:
  void check(double value) {
    ++checked_;
    char ours[32];
    char theirs[32];
    const auto length = static_cast<std::size_t>(format_scientific(ours, value, 16) - ours);
    const int printed_length = std::snprintf(theirs, sizeof theirs, "%16e", value);
    if (static_cast<std::size_t>(printed_length) == length && std::memcmp(ours, theirs, length) == 0) return;
    if (++mismatches_ <= 5) {
      char bits[32];
      std::snprintf(bits, sizeof bits, "%a", value);
      ADD_FAILURE() << bits << ": \"" << std::string(ours, length) << "\", printf \"" << theirs << "\"";
    }
  }
  long checked() const { return checked_; }

 private:
  long checked_ = 0;
  long mismatches_ = 0;
};

double parsed(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(ScientificNumber, EdgeValuesAsPrintfWritesThem) {
  const double values[] = {
      kInf,
      -kInf,
      kNan,
      -kNan,
      std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}),  // signalling NaN
      std::bit_cast<double>(std::uint64_t{0xfff8dead00000000}),  // negative NaN with a payload
      0.0,
      -0.0,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::bit_cast<double>(std::uint64_t{0x000fffffffffffff}),  // largest subnormal
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      1e-100,
      1e100,
      1e-99,
      9.9999995e-5,  // just below the tie: 9.999999e-05
      9.9999996e-5,  // rounds up to the next power of ten
      -9.9999996e99,
      9.9999996e-100,
      1234566.5,  // exact ties round to even
      1234567.5,
      12345665.0,
      -2.5,
      0.001,
      -2.25e-7,
      1.0,
      9.0,
      10.0,
  };
  for (const double value : values) {
    for (const int width : {0, 1, 12, 14, 16, 20, 24}) {
      EXPECT_EQ(formatted(value, width), printed(value, width)) << value << " in " << width << " columns";
    }
  }
  // What printf writes, spelled out.
  EXPECT_EQ(formatted(-kNan, 16), "            -nan");
  EXPECT_EQ(formatted(-kInf, 20), "                -inf");
  EXPECT_EQ(formatted(-0.0, 16), "   -0.000000e+00");
  EXPECT_EQ(formatted(std::numeric_limits<double>::denorm_min(), 16), "   4.940656e-324");
  EXPECT_EQ(formatted(-std::numeric_limits<double>::max(), 0), "-1.797693e+308");
  EXPECT_EQ(formatted(9.9999996e-5, 16), "    1.000000e-04");
  EXPECT_EQ(formatted(1234566.5, 16), "    1.234566e+06");
  EXPECT_EQ(formatted(1234567.5, 16), "    1.234568e+06");
}

TEST(ScientificNumber, RandomDoublesAsPrintfWritesThem) {
  std::mt19937_64 random(20240522);
  PrintfComparison comparison;

  // Any bit pattern: every exponent, subnormals, infinities and NaNs.
  for (int i = 0; i < 1'000'000; ++i) comparison.check(std::bit_cast<double>(random()));
  for (int i = 0; i < 100'000; ++i) comparison.check(std::bit_cast<double>(random() & 0x800fffffffffffff));

  // Values of the sizes curves hold, and times on a grid with an offset.
  std::uniform_real_distribution<double> significand(1.0, 10.0);
  std::uniform_int_distribution<int> decade(-15, 15);
  for (int i = 0; i < 1'500'000; ++i) {
    const double value = significand(random) * std::pow(10.0, decade(random));
    comparison.check(i % 2 == 0 ? value : -value);
  }
  for (int i = 0; i < 500'000; ++i) comparison.check(i * 1e-5 + -0.0123);

  // Decimal ties at the seventh digit and their neighbours: the exact value
  // lies next to the tie, or on it.
  std::uniform_int_distribution<int> lead(1, 9);
  std::uniform_int_distribution<int> tail(0, 999'999);
  std::uniform_int_distribution<int> exponent(-320, 308);
  for (int i = 0; i < 400'000; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%06d5e%d", lead(random), tail(random), exponent(random));
    const double tie = parsed(text);
    for (const double value : {tie, std::nextafter(tie, kInf), std::nextafter(tie, -kInf)}) {
      comparison.check(value);
      comparison.check(-value);
    }
  }
  for (int k = -324; k <= 308; ++k) {
    for (const char* digits : {"1", "9.9999995", "9.9999994999999", "5"}) {
      const double value = parsed(std::string(digits) + "e" + std::to_string(k));
      for (const double near : {value, std::nextafter(value, kInf), std::nextafter(value, -kInf)}) {
        comparison.check(near);
      }
    }
  }
  EXPECT_GT(comparison.checked(), 5'000'000);
}

}  // namespace
