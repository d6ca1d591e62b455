// Answers on the terminal for what the control file leaves out.
#include <gtest/gtest.h>

#include <functional>

#include "tests/run/control_parse_support.h"

namespace {

using control_test::Change;
using control_test::ControlParseTest;

// parse_base takes edits to the base control file and the text typed at the prompts, and returns
// what the run printed.
class QuestionsTest : public ControlParseTest {};

// One scenario: lines cut from the control file, the terminal answers, and a check run on the
// resulting state.
struct AnswerCase {
  const char* name;
  std::vector<Change> removed_lines;
  const char* answers;
  std::function<void(const GlobalState&)> check;
};

const GlobalParameters& params(const GlobalState& s) { return *s.parameters; }
// A Change that replaces the line with nothing, so the value it set must be asked for.
Change removed(const char* line) { return {line, ""}; }

// Integers are read with their base taken from the text: 010 is octal and gives 8, 0x1f gives 31.
const std::vector<AnswerCase> kAnswerCases = {
    {"IntegerReadWithBaseZero", {removed("K 2\n")}, "010\n", [](auto& s) { EXPECT_EQ(params(s).k, 8); }},
    {"HexadecimalInteger", {removed("K 2\n")}, "0x1f\n", [](auto& s) { EXPECT_EQ(params(s).k, 31); }},
    // A prompt answer is its line: empty lines before it and white space
    // around it do not count.
    {"PromptAnswerIsItsLine",
     {removed("K_V 2\n"), removed("K_G 1\n"), removed("A_EVAL 0.1\n")},
     "\n 2 \t\n3\n  \n-0.25e-1\n",
     [](auto& s) {
       // The empty line and the blanks around 2 are skipped, giving 2 and 3; a blank line then
       // precedes -0.025.
       EXPECT_EQ(params(s).k_v, 2);
       EXPECT_EQ(params(s).k_g, 3);
       EXPECT_EQ(params(s).a_eval, -0.025);
     }},
    {"ProgramHyperGraph",
     {removed("OUTPUT_FORMAT hypergraph\n")},
     "HyperGraph\n",
     [](auto& s) {
       // The answer HyperGraph selects that format and the .dat curve extension.
       EXPECT_EQ(params(s).curve_format, kCurveFormatHypergraph);
       EXPECT_STREQ(params(s).curve_extension, ".dat");
     }},
    {"ProgramLspost",
     {removed("OUTPUT_FORMAT hypergraph\n")},
     "lspost\n",
     [](auto& s) { EXPECT_EQ(params(s).curve_format, kCurveFormatLspost); }},
    {"ProgramUnknownLetter",
     {removed("OUTPUT_FORMAT hypergraph\n")},
     "x\n",
     [](auto& s) {
       // An answer naming no known program leaves no curve format and turns the report off.
       EXPECT_EQ(params(s).curve_format, kCurveFormatNone);
       EXPECT_TRUE(s.no_report);
     }},
    {"ProgramEmptyLineDropsTheNext",
     {removed("OUTPUT_FORMAT hypergraph\n"), removed("DES_MOD Model v1 ; first model\n")},
     "\nPamview\nmodel\n",
     [](auto& s) {
       // The empty line gives no format and Pamview is dropped with it, so the line model answers
       // the DES_MOD question that follows.
       EXPECT_EQ(params(s).curve_format, kCurveFormatNone);
       EXPECT_TRUE(s.no_report);
       EXPECT_EQ(params(s).des_mod, "model");
     }},
    {"DescriptionsFromOneLine",
     {removed("DES_MOD Model v1 ; first model\n"), removed("DES_GLO Sled tests\n")},
     "model-A basis-B\n",
     [](auto& s) {
       // Both descriptions come from one answer line, split at the blank.
       EXPECT_EQ(params(s).des_mod, "model-A");
       EXPECT_EQ(params(s).des_glo, "basis-B");
     }},
    {"TimeRangeAutomaticAndNumber",
     {removed("T_MIN/T_MAX x x\n")},
     "automatic 0.12\n",
     [](auto& s) {
       // automatic leaves t_min at kUnsetLow, while the number sets t_max.
       EXPECT_EQ(params(s).t_min, kUnsetLow);
       EXPECT_EQ(params(s).t_max, 0.12);
     }},
    {"CorridorScaleKeepsOneForNoNumber",
     {removed("a_0/b_0 0.05 0.5\n")},
     "x 2\n",
     [](auto& s) {
       // x is no number, so a_0 keeps its initial 1.0 instead of the removed 0.05, and b_0 takes
       // 2.
       EXPECT_EQ(params(s).a_0, 1.0);
       EXPECT_EQ(params(s).b_0, 2.0);
     }},
    {"CorridorSigma",
     {removed("a_sigma/b_sigma 1.0 2.0\n")},
     "3\n4\n",
     [](auto& s) {
       // The two factors come from separate lines; a_0 keeps the 0.05 from the file's a_0/b_0
       // line.
       EXPECT_EQ(params(s).a_sigma, 3.0);
       EXPECT_EQ(params(s).b_sigma, 4.0);
       EXPECT_EQ(params(s).a_0, 0.05);
     }},
    // x keeps what the block has without the line.
    {"XKeepsTheInitialValues",
     {removed("T_MIN/T_MAX x x\n"), removed("a_0/b_0 0.05 0.5\n"), removed("a_sigma/b_sigma 1.0 2.0\n"),
      removed("Y_NORM extremum\n"), removed("PreT_LC/PostT_LC 0.1 0.2\n"), removed("B_DELTA_END 0.05\n")},
     "x x x x x x x x x x\n",
     [](auto& s) {
       // Ten x answers cover the ten values of the six removed lines: two times, two scales, two
       // sigmas, Y_NORM, two plot times and B_DELTA_END.
       EXPECT_EQ(params(s).t_min, kUnsetLow);
       EXPECT_EQ(params(s).t_max, kUnsetHigh);
       EXPECT_EQ(params(s).a_0, 1.0);
       EXPECT_EQ(params(s).b_0, 1.0);
       EXPECT_EQ(params(s).a_sigma, 0.0);
       EXPECT_EQ(params(s).b_sigma, 0.0);
       EXPECT_EQ(params(s).y_norm, kUnsetHigh);
       EXPECT_EQ(params(s).pre_t, 0.0);
       EXPECT_EQ(params(s).post_t, 0.0);
       EXPECT_EQ(params(s).b_delta_end, 0.0);
     }},
    {"YNormExtremumKeepsIt",
     {removed("Y_NORM extremum\n")},
     "extremum\n",
     [](auto& s) {
       // The word extremum leaves y_norm unset and selects the corridor mode.
       EXPECT_EQ(params(s).y_norm, kUnsetHigh);
       EXPECT_EQ(params(s).y_norm_mode, kYNormCorridor);
     }},
    {"YNormNumber", {removed("Y_NORM extremum\n")}, "50\n", [](auto& s) { EXPECT_EQ(params(s).y_norm, 50.0); }},
    {"PlotRangeReachesTheLoadcases",
     {removed("PreT_LC/PostT_LC 0.1 0.2\n")},
     "0.4 0.6\n",
     [](auto& s) {
       // The global plot times reach every loadcase, and a subloadcase whose own line says x.
       EXPECT_EQ(params(s).pre_t, 0.4);
       EXPECT_EQ(params(s).post_t, 0.6);
       EXPECT_EQ(s.loadcases[0].pre_t, 0.4);
       EXPECT_EQ(s.loadcases[1].post_t, 0.6);
       EXPECT_EQ(s.loadcases[1].subloadcases[1].pre_t, 0.4);  // PreT_SLC x
     }},
    {"IsoNamesYesWord",
     {removed("ISONAME_1-2/11-12 no no\n")},
     "yes no\n",
     [](auto& s) {
       // yes sets ignore_iso_1_2; no leaves ignore_iso_11_12 false.
       EXPECT_TRUE(params(s).ignore_iso_1_2);
       EXPECT_FALSE(params(s).ignore_iso_11_12);
     }},
    {"DeltaEndStoredAlways",
     {removed("B_DELTA_END 0.05\n")},
     "0.07\n",
     [](auto& s) { EXPECT_EQ(params(s).b_delta_end, 0.07); }},
    {"Fonts",
     {removed("FONT_SMALL 10pt\n"), removed("FONT_LARGE 14pt\n")},
     "8pt 12pt\n",
     [](auto& s) {
       // Font sizes are kept as typed, unit included.
       EXPECT_EQ(params(s).font_small_text, "8pt");
       EXPECT_EQ(params(s).font_large_text, "12pt");
     }},
    {"WfNormNeitherYesNorNo",
     {removed("WF_NORM yes\n")},
     "ok\n",
     [](auto& s) { EXPECT_EQ(params(s).wf_norm, kWfNormAsk); }},
    {"WfNormNo", {removed("WF_NORM yes\n")}, "No\n", [](auto& s) { EXPECT_EQ(params(s).wf_norm, kWfNormKeep); }},
    {"WfNormYInWord",
     {removed("WF_NORM yes\n")},
     "anyway\n",
     [](auto& s) { EXPECT_EQ(params(s).wf_norm, kWfNormNormalise); }},
    {"AnswersAreCheckedLikeTheFile",
     {removed("G_V 2\n"), removed("MIN_NORM 0.05\n")},
     "6\n0.5\n",
     [](auto& s) {
       // 0.75 is 6 / (6 + 1 + 1), the same result a G_V line in the file would give.
       EXPECT_EQ(params(s).g_v, 0.75);  // normalised with G_G 1 and G_P 1
       EXPECT_EQ(params(s).min_norm, 0.5);
     }},
    // An answer of 0 is the user's value: kept like any other.
    {"ZeroAnswersAreKept",
     {removed("K 2\n"), removed("G_1 1\n"), removed("T_MIN/T_MAX x x\n"), removed("WF_NORM yes\n")},
     "0\n0\n0 0 0\n",
     [](auto& s) {
       // The third line answers T_MIN, T_MAX and WF_NORM; 0 is neither yes nor no for WF_NORM, so
       // it becomes kWfNormAsk.
       EXPECT_EQ(params(s).k, 0);
       EXPECT_EQ(params(s).g_1, 0.0);
       EXPECT_EQ(params(s).t_min, 0.0);
       EXPECT_EQ(params(s).t_max, 0.0);
       EXPECT_EQ(params(s).wf_norm, kWfNormAsk);
     }},
    {"LoadcaseAnswersOnOneLine",
     {removed("  NAM_LC Frontal\n  DES_LC Frontal impact\n  WF_LC 0.5\n")},
     "0.5 Frontal Front-crash\n",
     [](auto& s) {
       // Weight, name and description are read from one line in that order.
       EXPECT_EQ(s.loadcases[0].weight, 0.5);
       EXPECT_EQ(s.loadcases[0].name, "Frontal");
       EXPECT_EQ(s.loadcases[0].description, "Front-crash");
     }},
    {"LoadcaseNameAndDescriptionZero",
     {removed("  NAM_LC Frontal\n  DES_LC Frontal impact\n")},
     "0 0\n",
     [](auto& s) {
       // A 0 for name and description is kept as the text "0".
       EXPECT_EQ(s.loadcases[0].name, "0");
       EXPECT_EQ(s.loadcases[0].description, "0");
     }},
    {"SubloadcaseAnswers",
     {removed("    NAM_SLC Driver\n    DES_SLC Driver side\n    WF_SLC 0.5\n")},
     "0.25 Seat-A\nfront\n",
     [](auto& s) {
       // The subloadcase answers span two lines: weight and name on the first, description on the
       // second.
       const Loadcase& driver = s.loadcases[1].subloadcases[0];
       EXPECT_EQ(driver.weight, 0.25);
       EXPECT_EQ(driver.name, "Seat-A");
       EXPECT_EQ(driver.description, "front");
     }},
};

// Each case runs parse_base with its own edits and answers, then checks the state; SCOPED_TRACE
// names the case in any failure.
TEST_F(QuestionsTest, AnswersReachTheirFields) {
  for (const AnswerCase& c : kAnswerCases) {
    SCOPED_TRACE(c.name);
    parse_base(c.removed_lines, c.answers);
    c.check(state_);
  }
}

// Only the questions of what is missing are asked, each once.
TEST_F(QuestionsTest, OnlyMissingParametersAreAsked) {
  // Before the prompts comes a single dot, then exactly the three questions of the missing values;
  // 0.5 answers INT_MIN and "1 2" the two sigmas.
  EXPECT_EQ(parse_base({removed("a_sigma/b_sigma 1.0 2.0\n"), removed("INT_MIN 0.8\n")}, "0.5\n1 2\n"),
            ".Enter the minimum time interval INT_MIN for the cross correlation:\n"
            "Specify global inner corridor standard deviation factor a_sigma:\n"
            "Specify global outer corridor standard deviation factor b_sigma:\n");
  EXPECT_EQ(parameters().int_min, 0.5);
}

}  // namespace
