// The fast number scanner must read every text exactly as sscanf does.
#include "curve_input/number_scan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Same success and the same bits (any NaN matches any NaN).
bool same_number(double a, double b) {
  // NaNs match whatever their sign or payload; all other values must match bit for bit, so 0.0 and
  // -0.0 differ although == calls them equal.
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both outputs start at the sentinel -7 and are compared only when both scanners succeed, so a
// failed read's leftover value is never checked.
void expect_like_scanf_token(const std::string& text) {
  double expected = -7.0;
  const bool expected_ok = std::sscanf(text.c_str(), "%lE", &expected) == 1;
  double value = -7.0;
  const bool ok = scan_token_double(text, value);
  EXPECT_EQ(ok, expected_ok) << "'" << text << "'";
  if (ok && expected_ok) {
    EXPECT_TRUE(same_number(value, expected)) << "'" << text << "': " << value << " vs " << expected;
  }
}

// Same check for the leading-number scanner, against "%lf".
void expect_like_scanf_leading(const std::string& text) {
  double expected = -7.0;
  const bool expected_ok = std::sscanf(text.c_str(), "%lf", &expected) == 1;
  double value = -7.0;
  const bool ok = scan_leading_double(text, value);
  EXPECT_EQ(ok, expected_ok) << "'" << text << "'";
  if (ok && expected_ok) {
    EXPECT_TRUE(same_number(value, expected)) << "'" << text << "'";
  }
}

// sscanf returns EOF, a negative count, when the text ends or is all space before any conversion;
// clamping it to 0 matches the count scan_two_doubles gives. y is compared only when both read two
// values.
void expect_like_scanf_pair(const std::string& text) {
  double ex = -7.0, ey = -7.0;
  int expected = std::sscanf(text.c_str(), "%lf %lf", &ex, &ey);
  if (expected < 0) expected = 0;
  double x = -7.0, y = -7.0;
  const int read = scan_two_doubles(text, x, y);
  EXPECT_EQ(read, expected) << "'" << text << "'";
  if (read >= 1 && expected >= 1) {
    EXPECT_TRUE(same_number(x, ex)) << "'" << text << "'";
  }
  if (read == 2 && expected == 2) {
    EXPECT_TRUE(same_number(y, ey)) << "'" << text << "'";
  }
}

// Spellings where a fast decimal reader and scanf part ways.
const std::vector<std::string> kTrickyTexts = {"0",
                                               "-0",
                                               "1",
                                               "1.",
                                               ".5",
                                               "-.5",
                                               "+2",
                                               "+.5",
                                               "-",
                                               "+",
                                               ".",
                                               "-.",
                                               "1e5",
                                               "1E+05",
                                               "1e-5",
                                               "2.5e-3",
                                               "1e",
                                               "1e+",
                                               "1e-",
                                               "1.5e",
                                               "1.5E+",
                                               "1.5abc",
                                               "1e5x",
                                               "100ergs",
                                               "0x",
                                               "0x.",
                                               "0x1p3",
                                               "0X1.8P1",
                                               "0x1p",
                                               "0xg",
                                               "00x1",
                                               "inf",
                                               "-inf",
                                               "INF",
                                               "infinity",
                                               "-Infinity",
                                               "infx",
                                               "in",
                                               "nan",
                                               "-nan",
                                               "NaN(12)",
                                               "nanx",
                                               "1e400",
                                               "-1e400",
                                               "1e-400",
                                               "4e-320",
                                               "2.2250738585072011e-308",
                                               "0.1000000000000000055511151231257827",
                                               "123456789012345678901234567890",
                                               "9007199254740993",
                                               "1,5",
                                               "1;5",
                                               "\t3.25",
                                               " -7",
                                               "\v8",
                                               "\r9",
                                               "1.5\r",
                                               "1.5\v",
                                               "",
                                               "   ",
                                               "e5",
                                               "E",
                                               "1.2.3",
                                               "--1",
                                               "-+1",
                                               "1e5e5",
                                               "0001.2500",
                                               ".e1",
                                               "1.e1",
                                               "5."};

// Pairs where the second value is missing, glued to the first, cut short or signed, plus lines of
// text that hold no pair at all.
const std::vector<std::string> kTrickyPairs = {"1 2",
                                               "1\t2",
                                               " 1   2 ",
                                               "1",
                                               "1 ",
                                               "1 x",
                                               "x 1",
                                               "1,2",
                                               "1.5-2",
                                               "1-2",
                                               "1e 2",
                                               "1e+ 2",
                                               "1e5 2e5",
                                               "0x1p 2",
                                               "0x1p3 0x1p4",
                                               "inf nan",
                                               "+1 +2",
                                               "1 +2",
                                               "1.5abc 2",
                                               "1 2abc",
                                               "1 2e",
                                               "1 2e+",
                                               "-1e-3   -4.5e+2",
                                               "1\v2",
                                               "1\r2",
                                               "1 2\r",
                                               "",
                                               "   ",
                                               "ENDATA",
                                               "XYDATA, x",
                                               "2.5e-3\t-4",
                                               "1e400 1",
                                               ". 1",
                                               "1 ."};

// The token from `start` up to white space (or the text's end) is wholly
// a number as strtod reads it.
bool whole_token(const char* start) {
  // The token ends at the first white space or the text's end, and it is whole when strtod stops
  // exactly there. "1.5abc" stops after 1.5, three characters short of the end, so it is not
  // whole; a token strtod reads nothing of is whole only when empty.
  const char* end = start;
  while (*end != '\0' && !std::isspace(static_cast<unsigned char>(*end))) ++end;
  char* number_end = nullptr;
  std::strtod(start, &number_end);
  return number_end == end;
}

const char* skip_space(const char* p) {
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Every value scanf reads from a token that is not wholly a number is
// counted, and no other: the fast paths, which never count, must only take
// whole tokens.
void expect_cuts_counted(const std::string& text) {
  // For each scanner the expected count is 1 when scanf reads a value from a token that is not
  // wholly a number, else 0; the CutNumbers is reset between scanners so counts do not carry over.
  double value = 0.0, y = 0.0;
  CutNumbers cut;
  const char* c = text.c_str();
  const bool token_read = std::sscanf(c, "%lE", &value) == 1;
  scan_token_double(text, value, &cut);
  EXPECT_EQ(cut.count, token_read && !whole_token(skip_space(c)) ? 1u : 0u) << "token '" << text << "'";

  cut = CutNumbers{};
  const bool leading_read = std::sscanf(c, "%lf", &value) == 1;
  scan_leading_double(text, value, &cut);
  EXPECT_EQ(cut.count, leading_read && !whole_token(skip_space(c)) ? 1u : 0u) << "leading '" << text << "'";

  cut = CutNumbers{};
  // %n stores how many characters the x conversion used, so c + x_end, after spaces, is where the
  // y token starts. For "1.5-2", scanf reads 1.5 and -2 with x_end 3: the token "1.5-2" is cut and
  // "-2" is whole, giving 1.
  int x_end = 0;
  std::uint64_t expected = 0;
  // Only a line that yields both values is a point; with one value nothing counts, as the "2,5 40"
  // case below checks.
  if (std::sscanf(c, "%lf%n %lf", &value, &x_end, &y) == 2) {
    expected = (whole_token(skip_space(c)) ? 0 : 1) + (whole_token(skip_space(c + x_end)) ? 0 : 1);
  }
  scan_two_doubles(text, value, y, &cut);
  EXPECT_EQ(cut.count, expected) << "pair '" << text << "'";
}

}  // namespace

// Each tricky text is checked alone, followed by a whole number and preceded by one, then the pair
// texts, then 50000 random texts of up to 12 characters; the fixed seed makes a failing text
// repeat, and the loop stops at the first failure.
TEST(NumberScan, CutTokensAreCounted) {
  for (const std::string& text : kTrickyTexts) {
    expect_cuts_counted(text);
    expect_cuts_counted(text + " 12");
    expect_cuts_counted("2.5 " + text);
  }
  for (const std::string& text : kTrickyPairs) expect_cuts_counted(text);
  std::mt19937 random(99);
  // Repeated dots, signs and exponent letters raise their share, so cut tokens come up often.
  const std::string alphabet = "0123456789..--++eEeExXpPinfa,; \t";
  std::uniform_int_distribution<std::size_t> length(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 50000 && !testing::Test::HasFailure(); ++round) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    expect_cuts_counted(text);
  }
}

// What the warning names: the first cut token as it stands and its value.
TEST(NumberScan, FirstCutTokenIsKept) {
  // One CutNumbers serves every call: the pair line cuts both tokens, "1e" read as 1.0 and "62,5"
  // read in part, so the count is 2; the leading read of "6,2" adds a third cut, but the first
  // token and value stay those of "1e".
  CutNumbers cut;
  double x = 0.0, y = 0.0;
  EXPECT_EQ(scan_two_doubles("1e  62,5 kN", x, y, &cut), 2);
  EXPECT_EQ(cut.count, 2u);
  EXPECT_EQ(cut.first_token, "1e");
  EXPECT_EQ(cut.first_value, 1.0);
  EXPECT_TRUE(scan_leading_double("  6,2", x, &cut));
  EXPECT_EQ(cut.count, 3u);
  EXPECT_EQ(cut.first_token, "1e");
  // A line of one value is no point: nothing of it counts.
  CutNumbers none;
  // The comma stops x at 2 and no number follows it directly, so the scan returns 1 and, lacking a
  // point, counts no cut.
  EXPECT_EQ(scan_two_doubles("2,5 40", x, y, &none), 1);
  EXPECT_EQ(none.count, 0u);
}

TEST(NumberScan, TokensReadAsScanfReadsThem) {
  for (const std::string& text : kTrickyTexts) expect_like_scanf_token(text);
}

// Each text alone, followed by a number, and wrapped in a leading space and a glued "x".
TEST(NumberScan, LeadingNumbersReadAsScanfReadsThem) {
  for (const std::string& text : kTrickyTexts) {
    expect_like_scanf_leading(text);
    expect_like_scanf_leading(text + " 12");
    expect_like_scanf_leading(" " + text + "x");
  }
}

// Each tricky text is tried as x before 2.5 and as y after it.
TEST(NumberScan, PairsReadAsScanfReadsThem) {
  for (const std::string& text : kTrickyPairs) expect_like_scanf_pair(text);
  for (const std::string& first : kTrickyTexts) {
    expect_like_scanf_pair(first + " 2.5");
    expect_like_scanf_pair("2.5 " + first);
  }
}

// Random texts from the characters numbers are made of: every one must read
// as sscanf reads it.
TEST(NumberScan, RandomTextsReadAsScanfReadsThem) {
  // Digits appear four times so most characters are digits; the upper and lower letters of inf,
  // infinity and nan and the parentheses of NaN(...) forms come up too. The fixed seed makes each
  // run try the same 100000 texts.
  const std::string alphabet = "0123456789012345678901234567890123456789..--++eEeExXpPinfatyINFATY() \t";
  std::mt19937 random(4711);
  std::uniform_int_distribution<std::size_t> length(0, 14);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 100000; ++round) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    expect_like_scanf_token(text);
    expect_like_scanf_leading(text);
    expect_like_scanf_pair(text);
    if (testing::Test::HasFailure()) break;
  }
}

// Random plain numbers, the common case of the fast path, round to the same
// doubles as scanf.
TEST(NumberScan, PlainNumbersRoundAsScanfRounds) {
  // Random 64-bit patterns read as doubles cover every exponent, subnormals included, with
  // infinities and NaNs skipped. Even rounds print 17 significant digits, which round-trip; odd
  // rounds print only 7, which the scanner must round to the same nearest double as scanf.
  std::mt19937_64 random(815);
  char text[64];
  for (int round = 0; round < 100000; ++round) {
    double value = 0.0;
    const std::uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    std::snprintf(text, sizeof text, round % 2 == 0 ? "%.17g" : "%.6e", value);
    expect_like_scanf_token(text);
    if (testing::Test::HasFailure()) break;
  }
}

// The int scanner clamps like strtol but to int: "2147483648" gives INT_MAX and
// "-99999999999999999999" INT_MIN. It stops at the first non-digit, so "1.5" gives 1 and "0x10"
// gives 0; empty text, a lone sign or a leading letter fail, and leading tab or carriage return is
// skipped.
TEST(NumberScan, IntegersReadAsStrtolWithinIntRange) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {{"42", true, 42},
                        {"  -17xyz", true, -17},
                        {"+5", true, 5},
                        {"007", true, 7},
                        {"", false, 0},
                        {"-", false, 0},
                        {"+", false, 0},
                        {"x1", false, 0},
                        {" \t\r3", true, 3},
                        {"2147483647", true, 2147483647},
                        {"2147483648", true, 2147483647},
                        {"-2147483648", true, -2147483647 - 1},
                        {"-99999999999999999999", true, -2147483647 - 1},
                        {"99999999999999999999999", true, 2147483647},
                        {"1.5", true, 1},
                        {"0x10", true, 0}};
  for (const Case& c : cases) {
    int value = -1;
    EXPECT_EQ(scan_leading_int(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Counts of a header ("Number of samples :3,0") are named as the values are:
// the token goes on behind the digits up to the next white space.
TEST(NumberScan, IntegersReadOnlyInPartAreCounted) {
  // The cut token runs from the first non-space character to the next white space: " 3,0" keeps
  // "3,0", "1e3 " keeps "1e3". Clamping is no cut: "99999999999" counts nothing though it gives
  // INT_MAX, and "+7\r" is whole since a carriage return is white space.
  struct Case {
    const char* text;
    int value;
    const char* cut_token;  // empty when the integer is whole
  };
  const Case cases[] = {{" 3,0", 3, "3,0"}, {"12 kN", 12, ""},   {"-4.5e1\tx", -4, "-4.5e1"},
                        {"+7\r", 7, ""},    {"007x", 7, "007x"}, {"99999999999", 2147483647, ""},
                        {"1e3 ", 1, "1e3"}, {"5", 5, ""}};
  for (const Case& c : cases) {
    CutNumbers cut;
    int value = 0;
    ASSERT_TRUE(scan_leading_int(c.text, value, &cut)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(cut.count, *c.cut_token == '\0' ? 0u : 1u) << c.text;
    EXPECT_EQ(cut.first_token, c.cut_token) << c.text;
    // first_value is the integer read, such as -4 for "-4.5e1", not the -45 strtod would give the
    // whole token.
    if (cut.count != 0) {
      EXPECT_EQ(cut.first_value, c.value) << c.text;
    }
  }
}
