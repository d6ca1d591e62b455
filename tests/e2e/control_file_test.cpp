// The control file as the user meets it: messages, questions and answers,
// exit codes. Each case is one change to the complete base control file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::Change;
using test_support::list_files;
using test_support::read_file;
using test_support::run_zelk;
using test_support::with_changes;
using test_support::write_file;

namespace {

// Banner, then one dot for each of: command line, zelk.cfg, output units,
// name mapping, control file.
const std::string kPrefix = test_support::kBanner + ".....";
// Every fatal error found while the control file is read ends with this line. Errors raised after
// parsing, such as the weight check's, lack it, and UnansweredQuestion adds it only when
// `while_parsing` holds.
const std::string kInFile = "In file base.ctl\n";
// Expected after the questions in QuestionsForAnEmptyParameterBlock. Removing kAllGlobalKeywords
// also drops T_UNIT, which asks no question and only warns.
const std::string kTUnitWarning = "Warning: T_UNIT not defined. Using output time unit for t_min/t_max!\n";

// Returns true for an empty string as well, because find_first_not_of on "" gives npos. Callers
// use it to prove that nothing but progress dots follows the part of standard error they compared.
bool is_only_dots(const std::string& text) { return text.find_first_not_of('.') == std::string::npos; }

// All lines of the base GLOBAL_PARAMETERS block between BEGIN and END.
const std::string kAllGlobalKeywords =
    "K 2\nD_MIN 0.01\nD_MAX 0.12\nK_V 2\nK_G 1\nK_P 1\nG_V 2\nG_G 1\nG_P 1\nG_1 1\nG_2 1\nINT_MIN 0.8\n"
    "A_THRES 0.03\nB_THRES 0.75\nA_EVAL 0.1\nMIN_NORM 0.05\nOUTPUT_FORMAT hypergraph\nT_MIN/T_MAX x x\n"
    "a_0/b_0 0.05 0.5\na_sigma/b_sigma 1.0 2.0\nY_NORM extremum\nPreT_LC/PostT_LC 0.1 0.2\n"
    "ISONAME_1-2/11-12 no no\nB_DELTA_END 0.05\nFONT_SMALL 10pt\nFONT_LARGE 14pt\n"
    "DES_MOD Model v1 ; first model\nDES_GLO Sled tests\nWF_NORM yes\nT_UNIT ms\n";

// Every question of an empty GLOBAL_PARAMETERS block, in order.
const std::string kPromptQuestions =
    "Enter exponent K for the corridor method:\n"
    "Enter D_MIN for the phase correlation:\n"
    "Enter D_MAX for the phase correlation:\n"
    "Enter exponent K_V for the progression rating of the cross correlation:\n"
    "Enter exponent K_G for the size rating of the cross correlation:\n"
    "Enter exponent K_P for the phase rating of the cross correlation:\n"
    "Enter factor G_V for the progression rating of the cross correlation:\n"
    "Enter factor G_G for the size rating of the cross correlation:\n"
    "Enter factor G_P for the phase rating of the cross correlation:\n"
    "Enter factor G_1 for the corridor correlation:\n"
    "Enter factor G_2 for the cross correlation:\n"
    "Enter the minimum time interval INT_MIN for the cross correlation:\n"
    "Enter the threshold value A_THRES for the calculation of the start of evaluation interval:\n"
    "Enter the threshold value B_THRES for the calculation of the end of the evaluation interval:\n"
    "Enter A_EVAL to enlarge the the evaluation interval:\n"
    "Enter MIN_NORM to define 'small signals':\n"
    "Enter the program used to create the curve images:\n";
// The questions for the keywords outside the prompt table, in the order the program asks them.
// That order is not the keyword order of the base file: DES_MOD and DES_GLO come first. T_UNIT is
// absent because a missing T_UNIT gives kTUnitWarning instead of a question. The last entry has
// the same text as kWfNormQuestion.
const std::string kOtherQuestions =
    "Enter modell description (DES_MOD):\n"
    "Enter evaluation basis (DES_GLO):\n"
    "Specify global t_min:\n"
    "Specify global t_max:\n"
    "Specify global inner corridor scale factor a_0:\n"
    "Specify global outer corridor scale factor b_0:\n"
    "Specify global inner corridor standard deviation factor a_sigma:\n"
    "Specify global outer corridor standard deviation factor b_sigma:\n"
    "Specify global reference value for the corridor method Y_norm:\n"
    "Specify global plot start factor PreT_LC:\n"
    "Specify global plot end factor PostT_LC:\n"
    "Ignore testobject and seat position (character 1-2) in iso names (y/n) ?\n"
    "Ignore fine location (character 11-12) in iso names (y/n) ?\n"
    "Enter the margin to shorten the evaluation interval:\n"
    "Enter small font size for html reports:\n"
    "Enter large font size for html reports:\n"
    "WF_NORM not defined. Should all weighting factors be normalized (y/n) ?\n";
// Used on its own where WF_NORM is the only keyword left out. After the prefix, this is the first
// thing on standard error.
const std::string kWfNormQuestion = "WF_NORM not defined. Should all weighting factors be normalized (y/n) ?\n";
// Ends without a newline because the answer is read on the same line. A test can therefore match
// it only at the end of standard error or directly before the next message.
const std::string kWeightQuestion = "[A]bort, [N]ormalise or [K]eep ? ";

// Each test gets its own TempDir filled from the "control" test data. `base_` keeps the untouched
// control file so that every run starts again from it. `inputs_` is the file listing taken before
// any run, so later checks can tell exactly which files a run added.
class ControlFileRun : public testing::Test {
 protected:
  // Copying must come before the read and the listing. `inputs_` therefore includes base.ctl
  // itself, and because runs only rewrite base.ctl in place, that name stays valid for
  // expect_only_log_and_message_files.
  void SetUp() override {
    test_support::copy_tree(test_support::test_data_dir() / "control", work_.path());
    base_ = read_file(work_ / "base.ctl");
    inputs_ = list_files(work_.path());
  }

  // Rebuilds base.ctl from `base_` on every call, so changes from an earlier run in the same test
  // never carry over. `answers` becomes standard input. The empty default ends input at once, so
  // any question the changes provoke meets end of input.
  test_support::ProcessResult run(const std::vector<Change>& changes, const std::string& answers = "") {
    write_file(work_ / "base.ctl", with_changes(base_, changes));
    return run_zelk(work_.path(), {"base.ctl"}, {}, answers);
  }

  // The files of the working directory: the inputs and the log and message files.
  void expect_only_log_and_message_files() {
    // The comparison with list_files depends on order, so the inputs plus the two files every run
    // leaves are sorted before comparing. An extra file, such as result_zelk.txt, makes the lists
    // differ.
    std::vector<std::string> expected = inputs_;
    expected.push_back("zelk.log");
    expected.push_back("zelk.msg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_files(work_.path()), expected);
  }

  // The working directory shared by SetUp, `run` and the checks. Tests that need result_zelk.txt
  // read and remove it here between runs.
  test_support::TempDir work_;
  std::string base_;
  std::vector<std::string> inputs_;
};

// The unchanged base file defines every keyword. Standard error is therefore exactly the prefix
// followed only by dots, with no question or warning. `rfind(kPrefix, 0) == 0` is the starts-with
// test used throughout.
TEST_F(ControlFileRun, CompleteFileAsksNothing) {
  const auto result = run({});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  ASSERT_EQ(result.err.rfind(kPrefix, 0), 0u) << result.err;
  EXPECT_TRUE(is_only_dots(result.err.substr(kPrefix.size()))) << result.err;
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
}

// ---- fatal errors while the control file is read --------------------------

struct FatalCase {
  // Becomes the gtest case name through PrintTo and the name generator, so it must be a valid,
  // unique identifier.
  const char* name;
  std::vector<Change> changes;
  // Standard input for the run. An empty string ends input immediately, which is what the
  // IntMinAtEndOfInput case relies on.
  const char* answers;
  std::string message;  // standard error after the prefix, up to "In file"
};

// gtest prints a parameter with this overload. Printing just the name keeps failure output free of
// the change vectors.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class ControlFileError : public ControlFileRun, public testing::WithParamInterface<FatalCase> {};

// Expects exit code 1, with standard error equal to the prefix, the case's message and kInFile,
// and nothing after. Any extra dot or line after the error fails the case.
TEST_P(ControlFileError, EndsWithItsMessageAndLine) {
  const FatalCase& c = GetParam();
  const auto result = run(c.changes, c.answers);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kPrefix + c.message + kInFile);
  // Warnings about the control file that explain the error go to zelk.msg too.
  const std::size_t told = c.message.rfind("Warning: File base.ctl", 0) == 0 ? c.message.find("Error:") : 0;
  EXPECT_EQ(read_file(work_ / "zelk.msg"), c.message.substr(0, told));
  const std::string log = read_file(work_ / "zelk.log");
  // Starting the search at size() - 2 skips the final newline, so the rfind finds the newline
  // before the last line. The last log line must be "Parsing control file", showing the run
  // stopped in that step. With a one-line log, npos + 1 wraps to 0 and the whole log is compared.
  EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1), "Parsing control file\n");
  expect_only_log_and_message_files();
}

// Frontal's femur signal line: the name plus sixteen tokens. By the cases below, these are the
// weight, y_norm, t_min, t_max, gv, gg, gp, g1, g2, a_0, b_0, NOTSPEC, two more fields, then d_min
// and d_max. An optional seventeenth token is the filter class. SixteenTokens drops one and is
// refused.
const std::string kFemurLine = "    11FEMRRI00H3FOZA 0.5 x x x x x x x x x x NOTSPEC x x x x\n";
// Frontal's three data file lines: path, system of units written length-mass-time, a flag, and the
// time shift. NoDataFile replaces all three at once.
const std::string kFrontalDataFiles =
    "    data/test1.dat mm-kg-ms n 0.0\n    data/test2.dat mm-kg-ms n 0.0\n    data/sim.dat mm-kg-ms n 0.0\n";

// A signal line of loadcase Frontal (line 47) with its tokens after the name.
Change femur_tokens(const std::string& tokens) { return {kFemurLine, "    11FEMRRI00H3FOZA " + tokens + "\n"}; }
// The second data file line of loadcase Frontal (line 41).
Change second_file_line(const std::string& line) {
  // The search text starts at the tail of the preceding data file line, and the replacement puts
  // that tail back. Only the test2 line changes, and it stays in the same place.
  return {"n 0.0\n    data/test2.dat mm-kg-ms n 0.0\n", "n 0.0\n    " + line + "\n"};
}
// Keeps the path, the flag and the 0.0 shift so that only the units token differs. The unit errors
// show the time unit is checked first, then the mass, then the length(s), and that names are
// reported upper-cased (H, G, CM).
Change second_file_units(const std::string& units) { return second_file_line("data/test2.dat " + units + " n 0.0"); }
// The common tail of every unit error about the second Frontal file.
const std::string kFile2 = "for file data/test2.dat !";

// One fatal case per row, grouped by where the error arises: top-level and global keywords,
// terminal answers, LOADCASE/SUBLOADCASE blocks, DATAFILES lines, and SIGNALS lines. Messages must
// match byte for byte, including the odd spellings and the doubled newline after "Can't compare
// curves!". A case whose answers are not empty removes the keyword line, so the prompt appears in
// the message before the error.
const FatalCase kFatalCases[] = {
    // Top level and GLOBAL_PARAMETERS keywords.
    {"TabBeforeKeyword",
     {{"BEGIN GLOBAL", "\tBEGIN GLOBAL"}},
     "",
     "Error: Unknown keyword \tBEGIN GLOBAL_PARAMETERS\n in line 2\n"},
    {"CrLfEmptyLineAtTopLevel",
     {{"END GLOBAL_PARAMETERS\n\n", "END GLOBAL_PARAMETERS\n\r\n"}},
     "",
     "Error: Unknown keyword \r\n in line 34\n"},
    {"KeywordWithoutItsBlank", {{"K 2\n", "K2\n"}}, "", "Error: Unknown keyword: |K2\n| ... in line 3\n"},
    {"IndentedHashInBlock",
     {{"D_MIN 0.01\n", "D_MIN 0.01\n  # note\n"}},
     "",
     "Error: Unknown keyword: |# note\n| ... in line 5\n"},
    {"CrLfEmptyLineInBlock", {{"K 2\n", "K 2\n\r\n"}}, "", "Error: Unknown keyword: |\r\n| ... in line 4\n"},
    {"DMinAboveOne", {{"D_MIN 0.01", "D_MIN 1.0001"}}, "", "Error: D_MIN > 1.0 in line 4\n"},
    {"DMaxAboveOne", {{"D_MAX 0.12", "D_MAX=2"}}, "", "Error: D_MAX > 1.0 in line 5\n"},
    {"IntMinReadsNoNumberAfterEqualsSign",
     {{"INT_MIN 0.8", "INT_MIN=0.3"}},
     "",
     "Warning: File base.ctl, line 14: \"=0.3\" of INT_MIN is no number and is read as 0\n"
     "Error: INT_MIN 0.000000 out of bounds (0-1) in line 14\n"},
    {"IntMinAboveOne",
     {{"INT_MIN 0.8", "INT_MIN 1.01"}},
     "",
     "Error: INT_MIN 1.010000 out of bounds (0-1) in line 14\n"},
    {"NegativeK", {{"K 2", "K -1"}}, "", "Error: K < 0 in line 3\n"},
    {"NegativeKP", {{"K_P 1", "K_P -2"}}, "", "Error: K_P < 0 in line 8\n"},
    {"DimWeightsWithTwoNumbers",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 1 1\n"}},
     "",
     "Error: Wrong number of arguments in DIM_WEIGHTS definition !\n"},
    {"DimWeightsWithoutNumbers",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO   \n"}},
     "",
     "Error: Wrong number of arguments in DIM_WEIGHTS definition !\n"},
    {"DimWeightsZeroCrossSum",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 0 0 0 1 1\n"}},
     "",
     "Error: Wrong DIM_WEIGHTS definition gv + gg + gp < 0 !\n"},
    {"DimWeightsZeroSignalSum",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS AC 1 1 1 0 0\n"}},
     "",
     "Error: Wrong DIM_WEIGHTS definition g1 + g2 < 0 !\n"},
    {"ParamFileAfterAKeyword",
     {{"T_UNIT ms\n", "T_UNIT ms\nPARAM_FILE params.enc\n"}},
     "",
     "Error: Mixing parameter file and global parameters not allowed !\n"},
    {"ParamFileMissing",
     {{"BEGIN GLOBAL_PARAMETERS\n", "BEGIN GLOBAL_PARAMETERS\n# encrypted\n\nPARAM_FILE params.enc ; secret\n"}},
     "",
     "Error: Can't open crypted parameter file !\n"},
    {"TimeRangeStartNotANumber",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX early 0.1"}},
     "",
     "Error: T_MIN/T_MAX value is neither x, automatic nor a number in line 20\n"},
    {"TimeRangeEmpty",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX ; none"}},
     "",
     "Error: T_MIN/T_MAX value is neither x, automatic nor a number in line 20\n"},
    {"UnknownTUnit", {{"T_UNIT ms", "T_UNIT min ; minutes"}}, "", "Error: unknown time unit: min\n"},
    {"MinNormAboveOne",
     {{"MIN_NORM 0.05", "MIN_NORM 1.5"}},
     "",
     "Error: Parameter MIN_NORM 1.500000 out of bounds ( 0.0 - 1.0 ) !\n"},
    {"NegativeGv", {{"G_V 2", "G_V -1"}}, "", "Error: Global parameter gv < 0.0 !\n"},
    {"NegativeG1", {{"G_1 1", "G_1 -5"}}, "", "Error: G_1 < 0 in line 12\n"},
    {"NegativeG2", {{"G_2 1", "G_2 -0.1"}}, "", "Error: G_2 < 0 in line 13\n"},
    {"NanDMin", {{"D_MIN 0.01", "D_MIN nan"}}, "", "Error: D_MIN nan is not a finite number in line 4\n"},
    {"InfiniteG1", {{"G_1 1", "G_1 inf"}}, "", "Error: G_1 inf is not a finite number in line 12\n"},
    {"OverflowingGv", {{"G_V 2", "G_V 1e309"}}, "", "Error: G_V inf is not a finite number in line 9\n"},
    {"NanIntMin", {{"INT_MIN 0.8", "INT_MIN nan"}}, "", "Error: INT_MIN nan is not a finite number in line 14\n"},
    {"InfiniteMinNorm",
     {{"MIN_NORM 0.05", "MIN_NORM -infinity"}},
     "",
     "Error: MIN_NORM -inf is not a finite number in line 18\n"},
    // The end left out reads as 0, which the first signal's t_min exceeds.
    {"TimeRangeEndLeftOut",
     {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 5"}},
     "",
     "Warning: File base.ctl, line 20: T_MAX holds no number and is read as 0\n"
     "Error: t_min= 5.000000 > t_max= 0.000000, signal 11HEAD0000H3ACXA, loadcase Frontal, line 46\n"},
    {"NanTMax", {{"T_MIN/T_MAX x x", "T_MIN/T_MAX 0 nan"}}, "", "Error: T_MAX nan is not a finite number in line 20\n"},
    {"OverflowingB0",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 1e309"}},
     "",
     "Error: b_0 inf is not a finite number in line 21\n"},
    {"NanYNorm", {{"Y_NORM extremum", "Y_NORM nan"}}, "", "Error: Y_NORM nan is not a finite number in line 23\n"},
    {"DimWeightsNan",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 1 1 nan 1 1\n"}},
     "",
     "Error: DIM_WEIGHTS gp nan is not a finite number in line 33\n"},
    {"DimWeightsNegative",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS AC 1 1 1 -1 2\n"}},
     "",
     "Error: DIM_WEIGHTS g1 < 0 in line 33\n"},
    {"DimWeightsNegativeSignalWeight",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 1 1 1 1 1 -0.5\n"}},
     "",
     "Error: DIM_WEIGHTS weight < 0 in line 33\n"},
    {"DimWeightsInfiniteSignalWeight",
     {{"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 1 1 1 1 1 inf\n"}},
     "",
     "Error: DIM_WEIGHTS weight inf is not a finite number in line 33\n"},
    {"NegativeLoadcaseWeight", {{"WF_LC 0.5\n  PreT", "WF_LC -0.5\n  PreT"}}, "", "Error: WF_LC < 0 in line 54\n"},
    {"NanLoadcaseWeight",
     {{"WF_LC 0.5\n  PreT", "WF_LC nan\n  PreT"}},
     "",
     "Error: WF_LC nan is not a finite number in line 54\n"},
    {"NegativeSubloadcaseWeight",
     {{"WF_SLC 0.5\n    BEGIN DATAFILES\n      data/test1", "WF_SLC -1\n    BEGIN DATAFILES\n      data/test1"}},
     "",
     "Error: WF_SLC < 0 in line 59\n"},
    {"InfiniteTimeShift",
     {second_file_line("data/test2.dat mm-kg-ms n inf")},
     "",
     "Error: Time shift inf is not a finite number in curve file definition line 41\n"},
    {"NegativeGg", {{"G_G 1", "G_G -1"}}, "", "Error: Global parameter gg < 0.0 !\n"},
    {"NegativeGp", {{"G_P 1", "G_P -0.5"}}, "", "Error: Global parameter gp < 0.0 !\n"},
    {"LoadcaseBeforeGlobalParameters",
     {{"BEGIN GLOBAL_PARAMETERS\n", "BEGIN LOADCASE\nEND LOADCASE\nBEGIN GLOBAL_PARAMETERS\n"}},
     "",
     "Error: LOADCASE block before the GLOBAL_PARAMETERS block in line 2\n"},
    // Terminal answers outside what the keywords accept.
    {"IntMinAnsweredAboveOne",
     {{"INT_MIN 0.8\n", ""}},
     "1.5\n",
     "Enter the minimum time interval INT_MIN for the cross correlation:\n"
     "Error: INT_MIN 1.500000 out of bounds (0-1) in the answer on the terminal\n"},
    // Nothing was answered: the kept 0 is not the user's value.
    {"IntMinAtEndOfInput",
     {{"INT_MIN 0.8\n", ""}},
     "",
     "Enter the minimum time interval INT_MIN for the cross correlation:\n"
     "Error: No answer to the question \"Enter the minimum time interval INT_MIN for the cross correlation:\" "
     "(end of input)\n"},
    {"IntMinAnsweredNotANumber",
     {{"INT_MIN 0.8\n", ""}},
     "none\n",
     "Enter the minimum time interval INT_MIN for the cross correlation:\n"
     "Error: The answer \"none\" to the question \"Enter the minimum time interval INT_MIN for the cross "
     "correlation:\" is not a number\n"},
    // Numbers that are no finite numbers never reach a rating.
    {"IntMinAnsweredNan",
     {{"INT_MIN 0.8\n", ""}},
     "nan\n",
     "Enter the minimum time interval INT_MIN for the cross correlation:\n"
     "Error: INT_MIN nan is not a finite number in the answer on the terminal\n"},
    {"G1AnsweredInfinite",
     {{"G_1 1\n", ""}},
     "inf\n",
     "Enter factor G_1 for the corridor correlation:\nError: G_1 inf is not a finite number in the answer on the "
     "terminal\n"},
    {"GvAnsweredOverflowing",
     {{"G_V 2\n", ""}},
     "1e309\n",
     "Enter factor G_V for the progression rating of the cross correlation:\nError: G_V inf is not a finite number in "
     "the answer on the terminal\n"},
    {"G1AnsweredNegative",
     {{"G_1 1\n", ""}},
     "-5\n",
     "Enter factor G_1 for the corridor correlation:\nError: G_1 < 0 in the answer on the terminal\n"},
    {"TMaxAnsweredInfinite",
     {{"T_MIN/T_MAX x x\n", ""}},
     "automatic\n-inf\n",
     "Specify global t_min:\nSpecify global t_max:\n"
     "Error: T_MAX -inf is not a finite number in the answer on the terminal\n"},
    {"B0AnsweredNan",
     {{"a_0/b_0 0.05 0.5\n", ""}},
     "0.05 nan\n",
     "Specify global inner corridor scale factor a_0:\nSpecify global outer corridor scale factor b_0:\n"
     "Error: b_0 nan is not a finite number in the answer on the terminal\n"},
    {"LoadcaseWeightAnsweredNegative",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n"}},
     "-0.5\n",
     "Enter weigth for loadcase 1:\nError: WF_LC < 0 in the answer on the terminal\n"},
    {"LoadcaseWeightAnsweredNan",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n"}},
     "nan\n",
     "Enter weigth for loadcase 1:\nError: WF_LC nan is not a finite number in the answer on the terminal\n"},
    {"DMaxAnsweredAboveOne",
     {{"D_MAX 0.12\n", ""}},
     "1.2\n",
     "Enter D_MAX for the phase correlation:\nError: D_MAX > 1.0 in the answer on the terminal\n"},
    {"KGAnsweredNegative",
     {{"K_G 1\n", ""}},
     "-1\n",
     "Enter exponent K_G for the size rating of the cross correlation:\n"
     "Error: K_G < 0 in the answer on the terminal\n"},
    // The lowest int is read as a number, and refused as an exponent.
    {"KGAnsweredTheLowestInt",
     {{"K_G 1\n", ""}},
     "-2147483648\n",
     "Enter exponent K_G for the size rating of the cross correlation:\n"
     "Error: K_G < 0 in the answer on the terminal\n"},
    // LOADCASE and SUBLOADCASE blocks.
    {"SubloadcaseKeywordInLoadcase",
     {{"  PreT_LC 0.3\n", "  PreT_LC 0.3\n  WF_SLC 0.5\n"}},
     "",
     "Error: Unknown keyword WF_SLC 0.5\n in the LOADCASE block line 56\n"},
    {"LoadcaseKeywordInSubloadcase",
     {{"NAM_SLC Driver", "NAM_LC Driver"}},
     "",
     "Error: Unknown keyword NAM_LC Driver\n in the SUBLOADCASE block line 57\n"},
    {"SubloadcaseInSubloadcase",
     {{"    PreT_SLC x\n", "    BEGIN SUBLOADCASE\n"}},
     "",
     "Error: Unknown keyword BEGIN SUBLOADCASE\n in the SUBLOADCASE block line 72\n"},
    {"LoadcaseWeightNotANumber",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n"}},
     "heavy\n",
     "Enter weigth for loadcase 1:\nError: The answer \"heavy\" to the question \"Enter weigth for loadcase 1:\" is "
     "not a number\n"},
    {"LoadcaseWeightUnsetValue",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC 1e41\n"}},
     "1e41\n",
     "Enter weigth for loadcase 1:\nError: No weight given for loadcase 1\n"},
    // DATAFILES lines.
    {"DataFileWithThreeFields",
     {second_file_line("data/test2.dat mm-kg-ms n")},
     "",
     "Error: Not enough parameter (seperated with blanks) in curve file definition line 41\n"},
    {"DataFileWithOneField",
     {second_file_line("data/test2.dat")},
     "",
     "Error: Not enough parameter (seperated with blanks) in curve file definition line 41\n"},
    {"MissingCurveFile",
     {second_file_line("data/none.dat mm-kg-ms n 0.0")},
     "",
     "Error: Can't open curve file data/none.dat used in line: 41!\n"},
    {"UnitsWithoutDash",
     {second_file_units("mmkgms")},
     "",
     "Error: No '-' found in the definition of the system of units " + kFile2 + "\n"},
    {"UnknownTimeUnit", {second_file_units("mm-kg-h")}, "", "Error: Unknown time unit H " + kFile2 + "\n"},
    {"UnitsWithoutMass",
     {second_file_units("kg-ms")},
     "",
     "Error: Missing '-' between time and mass unit in the definition of the system of units " + kFile2 + "\n"},
    {"UnknownMassUnit", {second_file_units("mm-g-ms")}, "", "Error: Unknown mass unit G " + kFile2 + "\n"},
    {"UnknownLengthUnit", {second_file_units("cm-kg-ms")}, "", "Error: Unknown length unit CM " + kFile2 + "\n"},
    {"UnknownSecondLengthUnit",
     {second_file_units("km-mm-kg-ms")},
     "",
     "Error: Unknown length unit KM " + kFile2 + "\n"},
    {"NoDataFile",
     {{kFrontalDataFiles, "# none yet\n"}},
     "",
     "Error: Specify at least 1 curve file for loadcase 1, line 41!\n"},
    {"DataFilesEndAtEndOfFile",
     {{"    END SIGNALS\n  END SUBLOADCASE\nEND LOADCASE\n",
       "    END SIGNALS\n  END SUBLOADCASE\n  BEGIN DATAFILES\n# nothing\n"}},
     "",
     "Error: Specify at least 1 curve file for loadcase 2, line 82!\n"},
    {"OneDataFileInSubloadcase",
     {{"      data/test1.dat mm-kg-ms n 0.0\n", ""}},
     "",
     "Error: Loadcase 2 has only one datafile. Can't compare curves!\n\n"},
    {"MethodAfterSubloadcaseDoesNotReachIt",
     {{"      data/test1.dat mm-kg-ms n 0.0\n", ""},
      {"  END SUBLOADCASE\n  BEGIN",
       "  END SUBLOADCASE\n"
       "  METHOD ISO9790\n  BEGIN"}},
     "",
     "Error: Loadcase 2 has only one datafile. Can't compare curves!\n\n"},
    {"MethodWordIsCaseSensitive",
     {{"      data/test1.dat mm-kg-ms n 0.0\n", ""}, {"  PreT_LC 0.3\n", "  METHOD iso9790\n"}},
     "",
     "Error: Loadcase 2 has only one datafile. Can't compare curves!\n\n"},
    // SIGNALS lines.
    {"NoSignals",
     {{"    11HEAD0000H3ACXA 0.5 x x x x x x x x x x NOTSPEC x x 0.01 0.12 D\n" + kFemurLine, ""}},
     "",
     "Error: No signals for loadcase 1 up to line 46 found !\n"},
    {"SixteenTokens",
     {femur_tokens("0.5 x x x x x x x x x x NOTSPEC x x x")},
     "",
     "Error: Not enough parameter for signal 11FEMRRI00H3FOZA, loadcase: Frontal at line 47 specified\n"},
    {"WeightNotANumber",
     {femur_tokens("heavy x x x x x x x x x x NOTSPEC x x x x")},
     "",
     "Error: Not enough parameter for signal 11FEMRRI00H3FOZA, loadcase: Frontal at line 47 specified\n"},
    {"LineOfTabs",
     {{kFemurLine, "\t \t\n"}},
     "",
     "Error: Not enough parameter for signal , loadcase: Frontal at line 47 specified\n"},
    {"LoadcaseNameNotReadYet",
     {{"  NAM_LC Frontal\n", ""}, femur_tokens("0.5 x")},
     "",
     "Error: Not enough parameter for signal 11FEMRRI00H3FOZA, loadcase:  at line 46 specified\n"},
    {"TMinAboveTMax",
     {femur_tokens("0.5 x 0.1 0.05 x x x x x x x NOTSPEC x x x x")},
     "",
     "Error: t_min= 0.100000 > t_max= 0.050000, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"TMinNotComparable",
     {femur_tokens("0.5 x nan 0.05 x x x x x x x NOTSPEC x x x x")},
     "",
     "Error: t_min= nan > t_max= 0.050000, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"NegativeSignalGv",
     {femur_tokens("0.5 x x x -1 x x x x x x NOTSPEC x x x x")},
     "",
     "Error: gv = -1.000000 < 0.0, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"NegativeSignalGg",
     {femur_tokens("0.5 x x x x -2 x x x x x NOTSPEC x x x x")},
     "",
     "Error: gg = -2.000000 < 0.0, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"NegativeSignalGp",
     {femur_tokens("0.5 x x x 1 1 -0.5 x x x x NOTSPEC x x x x")},
     "",
     "Error: gp = -0.500000 < 0.0, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"TMaxInfinite",
     {femur_tokens("0.5 x 0 inf x x x x x x x NOTSPEC x x x x")},
     "",
     "Error: t_max = inf is not a finite number, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalWeightNan",
     {femur_tokens("nan x x x x x x x x x x NOTSPEC x x x x")},
     "",
     "Error: weight = nan is not a finite number, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalWeightNegative",
     {femur_tokens("-0.5 x x x x x x x x x x NOTSPEC x x x x")},
     "",
     "Error: weight = -0.500000 < 0.0, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalGvOverflowing",
     {femur_tokens("0.5 x x x 1e309 x x x x x x NOTSPEC x x x x")},
     "",
     "Error: gv = inf is not a finite number, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalG1Nan",
     {femur_tokens("0.5 x x x x x x nan x x x NOTSPEC x x x x")},
     "",
     "Error: g1 = nan is not a finite number, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalG1Negative",
     {femur_tokens("0.5 x x x x x x -5 1 x x NOTSPEC x x x x")},
     "",
     "Error: g1 = -5.000000 < 0.0, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalG2Negative",
     {femur_tokens("0.5 x x x x x x 1 -1 x x NOTSPEC x x x x")},
     "",
     "Error: g2 = -1.000000 < 0.0, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalB0Infinite",
     {femur_tokens("0.5 x x x x x x x x x -inf NOTSPEC x x x x")},
     "",
     "Error: b_0 = -inf is not a finite number, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SignalDMinNan",
     {femur_tokens("0.5 x x x x x x x x x x NOTSPEC x x nan 0.1")},
     "",
     "Error: d_min = nan is not a finite number, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"DMinAboveDMax",
     {femur_tokens("0.5 x x x x x x x x x x NOTSPEC x x 0.2 0.1")},
     "",
     "Error: D_min= 0.200000 > D_max= 0.100000, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"UnknownFilterClass",
     {femur_tokens("0.5 x x x x x x x x x x NOTSPEC x x x x E")},
     "",
     "Error: unknow filter class E, signal 11FEMRRI00H3FOZA, loadcase Frontal, line 47\n"},
    {"SubloadcaseSignalNamesTheSubloadcase",
     {{"      11FEMRRI00H3FOZA 1.0 x x x x x x x x x x NOTSPEC x x x x\n",
       "      11FEMRRI00H3FOZA 1.0 x x x x x x x x x x NOTSPEC x x x x Q\n"}},
     "",
     "Error: unknow filter class Q, signal 11FEMRRI00H3FOZA, loadcase Passenger, line 78\n"},
};

// The generator turns each row's name into the test name. gtest therefore requires these names to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ControlFileRun, ControlFileError, testing::ValuesIn(kFatalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlFileRun, FileWithoutGlobalParameters) {
  write_file(work_ / "base.ctl", "# no parameters\n\n");
  const auto result = run_zelk(work_.path(), {"base.ctl"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kPrefix + "Error: No GLOBAL_PARAMETERS block found up to line 2\n" + kInFile);
}

// ---- numbers that read only partly as numbers, or not at all ---------------

// A token of a number field that reads only partly as a number (or does not
// fit its integer field, or holds no number at all) keeps the value it has always been read as, and is
// told once, naming file, line, field and token. Each case runs twice: with
// the token, and with the value it is read as written out; the two runs rate
// alike to the byte, and the first says just the warning more.
struct CutNumberCase {
  const char* name;
  std::vector<Change> cut;      // the token as the user wrote it
  std::vector<Change> as_read;  // the value it is read as (none: the base file's)
  std::string warning;          // empty: nothing more is said
};

// As for FatalCase, failures print only the case name.
void PrintTo(const CutNumberCase& c, std::ostream* os) { *os << c.name; }

class CutNumber : public ControlFileRun, public testing::WithParamInterface<CutNumberCase> {};

// The warning prefix for the femur signal line of Frontal, shared by the signal-field cases below.
const std::string kLine47 = "Warning: File base.ctl, line 47: ";
// Leaves out the value so that each case appends what the token is read as, for example "0" or
// "25".
const std::string kPartly = " is only partly a number and is read as ";
// Ends with its own newline because "no number" is always read as 0.
const std::string kNoNumber = " is no number and is read as 0\n";
// Inserts the line after T_UNIT, the last line of the base global block, so the new keyword stands
// just before END GLOBAL_PARAMETERS.
Change dim_weights_line(const std::string& line) { return {"T_UNIT ms\n", "T_UNIT ms\n" + line + "\n"}; }
// Words of the number fields, numbers followed by a comment, and a global
// mode word (the default method reads the global number beside it).
const std::vector<Change> kWordsAndWholeNumbers = {
    {"T_MIN/T_MAX x x", "T_MIN/T_MAX automatic automatic"},
    {"Y_NORM extremum", "Y_NORM peak_high"},
    {"G_2 1\n", "G_2 1;weight\n"},
    {"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 0.5 ; half widths"},
    femur_tokens("0.5 extremum automatic y x x x x x x x NOTSPEC x x - x")};

// Each row pairs a written token with the value the program reads from it. For example, "0,6" for
// G_2 reads as 0, and "99999999999" for K reads as 2147483647. FractionInIntegerParameter leaves
// `as_read` empty because 2.7 reads as 2, which the base file already holds. DashInFirstOfPair's
// reference writes "1 1" because both values keep their initial 1.
const CutNumberCase kCutNumberCases[] = {
    {"DecimalCommaInGlobalParameter",
     {{"G_2 1\n", "G_2 0,6\n"}},
     {{"G_2 1\n", "G_2 0\n"}},
     "Warning: File base.ctl, line 13: \"0,6\" of G_2" + kPartly + "0\n"},
    // The scan of the pair stops at the comma: b_0 keeps its initial 1.
    {"DecimalCommasInGlobalPair",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0,05 0,5"}},
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0 1"}},
     "Warning: File base.ctl, line 21: \"0,05\" of a_0" + kPartly + "0, and b_0 then as 1\n"},
    {"DecimalCommaInSecondOfPair",
     {{"a_sigma/b_sigma 1.0 2.0", "a_sigma/b_sigma 1.0 2,5"}},
     {{"a_sigma/b_sigma 1.0 2.0", "a_sigma/b_sigma 1.0 2"}},
     "Warning: File base.ctl, line 22: \"2,5\" of b_sigma" + kPartly + "2\n"},
    {"FractionInIntegerParameter",
     {{"K 2\n", "K 2.7\n"}},
     {},
     "Warning: File base.ctl, line 3: \"2.7\" of K" + kPartly + "2\n"},
    {"IntegerParameterOutOfRange",
     {{"K 2\n", "K 99999999999\n"}},
     {{"K 2\n", "K 2147483647\n"}},
     "Warning: File base.ctl, line 3: \"99999999999\" of K does not fit an integer and is read as 2147483647\n"},
    {"DecimalCommaInSignalTMax",
     {femur_tokens("0.5 x x 25,5 x x x x x x x NOTSPEC x x x x")},
     {femur_tokens("0.5 x x 25 x x x x x x x NOTSPEC x x x x")},
     kLine47 + "\"25,5\" of t_max of signal 11FEMRRI00H3FOZA" + kPartly + "25\n"},
    {"DecimalCommaInSignalA0",
     {femur_tokens("0.5 x x x x x x x x 0,1 x NOTSPEC x x x x")},
     {femur_tokens("0.5 x x x x x x x x 0 x NOTSPEC x x x x")},
     kLine47 + "\"0,1\" of a_0 of signal 11FEMRRI00H3FOZA" + kPartly + "0\n"},
    {"DecimalCommaInTimeShift",
     {second_file_line("data/test2.dat mm-kg-ms n 2,5")},
     {second_file_line("data/test2.dat mm-kg-ms n 2")},
     "Warning: File base.ctl, line 41: \"2,5\" of the time shift of data/test2.dat" + kPartly + "2\n"},
    // The loadcase weights then sum to 0.5: both runs say so alike.
    {"DecimalCommaInLoadcaseWeight",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC 0,5\n"}},
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC 0\n"}},
     "Warning: File base.ctl, line 38: \"0,5\" of WF_LC" + kPartly + "0\n"},
    {"DecimalCommaInDimWeights",
     {dim_weights_line("DIM_WEIGHTS FO 1 1 1 1 1 1,5")},
     {dim_weights_line("DIM_WEIGHTS FO 1 1 1 1 1 1")},
     "Warning: File base.ctl, line 33: \"1,5\" of DIM_WEIGHTS weight" + kPartly + "1\n"},
    // The default method rates by the number alone: a mode word is Y_norm 0.
    {"ModeWordUnderTheCorridorMethod",
     {femur_tokens("0.5 peak x x x x x x x x x NOTSPEC x x x x")},
     {femur_tokens("0.5 0 x x x x x x x x x NOTSPEC x x x x")},
     kLine47 + "\"peak\" of y_norm of signal 11FEMRRI00H3FOZA names a rating mode of the ISO9790 method and is read "
               "as 0\n"},
    {"WordsAndWholeNumbersAreSilent", kWordsAndWholeNumbers, kWordsAndWholeNumbers, ""},
    // Fields that hold no number at all.
    {"DashInGlobalParameter",
     {{"G_2 1\n", "G_2 -\n"}},
     {{"G_2 1\n", "G_2 0\n"}},
     "Warning: File base.ctl, line 13: \"-\" of G_2" + kNoNumber},
    {"EmptyGlobalParameter",
     {{"G_2 1\n", "G_2\n"}},
     {{"G_2 1\n", "G_2 0\n"}},
     "Warning: File base.ctl, line 13: G_2 holds no number and is read as 0\n"},
    {"DashInFirstOfPair",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 - 0.5"}},
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 1 1"}},
     "Warning: File base.ctl, line 21: \"-\" of a_0 is no number; a_0 keeps 1 and b_0 keeps 1\n"},
    {"SecondOfPairLeftOut",
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.05"}},
     {{"a_0/b_0 0.05 0.5", "a_0/b_0 0.05 1"}},
     "Warning: File base.ctl, line 21: a_0/b_0 holds one number; b_0 keeps 1\n"},
    {"DashInLoadcaseWeight",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC -\n"}},
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC 0\n"}},
     "Warning: File base.ctl, line 38: \"-\" of WF_LC" + kNoNumber},
    {"EmptySubloadcaseWeight",
     {{"WF_SLC 0.5\n    PreT_SLC x", "WF_SLC\n    PreT_SLC x"}},
     {{"WF_SLC 0.5\n    PreT_SLC x", "WF_SLC 0\n    PreT_SLC x"}},
     "Warning: File base.ctl, line 71: WF_SLC holds no number and is read as 0\n"},
    {"DashInTimeShift",
     {second_file_line("data/test2.dat mm-kg-ms n -")},
     {second_file_line("data/test2.dat mm-kg-ms n 0")},
     "Warning: File base.ctl, line 41: \"-\" of the time shift of data/test2.dat" + kNoNumber},
    {"DashInSignalTMin",
     {femur_tokens("0.5 x - x x x x x x x x NOTSPEC x x x x")},
     {femur_tokens("0.5 x 0 x x x x x x x x NOTSPEC x x x x")},
     kLine47 + "\"-\" of t_min of signal 11FEMRRI00H3FOZA" + kNoNumber},
    {"DashInSignalA0",
     {femur_tokens("0.5 x x x x x x x x - x NOTSPEC x x x x")},
     {femur_tokens("0.5 x x x x x x x x 0 x NOTSPEC x x x x")},
     kLine47 + "\"-\" of a_0 of signal 11FEMRRI00H3FOZA" + kNoNumber},
    {"DashInDimWeights",
     {dim_weights_line("DIM_WEIGHTS FO 1 1 1 1 1 -")},
     {dim_weights_line("DIM_WEIGHTS FO 1 1 1 1 1")},
     "Warning: File base.ctl, line 33: \"-\" of DIM_WEIGHTS weight is no number; the line gives no signal weight\n"},
};

// The first run uses the value as read and captures the reference results and messages. The second
// run uses the written token. The two runs may differ only by the warning at the front of standard
// error and of zelk.msg.
TEST_P(CutNumber, IsToldAndReadAsBefore) {
  const CutNumberCase& c = GetParam();
  write_file(work_ / "base.ctl", with_changes(base_, c.as_read));
  const auto as_read = run_zelk(work_.path(), {"base.ctl", "-p"});
  ASSERT_EQ(as_read.exit_code, 0) << as_read.err;
  ASSERT_EQ(as_read.err.rfind(kPrefix, 0), 0u) << as_read.err;
  const std::string results = read_file(work_ / "result_zelk.txt");
  const std::string messages = read_file(work_ / "zelk.msg");
  // The reference run must not warn about base.ctl itself. Otherwise the warning check below would
  // compare a warning against a warning.
  EXPECT_EQ(messages.find("Warning: File base.ctl"), std::string::npos) << messages;
  // Removed so that the second run must write its own results. A stale file would let the
  // comparison pass even if the run wrote nothing.
  fs::remove(work_ / "result_zelk.txt");

  write_file(work_ / "base.ctl", with_changes(base_, c.cut));
  const auto cut = run_zelk(work_.path(), {"base.ctl", "-p"});
  // EXPECT rather than ASSERT, so a wrong exit code still reports the message and result
  // differences below.
  EXPECT_EQ(cut.exit_code, 0);
  // The warning comes while the control file is read.
  EXPECT_EQ(cut.err, kPrefix + c.warning + as_read.err.substr(kPrefix.size()));
  // The warning is written first, then exactly what the reference run wrote.
  EXPECT_EQ(read_file(work_ / "zelk.msg"), c.warning + messages);
  // The token must rate exactly as the value written out, to the byte.
  EXPECT_EQ(read_file(work_ / "result_zelk.txt"), results);
}

// Same naming scheme as the fatal cases; names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(ControlFileRun, CutNumber, testing::ValuesIn(kCutNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- questions on the terminal ----------------------------------------------

// The questions come in their order whether the answers stand one per line or
// several on a line (after the prompt table, whose rows drop their lines).
TEST_F(ControlFileRun, QuestionsForAnEmptyParameterBlock) {
  // One answer per line, because each prompt-table question takes a whole line. "010" for K reads
  // as 8, as WholeNumberAnswersRateAsTheKeywordLine shows. This test checks only the questions, so
  // the value does not matter here.
  const std::string prompt_answers =
      "010\n0.01\n0.12\n2\n1\n1\n2\n1\n1\n1\n1\n0.8\n0.03\n0.75\n0.1\n0.05\nHyperGraph\n";
  // The same answers to the remaining questions, once spread over lines and once on a single line.
  // Both must give the same questions in the same order. "model-A basis-B" answers DES_MOD and
  // DES_GLO in both forms.
  const std::vector<std::string> other_answers = {
      "model-A basis-B\nautomatic\nx\n0.05\n0.5\n1\n2\nextremum\n0.1\n0.2\nno\nno\n0.05\n10pt\n14pt\nyes\n",
      "model-A basis-B automatic x 0.05 0.5 1 2 extremum 0.1 0.2 no no 0.05 10pt 14pt yes\n",
  };
  // Each iteration rewrites base.ctl from `base_` through `run`, so the two forms run
  // independently.
  for (const std::string& answers : other_answers) {
    const auto result = run({{kAllGlobalKeywords, ""}}, prompt_answers + answers);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // All prompt-table questions, then the remaining ones, then the T_UNIT warning, since T_UNIT
    // is removed with the rest.
    const std::string expected = kPrefix + kPromptQuestions + kOtherQuestions + kTUnitWarning;
    // ASSERT, because if the questions differ, the dots check on the rest would compare against
    // the wrong offset.
    ASSERT_EQ(result.err.substr(0, expected.size()), expected);
    EXPECT_TRUE(is_only_dots(result.err.substr(expected.size()))) << result.err;
    EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
  }
}

// ---- questions that standard input cannot answer ---------------------------

// Without WF_NORM (answered "ok": still not given) the signal weights of
// Frontal (0.5 + 0.52) lead to the message and the question.
const std::vector<Change> kFrontalWeightsOff = {{"WF_NORM yes\n", ""},
                                                femur_tokens("0.52 x x x x x x x x x x NOTSPEC x x x x")};
// 0.5 for the head plus 0.52 for the femur gives 1.02, printed with six decimals. This message
// also starts zelk.msg in every weight-check test that uses kFrontalWeightsOff.
const std::string kFrontalMessage = "Sum of weights for (sub)loadcase Frontal = 1.020000 != 1.0\n";

// The questions that a left-out keyword (or an off weight sum) asks, in their
// order, each with an answer that the run accepts. Numbers are answered 0
// where 0 is a value the parameter may take.
struct QuestionCase {
  const char* name;
  std::vector<Change> changes;
  std::vector<std::string> questions;  // as the message names them
  std::vector<std::string> answers;    // one for each question
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

// Removes the line with its newline, so the keyword is missing and the program asks for it.
Change global_left_out(const std::string& line) { return {line + "\n", ""}; }

// One removed line, one question and one answer. The default answer 0 is used wherever the
// parameter may take 0.
QuestionCase prompt_case(const char* name, const std::string& line, const std::string& question,
                         const std::string& answer = "0") {
  return {name, {global_left_out(line)}, {question}, {answer}};
}

// A loadcase's missing weight, name and description are asked in that order, whatever order the
// lines had. "0" is accepted as an answer to the y/n questions and to the text questions. In
// WeightSum, "ok" answers the WF_NORM question without setting it, so the weight check asks
// "[A]bort, [N]ormalise or [K]eep" and "K" keeps the sum of 1.02.
const QuestionCase kQuestionCases[] = {
    prompt_case("K", "K 2", "Enter exponent K for the corridor method:"),
    prompt_case("DMin", "D_MIN 0.01", "Enter D_MIN for the phase correlation:"),
    // A D_MAX of 0 lies below the phase limits the signals compute from D_MIN.
    prompt_case("DMax", "D_MAX 0.12", "Enter D_MAX for the phase correlation:", "0.12"),
    prompt_case("KV", "K_V 2", "Enter exponent K_V for the progression rating of the cross correlation:"),
    prompt_case("KG", "K_G 1", "Enter exponent K_G for the size rating of the cross correlation:"),
    prompt_case("KP", "K_P 1", "Enter exponent K_P for the phase rating of the cross correlation:"),
    prompt_case("GV", "G_V 2", "Enter factor G_V for the progression rating of the cross correlation:"),
    prompt_case("GG", "G_G 1", "Enter factor G_G for the size rating of the cross correlation:"),
    prompt_case("GP", "G_P 1", "Enter factor G_P for the phase rating of the cross correlation:"),
    prompt_case("G1", "G_1 1", "Enter factor G_1 for the corridor correlation:"),
    prompt_case("G2", "G_2 1", "Enter factor G_2 for the cross correlation:"),
    // 0 is out of the bounds of INT_MIN.
    prompt_case("IntMin", "INT_MIN 0.8", "Enter the minimum time interval INT_MIN for the cross correlation:", "0.8"),
    prompt_case("AThres", "A_THRES 0.03",
                "Enter the threshold value A_THRES for the calculation of the start of evaluation interval:"),
    prompt_case("BThres", "B_THRES 0.75",
                "Enter the threshold value B_THRES for the calculation of the end of the evaluation interval:"),
    prompt_case("AEval", "A_EVAL 0.1", "Enter A_EVAL to enlarge the the evaluation interval:"),
    prompt_case("MinNorm", "MIN_NORM 0.05", "Enter MIN_NORM to define 'small signals':"),
    prompt_case("Program", "OUTPUT_FORMAT hypergraph", "Enter the program used to create the curve images:", "H"),
    prompt_case("DesMod", "DES_MOD Model v1 ; first model", "Enter modell description (DES_MOD):"),
    prompt_case("DesGlo", "DES_GLO Sled tests", "Enter evaluation basis (DES_GLO):"),
    {"TimeRange",
     {global_left_out("T_MIN/T_MAX x x")},
     {"Specify global t_min:", "Specify global t_max:"},
     {"0", "automatic"}},
    {"CorridorScale",
     {global_left_out("a_0/b_0 0.05 0.5")},
     {"Specify global inner corridor scale factor a_0:", "Specify global outer corridor scale factor b_0:"},
     {"0", "0"}},
    {"CorridorSigma",
     {global_left_out("a_sigma/b_sigma 1.0 2.0")},
     {"Specify global inner corridor standard deviation factor a_sigma:",
      "Specify global outer corridor standard deviation factor b_sigma:"},
     {"0", "0"}},
    prompt_case("YNorm", "Y_NORM extremum", "Specify global reference value for the corridor method Y_norm:"),
    {"PlotRange",
     {global_left_out("PreT_LC/PostT_LC 0.1 0.2")},
     {"Specify global plot start factor PreT_LC:", "Specify global plot end factor PostT_LC:"},
     {"0", "0"}},
    {"IsoNames",
     {global_left_out("ISONAME_1-2/11-12 no no")},
     {"Ignore testobject and seat position (character 1-2) in iso names (y/n) ?",
      "Ignore fine location (character 11-12) in iso names (y/n) ?"},
     {"0", "0"}},
    prompt_case("DeltaEnd", "B_DELTA_END 0.05", "Enter the margin to shorten the evaluation interval:"),
    prompt_case("FontSmall", "FONT_SMALL 10pt", "Enter small font size for html reports:"),
    prompt_case("FontLarge", "FONT_LARGE 14pt", "Enter large font size for html reports:"),
    prompt_case("WfNorm", "WF_NORM yes", "WF_NORM not defined. Should all weighting factors be normalized (y/n) ?"),
    {"Loadcase",
     {{"  NAM_LC Frontal\n  DES_LC Frontal impact\n  WF_LC 0.5\n", ""}},
     {"Enter weigth for loadcase 1:", "Enter name for loadcase 1:", "Enter description for loadcase 1:"},
     {"0.5", "0", "0"}},
    {"Subloadcase",
     {{"    NAM_SLC Driver\n    DES_SLC Driver side\n    WF_SLC 0.5\n", ""}},
     {"Enter weigth for subloadcase 1 (loadcase 2):", "Enter name for subloadcase 1 (loadcase 2):",
      "Enter description for subloadcase 1 (loadcase 2):"},
     {"0.5", "0", "0"}},
    // Frontal's signal weights sum to 1.02: the weight check asks.
    {"WeightSum",
     kFrontalWeightsOff,
     {"WF_NORM not defined. Should all weighting factors be normalized (y/n) ?", "[A]bort, [N]ormalise or [K]eep ?"},
     {"ok", "K"}},
};

// Every QuestionCase runs twice: once ending input before each question, once answering them all.
class UnansweredQuestion : public ControlFileRun, public testing::WithParamInterface<QuestionCase> {};

// Joins the first `count` answers, each followed by a newline. A count of 0 gives an empty input.
// `count` must not exceed the number of answers.
std::string joined_lines(const std::vector<std::string>& answers, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += answers[i] + "\n";
  return text;
}

// Standard input that ends before a question is answered ends the run with
// the question named; no results are written. The questions of the control
// file come while it is read ("In file"), the weight check's after it.
TEST_P(UnansweredQuestion, EndsTheRunAtTheEndOfInput) {
  const QuestionCase& c = GetParam();
  // Run k gets only the first k answers, so question k is the first one left unanswered. For
  // Loadcase with k = 1, the input is "0.5\n", and the name question meets end of input.
  for (std::size_t k = 0; k < c.questions.size(); ++k) {
    SCOPED_TRACE(c.questions[k]);
    const auto result = run(c.changes, joined_lines(c.answers, k));
    EXPECT_EQ(result.exit_code, 1);
    // The weight check's question is the only one that starts with "[A]bort". It comes after
    // parsing, so its error has no "In file" line.
    const bool while_parsing = c.questions[k].rfind("[A]bort", 0) != 0;
    const std::string message = "\nError: No answer to the question \"" + c.questions[k] + "\" (end of input)\n" +
                                (while_parsing ? kInFile : "");
    // Guards the substr below: if standard error were shorter than the message, size() -
    // message.size() would wrap and substr would throw.
    ASSERT_GE(result.err.size(), message.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message) << result.err;
    // A run cut off at any question leaves no results file.
    expect_only_log_and_message_files();
  }
}

// Each answer, 0 included, is taken, and the run goes on to its end.
TEST_P(UnansweredQuestion, RunsWithItsAnswers) {
  const QuestionCase& c = GetParam();
  write_file(work_ / "base.ctl", with_changes(base_, c.changes));
  // Calls run_zelk directly with "-p", like the other tests that look at result_zelk.txt. All
  // answers are given.
  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"}, {}, joined_lines(c.answers, c.answers.size()));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // No "Error" anywhere, including warnings, shows that every answer, 0 included, was accepted.
  EXPECT_EQ(result.err.find("Error"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(work_ / "result_zelk.txt"));
}

// One test name per question case, reused by both tests of the suite.
INSTANTIATE_TEST_SUITE_P(ControlFileRun, UnansweredQuestion, testing::ValuesIn(kQuestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- number answers that are not wholly numbers -----------------------------

// scanf would take the start of each answer ("0,6" as 0, "2.5" to an
// integer question as 2, "08" as 0) or nothing at all and keep the initial
// value: the run ends instead, naming the answer and the question.
struct RefusedCase {
  // The gtest case name; it must be unique.
  const char* name;
  std::vector<Change> changes;
  // Appears twice in the expected standard error: once as the prompt and once quoted in the error.
  std::string question;  // as the message names it
  std::string answers;   // standard input
  std::string refused;   // the answer as the message quotes it
  // Overridden only by out_of_int_range. Every other case expects the default reason.
  std::string why = "is not a number";
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Feeds the answer as one line and expects it quoted unchanged. This holds only for answers short
// enough to be quoted whole.
RefusedCase prompt_refused(const char* name, const std::string& line, const std::string& question,
                           const std::string& answer) {
  return {name, {global_left_out(line)}, question, answer + "\n", answer};
}

// Shared by the cases that leave K out.
const std::string kKQuestion = "Enter exponent K for the corridor method:";
const std::string kG2Question = "Enter factor G_2 for the cross correlation:";
const std::string kKVQuestion = "Enter exponent K_V for the progression rating of the cross correlation:";

// scanf would wrap an integer beyond the int range into another value.
RefusedCase out_of_int_range(const char* name, const std::string& line, const std::string& question,
                             const std::string& answer) {
  // Same input and quoting as prompt_refused; only the reason in the message changes.
  RefusedCase refused = prompt_refused(name, line, question, answer);
  refused.why = "is not a number from -2147483648 to 2147483647";
  return refused;
}

// In DigitsWithoutEndToG2, the answer holds 5002 characters before the "x". The message quotes its
// first 100 characters ("0." plus 98 ones) followed by "...". The word-reading questions refuse a
// token such as "0,05" as soon as it is read. The a_0 case therefore quotes only the first word,
// and its following "0.5" is never reached.
const RefusedCase kRefusedCases[] = {
    prompt_refused("LettersToK", "K 2", kKQuestion, "abc"),
    prompt_refused("DecimalCommaToG2", "G_2 1", kG2Question, "0,6"),
    prompt_refused("PointToG2", "G_2 1", kG2Question, "."),
    prompt_refused("MinusToG2", "G_2 1", kG2Question, "-"),
    prompt_refused("FractionToIntegerK", "K 2", kKQuestion, "2.5"),
    prompt_refused("EightInOctalK", "K 2", kKQuestion, "08"),
    prompt_refused("ExponentWithoutDigitsToG2", "G_2 1", kG2Question, "1e"),
    prompt_refused("LetterAfterDigitToK", "K 2", kKQuestion, "3x"),
    // A prompt answer is its whole line: a second number would be dropped.
    prompt_refused("TwoNumbersOnAPromptLine", "K 2", kKQuestion, "1 2"),
    // Integers beyond the int range (scanf gives 2, 1215752191, 2147483647,
    // -2147483648); the limits themselves pass (WholeNumberAnswers...).
    out_of_int_range("TwoToThe32PlusTwoToK", "K 2", kKQuestion, "4294967298"),
    out_of_int_range("ElevenNinesToK", "K 2", kKQuestion, "99999999999"),
    out_of_int_range("OneAboveTheLimitToK", "K 2", kKQuestion, "2147483648"),
    out_of_int_range("HexadecimalAboveTheLimitToKV", "K_V 2", kKVQuestion, "0x80000000"),
    out_of_int_range("OneBelowTheLimitToKV", "K_V 2", kKVQuestion, "-2147483649"),
    out_of_int_range("BeyondEvenLongLongToKV", "K_V 2", kKVQuestion, "99999999999999999999999"),
    // An answer longer than any number is named by its start.
    {"DigitsWithoutEndToG2",
     {global_left_out("G_2 1")},
     kG2Question,
     "0." + std::string(5000, '1') + "x\n",
     "0." + std::string(98, '1') + "..."},
    // Questions that read words: each word must be a number.
    {"DecimalCommaToA0",
     {global_left_out("a_0/b_0 0.05 0.5")},
     "Specify global inner corridor scale factor a_0:",
     "0,05 0.5\n",
     "0,05"},
    {"ModeWordToYNorm",
     {global_left_out("Y_NORM extremum")},
     "Specify global reference value for the corridor method Y_norm:",
     "peak\n",
     "peak"},
    {"LettersToDeltaEnd",
     {global_left_out("B_DELTA_END 0.05")},
     "Enter the margin to shorten the evaluation interval:",
     "small\n",
     "small"},
    {"DecimalCommaToLoadcaseWeight",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n"}},
     "Enter weigth for loadcase 1:",
     "0,5\n",
     "0,5"},
};

// Each case ends the run while the control file is read.
class RefusedAnswer : public ControlFileRun, public testing::WithParamInterface<RefusedCase> {};

// The expected standard error is complete: prefix, the prompt on its own line, the error naming
// answer, question and reason, then kInFile, with nothing else.
TEST_P(RefusedAnswer, EndsTheRunNamingAnswerAndQuestion) {
  const RefusedCase& c = GetParam();
  const auto result = run(c.changes, c.answers);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kPrefix + c.question + "\nError: The answer \"" + c.refused + "\" to the question \"" +
                            c.question + "\" " + c.why + "\n" + kInFile);
  // A refused answer is not written to zelk.msg.
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
  expect_only_log_and_message_files();
}

INSTANTIATE_TEST_SUITE_P(ControlFileRun, RefusedAnswer, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers that read wholly as numbers rate as the same value in the control
// file does, to the byte.
TEST_F(ControlFileRun, WholeNumberAnswersRateAsTheKeywordLine) {
  // A control file line and the answers that must produce the same results.
  struct Case {
    Change given;     // the value of the answers as a keyword line
    Change left_out;  // the line left out, so that it is asked
    std::string answers;
  };
  // Frontal's description and weight lines. Leaving out the weight line, while keeping the
  // description, makes the program ask only for the weight.
  const std::string weight = "  DES_LC Frontal impact\n  WF_LC 0.5\n";
  // Worked readings: "010" is taken as octal 8, " 7 " as 7 with its blanks dropped, and
  // "0x7fffffff" as hexadecimal 2147483647. In "\n\t0.25e0\t\n" the leading empty line is not
  // taken as the answer, and 0.25 is. "0.1 x" answers a_0 with 0.1 and leaves b_0 at "x".
  const Case cases[] = {
      {{"G_2 1\n", "G_2 0.6\n"}, global_left_out("G_2 1"), "0.6\n"},
      {{"K 2\n", "K 8\n"}, global_left_out("K 2"), "010\n"},
      {{"K 2\n", "K 7\n"}, global_left_out("K 2"), " 7 \n"},
      // The limits of the int range.
      {{"K 2\n", "K 2147483647\n"}, global_left_out("K 2"), "2147483647\n"},
      {{"K_V 2\n", "K_V 2147483647\n"}, global_left_out("K_V 2"), "0x7fffffff\n"},
      {{"G_1 1\n", "G_1 0.25\n"}, global_left_out("G_1 1"), "\n\t0.25e0\t\n"},
      {{"a_0/b_0 0.05 0.5\n", "a_0/b_0 0.1 x\n"}, global_left_out("a_0/b_0 0.05 0.5"), "0.1 x\n"},
      {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX automatic 30\n"}, global_left_out("T_MIN/T_MAX x x"), "automatic 30\n"},
      {{weight, "  DES_LC Frontal impact\n  WF_LC 0.25\n"}, {weight, "  DES_LC Frontal impact\n"}, "0.25\n"},
  };
  // Two runs per case: the keyword line first, then the answers. Removing the results file between
  // them makes the second run write its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    write_file(work_ / "base.ctl", with_changes(base_, {c.given}));
    const auto given = run_zelk(work_.path(), {"base.ctl", "-p"});
    // ASSERT, because without the reference results the comparison below would be meaningless.
    ASSERT_EQ(given.exit_code, 0) << given.err;
    const std::string expected = read_file(work_ / "result_zelk.txt");
    fs::remove(work_ / "result_zelk.txt");
    write_file(work_ / "base.ctl", with_changes(base_, {c.left_out}));
    const auto answered = run_zelk(work_.path(), {"base.ctl", "-p"}, {}, c.answers);
    ASSERT_EQ(answered.exit_code, 0) << answered.err;
    EXPECT_EQ(answered.err.find("Error"), std::string::npos) << answered.err;
    // Byte equality shows the answer was read as exactly the same value as the keyword line.
    EXPECT_EQ(read_file(work_ / "result_zelk.txt"), expected);
  }
}

// Missing name, description and weight of a loadcase are asked at its END
// line; those of a subloadcase at its own END line, before the loadcase's.
TEST_F(ControlFileRun, LoadcaseQuestionsInTheOrderTheBlocksClose) {
  // Removes the name, description and weight of loadcase Side and of its subloadcase Passenger.
  // The answers are "0.5 Rear Rear-seat" for the subloadcase, one line holding all three. The
  // loadcase gets 0.5 on one line and "Side Side-crash" on the next. So the word questions take
  // their answers from any line.
  const auto result = run({{"  NAM_LC Side\n  DES_LC Side impact\n  WF_LC 0.5\n", ""},
                           {"    NAM_SLC Passenger\n    DES_SLC Passenger side\n    WF_SLC 0.5\n", ""}},
                          "0.5 Rear Rear-seat\n0.5\nSide Side-crash\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The subloadcase's three questions all come before the loadcase's, each group ordered weight,
  // name, description.
  const std::string expected = kPrefix +
                               "Enter weigth for subloadcase 2 (loadcase 2):\n"
                               "Enter name for subloadcase 2 (loadcase 2):\n"
                               "Enter description for subloadcase 2 (loadcase 2):\n"
                               "Enter weigth for loadcase 2:\n"
                               "Enter name for loadcase 2:\n"
                               "Enter description for loadcase 2:\n";
  ASSERT_EQ(result.err.substr(0, expected.size()), expected);
  EXPECT_TRUE(is_only_dots(result.err.substr(expected.size()))) << result.err;
}

TEST_F(ControlFileRun, UnknownPostProcessorSwitchesReportsOff) {
  // An unknown OUTPUT_FORMAT is not fatal: the run ends with exit code 0.
  const auto result = run({{"OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT xyz"}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The message text, including its lone "!" line and spelling, must match exactly.
  const std::string expected = kPrefix +
                               "Unknown postprozessor program: xyz\n!\n"
                               "Hypergraph, LSPOST and Pamview are supported.\n"
                               "No HTML output is created.\n";
  ASSERT_EQ(result.err.substr(0, expected.size()), expected);
  EXPECT_TRUE(is_only_dots(result.err.substr(expected.size()))) << result.err;
  // No html directory shows that HTML output was switched off.
  EXPECT_FALSE(fs::exists(work_ / "html"));
}

// ---- weight checks ----------------------------------------------------------

TEST_F(ControlFileRun, WeightQuestionAnsweredAbortEndsTheRunWithoutResults) {
  // "ok" answers the WF_NORM question without setting it, and "abort" answers the weight question.
  // The run still exits with 0 but writes no results.
  const auto result = run(kFrontalWeightsOff, "ok\nabort\n");
  EXPECT_EQ(result.exit_code, 0);
  // Standard error starts with the WF_NORM question and ends with Frontal's message followed by
  // the weight question. Nothing is printed after the abort.
  ASSERT_EQ(result.err.rfind(kPrefix + kWfNormQuestion, 0), 0u) << result.err;
  const std::string tail = kFrontalMessage + kWeightQuestion;
  ASSERT_GE(result.err.size(), tail.size());
  EXPECT_EQ(result.err.substr(result.err.size() - tail.size()), tail);
  EXPECT_EQ(read_file(work_ / "zelk.msg"), kFrontalMessage);
  const std::string log = read_file(work_ / "zelk.log");
  // 24 is the length of "Checking weight factors" with its newline. The log's last step must be
  // the weight check.
  EXPECT_EQ(log.substr(log.size() - 24), "Checking weight factors\n");
  expect_only_log_and_message_files();
}

TEST_F(ControlFileRun, WeightQuestionAnsweredNormaliseOrKeepGoesOn) {
  // "N", "normalise", "K" and the unknown "whatever" all let the run go on, each after exactly one
  // question.
  for (const char* answer : {"ok\nN\n", "ok\nnormalise\n", "ok\nK\n", "ok\nwhatever\n"}) {
    const auto result = run(kFrontalWeightsOff, answer);
    EXPECT_EQ(result.exit_code, 0) << answer << result.err;
    const std::string asked = kFrontalMessage + kWeightQuestion;
    const std::size_t at = result.err.find(asked);
    ASSERT_NE(at, std::string::npos) << result.err;
    // Searching again from `at + 1` must find nothing, so the question is asked only once.
    EXPECT_EQ(result.err.find(asked, at + 1), std::string::npos) << "asked twice";
    // zelk.msg may hold more after the message, but it must start with it.
    EXPECT_EQ(read_file(work_ / "zelk.msg").rfind(kFrontalMessage, 0), 0u);
  }
}

// Each record whose sum is off asks in the order of the checks: Frontal, the
// subloadcase Driver, then Side (after its subloadcases), the loadcase level last.
const std::vector<Change> kAllLevelsOff = {
    {"WF_NORM yes\n", ""},
    femur_tokens("0.52 x x x x x x x x x x NOTSPEC x x x x"),
    {"      11HEAD0000H3ACXA 1.0", "      11HEAD0000H3ACXA 0.9"},
    {"    WF_SLC 0.5\n    PreT_SLC x\n", "    WF_SLC 0.6\n    PreT_SLC x\n"},
    {"  WF_LC 0.5\n  PreT_LC 0.3\n", "  WF_LC 0.7\n  PreT_LC 0.3\n"},
};

TEST_F(ControlFileRun, WeightQuestionsFollowTheOrderOfTheChecks) {
  const auto result = run(kAllLevelsOff, "ok\nK\nK\nK\nA\n");
  EXPECT_EQ(result.exit_code, 0);
  const std::string messages = kFrontalMessage +
                               "Sum of weights for (sub)loadcase Driver = 0.900000 != 1.0\n"
                               "Sum of weights for (sub)loadcase Side = 1.100000 != 1.0\n"
                               "Sum of the loadcase weights = 1.200000\n";
  EXPECT_EQ(read_file(work_ / "zelk.msg"), messages);
  std::string asked;
  std::size_t from = 0;
  // Each message line is followed on standard error by its own question, so the expected tail
  // alternates line and question.
  for (std::size_t end = 0; (end = messages.find('\n', from)) != std::string::npos; from = end + 1) {
    asked += messages.substr(from, end + 1 - from) + kWeightQuestion;
  }
  ASSERT_GE(result.err.size(), asked.size());
  EXPECT_EQ(result.err.substr(result.err.size() - asked.size()), asked);
  expect_only_log_and_message_files();
}

// With WF_NORM given nothing is asked; only the loadcase level reports its sum.
TEST_F(ControlFileRun, WfNormDecidesWithoutQuestions) {
  // changes[0] was the removal of WF_NORM. Setting its replacement writes WF_NORM back with either
  // value.
  for (const char* wf_norm : {"WF_NORM no\n", "WF_NORM yes\n"}) {
    std::vector<Change> changes = kAllLevelsOff;
    changes[0].replace = wf_norm;
    const auto result = run(changes);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // With WF_NORM set, only the loadcase level is reported, whether the value is yes or no.
    EXPECT_EQ(read_file(work_ / "zelk.msg"), "Sum of the loadcase weights = 1.200000\n");
    EXPECT_EQ(result.err.find(kWeightQuestion), std::string::npos);
  }
}

TEST_F(ControlFileRun, LoadcaseWeightsSummingToZeroAreReportedOnly) {
  // Both loadcase weights become zero, so the sum is 0. This is reported, not fatal, and nothing
  // is asked.
  const auto result = run({{"  DES_LC Frontal impact\n  WF_LC 0.5\n", "  DES_LC Frontal impact\n  WF_LC 0\n"},
                           {"  WF_LC 0.5\n  PreT_LC 0.3\n", "  WF_LC 0.0\n  PreT_LC 0.3\n"}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The weight check goes on; the total rating then refuses to divide by 0.
  EXPECT_EQ(read_file(work_ / "zelk.msg"),
            "Sum of the loadcase weights = 0.000000 = 0\n"
            "Warning: Sum of the loadcase weights = 0.000000 = 0; total rating set to 0 !\n");
  EXPECT_EQ(result.err.find(kWeightQuestion), std::string::npos);
}

// A per-type signal weight replaces the weights of the FO signals (characters
// 13-14 of their names) before the sums are taken; an unknown type code is
// reported and passed over.
TEST_F(ControlFileRun, DimWeightsReplaceSignalWeights) {
  // WF_NORM is removed by this change too, so "ok" answers its question. With the FO weight at
  // 0.2, Frontal sums to 0.5 + 0.2 = 0.7 and Passenger to 0.2. Frontal's question is answered "K"
  // and Passenger's "A".
  const auto result =
      run({{"WF_NORM yes\n", "DIM_WEIGHTS QQ 1 1 1 1 1\nDIM_WEIGHTS FO 1 1 1 1 1 0.2\n"}}, "ok\nK\nA\n");
  EXPECT_EQ(result.exit_code, 0);
  const std::string frontal = "Sum of weights for (sub)loadcase Frontal = 0.700000 != 1.0\n";
  const std::string passenger = "Sum of weights for (sub)loadcase Passenger = 0.200000 != 1.0\n";
  // The unknown code QQ is reported before any weight sum.
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "Signal type in: 'QQ' unknown\n" + frontal + passenger);
  const std::string tail = frontal + kWeightQuestion + passenger + kWeightQuestion;
  ASSERT_GE(result.err.size(), tail.size());
  EXPECT_EQ(result.err.substr(result.err.size() - tail.size()), tail);
}

// Unlike the sums reported above, these end the run with exit code 1. The three cases are: a
// loadcase with no signals, data files or subloadcases; Frontal's two signals both weighted 0; and
// Driver's head signal weighted 0. None of these errors reaches zelk.msg.
TEST_F(ControlFileRun, FatalWeightErrorsAfterParsing) {
  struct Case {
    std::vector<Change> changes;
    std::string message;
  };
  const Case cases[] = {
      {{{"END LOADCASE\n\nBEGIN LOADCASE\n",
         "END LOADCASE\nBEGIN LOADCASE\nNAM_LC Empty\nDES_LC none\nWF_LC 0\n"
         "END LOADCASE\nBEGIN LOADCASE\n"}},
       "Error: Empty (Sub)loadcase Empty\n"},
      {{{"    11HEAD0000H3ACXA 0.5 x", "    11HEAD0000H3ACXA 0 x"},
        femur_tokens("0.0 x x x x x x x x x x NOTSPEC x x x x")},
       "Error: Sum of weights for (sub)loadcase Frontal = 0.000000 = 0\n"},
      {{{"      11HEAD0000H3ACXA 1.0", "      11HEAD0000H3ACXA 0.0"}},
       "Error: Sum of weights for (sub)loadcase Driver = 0.000000 = 0\n"},
  };
  for (const Case& c : cases) {
    const auto result = run(c.changes);
    EXPECT_EQ(result.exit_code, 1);
    ASSERT_GE(result.err.size(), c.message.size());
    // The error is the last thing on standard error. Everything before it is the normal run
    // output.
    EXPECT_EQ(result.err.substr(result.err.size() - c.message.size()), c.message) << result.err;
    EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
    expect_only_log_and_message_files();
  }
}

// METHOD before BEGIN SUBLOADCASE reaches the subloadcase: with ISO9790 one
// data file is enough (the same change after the block fails, see the table).
TEST_F(ControlFileRun, SubloadcaseInheritsTheMethod) {
  // kFrontalWeightsOff makes the weight check ask, and "A" answers it. zelk.msg then shows whether
  // the run got past parsing without the one-datafile error.
  std::vector<Change> changes = kFrontalWeightsOff;
  // Leaves the subloadcase with one data file, which the default method refuses.
  changes.push_back({"      data/test1.dat mm-kg-ms n 0.0\n", ""});
  // PreT_LC 0.3 precedes BEGIN SUBLOADCASE, so METHOD is set before the subloadcase block opens.
  changes.push_back({"  PreT_LC 0.3\n", "  PreT_LC 0.3\n  METHOD ISO9790\n"});
  const auto result = run(changes, "ok\nA\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Only Frontal's weight message: the "only one datafile" error did not occur.
  EXPECT_EQ(read_file(work_ / "zelk.msg"), kFrontalMessage);
}

// A loadcase with signals and subloadcases is checked by its signals only:
// the weights of its subloadcase, which sum to 0.3, are not looked at.
TEST_F(ControlFileRun, LoadcaseWithSignalsAndSubloadcasesChecksItsSignals) {
  // An extra subloadcase Extra inside Frontal, with one signal weighted 0.2.
  const std::string subloadcase =
      "  BEGIN SUBLOADCASE\n    NAM_SLC Extra\n    DES_SLC never rated\n    WF_SLC 0.3\n"
      "    BEGIN DATAFILES\n      data/test1.dat mm-kg-ms n 0.0\n      data/sim.dat mm-kg-ms n 0.0\n"
      "    END DATAFILES\n    BEGIN SIGNALS\n"
      "      11HEAD0000H3ACXA 0.2 x x x x x x x x x x NOTSPEC x x x x\n    END SIGNALS\n  END SUBLOADCASE\n";
  // WF_NORM is removed and answered "ok", so a weight sum that is off would ask the weight
  // question. Frontal's own signals are the base's, and no question follows.
  const auto result = run({{"WF_NORM yes\n", ""},
                           {"  END SIGNALS\nEND LOADCASE\n\nBEGIN LOADCASE\n",
                            "  END SIGNALS\n" + subloadcase + "END LOADCASE\n\nBEGIN LOADCASE\n"}},
                          "ok\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // An empty zelk.msg shows that neither the subloadcase's weight nor its 0.2 signal triggered a
  // message.
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
  EXPECT_EQ(result.err.find(kWeightQuestion), std::string::npos);
}

}  // namespace
