// Global parameters from an encrypted parameter file: the same ratings as the
// plain block, no questions, and an encrypted results file that
// zelk_encrypt -d opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::Change;
using test_support::read_file;
using test_support::run_zelk;
using test_support::run_zelk_encrypt;
using test_support::write_file;

namespace {

const std::string kRule = std::string(80, '-') + "\n";
const std::string kPassword = "s3cret pass";
// Every run from a parameter file names its T_UNIT, which has no effect there.
const std::string kNoTimeUnit = "Warning: T_UNIT not defined. Using output time unit for t_min/t_max!\n";
const std::string kTimeUnitInFile =
    "Warning: T_UNIT in the parameter file params.enc has no effect. Using output time unit for t_min/t_max!\n";

class EncryptedParameters : public testing::Test {
 protected:
  void SetUp() override {
    test_support::copy_tree(test_support::test_data_dir() / "control", plain_.path());
    test_support::copy_tree(test_support::test_data_dir() / "control", encrypted_.path());
    const std::string base = read_file(plain_ / "base.ctl");
    const std::size_t begin = base.find("BEGIN GLOBAL_PARAMETERS\n") + 24;
    const std::size_t end = base.find("END GLOBAL_PARAMETERS\n");
    parameters_ = base.substr(begin, end - begin);
    // The block's own lines go into the parameter file; the block names it.
    ASSERT_NO_FATAL_FAILURE(encrypt_parameters({}));
    control_with_parameter_file_ =
        base.substr(0, begin) + "# parameters of the customer\n\nPARAM_FILE params.enc ; given\n" + base.substr(end);
    write_file(encrypted_ / "base.ctl", control_with_parameter_file_);
  }

  // Writes "params.enc": the block's lines with `changes`, encrypted.
  void encrypt_parameters(const std::vector<Change>& changes) {
    write_file(encrypted_ / "params.txt", test_support::with_changes(parameters_, changes));
    const auto made = run_zelk_encrypt(encrypted_.path(), {"-e", "params.txt", "params.enc", kPassword});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    fs::remove(encrypted_ / "params.txt");
  }

  test_support::TempDir plain_;
  test_support::TempDir encrypted_;
  std::string parameters_;
  std::string control_with_parameter_file_;
};

TEST_F(EncryptedParameters, SameRatingsNoQuestionsAndAnEncryptedResultsFile) {
  const auto plain = run_zelk(plain_.path(), {"base.ctl"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const auto encrypted = run_zelk(encrypted_.path(), {"base.ctl"});
  ASSERT_EQ(encrypted.exit_code, 0) << encrypted.err;

  const std::string results = read_file(encrypted_ / "result_zelk.txt");
  EXPECT_EQ(results, read_file(plain_ / "result_zelk.txt"));
  // Nothing is asked, and the T_UNIT of the decrypted text has no effect: it is named.
  EXPECT_EQ(test_support::without_progress_dots(encrypted.err), test_support::kBanner + kTimeUnitInFile);
  EXPECT_EQ(read_file(encrypted_ / "zelk.msg"), kTimeUnitInFile);
  EXPECT_FALSE(fs::exists(plain_ / "result_zelk.enc"));

  const auto opened = run_zelk_encrypt(encrypted_.path(), {"-d", "result_zelk.enc", "opened.txt", kPassword});
  ASSERT_EQ(opened.exit_code, 0) << opened.err;
  const std::string& banner = test_support::kBanner;
  ASSERT_EQ(results.rfind(banner, 0), 0u);
  EXPECT_EQ(read_file(encrypted_ / "opened.txt"), banner + "Global parameter:\n" + kRule + parameters_ + kRule +
                                                      "Results:\n" + kRule + results.substr(banner.size()));

  // The results file never holds the decrypted parameters, nor the password.
  EXPECT_EQ(results.find("Global parameter:"), std::string::npos);
  for (const char* file : {"result_zelk.txt", "result_zelk.enc", "zelk.log", "zelk.msg"}) {
    EXPECT_EQ(read_file(encrypted_ / file).find(kPassword), std::string::npos) << file;
  }
  EXPECT_EQ(encrypted.err.find(kPassword), std::string::npos);

  const auto wrong = run_zelk_encrypt(encrypted_.path(), {"-d", "result_zelk.enc", "wrong.txt", "other"});
  EXPECT_NE(wrong.exit_code, 0);
}

// "result_zelk.enc" is the run's own: a link there is replaced by a new
// file, and what it led to keeps its content.
TEST_F(EncryptedParameters, ALinkAtTheEncryptedResultsNameIsReplaced) {
  const auto unlinked = run_zelk(encrypted_.path(), {"base.ctl", "-p"});
  ASSERT_EQ(unlinked.exit_code, 0) << unlinked.err;
  const std::string expected = read_file(encrypted_ / "result_zelk.enc");
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    write_file(encrypted_ / "notes.txt", "notes");
    fs::remove(encrypted_ / "result_zelk.enc");
    if (hard) {
      fs::create_hard_link(encrypted_ / "notes.txt", encrypted_ / "result_zelk.enc");
    } else {
      fs::create_symlink("notes.txt", encrypted_ / "result_zelk.enc");
    }
    const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(encrypted_ / "notes.txt"), "notes");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(encrypted_ / "result_zelk.enc")));
    EXPECT_EQ(fs::hard_link_count(encrypted_ / "notes.txt"), 1u);
    EXPECT_EQ(read_file(encrypted_ / "result_zelk.enc"), expected);
  }
}

struct ParameterFileError {
  const char* name;
  const char* parameter_file;    // content written as params.enc; null keeps the made one
  const char* after_param_file;  // control-file lines after the PARAM_FILE line in the block
  std::map<std::string, std::string> env;
  const char* message;
};

void PrintTo(const ParameterFileError& c, std::ostream* os) { *os << c.name; }

class BadParameterFile : public EncryptedParameters, public testing::WithParamInterface<ParameterFileError> {};

TEST_P(BadParameterFile, EndsWithItsMessage) {
  const ParameterFileError& c = GetParam();
  if (c.parameter_file != nullptr) write_file(encrypted_ / "params.enc", c.parameter_file);
  std::string control = control_with_parameter_file_;
  control.insert(control.find("END GLOBAL_PARAMETERS"), c.after_param_file);
  write_file(encrypted_ / "base.ctl", control);
  const auto result = run_zelk(encrypted_.path(), {"base.ctl"}, c.env);
  EXPECT_EQ(result.exit_code, 1);
  const std::string expected = std::string(c.message) + "\nIn file base.ctl\n";
  ASSERT_GE(result.err.size(), expected.size()) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - expected.size()), expected) << result.err;
  EXPECT_FALSE(fs::exists(encrypted_ / "result_zelk.txt"));
  EXPECT_FALSE(fs::exists(encrypted_ / "result_zelk.enc"));
}

const ParameterFileError kBadParameterFiles[] = {
    {"PlainText", "K 2\nD_MIN 0.1\n", "", {}, "Error: Crypted parameter file has wrong format !"},
    {"Empty", "", "", {}, "Error: Crypted parameter file has wrong format !"},
    // 5 control-file lines, 30 decrypted lines, then "K 3".
    {"KeywordAfterTheFile", nullptr, "K 3\n", {}, "Error: Unknown keyword: |K 3\n| ... in line 36"},
    {"WrongParameterKey",
     nullptr,
     "",
     {{"ZELK_PARAMETER_FILE_KEY", "abcdefgh"}},
     "Error: Crypted parameter file has wrong format !"},
    {"ParameterKeySettingTooShort",
     nullptr,
     "",
     {{"ZELK_PARAMETER_FILE_KEY", "short"}},
     "Error: Environment variable ZELK_PARAMETER_FILE_KEY must hold exactly 8 characters"},
    {"ResultsKeySettingTooLong",
     nullptr,
     "",
     {{"ZELK_RESULTS_FILE_KEY", "123456789"}},
     "Error: Environment variable ZELK_RESULTS_FILE_KEY must hold exactly 8 characters"},
};

INSTANTIATE_TEST_SUITE_P(EncryptedParameters, BadParameterFile, testing::ValuesIn(kBadParameterFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncryptedParameters, DamagedPasswordSection) {
  // The magic block alone: the password section is missing.
  const std::string made = read_file(encrypted_ / "params.enc");
  write_file(encrypted_ / "params.enc", made.substr(0, 8));
  const auto result = run_zelk(encrypted_.path(), {"base.ctl"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("Error: Crypted parameter file seems to be damaged !\nIn file base.ctl\n"),
            std::string::npos)
      << result.err;
}

// A file cut inside a block (or with stray bytes after the last one) would
// lose its last parameters without a word: it is a damaged file.
TEST_F(EncryptedParameters, TruncatedParameterFileIsDamaged) {
  const std::string made = read_file(encrypted_ / "params.enc");
  for (const std::size_t length : {made.size() - 3, made.size() - 8 - 1, made.size() + 5}) {
    write_file(encrypted_ / "params.enc", length <= made.size() ? made.substr(0, length) : made + "12345");
    const auto result = run_zelk(encrypted_.path(), {"base.ctl"});
    EXPECT_EQ(result.exit_code, 1) << length;
    EXPECT_NE(result.err.find("Error: Crypted parameter file seems to be damaged !\nIn file base.ctl\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(encrypted_ / "result_zelk.txt"));
  }
}

// The encrypted results would replace the parameter file itself.
TEST_F(EncryptedParameters, ParameterFileNamedLikeTheEncryptedResults) {
  fs::rename(encrypted_ / "params.enc", encrypted_ / "result_zelk.enc");
  std::string control = control_with_parameter_file_;
  control.replace(control.find("params.enc"), 10, "result_zelk.enc");
  write_file(encrypted_ / "base.ctl", control);
  const std::string before = read_file(encrypted_ / "result_zelk.enc");
  const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("Error: Encrypted results file result_zelk.enc is an input of this run "
                            "(result_zelk.enc); choose another name\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(read_file(encrypted_ / "result_zelk.enc"), before);
  EXPECT_FALSE(fs::exists(encrypted_ / "result_zelk.txt"));
}

TEST_F(EncryptedParameters, ResultsFileNamingTheParameterFile) {
  const std::string before = read_file(encrypted_ / "params.enc");
  const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p", "-o", "./params.enc"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("Error: Results file ./params.enc is an input of this run (params.enc); choose another "
                            "name\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(read_file(encrypted_ / "params.enc"), before);
  EXPECT_FALSE(fs::exists(encrypted_ / "result_zelk.enc"));
}

// Nothing is asked for parameters that come encrypted. Each parameter of the
// prompt table that the file leaves out, and a_0/b_0 and a_sigma/b_sigma, is
// named with the value it keeps; T_UNIT, which has no effect there, is named
// whether the file holds it or not. All on standard error and in zelk.msg,
// where a batch run reads its warnings. The run rates with the values named,
// as a plain block that gives them does. A kept value that its keyword would
// refuse ends the run.
struct LeftOutCase {
  const char* name;
  std::vector<Change> in_file;  // to the block's lines in the parameter file
  std::vector<Change> plain;    // to base.ctl: a plain block with the values the file keeps
  std::string warned;           // standard error after the banner (without the progress dots), and zelk.msg
  std::string error = "";       // the rest of standard error: the run ends
};

void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

Change left_out(const std::string& line) { return {line, ""}; }

const LeftOutCase kLeftOutCases[] = {
    {"PromptParameters",
     {left_out("K_V 2\n"), left_out("G_1 1\n"), left_out("OUTPUT_FORMAT hypergraph\n"), left_out("T_UNIT ms\n")},
     {{"K_V 2\n", "K_V 0\n"}, {"G_1 1\n", "G_1 0\n"}, {"OUTPUT_FORMAT hypergraph\n", "OUTPUT_FORMAT E\n"}},
     "Warning: The parameter file params.enc sets no K_V; 0 is used\n"
     "Warning: The parameter file params.enc sets no G_1; 0 is used\n"
     "Warning: The parameter file params.enc sets no OUTPUT_FORMAT; E is used\n" +
         kNoTimeUnit},
    {"G1",
     {left_out("G_1 1\n")},
     {{"G_1 1\n", "G_1 0\n"}},
     "Warning: The parameter file params.enc sets no G_1; 0 is used\n" + kTimeUnitInFile},
    {"CorridorScale",
     {left_out("a_0/b_0 0.05 0.5\n")},
     {{"a_0/b_0 0.05 0.5\n", "a_0/b_0 1 1\n"}},
     "Warning: The parameter file params.enc sets no a_0/b_0; 1/1 is used\n" + kTimeUnitInFile},
    {"CorridorSigma",
     {left_out("a_sigma/b_sigma 1.0 2.0\n")},
     {{"a_sigma/b_sigma 1.0 2.0\n", "a_sigma/b_sigma 0 0\n"}},
     "Warning: The parameter file params.enc sets no a_sigma/b_sigma; 0/0 is used\n" + kTimeUnitInFile},
    // Times meant in seconds stay in the output time unit, ms.
    {"TimeUnitInTheFile",
     {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 0 60\n"}, {"T_UNIT ms\n", "T_UNIT s\n"}},
     {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 0 60\n"}},
     kTimeUnitInFile},
    {"IntMin",
     {left_out("INT_MIN 0.8\n")},
     {},
     "Warning: The parameter file params.enc sets no INT_MIN; 0 is used\n" + kTimeUnitInFile,
     "Error: INT_MIN 0.000000 out of bounds (0-1) in the parameter file params.enc\nIn file base.ctl\n"},
};

class LeftOutParameters : public EncryptedParameters, public testing::WithParamInterface<LeftOutCase> {};

TEST_P(LeftOutParameters, AreNamedOnStandardErrorAndInTheMessageFile) {
  const LeftOutCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(encrypt_parameters(c.in_file));

  const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p"});
  EXPECT_EQ(result.exit_code, c.error.empty() ? 0 : 1);
  EXPECT_EQ(test_support::without_progress_dots(result.err), test_support::kBanner + c.warned + c.error);
  EXPECT_EQ(read_file(encrypted_ / "zelk.msg"), c.warned);
  if (!c.error.empty()) {
    EXPECT_FALSE(fs::exists(encrypted_ / "result_zelk.txt"));
    return;
  }
  const std::string plain = test_support::with_changes(read_file(plain_ / "base.ctl"), c.plain);
  write_file(plain_ / "base.ctl", plain);
  const auto rated = run_zelk(plain_.path(), {"base.ctl", "-p"});
  ASSERT_EQ(rated.exit_code, 0) << rated.err;
  EXPECT_EQ(read_file(encrypted_ / "result_zelk.txt"), read_file(plain_ / "result_zelk.txt"));
}

INSTANTIATE_TEST_SUITE_P(EncryptedParameters, LeftOutParameters, testing::ValuesIn(kLeftOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing of a parameter file appears in the clear: not on standard error,
// not in zelk.msg, not in zelk.log. Its number fields get the warnings of
// the control file's, naming the keyword and the file only, and are read as
// the control file reads them: the plain block with the same lines rates
// alike.
TEST_F(EncryptedParameters, NumberFieldsAreToldWithoutTheirValues) {
  const std::vector<Change> lines = {{"K 2\n", "K 99999999999\n"},
                                     {"G_2 1\n", "G_2 0,6\n"},
                                     {"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 0 25,5\n"},
                                     {"a_0/b_0 0.05 0.5\n", "a_0/b_0 0,05 0,5\n"},
                                     {"Y_NORM extremum\n", "Y_NORM 58,5\n"},
                                     {"B_DELTA_END 0.05\n", "B_DELTA_END n/a\n"}};
  ASSERT_NO_FATAL_FAILURE(encrypt_parameters(lines));

  const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string warned =
      "Warning: K in the parameter file params.enc does not fit an integer and is read as the nearest one that "
      "does\n"
      "Warning: G_2 in the parameter file params.enc is only partly a number and is read in part\n"
      "Warning: T_MAX in the parameter file params.enc is only partly a number and is read in part\n"
      "Warning: a_0 in the parameter file params.enc is only partly a number and is read in part; b_0 keeps its "
      "value\n"
      "Warning: Y_NORM in the parameter file params.enc names no rating mode and is only partly a number; it is read "
      "in part\n"
      "Warning: B_DELTA_END in the parameter file params.enc holds no number and is read as 0\n" +
      kTimeUnitInFile;
  EXPECT_EQ(test_support::without_progress_dots(result.err), test_support::kBanner + warned);
  EXPECT_EQ(read_file(encrypted_ / "zelk.msg"), warned);
  const std::string told[] = {result.err, read_file(encrypted_ / "zelk.msg"), read_file(encrypted_ / "zelk.log")};
  for (const char* shown : {"99999999999", "2147483647", "0,6", "0,05", "0,5", "25,5", "58,5", "n/a", "58", "25"}) {
    for (const std::string& text : told) EXPECT_EQ(text.find(shown), std::string::npos) << shown << " in\n" << text;
  }

  write_file(plain_ / "base.ctl", test_support::with_changes(read_file(plain_ / "base.ctl"), lines));
  const auto plain = run_zelk(plain_.path(), {"base.ctl", "-p"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(read_file(encrypted_ / "result_zelk.txt"), read_file(plain_ / "result_zelk.txt"));
}

// Errors and warnings about the parameters of a parameter file, while it is
// read and in the rating, name no value of it: the keyword and the file, or
// "(not shown)" where a message shows an interval, a phase limit or a weight
// that may be one of its values.
struct HiddenValueCase {
  const char* name;
  std::vector<Change> in_file;  // to the block's lines in the parameter file
  std::string told;             // on standard error
  std::vector<std::string> hidden;
  int exit_code = 1;
  std::string answers = "";
};

void PrintTo(const HiddenValueCase& c, std::ostream* os) { *os << c.name; }

const std::string kInFileError = " in the parameter file params.enc\nIn file base.ctl\n";

const HiddenValueCase kHiddenValueCases[] = {
    {"UnknownKeyword",
     {{"T_UNIT ms\n", "T_UNIT ms\nK_X 7.25\n"}},
     "Error: Unknown keyword" + kInFileError,
     {"K_X", "7.25"}},
    {"IntMinOutOfBounds",
     {{"INT_MIN 0.8\n", "INT_MIN 1.75\n"}},
     "Error: INT_MIN out of bounds (0-1)" + kInFileError,
     {"1.75"}},
    {"MinNormOutOfBounds",
     {{"MIN_NORM 0.05\n", "MIN_NORM 1.75\n"}},
     "Error: Parameter MIN_NORM out of bounds ( 0.0 - 1.0 ) in the parameter file params.enc !\nIn file base.ctl\n",
     {"1.75"}},
    {"NotFinite",
     {{"a_0/b_0 0.05 0.5\n", "a_0/b_0 0.05 1e999\n"}},
     "Error: b_0 is not a finite number" + kInFileError,
     {"1e999", "inf"}},
    {"TimeRangeNeitherWordNorNumber",
     {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX -- 25\n"}},
     "Error: T_MIN/T_MAX value is neither x, automatic nor a number" + kInFileError,
     {"--", "25"}},
    {"UnknownOutputFormat",
     {{"OUTPUT_FORMAT hypergraph\n", "OUTPUT_FORMAT xyz\n"}},
     "Unknown postprozessor program in the parameter file params.enc!\n"
     "Hypergraph, LSPOST and Pamview are supported.\n"
     "No HTML output is created.\n",
     {"xyz"},
     0},
    {"TimeRangeReversed",
     {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 30 10\n"}},
     "Error: t_min= (not shown) > t_max= (not shown), signal 11HEAD0000H3ACXA, loadcase Frontal, line ",
     {"30.0", "10.0"}},
    {"TimeRangePastTheCurves",
     {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 9000 9500\n"}},
     "Error: T_min (not shown) of Evaluation interval > end time of signal: 11HEAD0000H3ACXA, loadcase: Frontal.\n",
     {"9000", "9500"}},
    {"IntervalShorterThanTimeStep",
     {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 10 10.5\n"}},
     "Error: Evaluation interval ((not shown)) < time step (1.000000), loadcase: Frontal, signal: 11HEAD0000H3ACXA\n",
     {"0.5", "10.5"}},
    {"PhaseLimitsReversed",
     {{"D_MIN 0.01\n", "D_MIN 0.5\n"}, {"D_MAX 0.12\n", "D_MAX 0.1\n"}},
     "Error: Calculated D_max= (not shown) < D_min= (not shown), signal 11FEMRRI00H3FOZA, loadcase Frontal\n",
     {"7.0", "35.0"}},
    {"ReducedTimeShift",
     {{"D_MAX 0.12\n", "D_MAX 1.0\n"}, {"INT_MIN 0.8\n", "INT_MIN 0.05\n"}},
     "Warning: Number of supporting points before t_min redurces time shift from (not shown) to (not shown) for "
     "signal: 11HEAD0000H3ACXAloadcase: Frontal !\n",
     {"77", "24"},
     0},
    // Without WF_NORM the sums are shown before the question; one signal's
    // sum is its weight.
    {"WeightSumOfTypeWeights",
     {{"WF_NORM yes\n", ""}, {"T_UNIT ms\n", "T_UNIT ms\nDIM_WEIGHTS FO 1 1 1 1 1 0.35\n"}},
     "Sum of weights for (sub)loadcase Frontal = (not shown) != 1.0\n"
     "[A]bort, [N]ormalise or [K]eep ? Sum of weights for (sub)loadcase Passenger = (not shown) != 1.0\n",
     {"0.35", "0.85"},
     0,
     "K\nK\n"},
};

class HiddenValues : public EncryptedParameters, public testing::WithParamInterface<HiddenValueCase> {};

TEST_P(HiddenValues, AreNamedNowhere) {
  const HiddenValueCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(encrypt_parameters(c.in_file));

  const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p"}, {}, c.answers);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  const std::string err = test_support::without_progress_dots(result.err);
  EXPECT_NE(err.find(c.told), std::string::npos) << err;
  const std::string told[] = {result.err, read_file(encrypted_ / "zelk.msg"), read_file(encrypted_ / "zelk.log")};
  for (const std::string& shown : c.hidden) {
    for (const std::string& text : told) EXPECT_EQ(text.find(shown), std::string::npos) << shown << " in\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(EncryptedParameters, HiddenValues, testing::ValuesIn(kHiddenValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The T_UNIT case above rates differently when its T_UNIT is read.
TEST_F(EncryptedParameters, TimeUnitReadInAPlainBlockChangesTheRatings) {
  const std::string base = read_file(plain_ / "base.ctl");
  const auto rated_with = [&](const std::string& unit) {
    write_file(plain_ / "base.ctl", test_support::with_changes(base, {{"T_MIN/T_MAX x x\n", "T_MIN/T_MAX 0 60\n"},
                                                                      {"T_UNIT ms\n", "T_UNIT " + unit + "\n"}}));
    const auto rated = run_zelk(plain_.path(), {"base.ctl", "-p"});
    EXPECT_EQ(rated.exit_code, 0) << rated.err;
    return read_file(plain_ / "result_zelk.txt");
  };
  EXPECT_NE(rated_with("s"), rated_with("ms"));
}

TEST_F(EncryptedParameters, NoFurtherGlobalParametersBlock) {
  const std::string second = "BEGIN GLOBAL_PARAMETERS\nK 2\nEND GLOBAL_PARAMETERS\n";
  std::string control = control_with_parameter_file_;
  const std::size_t loadcase = control.find("BEGIN LOADCASE");
  control.insert(loadcase, second);
  write_file(encrypted_ / "base.ctl", control);
  const auto result = run_zelk(encrypted_.path(), {"base.ctl"});
  EXPECT_EQ(result.exit_code, 1);
  const std::size_t line = std::count(control.begin(), control.begin() + loadcase, '\n') + 1;
  // The decrypted lines count as control-file lines.
  const std::size_t decrypted = std::count(parameters_.begin(), parameters_.end(), '\n');
  EXPECT_NE(result.err.find("Error: GLOBAL_PARAMETERS block after an encrypted parameter file in line " +
                            std::to_string(line + decrypted) + "\nIn file base.ctl\n"),
            std::string::npos)
      << result.err;
}

}  // namespace
