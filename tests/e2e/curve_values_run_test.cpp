// Curve values that are not wholly numbers, as a run meets them: cells
// without a number in a column table, header numbers of ISO-MME channel
// files and DIAdem headers, DIAdem ASCII data. The run says so and rates
// the values as they were always read.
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
using test_support::TempDir;
using test_support::with_changes;
using test_support::without_progress_dots;

namespace {

const fs::path kFixtures = test_support::test_data_dir() / "curves" / "runs";

// Changes to one file of the fixtures.
struct FileChanges {
  std::string file;
  std::vector<Change> changes;
};

struct ZelkRun {
  std::unique_ptr<TempDir> dir;
  test_support::ProcessResult result;
  std::string err;  // without the progress dots
  std::string msg;
  std::string results;
};

// zelk -p on run.ctl, with `first` in place of test1.tab, in a copy of the
// fixtures with the changes made.
ZelkRun run_with(const std::string& first, const std::vector<FileChanges>& edits) {
  ZelkRun run;
  run.dir = std::make_unique<TempDir>();
  const fs::path& dir = run.dir->path();
  test_support::copy_tree(kFixtures, dir);
  std::vector<FileChanges> all = edits;
  all.push_back({"run.ctl", {{"    test1.tab mm", "    " + first + " mm"}}});
  for (const FileChanges& edit : all) {
    test_support::write_file(dir / edit.file, with_changes(read_file(dir / edit.file), edit.changes));
  }
  run.result = test_support::run_zelk(dir, {"run.ctl", "-p"});
  run.err = without_progress_dots(run.result.err);
  run.msg = read_file(dir / "zelk.msg");
  run.results = read_file(dir / "result_zelk.txt");
  return run;
}

struct GoingOnCase {
  const char* name;
  std::string first;                 // the data file in place of test1.tab
  std::vector<FileChanges> edits;    // what the user's file holds
  std::vector<FileChanges> as_read;  // the same file written as it is read
  std::string warning;               // the one warning of the run
};

}  // namespace

// The run goes on with one warning on standard error and in zelk.msg, and
// rates exactly what the same file rates with the values written as read.
TEST(CurveValueRuns, WarnedValuesAreRatedAsRead) {
  const std::vector<GoingOnCase> cases = {
      {"column-table cells without a number",
       "test1.tab",
       {{"test1.tab",
         {{"\n19.5 11.384024 0.696828\n", "\n19.5 n/a 0.696828\n"},
          {"\n21 14.831584 0.041184\n", "\n21;;0.041184\n"},
          {"\n29.5 36.349762 -18.770480\n", "\n29.5 - -18.770480\n"}}}},
       {{"test1.tab",
         {{"\n19.5 11.384024 0.696828\n", "\n19.5 0 0\n"},
          {"\n21 14.831584 0.041184\n", "\n21 0.041184 0\n"},
          {"\n29.5 36.349762 -18.770480\n", "\n29.5 0 -18.770480\n"}}}},
       "Warning: File test1.tab, line 41: \"n\" (in \"n/a\") is no number and is read as 0; 5 fields without a "
       "number in the file\n"},
      {"column-table short rows",
       "test1.tab",
       {{"test1.tab",
         {{"\n19.5 11.384024 0.696828\n", "\n19.5 11.384024;\n"}, {"\n21 14.831584 0.041184\n", "\n21\n"}}}},
       {{"test1.tab",
         {{"\n19.5 11.384024 0.696828\n", "\n19.5 11.384024 0\n"}, {"\n21 14.831584 0.041184\n", "\n21 0 0\n"}}}},
       "Warning: File test1.tab, line 41: a row of 2 of 3 columns: the missing value is read as 0; 3 fields without a "
       "number in the file\n"},
      {"ISO-MME header numbers with decimal commas",
       "iso/T0815.mme",
       {{"iso/T0815.001", {{":0.000000\n", ":-0,010000\n"}, {":201\n", ":201,0\n"}}}},
       {},
       "Warning: File iso/T0815.001, line 2: \"-0,010000\" is only partly a number and is read as -0; 2 such values "
       "in the file\n"},
      {"DIAdem ASCII data with a decimal comma",
       "diadem/head.dat",
       {{"diadem/chest.asc", {{"\r\n-6.481096\r\n", "\r\n-6,481096\r\n"}}}},
       {{"diadem/chest.asc", {{"\r\n-6.481096\r\n", "\r\n-6\r\n"}}}},
       "Warning: File diadem/chest.asc, line 51: \"-6,481096\" is only partly a number and is read as -6; 1 such value "
       "in the file\n"},
  };
  for (const GoingOnCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZelkRun warned = run_with(c.first, c.edits);
    const ZelkRun reference = run_with(c.first, c.as_read);
    EXPECT_EQ(warned.result.exit_code, 0) << warned.result.err;
    EXPECT_EQ(reference.result.exit_code, 0) << reference.result.err;
    // The reading comes first: its warning leads the rating's.
    EXPECT_EQ(warned.msg, c.warning + reference.msg);
    EXPECT_EQ(warned.err.rfind(test_support::kBanner + c.warning, 0), 0u) << warned.result.err;
    EXPECT_EQ(warned.results, reference.results);
  }
}

// A sampling interval read as 0 gives every point the same time, which ends
// the run: the warning that names the comma, or the header time without a
// number, comes before the error.
TEST(CurveValueRuns, WarningComesBeforeTheErrorItExplains) {
  struct Case {
    std::string first;
    FileChanges edit;
    std::string warning;
  };
  const Case cases[] = {
      {"iso/T0815.mme",
       {"iso/T0815.001", {{":0.500000\n", ":0,5\n"}}},
       "Warning: File iso/T0815.001, line 1: \"0,5\" is only partly a number and is read as 0; 1 such value in the "
       "file\n"},
      {"diadem/head.dat",
       {"diadem/head.dat", {{"\r\n241,0.5\r\n", "\r\n241,0,5\r\n"}}},
       "Warning: File diadem/head.dat, line 12: \"0,5\" is only partly a number and is read as 0; 1 such value in the "
       "file\n"},
      {"iso/T0815.mme",
       {"iso/T0815.001", {{":0.500000\n", ":-\n"}}},
       "Warning: File iso/T0815.001, line 1: \"Sampling interval\" holds no number (\"-\") and the channel's times "
       "are read as 0\n"},
      {"iso/T0815.mme",
       {"iso/T0815.001", {{"Time of first sample        :0.000000\n", "Time of first sample        :\n"}}},
       "Warning: File iso/T0815.001, line 2: \"Time of first sample\" holds no number and the channel's times are "
       "read as 0\n"},
      {"diadem/head.dat",
       {"diadem/head.dat", {{"\r\n241,0.5\r\n", "\r\n241,\r\n"}}},
       "Warning: File diadem/head.dat, line 12: key 241 holds no number and is read as 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const ZelkRun run = run_with(c.first, {c.edit});
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(run.err, test_support::kBanner + c.warning + "Error: Curve of signal 11HEAD0000H3ACXA from file " +
                           c.first + ": time 0 of point 2 is not after time 0 of point 1, loadcase: Frontal\n");
    EXPECT_EQ(run.msg, c.warning);
    EXPECT_FALSE(fs::exists(run.dir->path() / "result_zelk.txt"));
  }
}
