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

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk;
using test_support::run_zelk_encrypt;
using test_support::write_file;

namespace {

const std::string kRule = std::string(80, '-') + "\n";
const std::string kPassword = "s3cret pass";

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
    write_file(encrypted_ / "params.txt", parameters_);
    const auto made = run_zelk_encrypt(encrypted_.path(), {"-e", "params.txt", "params.enc", kPassword});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    fs::remove(encrypted_ / "params.txt");
    control_with_parameter_file_ =
        base.substr(0, begin) + "# parameters of the customer\n\nPARAM_FILE params.enc ; given\n" + base.substr(end);
    write_file(encrypted_ / "base.ctl", control_with_parameter_file_);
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
  // Nothing is asked, and the T_UNIT of the decrypted text has no effect and no warning.
  EXPECT_EQ(encrypted.err.find("Enter"), std::string::npos) << encrypted.err;
  EXPECT_EQ(encrypted.err.find("T_UNIT"), std::string::npos) << encrypted.err;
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

// Nothing is asked for parameters that come encrypted: each parameter of the
// prompt table that the file leaves out is named with the value it keeps,
// as is a missing T_UNIT, on standard error like the block's other notices.
// A kept value that its keyword would refuse ends the run.
TEST_F(EncryptedParameters, LeftOutParametersAreNamed) {
  struct Case {
    std::vector<std::string> left_out;  // lines of the base block
    std::string told;                   // standard error without the progress dots
    int exit_code;
  };
  const std::string banner = test_support::kBanner;
  const Case cases[] = {
      {{"K_V 2\n", "G_1 1\n", "OUTPUT_FORMAT hypergraph\n", "T_UNIT ms\n"},
       banner + "Warning: The parameter file params.enc sets no K_V; 0 is used\n"
                "Warning: The parameter file params.enc sets no G_1; 0 is used\n"
                "Warning: The parameter file params.enc sets no OUTPUT_FORMAT; E is used\n"
                "Warning: T_UNIT not defined. Using output time unit for t_min/t_max!\n",
       0},
      {{"INT_MIN 0.8\n"},
       banner + "Warning: The parameter file params.enc sets no INT_MIN; 0 is used\n"
                "Error: INT_MIN 0.000000 out of bounds (0-1) in the parameter file params.enc\nIn file base.ctl\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left_out[0]);
    std::string parameters = parameters_;
    for (const std::string& line : c.left_out) parameters.erase(parameters.find(line), line.size());
    write_file(encrypted_ / "params.txt", parameters);
    const auto made = run_zelk_encrypt(encrypted_.path(), {"-e", "params.txt", "params.enc", kPassword});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    fs::remove(encrypted_ / "params.txt");
    const auto result = run_zelk(encrypted_.path(), {"base.ctl", "-p"});
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(test_support::without_progress_dots(result.err), c.told);
    EXPECT_EQ(read_file(encrypted_ / "zelk.msg"), "");
    EXPECT_EQ(fs::exists(encrypted_ / "result_zelk.txt"), c.exit_code == 0);
    fs::remove(encrypted_ / "result_zelk.txt");
    fs::remove(encrypted_ / "result_zelk.enc");
  }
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
