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

// ---- numbers read only in part, fields without a number -----------------

namespace {

// One warning line, on standard error and in "zelk.msg".
struct Warned {
  const char* file;  // the file it names, below tests/data
  const char* text;  // what follows "Warning: File <file>"
};

struct WarningCase {
  const char* file;                             // the file read, below tests/data
  std::vector<Warned> warnings;                 // in order
  std::vector<std::vector<CurvePoint>> points;  // of each curve read, as the readers always read them
};

const double kStep = 0.0001;  // sampling interval of the ISO channels

std::string data_path(const std::string& name) { return (test_support::test_data_dir() / name).string(); }

// Every warning of the case, and nothing else, on standard error and in
// "zelk.msg"; and the values as read before there were warnings.
void expect_warnings(const WarningCase& c) {
  SCOPED_TRACE(c.file);
  test_support::TempDir work;
  const auto result = dump(work.path(), data_path(c.file));
  std::string expected;
  for (const Warned& warned : c.warnings) expected += "Warning: File " + data_path(warned.file) + warned.text;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, expected);
  EXPECT_EQ(test_support::read_file(work / "zelk.msg"), expected);
}

void expect_values(const WarningCase& c) {
  SCOPED_TRACE(c.file);
  // DIAdem curves gather in the run's state.
  GlobalState state;
  global_state = &state;
  const auto curves = curve_test::read_curves(data_path(c.file));
  global_state = nullptr;
  ASSERT_EQ(curves.size(), c.points.size());
  for (std::size_t k = 0; k < curves.size(); ++k) curve_test::expect_points(curves[k], c.points[k]);
}

// Data tokens, one fixture per layout. Tokens cut short count; numbers of a
// line the reader passes over ("2,5 40" in XYDATA yields one number; the
// line gets a warning of its own), points
// of a curve the file leaves unfinished, surplus columns, text behind the
// number's token and NOVALUE lines do not. Tokens that hold no number at all
// ("-") get a warning of their own.
const WarningCase kCutCases[] = {
    {"curves/column/cut_numbers.tab",
     {{"curves/column/cut_numbers.tab",
       ", line 4: \"1,5\" is only partly a number and is read as 1; 5 such values in the file\n"},
      {"curves/column/cut_numbers.tab",
       ", line 7: \"-\" is no number and is read as 0; 1 field without a number in the file\n"}},
     {{{0, 1}, {1, 62}, {2, 6}, {3, 1}, {4, 0}}, {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 7}}}},
    {"curves/xydata/cut_numbers.dat",
     {{"curves/xydata/cut_numbers.dat",
       ", line 3: \"62,5\" is only partly a number and is read as 62; 2 such values in the file\n"},
      {"curves/xydata/cut_numbers.dat",
       ", line 4: \"2,5 40\" holds no point and is passed over; 1 such line in the file\n"}},
     {{{0, 0}, {1, 62}, {3, 1}, {5, 10}}}},
    {"curves/curveplot/cut_numbers.cur",
     {{"curves/curveplot/cut_numbers.cur",
       ", line 8: \"2,5\" is only partly a number and is read as 2; 2 such values in the file\n"}},
     {{{0, 0}, {1, 2}, {2, 3}}}},
    {"curves/pamview/cut_numbers.pv",
     {{"curves/pamview/cut_numbers.pv",
       ", line 6: \"1,5\" is only partly a number and is read as 1; 2 such values in the file\n"}},
     {{{0, 0}, {1, 62}, {2, 10}}}},
    {"curves/iso/cut/T0815.mme",
     {{"curves/iso/cut/T0815.001",
       ", line 6: \"62,5\" is only partly a number and is read as 62; 2 such values in the file\n"},
      {"curves/iso/cut/T0815.001",
       ", line 9: \"-\" is no number and is read as 0; 1 field without a number in the file\n"}},
     {{{0 * kStep, 0}, {1 * kStep, 62}, {2 * kStep, 1.5}, {3 * kStep, 0}, {4 * kStep, 7}, {5 * kStep, 3}},
      {{0 * kStep, 1.25}, {1 * kStep, -2}, {2 * kStep, 4}}}},
};

// Numbers of header lines: the ISO-MME sampling interval, time of the first
// sample, number of samples and channel number, DIAdem header keys, the
// counts of Curveplot and Pamview; and DIAdem ASCII data. A sampling interval
// "0,0001" read as 0 gives every point the time of the first sample. Header
// times that hold no number at all (or none that is usable) are named at
// once: the times of their channel stay 0 ("NOVALUE" says so itself).
const WarningCase kHeaderCases[] = {
    {"curves/iso/header_numbers/T0815.mme",
     {{"curves/iso/header_numbers/T0815.001",
       ", line 1: \"0,0001\" is only partly a number and is read as 0; 3 such values in the file\n"},
      {"curves/iso/header_numbers/T0815.002",
       ", line 6: \"-\" is no number and is read as 0; 2 fields without a number in the file\n"},
      {"curves/iso/header_numbers/T0815.mme",
       ", line 4: \"002.0\" is only partly a number and is read as 2; 1 such value in the file\n"}},
     {{{0, 1}, {0, 2}, {0, 3}}, {{0 * kStep, 1.5}, {1 * kStep, 0}, {2 * kStep, 0}, {3 * kStep, 2}}}},
    {"curves/curveplot/header_numbers.cur",
     {{"curves/curveplot/header_numbers.cur",
       ", line 6: \"2,5\" is only partly a number and is read as 2; 1 such value in the file\n"}},
     {{{0, 0}, {1, 2}}}},
    {"curves/pamview/header_numbers.pv",
     {{"curves/pamview/header_numbers.pv",
       ", line 1: \"2,5\" is only partly a number and is read as 2; 2 such values in the file\n"}},
     {{{0, 1}, {1, 2}}}},
    {"diadem/numbers/head.dat",
     {{"diadem/numbers/head.dat",
       ", line 13: \"10,5\" is only partly a number and is read as 10; 2 such values in the file\n"},
      {"diadem/numbers/force.asc",
       ", line 2: \"40,5\" is only partly a number and is read as 40; 2 such values in the file\n"}},
     {{{0, 40}, {10, 12}, {20, 3.5}, {30, -7}}}},
    {"curves/iso/header_no_numbers/T0815.mme",
     {{"curves/iso/header_no_numbers/T0815.001",
       ", line 1: \"Sampling interval\" holds no number (\"-\") and the channel's times are read as 0\n"},
      {"curves/iso/header_no_numbers/T0815.002",
       ", line 2: \"Time of first sample\" holds no number and the channel's times are read as 0\n"},
      {"curves/iso/header_no_numbers/T0815.003",
       ", line 1: \"Sampling interval\" holds no usable number (\"1e400\") and the channel's times are read as 0\n"}},
     {{{0, 1}, {0, 2}}, {{0, 3}, {0, 4}}, {{0, 5}, {0, 6}}, {{0, 7}, {0, 8}}}},
    {"diadem/no_numbers/head.dat",
     {{"diadem/no_numbers/head.dat", ", line 11: key 240 holds no number and is read as 0\n"},
      {"diadem/no_numbers/head.dat", ", line 12: key 241 holds no number and is read as 0\n"}},
     {{{0, 40}, {0, 12}, {0, -7}}}},
};

// Fields that hold no number at all: column-table cells ("n/a" is two
// tokens, split by its '/'), empty fields between ';' and '/', the cells a
// short row leaves out, the abscissa of a row, blank Pamview columns; the
// ISO-MME "-" is above.
const WarningCase kNoNumberCases[] = {
    {"curves/column/no_numbers.tab",
     {{"curves/column/no_numbers.tab",
       ", line 5: \"n\" (in \"n/a\") is no number and is read as 0; 9 fields without a number in the file\n"}},
     {{{0, 1}, {1, 0}, {2, 35}, {2, 7}, {3, 0}, {4, 12}, {5, 13}},
      {{0, 2}, {1, 0}, {2, 40}, {2, 8}, {3, 10}, {4, 0}, {5, 14}},
      {{0, 3}, {1, 5}, {2, 0}, {2, 9}, {3, 11}, {4, 0}, {5, 15}}}},
    {"curves/pamview/no_numbers.pv",
     {{"curves/pamview/no_numbers.pv",
       ", line 6: columns 21-40 are blank and are read as 0; 4 fields without a number in the file\n"}},
     {{{0, 1}, {1, 0}, {2, 0}, {0, 0}}}},
};

}  // namespace

// One warning per file, in "zelk.msg" and on standard error, naming the
// first cut token with its line and counting them all.
TEST(CurveMessages, CutNumbersWarnOncePerFile) {
  for (const WarningCase& c : kCutCases) expect_warnings(c);
}

// The values stay as scanf reads them: stored files may rely on them.
TEST(CurveMessages, CutNumbersKeepTheirValues) {
  for (const WarningCase& c : kCutCases) expect_values(c);
}

TEST(CurveMessages, HeaderNumbersWarnAsDataTokensDo) {
  for (const WarningCase& c : kHeaderCases) expect_warnings(c);
}

TEST(CurveMessages, HeaderNumbersKeepTheirValues) {
  for (const WarningCase& c : kHeaderCases) expect_values(c);
}

TEST(CurveMessages, FieldsWithoutANumberWarnOncePerFile) {
  for (const WarningCase& c : kNoNumberCases) expect_warnings(c);
}

TEST(CurveMessages, FieldsWithoutANumberKeepTheirValues) {
  for (const WarningCase& c : kNoNumberCases) expect_values(c);
}

// What the warning says of the first field without a number, by kind; a
// line of separators alone is no row, a block's first row sets its columns
// (a legend may name more), and a layout's own mark of a missing value is no
// field without a number. A row that ends early counts each missing cell,
// however many separators or blanks trail it; XYDATA and Curveplot lines
// without a point are named too (blank lines are no point lines).
TEST(CurveMessages, EachKindOfFieldWithoutANumberIsNamed) {
  struct Case {
    const char* name;
    const char* content;
    const char* warning;  // behind "Warning: File <name>, "; empty for none
  };
  const char* const legend = "#$Legtxt \"a\" \"b\"\n";
  const Case cases[] = {
      {"dash.tab", "0 1 2\n1 - 5\n",
       "line 3: \"-\" is no number and is read as 0; 1 field without a number in the file"},
      {"semicolons.tab", "0 1 2\n1;;5;6\n",
       "line 3: an empty field between two ';' is skipped: the values behind it move one column to the left; 1 field "
       "without a number in the file"},
      {"mixed.tab", "0 1 2\n1 /\t; 5\n",
       "line 3: an empty field between '/' and ';' is skipped: the values behind it move one column to the left; 2 "
       "fields without a number in the file"},
      {"row_end.tab", "0 1 2\n1;5; ;\n",
       "line 3: an empty field between two ';' is read as 0; 1 field without a number in the file"},
      {"row_start.tab", "0 1 2\n/ /1 5 6\n",
       "line 3: an empty field between two '/' is skipped: the values behind it move one column to the left; 1 field "
       "without a number in the file"},
      {"first_abscissa.tab", "x 1 2\n1 5 6\n",
       "line 2: \"x\" is no number and is read as 0; 1 field without a number in the file"},
      {"abscissa.tab", "0.5 1 2\nt 5 6\n\"a\" 5 6\n",
       "line 3: \"t\" is no number and is read as 0.5, the abscissa of the row before; 2 fields without a number in "
       "the file"},
      {"separators_alone.tab", "; ;\n0 1 2\n ; / ;\n1 5 6\n", ""},
      {"short_row.tab", "0 1 2\n10\n1 5\n",
       "line 3: a row of 1 of 3 columns: the 2 missing values are read as 0; 3 fields without a number in the file"},
      {"short_semicolon.tab", "0 1 2\n10;\n",
       "line 3: a row of 1 of 3 columns: the 2 missing values are read as 0; 2 fields without a number in the file"},
      {"short_slash.tab", "0 1 2\n1 5/\n",
       "line 3: a row of 2 of 3 columns: the missing value is read as 0; 1 field without a number in the file"},
      {"short_tabs.tab", "0 1 2\n10\t\t\r\n",
       "line 3: a row of 1 of 3 columns: the 2 missing values are read as 0; 2 fields without a number in the file"},
      {"short_empty_fields.tab", "0 1 2\n10;;\n",
       "line 3: an empty field between two ';' is read as 0; 2 fields without a number in the file"},
      {"first_row_sets_columns.tab", "0 1\n1 5\n", ""},
      {"xy_dash.dat", "XYDATA, a\n0 1\n10  -\n10  \n10,40\n10;40\n\n2 3\nENDATA\n",
       "line 3: \"10  -\" holds no point and is passed over; 4 such lines in the file"},
      {"xy_unfinished.dat", "XYDATA, a\n0 1\nENDATA\nXYDATA, b\n10 -\n", ""},
      {"plot_comma.cur", "Curveplot\n\nTime\n\n\nC #pts=2\n0 1\n10,40\n2 3\nendcurve\n",
       "line 8: \"10,40\" holds no point and is passed over; 1 such line in the file"},
      {"pamview_text.pv", "    1F               1\nAbs_unit ms\n                 1.5  none\n",
       "line 3: \"none\" is no number and is read as 0; 1 field without a number in the file"},
      {"pamview_blank.pv", "    1F               1\nAbs_unit ms\n                    2.5\n",
       "line 3: columns 1-20 are blank and are read as 0; 1 field without a number in the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir work;
    const std::string content = std::string(c.name).ends_with(".tab") ? legend + std::string(c.content) : c.content;
    test_support::write_file(work / c.name, content);
    const auto result = dump(work.path(), c.name);
    const std::string warning =
        *c.warning == '\0' ? std::string() : std::string("Warning: File ") + c.name + ", " + c.warning + "\n";
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, warning);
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
