// The curve-reading phase as the user meets it: control files with
// column-table tests and an XYDATA simulation, every message of the phase.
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
using test_support::copy_tree;
using test_support::read_file;
using test_support::run_zelk;
using test_support::TempDir;
using test_support::with_changes;
using test_support::without_progress_dots;
using test_support::write_file;

namespace {

// Fixture directory that each run copies whole into a fresh temporary directory; its base.ctl is
// the control file that the changes edit.
const fs::path kFixtures = test_support::test_data_dir() / "signal_prep" / "e2e";

// Everything one run leaves behind, kept together so each check can print the stream or file it
// was testing.
struct ZelkRun {
  // Keeping the TempDir inside the result ties the run's working directory to the lifetime of this
  // ZelkRun.
  std::unique_ptr<TempDir> dir;
  test_support::ProcessResult result;
  std::string err;  // standard error without the progress dots
  // Contents of zelk.log, or empty when the run wrote none.
  std::string log;
  // Contents of zelk.msg, or empty when the run wrote none.
  std::string msg;
};

// Runs zelk -p on base.ctl with the changes, in a copy of the fixtures.
ZelkRun run_case(const std::vector<Change>& changes, bool name_mapping = true) {
  ZelkRun run;
  run.dir = std::make_unique<TempDir>();
  const fs::path& dir = run.dir->path();
  // The copy comes first, so that case.ctl finds the curve files and other fixtures beside it in
  // the working directory.
  copy_tree(kFixtures, dir);
  // An empty mapping file in the working directory hides the installation's.
  if (!name_mapping) write_file(dir / "name_mapping.txt", "");
  // The text is read from the fixtures, not from the copy, and written under a new name, so
  // base.ctl stays unchanged in both places.
  write_file(dir / "case.ctl", with_changes(read_file(kFixtures / "base.ctl"), changes));
  run.result = run_zelk(dir, {"case.ctl", "-p"});
  // Stripping the dots lets the tests compare standard error by exact prefix or by whole-text
  // regex.
  run.err = without_progress_dots(run.result.err);
  // A missing file becomes an empty string, so a run that stopped early still gives text that the
  // find and rfind checks can search.
  run.log = fs::exists(dir / "zelk.log") ? read_file(dir / "zelk.log") : "";
  run.msg = fs::exists(dir / "zelk.msg") ? read_file(dir / "zelk.msg") : "";
  return run;
}

using test_support::kBanner;
// One such message comes from each test file whose unused channel carries the QQXA code.
const std::string kUnknownType = "Signal type in: 'QQXA' unknown\n";
// The steps as logged for a loadcase without subloadcases; the tests match this as a prefix of
// phase_log, so anything the log holds after "Checking weight factors" is not checked.
const std::string kPhaseLog =
    "Reading curve files:\n"
    "Loadcase Frontal\n"
    "  system of units transformation\n"
    "  Determining maximum time increment\n"
    "  Spline interpolation\n"
    "  Calculating mean experiment curve\n"
    "  Looking for 'small' signals\n"
    "  Calculating the evaluation intervals\n"
    "  Assign values for 'small' signals\n"
    "Checking weight factors\n";

// The part of the log from the phase title on.
std::string phase_log(const std::string& log) {
  const std::size_t at = log.find("Reading curve files:\n");
  // When the title is absent the result is empty, so every rfind(..., 0) prefix check on it fails
  // instead of matching unrelated text.
  return at == std::string::npos ? std::string() : log.substr(at);
}

Change signal_x(const std::string& y_norm_t_min_t_max, const std::string& cfc = "C") {
  return {"11HEAD0000H3ACXA 0.4 x x x x x x x x x x NOTSPEC x x x x C",
          "11HEAD0000H3ACXA 0.4 " + y_norm_t_min_t_max + " x x x x x x x NOTSPEC x x x x " + cfc};
}

TEST(SignalPreparation, TestsAndSimulationAreReadAndPrepared) {
  const ZelkRun run = run_case({});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  // The unused channel of both tests has a type code that is no type.
  EXPECT_EQ(run.err.rfind(kBanner + kUnknownType + kUnknownType, 0), 0u) << run.result.err;
  // zelk.msg gets the same two messages, but without the banner.
  EXPECT_EQ(run.msg.rfind(kUnknownType + kUnknownType, 0), 0u) << run.msg;
  EXPECT_EQ(phase_log(run.log).rfind(kPhaseLog, 0), 0u) << run.log;
}

TEST(SignalPreparation, SubloadcasesArePreparedOneByOne) {
  const std::string subloadcases =
      "  BEGIN SUBLOADCASE\n    NAM_SLC Driver\n    DES_SLC Driver\n    WF_SLC 0.5\n"
      "    BEGIN DATAFILES\n      test1.tab mm-kg-ms y 0.0\n      sim.xy mm-kg-ms n 0.0\n    END DATAFILES\n"
      "    BEGIN SIGNALS\n      11FEMRLE00H3FOZA 1 x x x x x x x x x x NOTSPEC x x x x\n    END SIGNALS\n"
      "  END SUBLOADCASE\n"
      "  BEGIN SUBLOADCASE\n    NAM_SLC Passenger\n    DES_SLC Passenger\n    WF_SLC 0.5\n"
      "    BEGIN DATAFILES\n      test2.tab mm-kg-ms y 0.0\n      sim.xy mm-kg-ms n 0.0\n    END DATAFILES\n"
      "    BEGIN SIGNALS\n      11HEAD0000H3ACXA 1 x x x x x x x x x x NOTSPEC x x x x C\n    END SIGNALS\n"
      "  END SUBLOADCASE\n";
  // The span from the loadcase's DATAFILES block up to END LOADCASE is cut out and replaced by the
  // two subloadcases. Driver uses test1 with sim, and Passenger uses test2 with sim; each has one
  // signal and a weight of 0.5.
  const std::string base = read_file(kFixtures / "base.ctl");
  const std::size_t from = base.find("  BEGIN DATAFILES");
  const std::size_t to = base.find("END LOADCASE");
  const ZelkRun run = run_case({{base.substr(from, to - from), subloadcases}});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  // The same seven steps are expected under each subloadcase heading, while the loadcase heading
  // is logged only once before both.
  const std::string steps =
      "  system of units transformation\n  Determining maximum time increment\n  Spline interpolation\n"
      "  Calculating mean experiment curve\n  Looking for 'small' signals\n  Calculating the evaluation intervals\n"
      "  Assign values for 'small' signals\n";
  EXPECT_EQ(phase_log(run.log).rfind("Reading curve files:\nLoadcase Frontal\nSubloadcase Driver\n" + steps +
                                         "Subloadcase Passenger\n" + steps + "Checking weight factors\n",
                                     0),
            0u)
      << run.log;
}

// Runs that go on: the warnings of the phase, in zelk.msg and on standard error.
struct WarningCase {
  const char* name;
  std::vector<Change> changes;
  // Prefixed with ^ before searching, so the expected warnings must start zelk.msg.
  std::string warnings;  // a regular expression for what the phase writes to zelk.msg
};

TEST(SignalPreparation, WarningsOfThePhase) {
  const std::string number = "[0-9]+\\.[0-9]{6}";
  // Curves that do not cover the interval, named for each signal.
  const std::string coverage =
      "([0-9A-Z]{16} from file [a-z0-9]+\\.[a-z]+ has (start|end) time -?[0-9.]+ [<>] t_(min|max) = -?[0-9.]+\n)+";
  // In the filter case, all three data files become fast1.tab, which is why every message appears
  // three times. In the ISO case, the signals get 99 and B1 at positions 1-2 and 11-12, and only
  // the unknown-type messages may follow.
  const std::vector<WarningCase> cases = {
      {"irregular time step before the filter",
       {{"    test1.tab mm-kg-ms y 0.0", "    jitter.tab mm-kg-ms y 0.0"}},
       "(Signal type in: 'QQXA' unknown\n){2}"
       "Warning: signal 11HEAD0000H3ACXA from file jitter\\.tab doesn't have constant time step !\n"},
      {"sampling rate close to the filter class",
       {signal_x("x x x", "A"),
        {"    test1.tab mm-kg-ms y 0.0\n    test2.tab mm-kg-ms y 0.0\n    sim.xy mm-kg-ms n 0.0",
         "    fast1.tab mm-kg-ms y 0.0\n    fast1.tab mm-kg-ms y 0.0\n    fast1.tab mm-kg-ms y 0.0"}},
       "(Signal type in: 'QQXA' unknown\n){3}"
       "(Warning: signal 11HEAD0000H3ACXA sampling rate < CFC filter cutoff frequency in file fast1\\.tab\n){3}"},
      {"thresholds met at the ends of the mean curve",
       {{"A_THRES 0.05", "A_THRES 0"}, {"B_THRES 0.05", "B_THRES 0"}},
       "(Signal type in: 'QQXA' unknown\n){2}"
       "Warning: t_min calculated by A_THRES is first curve value; loadcase Frontal, signal 11HEAD0000H3ACXA\\.\n"
       "Warning: t_max calculated by B_THRES is last curve value; loadcase Frontal, signal 11HEAD0000H3ACXA\\.\n"
       "Warning: t_min calculated by A_THRES is first curve value; loadcase Frontal, signal 11FEMRLE00H3FOZA\\.\n"
       "Warning: t_max calculated by B_THRES is last curve value; loadcase Frontal, signal 11FEMRLE00H3FOZA\\.\n" +
           coverage},
      {"ISO positions 1-2 and 11-12 ignored",
       {{"ISONAME_1-2/11-12 yes yes", "ISONAME_1-2/11-12 no no"},
        {"    11HEAD0000H3ACXA 0.4", "    99HEAD0000B1ACXA 0.4"},
        {"    11HEAD0000H3ACYA 0.3", "    99HEAD0000B1ACYA 0.3"},
        {"    11FEMRLE00H3FOZA 0.3", "    99FEMRLE00B1FOZA 0.3"}},
       "(Signal type in: 'QQXA' unknown\n){2}"},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZelkRun run = run_case(c.changes);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    std::smatch match;
    // ASSERT leaves the whole test, so the cases after a failed one do not run. The match is kept
    // so that standard error can be compared with exactly the same text.
    ASSERT_TRUE(std::regex_search(run.msg, match, std::regex("^" + c.warnings))) << run.msg;
    // Standard error must hold the banner and then the very warnings matched in zelk.msg, in the
    // same order.
    EXPECT_EQ(run.err.rfind(kBanner + match.str(0), 0), 0u) << run.result.err;
    // Warnings do not stop the phase: the log still runs through to the weight-factor check.
    EXPECT_EQ(phase_log(run.log).rfind(kPhaseLog, 0), 0u) << run.log;
  }
}

TEST(SignalPreparation, CurvesThatDoNotCoverTheIntervalAreNamed) {
  const ZelkRun run = run_case({{"A_THRES 0.05", "A_THRES 0"}, {"B_THRES 0.05", "B_THRES 0"}});
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  // The interval spans the mean curve: test2 starts after it, test1 ends before it.
  for (const char* signal : {"11HEAD0000H3ACXA", "11HEAD0000H3ACYA", "11FEMRLE00H3FOZA"}) {
    const std::string name = signal;
    // test2.tab starts at 2.000000, after the computed t_min, for each of the three signals.
    EXPECT_NE(run.msg.find(name + " from file test2.tab has start time 2.000000 > t_min = "), std::string::npos)
        << run.msg;
    // test1.tab ends at 100.000000; t_max is allowed to be anywhere in 103 or 104 with six
    // decimals.
    EXPECT_TRUE(std::regex_search(run.msg, std::regex(name + " from file test1\\.tab has end time 100\\.000000 < "
                                                             "t_max = 10[34]\\.[0-9]{6}\n")))
        << run.msg;
  }
}

// Runs that end in the phase: exit code 1, standard error exactly.
struct FatalCase {
  const char* name;
  std::vector<Change> changes;
  std::string err;  // a regular expression for standard error without the dots
  // When false, run_case writes an empty name_mapping.txt into the working directory.
  bool name_mapping = true;
};

TEST(SignalPreparation, ErrorsOfThePhase) {
  // Unlike the warning test, this number pattern allows a sign.
  const std::string number = "-?[0-9]+\\.[0-9]{6}";
  const std::string unknown = "Signal type in: 'QQXA' unknown\n";
  // Cases differ in how many unknown-type messages come before the error: two, one or none.
  const std::string both = unknown + unknown;
  const std::vector<FatalCase> cases = {
      {"fewer curves than signals",
       {{"    test1.tab mm-kg-ms y 0.0", "    two_curves.tab mm-kg-ms y 0.0"}},
       "Error: File two_curves\\.tab contains only 2 curves \\(3 signals\\)\n"},
      {"simulation curves without their name mapping",
       {},
       both + "Error: File sim\\.xy doesn't contain a curve for signal 11HEAD0000H3ACXA \\( \\(sub\\)loadcase "
              "Frontal \\) !\n",
       false},
      {"two signals find the same curve",
       {{"    11HEAD0000H3ACYA 0.3", "    11HEAD0000H3AC 0.3"}},
       unknown + "Error: Curve 11HEAD0000H3ACXA used for multiple signals \\( \\(sub\\)loadcase Frontal \\) !\n"},
      {"two signals find the same curve with ISO positions ignored",
       {{"ISONAME_1-2/11-12 yes yes", "ISONAME_1-2/11-12 no yes"},
        {"    11HEAD0000H3ACYA 0.3", "    22HEAD0000H3ACXA 0.3"}},
       unknown + "Error: Curve \\*\\*HEAD0000H3ACXA used for multiple signals \\( \\(sub\\)loadcase Frontal \\) !\n"},
      {"t_min of the first signal for the first signal",
       {signal_x("x y x")},
       both + "Error: Can't use t_min from first signal for first signal: 11HEAD0000H3ACXA, loadcase: Frontal\\.\n\n"},
      {"t_max of the first signal for the first signal",
       {signal_x("x x y")},
       both + "Error: Can't use t_max from first signal for first signal: 11HEAD0000H3ACXA, loadcase: Frontal\\.\n\n"},
      {"curves end before t_min",
       {signal_x("x 200 300")},
       both + "Error: T_min 200\\.000000 of Evaluation interval > end time of signal: 11HEAD0000H3ACXA, loadcase: "
              "Frontal\\.\n\n"},
      {"t_max before the curves",
       {signal_x("x x -5")},
       both + "Error: T_max -5\\.000000 of Evaluation interval < start time of signal: 11HEAD0000H3ACXA, loadcase: "
              "Frontal\\.\n\n"},
      {"interval shorter than the sampling step",
       {signal_x("x 50 50.2")},
       both + "Error: Evaluation interval \\(0\\.200000\\) < time step \\(0\\.500000\\), loadcase: Frontal, signal: "
              "11HEAD0000H3ACXA\n"},
      {"A_THRES never reached",
       {{"A_THRES 0.05", "A_THRES 2"}},
       both + "Error: A value of a_thres \\* ynorm is never reached for loadcase Frontal, signal 11HEAD0000H3ACXA -> "
              "Can't determine evaluation interval\n"},
      {"B_THRES never reached",
       {{"B_THRES 0.05", "B_THRES 2"}},
       both + "Error: A value of b_thres \\* ynorm is never reached for loadcase Frontal, signal 11HEAD0000H3ACXA -> "
              "Can't determine evaluation interval\n"},
      {"automatic start after the given end",
       {signal_x("50 x 5")},
       both + "Error: Calculated t_min= " + number +
           " > t_max= 5\\.000000, loadcase Frontal, signal 11HEAD0000H3ACXA\n"},
      {"automatic end before the given start",
       {signal_x("50 80 x")},
       both + "Error: Calculated t_max= " + number +
           " < t_min= 80\\.000000, loadcase Frontal, signal 11HEAD0000H3ACXA\n"},
      {"B_DELTA_END beyond every change of the curve",
       {{"B_DELTA_END 0.0", "B_DELTA_END 5"}},
       both + "Error: B_DELTA_END reduces time interval to 0, loadcase Frontal, signal 11HEAD0000H3ACXA\n"},
      {"thresholds met at the peak only",
       {{"A_THRES 0.05", "A_THRES 1"}, {"B_THRES 0.05", "B_THRES 1"}, {"A_EVAL 0.1", "A_EVAL 0"}},
       both + "Error: Calculated evaluation interval \\(0\\.000000\\) < time step \\(" + number +
           "\\), loadcase Frontal, signal 11HEAD0000H3ACXA\n"},
      {"small signal sampled more coarsely than its sibling's interval",
       {signal_x("x 50 50.6")},
       both + "Error: Calculated evaluation interval  \\(0\\.600000\\) < time step \\(1\\.000000\\), loadcase Frontal, "
              "signal 11HEAD0000H3ACYA\n"},
      // Input that cannot be prepared ends the run with its reason.
      {"filter class too high for the sampling rate",
       {signal_x("x x x", "A")},
       both + "Error: signal 11HEAD0000H3ACXA from file test1\\.tab: sampling rate 2000 Hz is too low for the CFC "
              "1000 filter \\(it must be above 4155 Hz\\)\n"},
      {"a value that is no number",
       {{"    test1.tab mm-kg-ms y 0.0", "    nan.tab mm-kg-ms y 0.0"}},
       unknown +
           "Error: File nan\\.tab, curve 11HEAD0000H3ACXA: point 5 \\(x = 2, y = nan\\) is not a finite number\n"},
      {"a curve too short for the spline",
       {signal_x("x x x", "0"), {"    test1.tab mm-kg-ms y 0.0", "    three_rows.tab mm-kg-ms y 0.0"}},
       both + "Error: Curve of signal 11HEAD0000H3ACXA from file three_rows\\.tab has 3 points; the spline "
              "interpolation needs at least 4, loadcase: Frontal\n"},
      {"a time that goes back",
       {{"    test1.tab mm-kg-ms y 0.0", "    backwards.tab mm-kg-ms y 0.0"}},
       both + "Warning: signal 11HEAD0000H3ACXA from file backwards\\.tab doesn't have constant time step !\n" +
           "Error: Curve of signal 11HEAD0000H3ACXA from file backwards\\.tab: time 25 of point 52 is not after time "
           "25\\.5 of point 51, loadcase: Frontal\n"},
      {"signals without curve files",
       {{"  BEGIN DATAFILES\n    test1.tab mm-kg-ms y 0.0\n    test2.tab mm-kg-ms y 0.0\n    sim.xy mm-kg-ms n "
         "0.0\n  END DATAFILES\n",
         ""}},
       "Error: No curve file for the signals of \\(sub\\)loadcase Frontal !\n"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZelkRun run = run_case(c.changes, c.name_mapping);
    // Exit code 1 for every fatal case, whatever its message.
    EXPECT_EQ(run.result.exit_code, 1);
    // starts_with is checked first, so substr only runs past a present banner. regex_match covers
    // the whole rest, so nothing may follow the expected message.
    EXPECT_TRUE(run.err.starts_with(kBanner) && std::regex_match(run.err.substr(kBanner.size()), std::regex(c.err)))
        << run.result.err;
    // Fatal messages stay out of zelk.msg; only the warnings before them are there.
    EXPECT_EQ(run.msg.find("Error"), std::string::npos) << run.msg;
    // The phase must have been entered for the loadcase.
    EXPECT_NE(run.log.find("Reading curve files:\nLoadcase Frontal\n"), std::string::npos) << run.log;
    // The phase must not have reached its end.
    EXPECT_EQ(run.log.find("Checking weight factors"), std::string::npos) << run.log;
  }
}

}  // namespace
