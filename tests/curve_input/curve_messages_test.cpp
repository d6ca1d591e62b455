// Fatal messages and warnings of the curve readers, byte for byte, and
// hostile files, read by a separate program as zelk reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/curve_input/curve_expect.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using curve_test::fixture;

namespace {

test_support::ProcessResult dump(const fs::path& working_dir, const std::string& path) {
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  return test_support::run_process(CURVE_DUMP_BINARY, {path}, {working_dir, env, ""});
}

struct FatalCase {
  std::string file;
  std::string message;  // with %s for the path
};

std::string with_path(std::string message, const std::string& path) {
  const std::size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, path);
  return message;
}

}  // namespace

// Every fatal message ends the run with exit code 1, alone on standard
// error, and never reaches "zelk.msg".
TEST(CurveMessages, FatalMessagesByteForByte) {
  const std::vector<FatalCase> cases = {
      {"no/such/file.dat", "Error: Can't open file %s.\n"},
      {"detect/laboratory_after_comma.txt", "Error: Unknown file format: %s\n"},
      {"detect/keywords_not_at_line_start.txt", "Error: Unknown file format: %s\n"},
      {"pamview/no_header_count.pv", "Error: Can't determine the number of header lines in Pamview file %s.\n"},
      {"pamview/zero_values.pv", "Error: Can't determine the number of curve values in the Pamview file %s.\n"},
      {"pamview/negative_values.pv", "Error: Can't determine the number of curve values in the Pamview file %s.\n"},
      {"pamview/header_ends.pv", "Error: Pamview file %s ends while reading the header line 4.\n"},
      {"pamview/values_end.pv", "Error: Unexpected end of Pamview file %s, curve 2, reading value 4 of 5\n"},
      {"iso/nochannel/T0999.mme", "Error: CHANNEL subdirectory not found !\n"},
  };
  for (const FatalCase& c : cases) {
    test_support::TempDir work;
    const std::string path = fixture(c.file);
    const auto result = dump(work.path(), path);
    EXPECT_EQ(result.exit_code, 1) << c.file;
    EXPECT_EQ(result.err, with_path(c.message, path)) << c.file;
    EXPECT_EQ(result.out, "") << c.file;
    EXPECT_EQ(test_support::read_file(work / "zelk.msg"), "") << c.file;
  }
}

TEST(CurveMessages, ShortChannelFileIsAWarningInTheMessageFile) {
  test_support::TempDir work;
  const auto result = dump(work.path(), fixture("iso/ed10/T0815.mme"));
  const std::string warning =
      "Warning: Channel file " + fixture("iso/ed10/T0815.002") + " holds only 3 of its 5 samples\n";
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, warning);
  EXPECT_EQ(test_support::read_file(work / "zelk.msg"), warning);
  EXPECT_EQ(result.out, "2 curves\nHEAD ACC X: 5 points\nCHEST ACC X: 3 points\n");
}

// A test file named without a directory: channel files and the CHANNEL
// directory are looked up in the working directory.
TEST(CurveMessages, TestFileInTheWorkingDirectory) {
  struct Case {
    const char* fixture_dir;
    const char* file;
    int exit_code;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"iso/ed14", "T0815.mme", 0, "2 curves\n11HEAD0000H3ACXP: 3 points\n11HEAD0000H3ACYP: 2 points\n", ""},
      {"iso/lower", "T0900.mme", 0, "1 curves\nPELVIS ACC X: 2 points\n", ""},
      {"iso/nochannel", "T0999.mme", 1, "", "Error: CHANNEL subdirectory not found !\n"},
  };
  for (const Case& c : cases) {
    test_support::TempDir work;
    test_support::copy_tree(fixture(c.fixture_dir), work / "test");
    const auto result = dump(work / "test", c.file);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.fixture_dir;
    EXPECT_EQ(result.out, c.out) << c.fixture_dir;
    EXPECT_EQ(result.err, c.err) << c.fixture_dir;
  }
}

// ---- tokens that read only partly as numbers ------------------------------

namespace {

struct CutCase {
  const char* file;                             // the file read
  const char* warned_file;                      // the file the warning names
  const char* line;                             // of the first cut token
  const char* token;                            // as it stands in the file
  const char* value;                            // as read
  const char* count;                            // "5 such values"
  std::vector<std::vector<CurvePoint>> points;  // of each curve read, as today
};

const double kStep = 0.0001;  // sampling interval of the ISO channel

// One fixture per layout. Tokens cut short count; tokens that hold no number
// at all ("-"), numbers of a line the reader passes over ("2,5 40" in
// XYDATA yields one number), points of a curve the file leaves unfinished,
// surplus columns, text behind the number's token and NOVALUE lines do not.
const CutCase kCutCases[] = {
    {"column/cut_numbers.tab",
     "column/cut_numbers.tab",
     "4",
     "1,5",
     "1",
     "5 such values",
     {{{0, 1}, {1, 62}, {2, 6}, {3, 1}, {4, 0}}, {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 7}}}},
    {"xydata/cut_numbers.dat",
     "xydata/cut_numbers.dat",
     "3",
     "62,5",
     "62",
     "2 such values",
     {{{0, 0}, {1, 62}, {3, 1}, {5, 10}}}},
    {"curveplot/cut_numbers.cur",
     "curveplot/cut_numbers.cur",
     "8",
     "2,5",
     "2",
     "2 such values",
     {{{0, 0}, {1, 2}, {2, 3}}}},
    {"pamview/cut_numbers.pv",
     "pamview/cut_numbers.pv",
     "6",
     "1,5",
     "1",
     "2 such values",
     {{{0, 0}, {1, 62}, {2, 10}}}},
    {"iso/cut/T0815.mme",
     "iso/cut/T0815.001",
     "6",
     "62,5",
     "62",
     "2 such values",
     {{{0 * kStep, 0}, {1 * kStep, 62}, {2 * kStep, 1.5}, {3 * kStep, 0}, {4 * kStep, 7}, {5 * kStep, 3}},
      {{0 * kStep, 1.25}, {1 * kStep, -2}, {2 * kStep, 4}}}},
};

}  // namespace

// One warning per file, in "zelk.msg" and on standard error, naming the
// first cut token with its line and counting them all.
TEST(CurveMessages, CutNumbersWarnOncePerFile) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.file);
    test_support::TempDir work;
    const auto result = dump(work.path(), fixture(c.file));
    const std::string warning = std::string("Warning: File ") + fixture(c.warned_file) + ", line " + c.line + ": \"" +
                                c.token + "\" is only partly a number and is read as " + c.value + "; " + c.count +
                                " in the file\n";
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, warning);
    EXPECT_EQ(test_support::read_file(work / "zelk.msg"), warning);
  }
}

// The values stay as scanf reads them: stored files may rely on them.
TEST(CurveMessages, CutNumbersKeepTheirValues) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.file);
    const auto curves = curve_test::read_curves(fixture(c.file));
    ASSERT_EQ(curves.size(), c.points.size());
    for (std::size_t k = 0; k < curves.size(); ++k) curve_test::expect_points(curves[k], c.points[k]);
  }
}

// A long cut token is named by its start; a file of one cut token says so.
TEST(CurveMessages, LongCutTokenIsShortened) {
  test_support::TempDir work;
  const std::string token = "1" + std::string(50, 'x');
  test_support::write_file(work / "long.tab", "#$Legtxt \"a\"\n0 " + token + "\n");
  const auto result = dump(work.path(), "long.tab");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "Warning: File long.tab, line 2: \"" + token.substr(0, 40) +
                            "...\" is only partly a number and is read as 1; 1 such value in the file\n");
}

namespace {

std::string random_bytes(std::mt19937& random, std::size_t count) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(byte(random)));
  return bytes;
}

// Hostile files end either cleanly or with one of the readers' own
// messages; never with a signal or a sanitizer report.
void expect_survives(const std::string& name, const std::string& content) {
  test_support::TempDir work;
  test_support::write_file(work / name, content);
  const auto result = dump(work.path(), name);
  EXPECT_EQ(result.signal, 0) << name;
  EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << name << ": " << result.exit_code;
  if (result.exit_code == 1) {
    const bool known = result.err.starts_with("Error: Unknown file format: ") ||
                       result.err.starts_with("Error: Can't determine the number of ") ||
                       result.err.starts_with("Error: Pamview file ") ||
                       result.err.starts_with("Error: Unexpected end of Pamview file ") ||
                       result.err == "Error: CHANNEL subdirectory not found !\n";
    EXPECT_TRUE(known) << name << ": " << result.err.substr(0, 300);
  } else {
    // Only the readers' warnings, one a line.
    std::size_t from = 0;
    for (std::size_t end = 0; (end = result.err.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string_view line(result.err.data() + from, end - from);
      EXPECT_TRUE(line.starts_with("Warning: Channel file ") || line.starts_with("Warning: File "))
          << name << ": " << line.substr(0, 300);
    }
    EXPECT_EQ(from, result.err.size()) << name << ": " << result.err.substr(from, 300);
  }
}

}  // namespace

TEST(CurveMessages, HostileFiles) {
  std::string wide_row = "#$Legtxt \"a\"\n";
  for (int k = 0; k < 4000; ++k) wide_row += "1.5 ";  // a row of 16,000 characters and more
  wide_row += std::string(20000, '9') + "\n";
  expect_survives("wide_row.tab", wide_row);
  expect_survives("separators.tab", "#$Legtxt \"a\"\n;\n; / ;\n//\n\t;\n1 2\n;;;\n");
  expect_survives("huge_count.cur", "Curveplot\n\nT\n\n\nC #pts=2000000000\n1 2\nendcurve\nD #pts=2000000000\n");
  expect_survives("negative.cur", "Curveplot\n\nT\n\n\nC #pts=-2000000000\n1 2\nendcurve\n");
  expect_survives("iso.mme",
                  "Laboratory\nName of channel 001 :A\nName of channel -1 :B\nName of channel 99999999999 :C\n");
  expect_survives("iso.001", "Number of samples : 2000000000\n1\n");
  expect_survives("negative.mme", "Laboratory\nName of channel 002 :A\n");
  expect_survives("negative.002", "Number of samples : -7\nSampling interval : 1e400\nTime of first sample: nan\n1\n");
  expect_survives("pamview.pv", "99999A          99999\nAbs_unit\n");
  std::mt19937 random(1234);
  const char* const heads[] = {
      "", "#$Legtxt \"g\"\n", "XYDATA, g\n", "Curveplot\n", "Abs_unit\n", "LABORATORY\nCustomer test ref. number :\n"};
  int round = 0;
  for (const char* head : heads) {
    for (int k = 0; k < 3; ++k, ++round) {
      expect_survives("garbage" + std::to_string(round), head + random_bytes(random, 20000));
    }
  }
}

TEST(CurveMessages, LongPathCannotBeOpened) {
  test_support::TempDir work;
  const std::string path = std::string(5000, 'p') + ".dat";
  const auto result = dump(work.path(), path);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: Can't open file " + path + ".\n");
}
