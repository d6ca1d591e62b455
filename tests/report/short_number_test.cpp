#include "report/short_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct FormatCase {
  double value;
  const char* text;
};

TEST(FormatValue8, FixedAndGeneralForms) {
  const FormatCase cases[] = {
      {12.5, "  12.50"},
      {0.0, "   0.0"},
      {1.5e6, " 1.5e+06"},
      {0.0005, "  0.0005"},
      {-0.5, "  -0.50"},
      {1000.0, "1000.0"},
      {0.001, "   0.001"},
      {999.999, " 999.999"},
      {1e-25, "   0.0"},  // below 1e-20 in size: fixed
      {-1e-25, "  -0.0"},
      {1.234e-5, "1.23e-05"},
      {1e6, "   1e+06"},
      // Six digits before the point leave room for one decimal.
      {123456.5, "123456.5"},
      {100000.0, "100000.0"},
  };
  for (const FormatCase& c : cases) {
    char buffer[kValue8BufferSize];
    const int length = format_value8(buffer, c.value);
    EXPECT_STREQ(buffer, c.text) << c.value;
    EXPECT_EQ(length, static_cast<int>(std::string(c.text).size())) << c.value;
  }
}

TEST(FormatValue8, LongTextsGetFewerDigitsNotACut) {
  const FormatCase cases[] = {
      // Rounded to the decimals that fit, not truncated.
      {123456.789, "123456.8"},
      {-123456.789, " -123457"},
      {999999.9999, " 1000000"},
      // General notation with fewer significant digits instead of a cut exponent.
      {-1.23e6, "-1.2e+06"},
      {-1.234e-5, "-1.2e-05"},
      {1.23e100, "1.2e+100"},
      {-1.23e100, " -1e+100"},
      // Exponent digits are never trimmed.
      {2e100, "  2e+100"},
      {1e200, "  1e+200"},
  };
  for (const FormatCase& c : cases) {
    const std::string text = format_value8(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    EXPECT_LE(text.size(), 8u) << c.value;
    // The text reads back as the value to the (maybe single) digit it shows.
    EXPECT_NEAR(std::strtod(text.c_str(), nullptr), c.value, std::fabs(c.value) * 0.2) << c.value;
  }
}

}  // namespace
