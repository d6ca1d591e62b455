// Numbers of the control file whose tokens read only partly as numbers, or
// hold no number at all: the value stays what it has always been read as,
// and one warning names file, line, field and token.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crypt/encrypted_file.h"
#include "crypt/file_keys.h"
#include "run/control_lines.h"
#include "run/global_parameters.h"
#include "run/text.h"
#include "tests/run/control_parse_support.h"

namespace {

using control_test::Change;
using control_test::ControlParseTest;

// Each token in the first list starts with a number but has more after it, such as "0,6" reading
// as 0 and leaving ",6", or "1e" and "1e+" with no exponent digits. The second list holds whole
// numbers such as "0x1p3" and "inf", and tokens with no number at the start at all, such as "",
// "-" and ",5", none of which count as cut.
TEST(ControlNumbers, CutTokens) {
  for (const char* cut : {"0,6", "1e", "2.5.3", "25ms", "0x1p", "1e+", "nan(x"}) {
    EXPECT_TRUE(is_cut_number(cut)) << cut;
  }
  // Whole numbers, and tokens that hold no number at all.
  for (const char* not_cut : {"0.6", "-1e-3", "+.5", "0x1p3", "inf", "nan", "", "x", "automatic", "-", ",5"}) {
    EXPECT_FALSE(is_cut_number(not_cut)) << not_cut;
  }
}

TEST(ControlNumbers, TokenEndsAtWhiteSpaceOrComment) {
  // The second argument is where the token starts; the result is the index one past its end. In "
  // 0,6 1" the token starts at 1 and ends at the space at 4, a ';' opens a comment, and a token at
  // the string's end stops at its length.
  EXPECT_EQ(number_token_end(" 0,6 1", 1), 4u);
  EXPECT_EQ(number_token_end("0.6;weight", 0), 3u);
  EXPECT_EQ(number_token_end("0.6\n", 0), 3u);
  EXPECT_EQ(number_token_end("12", 0), 2u);
}

TEST(ControlNumbers, ValuesAsWarningsShowThem) {
  // number_text prints the shortest form, so 0.1 is not shown with rounding digits, and large
  // values are shown in exponent form, as 1e41 gives "1e+41".
  EXPECT_EQ(number_text(0.0), "0");
  EXPECT_EQ(number_text(2.5), "2.5");
  EXPECT_EQ(number_text(0.1), "0.1");
  EXPECT_EQ(number_text(1e41), "1e+41");
  // shown_token keeps a token of up to 40 characters whole; a longer one is cut to its first 40
  // characters, followed by "...".
  EXPECT_EQ(shown_token(std::string(40, '7')), std::string(40, '7'));
  EXPECT_EQ(shown_token(std::string(41, '7')), std::string(40, '7') + "...");
}

// scan_numbers reads what one sscanf with "%lf %lf %lf" reads, and ends
// where it ends.
TEST(ControlNumbers, ScanReadsAsOneScanfDoes) {
  // The texts cover a comma as decimal separator, a second decimal point, an exponent without
  // digits, a leading word, blank and empty input, a ';' comment, tabs and a NaN token, each
  // checked against the C library's own scan.
  const char* texts[] = {" 1 2 3", "0,05 0,5", "1.0 2,5", "1.5.3 2", "1e+ 2 3",       "x 2",       "   ",
                         "",       "7",        "1;2 3",   "0x 2",    "-.5e1\t8 9 10", "4 nan(x 5", "1 2 3 ; c"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // The -7 values are sentinels for slots sscanf leaves unread; only the first `count` of them
    // are compared.
    double expected[3] = {-7.0, -7.0, -7.0};
    const int count = std::sscanf(text, "%lf %lf %lf", &expected[0], &expected[1], &expected[2]);
    const std::vector<ScannedNumber> numbers = scan_numbers(text, 3);
    ASSERT_EQ(static_cast<int>(numbers.size()), count < 0 ? 0 : count);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      // Comparing the to_string text instead of the doubles lets a NaN read from a "nan" token
      // match itself, which EXPECT_EQ on the two values would not.
      EXPECT_EQ(std::to_string(numbers[i].value), std::to_string(expected[i])) << i;
    }
  }
  // A limit of 2 stops the scan after two numbers, so the comment "; x" is never reached; each
  // result keeps its token text and a cut flag.
  const std::vector<ScannedNumber> pair = scan_numbers("1.0 2,5 ; x", 2);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0].token, "1.0");
  EXPECT_FALSE(pair[0].cut);
  EXPECT_EQ(pair[1].token, "2,5");
  EXPECT_TRUE(pair[1].cut);
}

// ---- in the control file ------------------------------------------------------

class ControlNumbersTest : public ControlParseTest {};

// One parse of the base control file with `changes` applied: `told` is the exact standard error
// expected after the progress dot, and `check` then inspects the resulting state.
struct ToldCase {
  const char* name;
  std::vector<Change> changes;
  std::string told;  // standard error after the progress dot
  std::function<void(const GlobalState&)> check;
};

// These accessors use at(), so a case whose loadcase, subloadcase or signal is missing fails with
// an exception instead of reading past the container.
const GlobalParameters& params(const GlobalState& s) { return *s.parameters; }
const Loadcase& frontal(const GlobalState& s) { return s.loadcases.at(0); }
const Loadcase& side(const GlobalState& s) { return s.loadcases.at(1); }
// The femur signal is the second signal of the first loadcase, the frontal one.
const Signal& femur(const GlobalState& s) { return frontal(s).signals.at(1); }

// Replaces the femur signal's whole field list in base.ctl with `tokens`. The first token is its
// weight, and the base line holds 0.5, ten x fields, NOTSPEC and four more x fields.
Change femur_tokens(const std::string& tokens) {
  return {"    11FEMRRI00H3FOZA 0.5 x x x x x x x x x x NOTSPEC x x x x\n", "    11FEMRRI00H3FOZA " + tokens + "\n"};
}
std::string told(int line, const std::string& text) {
  return "Warning: File run.ctl, line " + std::to_string(line) + ": " + text + "\n";
}
const std::string kPartly = " is only partly a number and is read as ";
const std::string kFemur = " of signal 11FEMRRI00H3FOZA";

// Each told value is what the number's leading part reads as. In "D_MIN=0,3" the '=' is passed
// over and "0,3" reads 0. The integer fields K_V and K_P stop at the first non-digit, so "0x10"
// gives 0 and "1e3" gives 1.
const std::vector<ToldCase> kToldCases = {
    {"NumberAfterSeparator",
     {{"D_MIN 0.01", "D_MIN=0,3"}},
     told(4, "\"0,3\" of D_MIN" + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(params(s).d_min, 0.0); }},
    {"ExponentWithoutDigits",
     {{"B_DELTA_END 0.05", "B_DELTA_END 5e"}},
     told(26, "\"5e\" of B_DELTA_END" + kPartly + "5"),
     [](auto& s) { EXPECT_EQ(params(s).b_delta_end, 5.0); }},
    {"IntegerInHexadecimal",
     {{"K_V 2", "K_V 0x10"}},
     told(6, "\"0x10\" of K_V" + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(params(s).k_v, 0); }},
    {"IntegerWithExponent",
     {{"K_P 1", "K_P 1e3"}},
     told(8, "\"1e3\" of K_P" + kPartly + "1"),
     [](auto& s) { EXPECT_EQ(params(s).k_p, 1); }},
    // The end is read from the rest of the start's token.
    {"TimeRangeStartCut",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 0,01 0,1"}},
     told(20, "\"0,01\" of T_MIN" + kPartly + "0, and T_MAX then as 0"),
     [](auto& s) {
       // "0,01" reads 0 for T_MIN, and T_MAX is then taken from the rest ",01" of that token,
       // giving 0; the second token "0,1" is never read.
       EXPECT_EQ(params(s).t_min, 0.0);
       EXPECT_EQ(params(s).t_max, 0.0);
     }},
    {"TimeRangeStartCutBeforeAWord",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 5a 90"}},
     told(20, "\"5a\" of T_MIN" + kPartly + "5, and T_MAX then as 1e+41"),
     [](auto& s) {
       // Here the rest of the start's token is the word "a", so T_MAX keeps kUnsetHigh, which
       // number_text shows as 1e+41, and the 90 is not read.
       EXPECT_EQ(params(s).t_min, 5.0);
       EXPECT_EQ(params(s).t_max, kUnsetHigh);
     }},
    {"TimeRangeEndCut",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX x 25,5 ; ms"}},
     told(20, "\"25,5\" of T_MAX" + kPartly + "25"),
     [](auto& s) { EXPECT_EQ(params(s).t_max, 25.0); }},
    {"PlotRangePair",
     {{"PreT_LC/PostT_LC 0.1 0.2", "PreT_LC/PostT_LC 0.1.5 0.2"}},
     told(24, "\"0.1.5\" of PreT_LC" + kPartly + "0.1, and PostT_LC then as 0.5"),
     [](auto& s) {
       // "0.1.5" reads 0.1 for PreT_LC, and its rest ".5" becomes PostT_LC as 0.5, so the written
       // 0.2 is lost.
       EXPECT_EQ(params(s).pre_t, 0.1);
       EXPECT_EQ(params(s).post_t, 0.5);
     }},
    // The scan ends in the fifth number's token: no signal weight is read.
    {"DimWeightsCutFifth",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1,5 0.5\n"}},
     told(33, "\"1,5\" of DIM_WEIGHTS g2" + kPartly + "1"),
     [](auto& s) {
       // The fifth number g2 reads only the 1 of "1,5", so the scan stops inside that token and
       // the trailing 0.5 is not read as a weight. The signal weight stays at -1, while g2 still
       // gets the value derived from what was read.
       EXPECT_EQ(s.signal_types->g2[kTypeFO], 0.25);
       EXPECT_EQ(s.signal_types->signal_weight[kTypeFO], -1.0);
     }},
    {"LongTokenShownByItsStart",
     {{"G_1 1\n", "G_1 1." + std::string(60, '0') + "x\n"}},
     told(12, "\"1." + std::string(38, '0') + "...\" of G_1" + kPartly + "1"),
     [](auto& s) { EXPECT_EQ(params(s).g_1, 1.0); }},
    {"SubloadcaseWeight",
     {{"WF_SLC 0.5\n    PreT_SLC x", "WF_SLC=0,5\n    PreT_SLC x"}},
     told(71, "\"0,5\" of WF_SLC" + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(side(s).subloadcases.at(1).weight, 0.0); }},
    {"PlotFactorOfLoadcase",
     {{"  PreT_LC 0.3\n", "  PreT_LC 0,3\n"}},
     told(55, "\"0,3\" of PreT_LC" + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(side(s).pre_t, 0.0); }},
    {"OrdinateFactorBeforeComment",
     {{"  NAM_LC Frontal\n", "  NAM_LC Frontal\n  MaxOrd_LC 1,5 ; kN\n"}},
     told(37, "\"1,5\" of MaxOrd_LC" + kPartly + "1"),
     [](auto& s) { EXPECT_EQ(frontal(s).max_ord, 1.0); }},
    {"SignalCrossWeight",
     {femur_tokens("0.5 x x x 1 1 2,5 x x x x NOTSPEC x x x x")},
     told(47, "\"2,5\" of g_p" + kFemur + kPartly + "2"),
     [](auto& s) { EXPECT_EQ(femur(s).g_p, 0.5); }},
    {"SignalPhaseLimit",
     {femur_tokens("0.5 x x x x x x x x x x NOTSPEC x x 0,01 0.1")},
     told(47, "\"0,01\" of d_min" + kFemur + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(femur(s).d_min, 0.0); }},
    {"SignalTMin",
     {femur_tokens("0.5 x 2,5 x x x x x x x x NOTSPEC x x x x")},
     told(47, "\"2,5\" of t_min" + kFemur + kPartly + "2"),
     [](auto& s) { EXPECT_EQ(femur(s).t_min, 2.0); }},
    {"SeveralFieldsOfOneLine",
     {femur_tokens("0.5 x x x x x x x x 0,1 0,5 NOTSPEC x x x x")},
     told(47, "\"0,1\" of a_0" + kFemur + kPartly + "0") + told(47, "\"0,5\" of b_0" + kFemur + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(femur(s).b_0, 0.0); }},
    // Words keep their meaning: x, automatic, y, extremum, "-" for no limit.
    {"WordsOfSignalFields",
     {femur_tokens("0.5 extremum automatic y 1x x x x x x x NOTSPEC x x - nolimit")},
     "",
     [](auto& s) {
       EXPECT_EQ(femur(s).t_max, kFirstSignalHigh);
       EXPECT_EQ(femur(s).d_max, kUnsetHigh);
     }},
};

// parse_base starts each case from a fresh state, so cases do not see each other's values; the "."
// is the progress dot printed before any warning.
TEST_F(ControlNumbersTest, CutNumbersAreToldAndReadAsBefore) {
  for (const ToldCase& c : kToldCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_base(c.changes), "." + c.told);
    c.check(state_);
  }
}

// The message for a token with no leading number; every field in this table that reads a token
// with no number at all falls back to 0.
const std::string kNoNumber = " is no number and is read as 0";

// A field that holds no number reads as 0, or keeps its value, as it always
// has; a field of two numbers says what its left-out ones keep.
const std::vector<ToldCase> kNoNumberCases = {
    {"GlobalDash",
     {{"G_2 1\n", "G_2 -\n"}},
     told(13, "\"-\" of G_2" + kNoNumber),
     [](auto& s) { EXPECT_EQ(params(s).g_2, 0.0); }},
    {"GlobalEmpty",
     {{"G_2 1\n", "G_2\n"}},
     told(13, "G_2 holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).g_2, 0.0); }},
    // The value of D_MIN starts one character after the keyword, at "MUM".
    {"KeywordWithMoreLetters",
     {{"D_MIN 0.01", "D_MINIMUM 0.1"}},
     told(4, "\"MUM\" of D_MIN" + kNoNumber),
     [](auto& s) { EXPECT_EQ(params(s).d_min, 0.0); }},
    {"IntegerDash",
     {{"K 2\n", "K -\n"}},
     told(3, "\"-\" of K" + kNoNumber),
     [](auto& s) { EXPECT_EQ(params(s).k, 0); }},
    // A number, though not one that an integer field reads.
    {"IntegerFromItsPoint",
     {{"K_V 2", "K_V .5"}},
     told(6, "\".5\" of K_V" + kPartly + "0"),
     [](auto& s) { EXPECT_EQ(params(s).k_v, 0); }},
    {"PairFirst",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 - 0.5"}},
     told(21, "\"-\" of a_0 is no number; a_0 keeps 1 and b_0 keeps 1"),
     [](auto& s) {
       // Both fields keep 1 because the line that would set them gave no number for the first
       // field, so the second is not read either.
       EXPECT_EQ(params(s).a_0, 1.0);
       EXPECT_EQ(params(s).b_0, 1.0);
     }},
    {"PairSecond",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 n/a"}},
     told(21, "\"n/a\" of b_0 is no number; b_0 keeps 1"),
     [](auto& s) {
       EXPECT_EQ(params(s).a_0, 0.05);
       EXPECT_EQ(params(s).b_0, 1.0);
     }},
    {"PairSecondLeftOut",
     {{"a_sigma/b_sigma 1.0 2.0", "a_sigma/b_sigma 1.5 ; b later"}},
     told(22, "a_sigma/b_sigma holds one number; b_sigma keeps 0"),
     [](auto& s) {
       // With only one number before the comment, a_sigma takes 1.5 and b_sigma keeps the 0 it
       // held before the line.
       EXPECT_EQ(params(s).a_sigma, 1.5);
       EXPECT_EQ(params(s).b_sigma, 0.0);
     }},
    {"PairEmpty",
     {{"PreT_LC/PostT_LC 0.1 0.2", "PreT_LC/PostT_LC"}},
     told(24, "PreT_LC/PostT_LC holds no number; PreT_LC keeps 0 and PostT_LC keeps 0"),
     [](auto& s) {
       // A pair keyword with no tokens after it leaves both fields at 0, the values they held.
       EXPECT_EQ(params(s).pre_t, 0.0);
       EXPECT_EQ(params(s).post_t, 0.0);
     }},
    {"TimeRangeEndDash",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX x -"}},
     told(20, "\"-\" of T_MAX" + kNoNumber),
     [](auto& s) { EXPECT_EQ(params(s).t_max, 0.0); }},
    {"TimeRangeEndLeftOut",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX automatic ; ms"}},
     told(20, "T_MAX holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).t_max, 0.0); }},
    {"LoadcaseWeight",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC -\n"}},
     told(38, "\"-\" of WF_LC" + kNoNumber),
     [](auto& s) { EXPECT_EQ(frontal(s).weight, 0.0); }},
    {"SubloadcaseWeightEmpty",
     {{"WF_SLC 0.5\n    PreT_SLC x", "WF_SLC\n    PreT_SLC x"}},
     told(71, "WF_SLC holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(side(s).subloadcases.at(1).weight, 0.0); }},
    {"TimeShift",
     {{"    data/test2.dat mm-kg-ms n 0.0\n    data/sim", "    data/test2.dat mm-kg-ms n -\n    data/sim"}},
     told(41, "\"-\" of the time shift of data/test2.dat" + kNoNumber),
     [](auto& s) { EXPECT_EQ(frontal(s).data_files.at(1).time_shift, 0.0); }},
    {"SignalTMin",
     {femur_tokens("0.5 x - x x x x x x x x NOTSPEC x x x x")},
     told(47, "\"-\" of t_min" + kFemur + kNoNumber),
     [](auto& s) { EXPECT_EQ(femur(s).t_min, 0.0); }},
    {"SignalA0",
     {femur_tokens("0.5 x x x x x x x x n/a x NOTSPEC x x x x")},
     told(47, "\"n/a\" of a_0" + kFemur + kNoNumber),
     [](auto& s) { EXPECT_EQ(femur(s).a_0, 0.0); }},
    {"DimWeightsWeight",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1 -\n"}},
     told(33, "\"-\" of DIM_WEIGHTS weight is no number; the line gives no signal weight"),
     [](auto& s) {
       // "-" in the last place drops only the signal weight, which stays -1; the five numbers
       // before it are still read, so g2 is set as usual.
       EXPECT_EQ(s.signal_types->g2[kTypeFO], 0.25);
       EXPECT_EQ(s.signal_types->signal_weight[kTypeFO], -1.0);
     }},
    {"DimWeightsFirst",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO - 1 1 3 1 1\n"}},
     told(33, "\"-\" of DIM_WEIGHTS gv is no number; the line is passed over"),
     [](auto& s) { EXPECT_FALSE(s.signal_types->weights_given[kTypeFO]); }},
    // A number after an x of a pair is not read.
    {"PairXBeforeANumber",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 x 0.5"}},
     told(21, "\"x\" of a_0 is no number; a_0 keeps 1 and b_0 keeps 1"),
     [](auto& s) { EXPECT_EQ(params(s).b_0, 1.0); }},
    // Words of the fields (x keeps a value of a pair), and a comment after
    // all numbers of a line.
    {"WordsOfGlobalAndLoadcaseFields",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX automatic automatic"},
      {"a_0/b_0 0.05 0.5", "a_0/b_0 0.1 x"},
      {"a_sigma/b_sigma 1.0 2.0", "a_sigma/b_sigma x x ; kept"},
      {"  NAM_LC Frontal\n", "  NAM_LC Frontal\n  MaxOrd_LC automatic\n  PostT_LC x\n"},
      {"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1 ; no weight\n"}},
     "",
     [](auto& s) {
       // With several changes applied together, the words automatic and x and the trailing
       // comments produce no warning, and the fields keep their earlier values.
       EXPECT_EQ(frontal(s).max_ord, kUnsetHigh);
       EXPECT_EQ(params(s).b_0, 1.0);
       EXPECT_EQ(params(s).a_sigma, 0.0);
     }},
};

// Runs the same way as the cut-number table: a fresh parse per case, then its check.
TEST_F(ControlNumbersTest, FieldsWithoutNumbersAreToldAndReadAsBefore) {
  for (const ToldCase& c : kNoNumberCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_base(c.changes), "." + c.told);
    c.check(state_);
  }
}

// ---- integer fields ---------------------------------------------------------

// An integer written with a fraction of zeros loses nothing and is read
// silently; any other rest of its token is told.
TEST_F(ControlNumbersTest, IntegerWithAFractionOfZerosIsWhole) {
  // One K_V token, the integer it must read as, and the warning expected for it, which is empty
  // when the token is silent.
  struct Case {
    const char* token;
    int value;
    std::string told;
  };
  // A fraction made only of zeros loses nothing, with or without a sign and before a ';' comment.
  // An exponent, a comma, a letter or a second point after the digits still counts as cut and
  // reads as 2. A value beyond the int range is clamped to 2147483647 with its own warning.
  const Case cases[] = {
      {"2.", 2, ""},
      {"2.0", 2, ""},
      {"2.000", 2, ""},
      {"+2.0", 2, ""},
      {"-0.", 0, ""},
      {"2.0;", 2, ""},
      {"2.5", 2, told(6, "\"2.5\" of K_V" + kPartly + "2")},
      {"2.0e1", 2, told(6, "\"2.0e1\" of K_V" + kPartly + "2")},
      {"2.0,", 2, told(6, "\"2.0,\" of K_V" + kPartly + "2")},
      {"2.00x", 2, told(6, "\"2.00x\" of K_V" + kPartly + "2")},
      {"2..0", 2, told(6, "\"2..0\" of K_V" + kPartly + "2")},
      {"99999999999.0", 2147483647,
       told(6, "\"99999999999.0\" of K_V does not fit an integer and is read as 2147483647")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(parse_base({{"K_V 2\n", std::string("K_V ") + c.token + "\n"}}), "." + c.told);
    EXPECT_EQ(params(state_).k_v, c.value);
  }
}

// ---- in an encrypted parameter file -----------------------------------------

// The global parameters of base.ctl, less `changes`, in "params.enc" made
// with the keys of the run; the control file names it.
class ParameterFileNumbersTest : public ControlParseTest {
 protected:
  // Moves the body of base.ctl's global parameter block, with `changes` applied, into an encrypted
  // params.enc. The control file then holds only a PARAM_FILE line in that block. Returns the
  // standard error of the parse.
  std::string parse_with_parameters(const std::vector<Change>& changes) {
    // 24 is the length of "BEGIN GLOBAL_PARAMETERS\n", so `begin` is the first character of the
    // block's body.
    const std::size_t begin = base_.find("BEGIN GLOBAL_PARAMETERS\n") + 24;
    const std::size_t end = base_.find("END GLOBAL_PARAMETERS\n");
    // The changes are applied to the body alone, so each `find` text must occur there exactly
    // once.
    const std::string parameters = control_test::with_changes(base_.substr(begin, end - begin), changes);
    {
      // The inner block ends `file` before parse opens params.enc.
      const FilePtr file = open_file((dir_ / "params.enc").string(), "wb");
      const std::string key = parameter_file_key().value();
      // The header, the password block and the text are written in this order; the && chain stops
      // at the first write that fails.
      EXPECT_TRUE(write_encrypted_header(file.get(), key) && write_password_block(file.get(), key, "pass") &&
                  write_encrypted_text(file.get(), key, parameters));
    }
    // The result keeps the BEGIN line and everything before it, then the PARAM_FILE line, then the
    // END line and the rest of base.ctl.
    return parse(base_.substr(0, begin) + "PARAM_FILE params.enc\n" + base_.substr(end));
  }
};

// The parameter body of base.ctl holds a T_UNIT line, so every parse from the parameter file ends
// with this warning, after the case's own warnings.
const std::string kTimeUnitInFile =
    "Warning: T_UNIT in the parameter file params.enc has no effect. Using output time unit for t_min/t_max!\n";
// Parameter-file warnings name the field and params.enc but give no line, token or value.
std::string in_file(const std::string& field, const std::string& text) {
  return "Warning: " + field + " in the parameter file params.enc " + text + "\n";
}
const std::string kInPart = "is only partly a number and is read in part";

// Each number field of the file gets the warning it gets in the control
// file, naming the field and the file, but no value, token or line; the
// values are read as in the control file.
const std::vector<ToldCase> kParameterFileCases = {
    {"Global", {{"G_2 1\n", "G_2 0,6\n"}}, in_file("G_2", kInPart), [](auto& s) { EXPECT_EQ(params(s).g_2, 0.0); }},
    {"GlobalDash",
     {{"G_2 1\n", "G_2 -\n"}},
     in_file("G_2", "holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).g_2, 0.0); }},
    {"GlobalEmpty",
     {{"G_2 1\n", "G_2\n"}},
     in_file("G_2", "holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).g_2, 0.0); }},
    {"KeywordWithMoreLetters",
     {{"D_MIN 0.01", "D_MINIMUM 0.1"}},
     in_file("D_MIN", "holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).d_min, 0.0); }},
    {"IntegerTooLarge",
     {{"K 2\n", "K 99999999999\n"}},
     in_file("K", "does not fit an integer and is read as the nearest one that does"),
     [](auto& s) { EXPECT_EQ(params(s).k, 2147483647); }},
    {"IntegerCut", {{"K_V 2", "K_V 2.5"}}, in_file("K_V", kInPart), [](auto& s) { EXPECT_EQ(params(s).k_v, 2); }},
    {"IntegerWithAFractionOfZeros", {{"K_V 2", "K_V 3.00"}}, "", [](auto& s) { EXPECT_EQ(params(s).k_v, 3); }},
    {"PairFirstCut",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0,05 0,5"}},
     in_file("a_0", kInPart + "; b_0 keeps its value"),
     [](auto& s) {
       EXPECT_EQ(params(s).a_0, 0.0);
       EXPECT_EQ(params(s).b_0, 1.0);
     }},
    {"PairFirstCutSecondReadAfterIt",
     {{"PreT_LC/PostT_LC 0.1 0.2", "PreT_LC/PostT_LC 0.1.5 0.2"}},
     in_file("PreT_LC", kInPart + ", and PostT_LC then from what follows it"),
     [](auto& s) { EXPECT_EQ(params(s).post_t, 0.5); }},
    {"PairSecondCut",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 0,5"}},
     in_file("b_0", kInPart),
     [](auto& s) { EXPECT_EQ(params(s).b_0, 0.0); }},
    {"PairFirstNoNumber",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 - 0.5"}},
     in_file("a_0", "holds no number; a_0 and b_0 keep their values"),
     [](auto& s) { EXPECT_EQ(params(s).b_0, 1.0); }},
    {"PairSecondNoNumber",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 n/a"}},
     in_file("b_0", "holds no number; b_0 keeps its value"),
     [](auto& s) { EXPECT_EQ(params(s).b_0, 1.0); }},
    {"PairOneNumber",
     {{"a_sigma/b_sigma 1.0 2.0", "a_sigma/b_sigma 1.5 ; b later"}},
     in_file("a_sigma/b_sigma", "holds one number; b_sigma keeps its value"),
     [](auto& s) { EXPECT_EQ(params(s).a_sigma, 1.5); }},
    {"PairEmpty",
     {{"PreT_LC/PostT_LC 0.1 0.2", "PreT_LC/PostT_LC"}},
     in_file("PreT_LC/PostT_LC", "holds no number; PreT_LC and PostT_LC keep their values"),
     [](auto& s) { EXPECT_EQ(params(s).pre_t, 0.0); }},
    {"TimeRangeEndCut",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 0 25,5"}},
     in_file("T_MAX", kInPart),
     [](auto& s) { EXPECT_EQ(params(s).t_max, 25.0); }},
    {"TimeRangeStartCut",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 0,01 0,1"}},
     in_file("T_MIN", kInPart + ", and T_MAX then from what follows it"),
     [](auto& s) { EXPECT_EQ(params(s).t_max, 0.0); }},
    {"TimeRangeStartCutBeforeAWord",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 5a 90"}},
     in_file("T_MIN", kInPart + "; T_MAX keeps its value"),
     [](auto& s) { EXPECT_EQ(params(s).t_max, kUnsetHigh); }},
    {"TimeRangeEndDash",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX x -"}},
     in_file("T_MAX", "holds no number and is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).t_max, 0.0); }},
    {"DimWeightsCut",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1,5 0.5\n"}},
     in_file("DIM_WEIGHTS g2", kInPart),
     [](auto& s) { EXPECT_EQ(s.signal_types->signal_weight[kTypeFO], -1.0); }},
    {"DimWeightsNoNumber",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO - 1 1 3 1 1\n"}},
     in_file("DIM_WEIGHTS gv", "holds no number; the line is passed over"),
     [](auto& s) { EXPECT_FALSE(s.signal_types->weights_given[kTypeFO]); }},
    {"YNormPartlyANumber",
     {{"Y_NORM extremum", "Y_NORM 58,5"}},
     in_file("Y_NORM", "names no rating mode and is only partly a number; it is read in part"),
     [](auto& s) { EXPECT_EQ(params(s).y_norm, 58.0); }},
    {"YNormNoNumber",
     {{"Y_NORM extremum", "Y_NORM fifty"}},
     in_file("Y_NORM", "names no rating mode and holds no number; it is read as 0"),
     [](auto& s) { EXPECT_EQ(params(s).y_norm, 0.0); }},
    // Words of the fields stay silent, as in the control file.
    {"Words",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX automatic automatic"},
      {"a_0/b_0 0.05 0.5", "a_0/b_0 0.1 x"},
      {"a_sigma/b_sigma 1.0 2.0", "a_sigma/b_sigma x x ; kept"},
      {"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1 ; no weight\n"}},
     "",
     [](auto& s) { EXPECT_EQ(params(s).b_0, 1.0); }},
};

// Every case expects its own warnings first, then the T_UNIT warning that any parameter file
// produces.
TEST_F(ParameterFileNumbersTest, FieldsAreToldWithoutTheirValues) {
  for (const ToldCase& c : kParameterFileCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_with_parameters(c.changes), "." + c.told + kTimeUnitInFile);
    c.check(state_);
  }
}

// The signal weight is read by the scan of the whole line: the rest of its
// token becomes the next field, and the fields move along (the corridor's
// NOTSPEC into a_sigma).
TEST_F(ControlNumbersTest, CutSignalWeightIsToldBeforeTheLineFails) {
  // The parse runs directly rather than through parse(), since EXPECT_EXIT runs it in a child
  // process that must exit with code 1. The state is reset and run.ctl written by hand first.
  reset_state();
  test_support::write_file(
      dir_ / "run.ctl", control_test::with_changes(base_, {femur_tokens("0,5 x x x x x x x x x x NOTSPEC x x x x")}));
  state_.control_file = "run.ctl";
  // "0,5" gives the weight 0, and its rest ",5" becomes the next field, y_norm. Every later token
  // moves one field along, so NOTSPEC lands in a_sigma, and an x reaches the filter class field,
  // where the line fails with the error. The pattern is a regular expression, hence the ^ and
  // escaped dots.
  EXPECT_EXIT(parse_control_file(), testing::ExitedWithCode(1),
              "^\\.Warning: File run\\.ctl, line 47: \"0,5\" of weight of signal 11FEMRRI00H3FOZA is only partly a "
              "number and is read as 0\n"
              "Warning: Y_NORM \",5\" of signal 11FEMRRI00H3FOZA names no rating mode and is no number; it is read as "
              "0\n"
              "Warning: File run\\.ctl, line 47: \"NOTSPEC\" of a_sigma of signal 11FEMRRI00H3FOZA is no number and "
              "is read as 0\n"
              "Error: unknow filter class x, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n");
}

// A mode word rates only under the ISO9790 method; the method of a record is
// known at the end of its block, as a METHOD line may follow its signals.
TEST_F(ControlNumbersTest, ModeWordIsToldForTheMethodItIsRatedBy) {
  const std::string peak_warning =
      " of y_norm of signal 11FEMRRI00H3FOZA names a rating mode of the ISO9790 method and is read as 0";
  // peak_low goes in the second token, the y_norm field; it rates only under ISO9790.
  const Change femur_peak = femur_tokens("0.5 peak_low x x x x x x x x x NOTSPEC x x x x");
  const Change driver_corridor = {"      11HEAD0000H3ACXA 1.0 x", "      11HEAD0000H3ACXA 1.0 corridor"};
  const std::string driver_warning = told(
      65,
      "\"corridor\" of y_norm of signal 11HEAD0000H3ACXA names a rating mode of the ISO9790 method and is read as 0");
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::string told;
  };
  // Without a METHOD line the default method warns about the mode word. A loadcase METHOD line
  // silences it whether it comes before the data files or after the signals, since the method is
  // settled at the end of the block. A subloadcase needs its own METHOD line.
  const Case cases[] = {
      {"DefaultMethod", {femur_peak}, told(47, "\"peak_low\"" + peak_warning)},
      {"MethodBeforeTheSignals",
       {femur_peak, {"  WF_LC 0.5\n  BEGIN DATAFILES", "  WF_LC 0.5\n  METHOD ISO9790\n  BEGIN DATAFILES"}},
       ""},
      {"MethodAfterTheSignals",
       {femur_peak, {"  END SIGNALS\nEND LOADCASE\n\n", "  END SIGNALS\n  METHOD ISO9790\nEND LOADCASE\n\n"}},
       ""},
      // The loadcase's METHOD after its subloadcases does not reach them.
      {"SubloadcaseOfTheDefaultMethod",
       {driver_corridor, {"  END SUBLOADCASE\nEND LOADCASE", "  END SUBLOADCASE\n  METHOD ISO9790\nEND LOADCASE"}},
       driver_warning},
      {"SubloadcaseOfIso9790",
       {driver_corridor, {"    NAM_SLC Driver\n", "    NAM_SLC Driver\n    METHOD ISO9790\n"}},
       ""},
  };
  // Each case parses a fresh state and compares all of standard error, so an extra or missing
  // warning fails the case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_base(c.changes), "." + c.told);
  }
}

}  // namespace
