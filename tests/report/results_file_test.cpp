/*
 * Checks the results text file written for a rated run against stored expected files. fill_run
 * builds three loadcases: a plain one with two signals, one whose subloadcases are an ISO9790
 * record and an empty record, and one holding both signals and a subloadcase. write_results_file
 * writes to the state's results_file path and prints progress to stderr. emit_results builds the
 * same text in a ResultsText in memory, and only there is encrypted parameter text placed ahead of
 * the results. A file that cannot be written ends the process with exit code 1.
 */
#include "report/results_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/rating/rating_records.h"
#include "tests/support/banner.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using rating_test::RatingState;
using test_support::read_file;
using test_support::TempDir;

// Every field is fixed except the name, the corridor file, y_norm and corridor_rating; the last
// two scale with base, so base 0.5 gives y_norm 6.25 and corridor_rating 0.40625. A null
// corridor_file leaves the field at its default.
Signal table_signal(const char* name, const char* corridor_file, double base) {
  Signal s;
  s.name = name;
  if (corridor_file != nullptr) s.corridor_file = corridor_file;
  s.weight = 0.5;
  s.y_norm = 12.5 * base;
  s.t_min = 0.01;
  s.t_max = 0.095;
  s.g_v = 0.4;
  s.g_g = 0.3;
  s.g_p = 0.3;
  s.g_1 = 0.5;
  s.g_2 = 0.5;
  s.a_0 = 0.05;
  s.b_0 = 0.5;
  s.a_sigma = 0.0;
  s.b_sigma = 2.0;
  s.d_min = 0.0017;
  s.d_max = 0.0085;
  s.corridor_rating = 0.8125 * base;
  s.cross_rating = 0.66;
  s.signal_rating = 0.73625;
  s.rho = -0.25;
  s.best_shift = -3.0;
  s.dt = 0.0005;
  s.e_v = 0.140625;
  s.e_g = 0.9;
  s.e_p = 1.0;
  return s;
}

// The state must already own a parameters object, since it is dereferenced here. Every value set
// below shows up in loadcases.txt, so changing one means changing that file too.
void fill_run(GlobalState& state) {
  GlobalParameters& p = *state.parameters;
  p.des_mod = "Sled model 4";
  p.des_glo = "Basis of the evaluation";
  p.a_thres = 0.05;
  p.b_thres = 0.1;
  p.a_eval = 0.2;
  p.k = 2;
  p.k_v = 1;
  p.k_g = 3;
  p.k_p = 2;
  p.g_v = 0.4;
  p.g_g = 0.3;
  p.g_p = 0.3;
  p.g_1 = 0.5;
  p.g_2 = 0.5;
  p.d_min = 0.02;
  p.d_max = 0.1;
  p.int_min = 0.8;
  p.b_delta_end = 0.01;
  p.ignore_iso_11_12 = true;
  p.total_rating = 0.7123;

  Loadcase frontal;
  frontal.name = "Frontal";
  frontal.description = "Frontal impact 56 km/h";
  frontal.weight = 0.6;
  frontal.rating = 0.75;
  frontal.signals.push_back(table_signal("11HEAD0000H3ACXA", "corridors/head_x.cur", 1.0));
  frontal.signals.push_back(table_signal("NECK", nullptr, 0.5));
  state.loadcases.push_back(std::move(frontal));

  Loadcase side;
  side.name = "Side";
  side.description = "Side impact";
  side.weight = 0.4;
  // A rating of 1234567 (and 10 for Pole below) puts wide numbers into the table cells that the
  // expected file fixes.
  side.rating = 1234567.0;
  Loadcase pole;
  pole.name = "Pole";
  pole.description = "Pole test";
  pole.weight = 1.0;
  pole.rating = 10.0;
  pole.method = kMethodIso9790;
  Signal femur = table_signal("FEMUR", "f.dat", 1.0);
  femur.corridor_rating = 10.0;
  pole.signals.push_back(std::move(femur));
  side.subloadcases.push_back(std::move(pole));
  // No signals, an empty description and zero weight.
  Loadcase empty;
  empty.name = "Empty";
  empty.description = "";
  empty.weight = 0.0;
  side.subloadcases.push_back(std::move(empty));
  state.loadcases.push_back(std::move(side));

  // Signals and subloadcases: only its own signals are written.
  Loadcase both;
  both.name = "Both";
  both.description = "Signals and subloadcases";
  both.weight = 0.0;
  both.signals.push_back(table_signal("X", nullptr, 2.0));
  Loadcase hidden;
  hidden.name = "Hidden";
  both.subloadcases.push_back(std::move(hidden));
  state.loadcases.push_back(std::move(both));
}

// Expected files live in the results_file folder of the test data directory.
std::string expected(const char* name) { return read_file(test_support::test_data_dir() / "results_file" / name); }

TEST(ResultsFile, WholeFileForSignalsAndSubloadcases) {
  RatingState rs;
  fill_run(rs.state());
  TempDir dir;
  rs.state().results_file = (dir / "result_zelk.txt").string();
  // A successful write prints exactly one progress dot, which is all the captured stderr may hold.
  testing::internal::CaptureStderr();
  write_results_file();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ".");
  const std::string file = read_file(dir / "result_zelk.txt");
  EXPECT_EQ(file, expected("loadcases.txt"));

  // The in-memory text holds the same lines.
  ResultsText text;
  // Nothing goes to disk from emit_results, and the directory listing afterwards shows that only
  // the one results file exists.
  emit_results(text);
  EXPECT_EQ(text.text, file);
  EXPECT_EQ(test_support::list_files(dir.path()), std::vector<std::string>{"result_zelk.txt"});
}

// Even with no loadcases a file is written; stderr is captured only to keep the run quiet.
TEST(ResultsFile, RunWithoutLoadcases) {
  RatingState rs;
  rs.parameters().total_rating = 0.0;
  TempDir dir;
  rs.state().results_file = (dir / "r.txt").string();
  testing::internal::CaptureStderr();
  write_results_file();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(dir / "r.txt"), expected("no_loadcases.txt"));
}

// The file on disk must not change when parameters_encrypted is set. Only the in-memory text gets
// the parameter text, between 80-dash rules under "Global parameter:", followed by a "Results:"
// heading, and then the file's text after the banner.
TEST(ResultsFile, EncryptedParametersGoToTheTextOnly) {
  RatingState rs;
  fill_run(rs.state());
  rs.state().parameters_encrypted = true;
  rs.state().parameter_text = "K 2\nD_MIN 0.02\n";
  TempDir dir;
  rs.state().results_file = (dir / "result_zelk.txt").string();
  testing::internal::CaptureStderr();
  write_results_file();
  testing::internal::GetCapturedStderr();
  const std::string file = read_file(dir / "result_zelk.txt");
  EXPECT_EQ(file, expected("loadcases.txt"));

  ResultsText text;
  emit_results(text);
  const std::string rule(80, '-');
  const std::string& banner = test_support::kBanner;
  EXPECT_EQ(text.text, banner + "Global parameter:\n" + rule + "\nK 2\nD_MIN 0.02\n" + rule + "\nResults:\n" + rule +
                           "\n" + file.substr(banner.size()));
}

// The cell is width 8 plus one, and the spare blanks are split with any odd one in front. For 0.0,
// the text "   0.0" is 6 wide, leaving 3 blanks: two go before and one after. The texts are the
// ones format_value8 writes for these values.
TEST(ResultsFile, CentredCells) {
  struct Case {
    double value;
    const char* cell;
  };
  const Case cases[] = {
      {1.5e6, "  1.5e+06"},  // 8 characters: one blank before
      {12.5, "   12.50 "},   // 7: one and one (the text holds two blanks itself)
      {0.0, "     0.0 "},    // 6: two and one
      {123456.5, " 123456.5"},
  };
  for (const Case& c : cases) {
    ResultsText text;
    emit_centred_number(text, c.value, 8);
    EXPECT_EQ(text.text, c.cell) << c.value;
  }
}

// Two write failures are checked. Each stderr message starts with the progress dot, adds the
// strerror text, and adds an "In file" line only while current_input_file is set. The message file
// receives only the leading words of the error.
TEST(ResultsFileDeathTest, FileThatCannotBeWrittenEndsTheRun) {
  RatingState rs;
  fill_run(rs.state());
  TempDir dir;
  const auto message_path = dir / "zelk.msg";
  // Opened so that the copy of the error written there can be read back.
  rs.state().message_file = std::fopen(message_path.c_str(), "w");

  rs.state().results_file = (dir / "no such dir" / "r.txt").string();
  rs.state().current_input_file = "run.ctl";
  EXPECT_EXIT(write_results_file(), testing::ExitedWithCode(1),
              "^\\.Error: Can't write the results file .*/no such dir/r.txt \\(No such file or directory\\)\nIn file "
              "run.ctl\n$");
  EXPECT_EQ(read_file(message_path), "Error: Can't write the results file ");
  // Clearing it drops the "In file" line from the second expected message.
  rs.state().current_input_file.reset();

  // A full disk: a device of the test's own that fails every write.
  const fs::path full = dir / "full";
  // Where the device cannot be made, the second case is skipped with the errno text.
  if (!test_support::make_device(full, test_support::DeviceKind::kFull)) {
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  }
  rs.state().results_file = full.string();
  EXPECT_EXIT(write_results_file(), testing::ExitedWithCode(1),
              "^\\.Error: Can't write the results file .*/full \\(No space left on device\\)\n$");
  // The path must still be a character device after the failed write.
  EXPECT_TRUE(fs::is_character_file(full));
  std::fclose(rs.state().message_file);
  rs.state().message_file = nullptr;
}

}  // namespace
