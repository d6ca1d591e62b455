// The GLOBAL_PARAMETERS block: keyword values, closing steps, block order.
#include "run/global_parameters.h"

#include <gtest/gtest.h>

#include <functional>

#include "run/control_lines.h"
#include "tests/run/control_parse_support.h"

namespace {

using control_test::Change;
using control_test::ControlParseTest;

// The tests use base_, parse, parse_base, parameters, loadcase and state_ from the shared fixture.
// parse returns the standard-error text, which starts with a progress dot, so "." alone means
// nothing was reported.
class GlobalParametersTest : public ControlParseTest {};

TEST_F(GlobalParametersTest, BaseFileGivesEveryParameter) {
  EXPECT_EQ(parse(base_), ".");  // nothing asked, no warning
  const GlobalParameters& p = parameters();
  EXPECT_EQ(p.k, 2);
  EXPECT_EQ(p.d_min, 0.01);
  EXPECT_EQ(p.d_max, 0.12);
  EXPECT_EQ(p.k_v, 2);
  EXPECT_EQ(p.k_g, 1);
  EXPECT_EQ(p.k_p, 1);
  // G_V 2, G_G 1, G_P 1 are normalised to sum 1; G_1 and G_2 are not.
  EXPECT_EQ(p.g_v, 0.5);
  // The base file's G_V 2, G_G 1 and G_P 1 sum to 4. That gives g_v = 2/4 = 0.5, and g_g = g_p =
  // 1/4 = 0.25.
  EXPECT_EQ(p.g_g, 0.25);
  EXPECT_EQ(p.g_p, 0.25);
  EXPECT_EQ(p.g_1, 1.0);
  EXPECT_EQ(p.g_2, 1.0);
  EXPECT_EQ(p.int_min, 0.8);
  EXPECT_EQ(p.a_thres, 0.03);
  EXPECT_EQ(p.b_thres, 0.75);
  EXPECT_EQ(p.a_eval, 0.1);
  EXPECT_EQ(p.min_norm, 0.05);
  EXPECT_EQ(p.curve_format, kCurveFormatHypergraph);
  EXPECT_STREQ(p.curve_extension, ".dat");
  // The base line "T_MIN/T_MAX x x" leaves both ends at the unset markers.
  EXPECT_EQ(p.t_min, kUnsetLow);
  EXPECT_EQ(p.t_max, kUnsetHigh);
  EXPECT_EQ(p.a_0, 0.05);
  EXPECT_EQ(p.b_0, 0.5);
  EXPECT_EQ(p.a_sigma, 1.0);
  EXPECT_EQ(p.b_sigma, 2.0);
  // "Y_NORM extremum" gives no reference number, so y_norm keeps kUnsetHigh and the mode stays
  // corridor.
  EXPECT_EQ(p.y_norm, kUnsetHigh);
  EXPECT_EQ(p.y_norm_mode, kYNormCorridor);
  EXPECT_EQ(p.pre_t, 0.1);
  EXPECT_EQ(p.post_t, 0.2);
  EXPECT_TRUE(p.ignore_iso_1_2);
  EXPECT_TRUE(p.ignore_iso_11_12);
  EXPECT_EQ(p.b_delta_end, 0.05);
  EXPECT_EQ(p.font_small_text, "10pt\n");  // the line end before ';' or a blank stays
  EXPECT_EQ(p.font_large_text, "14pt\n");
  EXPECT_EQ(p.des_mod, "Model v1");
  EXPECT_EQ(p.des_glo, "Sled tests");
  EXPECT_EQ(p.wf_norm, kWfNormNormalise);
  EXPECT_EQ(p.t_unit_factor, 0.001);
  EXPECT_TRUE(p.widen_outer_corridor);
  // A supported output format leaves the report on. With no DIM_WEIGHTS line, every signal weight
  // stays at -1.
  EXPECT_FALSE(state_.no_report);
  EXPECT_FALSE(state_.current_input_file);
  for (double weight : state_.signal_types->signal_weight) EXPECT_EQ(weight, -1.0);
}

// Each case applies its find-and-replace Changes to base_ before parsing, then checks the
// resulting state.
struct KeywordCase {
  const char* name;
  std::vector<Change> changes;
  std::function<void(const GlobalState&)> check;
};

const GlobalParameters& params(const GlobalState& s) { return *s.parameters; }

// Worked example for PrefixMatchSkipsOneCharacter: D_MIN matches the start of D_MINIMUM, and the
// one separator character skipped is "I". That leaves "MUM 0.1", which holds no number, so d_min
// reads 0. "K 010" is read as decimal 10. For WfNormYInComment, a "y" anywhere in the rest of the
// line, here in "every", still selects normalising.
const std::vector<KeywordCase> kKeywordCases = {
    {"SeparatorAfterKeyword", {{"D_MIN 0.01", "D_MIN=0.3"}}, [](auto& s) { EXPECT_EQ(params(s).d_min, 0.3); }},
    {"PrefixMatchSkipsOneCharacter",
     {{"D_MIN 0.01", "D_MINIMUM 0.1"}},
     [](auto& s) { EXPECT_EQ(params(s).d_min, 0.0); }},
    {"DMinOneIsAccepted", {{"D_MIN 0.01", "D_MIN 1.0"}}, [](auto& s) { EXPECT_EQ(params(s).d_min, 1.0); }},
    {"IntegerIsDecimalInTheFile", {{"K 2", "K 010"}}, [](auto& s) { EXPECT_EQ(params(s).k, 10); }},
    {"KeywordAtLineEndReadsZero", {{"K_V 2\n", "K_V\n"}}, [](auto& s) { EXPECT_EQ(params(s).k_v, 0); }},
    {"IntMinOneIsAccepted", {{"INT_MIN 0.8", "INT_MIN 1"}}, [](auto& s) { EXPECT_EQ(params(s).int_min, 1.0); }},
    {"TimeRangeEndOnly",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX x 0.12"}},
     [](auto& s) {
       // Only the end is given: the start "x" keeps the unset low marker.
       EXPECT_EQ(params(s).t_min, kUnsetLow);
       EXPECT_EQ(params(s).t_max, 0.12);
     }},
    {"TimeRangeStartOnly",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX -0.01"}},
     [](auto& s) {
       // A single number sets t_min. The missing second value reads as 0, not as the unset marker.
       EXPECT_EQ(params(s).t_min, -0.01);
       EXPECT_EQ(params(s).t_max, 0.0);
     }},
    {"TimeRangeAutomatic",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX automatic automatic"}},
     [](auto& s) {
       // "automatic" acts like "x" for both ends.
       EXPECT_EQ(params(s).t_min, kUnsetLow);
       EXPECT_EQ(params(s).t_max, kUnsetHigh);
     }},
    {"TimeRangeWithComment",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX -0.5e1 20 ; x"}},
     [](auto& s) {
       // "-0.5e1" reads as -5, and the text after ";" is not taken as a value.
       EXPECT_EQ(params(s).t_min, -5.0);
       EXPECT_EQ(params(s).t_max, 20.0);
     }},
    {"YNormModeWord",
     {{"Y_NORM extremum", "Y_NORM peak_high_5 ; limits"}},
     [](auto& s) {
       // A mode word sets only y_norm_mode. y_norm keeps kUnsetHigh.
       EXPECT_EQ(params(s).y_norm_mode, kYNormPeakHigh5);
       EXPECT_EQ(params(s).y_norm, kUnsetHigh);
     }},
    {"YNormNumberBeforeComment",
     {{"Y_NORM extremum", "Y_NORM 120 ; corridor"}},
     [](auto& s) {
       // A number sets y_norm, and the mode stays corridor.
       EXPECT_EQ(params(s).y_norm, 120.0);
       EXPECT_EQ(params(s).y_norm_mode, kYNormCorridor);
     }},
    {"YNormPeakLow",
     {{"Y_NORM extremum", "Y_NORM peak_low"}},
     [](auto& s) { EXPECT_EQ(params(s).y_norm_mode, kYNormPeakLow); }},
    {"WfNormYInComment",
     {{"WF_NORM yes", "WF_NORM no ; ask every time"}},
     [](auto& s) { EXPECT_EQ(params(s).wf_norm, kWfNormNormalise); }},
    {"WfNormNo", {{"WF_NORM yes", "WF_NORM no"}}, [](auto& s) { EXPECT_EQ(params(s).wf_norm, kWfNormKeep); }},
    {"OutputFormatPamview",
     {{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT pamview"}},
     [](auto& s) {
       // Choosing Pamview also sets its file extension.
       EXPECT_EQ(params(s).curve_format, kCurveFormatPamview);
       EXPECT_STREQ(params(s).curve_extension, ".pv");
     }},
    {"OutputFormatFirstLetterDecides",
     {{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT LS-Prepost"}},
     [](auto& s) {
       // Only the first letter is compared here: "LS-Prepost" starts with L and so picks the
       // LSPOST format with ".cur".
       EXPECT_EQ(params(s).curve_format, kCurveFormatLspost);
       EXPECT_STREQ(params(s).curve_extension, ".cur");
     }},
    {"OutputFormatLetterAnywhere",
     {{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT gnuplot"}},
     [](auto& s) { EXPECT_EQ(params(s).curve_format, kCurveFormatPamview); }},
    {"OutputFormatNone",
     {{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT Ensight"}},
     [](auto& s) {
       // Ensight is accepted as a format without curve files: no extension, and the report stays
       // on.
       EXPECT_EQ(params(s).curve_format, kCurveFormatNone);
       EXPECT_EQ(params(s).curve_extension, nullptr);
       EXPECT_FALSE(s.no_report);
     }},
    {"OutputFormatUnknown",
     {{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT xyz"}},
     [](auto& s) {
       // An unknown word also gives no curve format but, unlike Ensight, switches the report off.
       EXPECT_EQ(params(s).curve_format, kCurveFormatNone);
       EXPECT_TRUE(s.no_report);
     }},
    {"IsoNamesSecondWord",
     {{"ISONAME_1-2/11-12 no no", "ISONAME_1-2/11-12 yes No"}},
     [](auto& s) {
       // The first word governs the 1-2 names and the second the 11-12 names. "yes" keeps the
       // names and "No" ignores them, whatever the case of the letters.
       EXPECT_FALSE(params(s).ignore_iso_1_2);
       EXPECT_TRUE(params(s).ignore_iso_11_12);
     }},
    {"IsoNamesOneWord",
     {{"ISONAME_1-2/11-12 no no", "ISONAME_1-2/11-12 n"}},
     [](auto& s) {
       // With only one word, the missing second word leaves the 11-12 names not ignored.
       EXPECT_TRUE(params(s).ignore_iso_1_2);
       EXPECT_FALSE(params(s).ignore_iso_11_12);
     }},
    {"FontCutAtSemicolonAndBlank",
     {{"FONT_SMALL 10pt", "FONT_SMALL   12px;x"}, {"FONT_LARGE 14pt", "FONT_LARGE 1 2"}},
     [](auto& s) {
       // Font text starts after leading blanks and ends at ";" or a blank, so "   12px;x" gives
       // "12px" and "1 2" gives "1".
       EXPECT_EQ(params(s).font_small_text, "12px");
       EXPECT_EQ(params(s).font_large_text, "1");
     }},
    {"FontAtMostHundredCharacters",
     {{"FONT_SMALL 10pt", "FONT_SMALL " + std::string(150, 'w')}},
     [](auto& s) { EXPECT_EQ(params(s).font_small_text, std::string(100, 'w')); }},
    {"CorridorScaleStopsAtNoNumber",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 x 3"}},
     [](auto& s) {
       // Both values fall back to 1.0 and reading stops at the first non-number, so the "3" after
       // "x" is not taken.
       EXPECT_EQ(params(s).a_0, 1.0);
       EXPECT_EQ(params(s).b_0, 1.0);
     }},
    {"CorridorScaleFirstOnly",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.1 x"}},
     [](auto& s) {
       // The first number is read, and the "x" leaves b_0 at 1.0.
       EXPECT_EQ(params(s).a_0, 0.1);
       EXPECT_EQ(params(s).b_0, 1.0);
     }},
    {"EmptyDescriptionIsPresent",
     {{"DES_MOD Model v1 ; first model", "DES_MOD   ; nothing"}},
     [](auto& s) { EXPECT_EQ(params(s).des_mod, ""); }},
    {"DescriptionKeepsInnerBlanks",
     {{"DES_GLO Sled tests", "DES_GLO \t Sled  tests 2024 \t"}},
     [](auto& s) { EXPECT_EQ(params(s).des_glo, "Sled  tests 2024"); }},
    {"ZeroCrossWeightsStayZero",
     {{"G_V 2\nG_G 1\nG_P 1\n", "G_V 0\nG_G 0\nG_P 0\n"}},
     [](auto& s) {
       // All three weights are 0, so their sum is 0 and they are left unnormalised rather than
       // divided by zero.
       EXPECT_EQ(params(s).g_v, 0.0);
       EXPECT_EQ(params(s).g_g, 0.0);
       EXPECT_EQ(params(s).g_p, 0.0);
     }},
    {"TUnitSeconds", {{"T_UNIT ms", "T_UNIT s ; seconds"}}, [](auto& s) { EXPECT_EQ(params(s).t_unit_factor, 1.0); }},
    {"DimWeightsSixNumbers",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1 0.5\n"}},
     [](auto& s) {
       // "FO 2 1 1 3 1 0.5": the first three numbers are normalised by their sum 4 to 0.5, 0.25
       // and 0.25. The next two are normalised by their own sum 4 to 0.75 and 0.25. The sixth is
       // the signal weight and is taken as given.
       const SignalTypeTable& t = *s.signal_types;
       EXPECT_TRUE(t.weights_given[kTypeFO]);
       EXPECT_EQ(t.gv[kTypeFO], 0.5);
       EXPECT_EQ(t.gg[kTypeFO], 0.25);
       EXPECT_EQ(t.gp[kTypeFO], 0.25);
       EXPECT_EQ(t.g1[kTypeFO], 0.75);
       EXPECT_EQ(t.g2[kTypeFO], 0.25);
       EXPECT_EQ(t.signal_weight[kTypeFO], 0.5);
     }},
    {"DimWeightsFiveNumbersKeepTheSignalWeight",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS AC 1 1 1 1 1\n"}},
     [](auto& s) {
       // Five numbers: g1 = 1/2 = 0.5, and with no sixth number the signal weight keeps -1.
       EXPECT_TRUE(s.signal_types->weights_given[kTypeAC]);
       EXPECT_EQ(s.signal_types->g1[2], 0.5);
       EXPECT_EQ(s.signal_types->signal_weight[2], -1.0);
     }},
    {"DimWeightsLaterLineWins",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 1 1 1 1 1 0.3\nDIM_WEIGHTS FO 1 0 0 1 0\n"}},
     [](auto& s) {
       // The second FO line overwrites the cross weights (1 0 0 gives gv 1/1 = 1, and 1 0 gives g2
       // 0). It has only five numbers, so the 0.3 from the first line stays.
       EXPECT_EQ(s.signal_types->gv[14], 1.0);
       EXPECT_EQ(s.signal_types->g2[14], 0.0);
       EXPECT_EQ(s.signal_types->signal_weight[14], 0.3);
     }},
    {"DimWeightsUnknownTypeOrNoNumberPassedOver",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS QQ 1 1 1 1 1\nDIM_WEIGHTS FO none\nDIM_WEIGHTS\n"}},
     [](auto& s) {
       // An unknown type, a non-number after the type and a bare keyword each leave every type
       // unmarked.
       for (bool given : s.signal_types->weights_given) EXPECT_FALSE(given);
     }},
};

TEST_F(GlobalParametersTest, KeywordValues) {
  for (const KeywordCase& c : kKeywordCases) {
    SCOPED_TRACE(c.name);
    // Every case parses the base afresh with its own changes before its check reads state_.
    parse_base(c.changes);
    c.check(state_);
  }
}

TEST_F(GlobalParametersTest, UnknownPostProcessorNoticeShowsTheRestOfTheLine) {
  // The notice repeats the whole rest of the line after the "=" separator, the comment included.
  EXPECT_EQ(parse_base({{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT=xyz ; 1"}}),
            ".Unknown postprozessor program: xyz ; 1\n!\n"
            "Hypergraph, LSPOST and Pamview are supported.\n"
            "No HTML output is created.\n");
}

TEST_F(GlobalParametersTest, MissingTUnitWarns) {
  // Without T_UNIT the factor stays at the unset marker and a warning is printed.
  EXPECT_EQ(parse_base({{"T_UNIT ms\n", ""}}),
            ".Warning: T_UNIT not defined. Using output time unit for t_min/t_max!\n");
  EXPECT_EQ(parameters().t_unit_factor, kUnsetHigh);
}

// A second block replaces every value of the first; DIM_WEIGHTS columns stay
// but their signal weights are reset; loadcases keep what they copied.
TEST_F(GlobalParametersTest, SecondBlockReplacesTheFirst) {
  const std::string first =
      control_test::with_changes(base_, {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 2 1 1 3 1 0.5\n"}});
  const std::string second_block =
      "BEGIN GLOBAL_PARAMETERS\nK 5\nD_MIN 0\nD_MAX 1\nK_V 1\nK_G 1\nK_P 1\nG_V 1\nG_G 1\nG_P 2\nG_1 1\nG_2 0\n"
      "INT_MIN 0.5\nA_THRES 0\nB_THRES 0\nA_EVAL 0\nMIN_NORM 0\nOUTPUT_FORMAT lspost\nT_MIN/T_MAX 0 1\n"
      "a_0/b_0 1 1\na_sigma/b_sigma 0 0\nY_NORM 3\nPreT_LC/PostT_LC 0.7 0.8\nISONAME_1-2/11-12 y y\n"
      "B_DELTA_END 0\nFONT_SMALL s\nFONT_LARGE l\nDES_MOD two\nDES_GLO two\nWF_NORM n\nT_UNIT s\n"
      "END GLOBAL_PARAMETERS\n";
  EXPECT_EQ(parse(first + second_block), ".");
  const GlobalParameters& p = parameters();
  EXPECT_EQ(p.k, 5);
  // The second block's G_V 1, G_G 1 and G_P 2 sum to 4, so g_p = 2/4 = 0.5.
  EXPECT_EQ(p.g_p, 0.5);
  EXPECT_FALSE(p.ignore_iso_1_2);
  EXPECT_EQ(p.des_mod, "two");
  EXPECT_EQ(p.curve_format, kCurveFormatLspost);
  EXPECT_EQ(p.pre_t, 0.7);
  EXPECT_EQ(state_.signal_types->signal_weight[14], -1.0);
  // gv 0.5 is still the 2/4 from the first block's FO line; only the signal weight was reset.
  EXPECT_EQ(state_.signal_types->gv[14], 0.5);
  EXPECT_TRUE(state_.signal_types->weights_given[14]);
  ASSERT_EQ(state_.loadcases.size(), 2u);
  // The loadcases sit between the two blocks, so they keep the 0.1 and 0.2 copied from the first
  // block and never see the second block's 0.7.
  EXPECT_EQ(loadcase(0).pre_t, 0.1);
  EXPECT_EQ(loadcase(0).post_t, 0.2);
  EXPECT_EQ(loadcase(1).pre_t, 0.3);
}

// A block cut short by the end of the file is closed all the same; a last
// keyword without value and line end reads 0.
TEST_F(GlobalParametersTest, BlockEndingAtEndOfFile) {
  // The text is cut before the block's END line, so no loadcase follows. K_G is then moved to the
  // last line with no line end, which gives the warning and the value 0. g_v 0.5 shows the closing
  // normalisation still ran.
  std::string text = base_.substr(0, base_.find("END GLOBAL_PARAMETERS"));
  text = control_test::with_changes(text, {{"K_G 1\n", ""}, {"T_UNIT ms\n", "T_UNIT s\nK_G"}});
  EXPECT_EQ(parse(text), ".Warning: File run.ctl, line 32: K_G holds no number and is read as 0\n");
  EXPECT_EQ(parameters().k_g, 0);
  EXPECT_EQ(parameters().t_unit_factor, 1.0);
  EXPECT_EQ(parameters().g_v, 0.5);
  EXPECT_TRUE(state_.loadcases.empty());
}

TEST_F(GlobalParametersTest, ControlFileThatCannotBeOpened) {
  state_.control_file = "missing.ctl";
  // EXPECT_EXIT runs the parse in a child process and checks both exit code 1 and the exact
  // message on standard error.
  EXPECT_EXIT(parse_control_file(), testing::ExitedWithCode(1), "^Error: Can't open control file missing.ctl\n$");
}

TEST(ControlLines, ValueAfterKeyword) {
  // value_after takes the line and the keyword length. When its flag is true, one character after
  // the keyword is passed over as separator, and the line end stays in the value. A keyword at the
  // line's end or the text's end yields "". With the flag false, the value begins right after the
  // keyword.
  EXPECT_EQ(value_after("D_MIN=0.3\n", 5, true), "0.3\n");
  EXPECT_EQ(value_after("D_MIN", 5, true), "");
  EXPECT_EQ(value_after("D_MIN\n", 5, true), "");
  EXPECT_EQ(value_after("INT_MIN0.3", 7, false), "0.3");
  EXPECT_EQ(value_after("INT_MIN", 7, false), "");
}

TEST(ControlLines, IntegersReadLikeA32BitLong) {
  // Leading blanks are skipped and a leading zero still reads as decimal. A non-number gives 0,
  // and values beyond the 32-bit range are clamped to its limits.
  EXPECT_EQ(integer_value(" 010"), 10);
  EXPECT_EQ(integer_value("x"), 0);
  EXPECT_EQ(integer_value("99999999999"), 2147483647);
  EXPECT_EQ(integer_value("-99999999999"), -2147483647 - 1);
}

}  // namespace
