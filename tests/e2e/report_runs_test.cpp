// Complete runs of zelk with the report: the output directories, the copy of
// the sorting script, the progress lines, and the curve files of every rated
// signal in each output format, read back and compared with the curves the
// same control file gives when it is rated in this process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/zelk_main.h"
#include "curve_input/curve_file.h"
#include "run/model.h"
#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::copy_tree;
using test_support::list_files;
using test_support::read_file;
using test_support::run_zelk;
using test_support::ScopedWorkingDirectory;
using test_support::TempDir;
using test_support::with_changes;
using test_support::write_file;

namespace {

const fs::path kRunInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
const fs::path kReportRuns = test_support::test_data_dir() / "report_runs";

// The control files of the runs: a loadcase with signals; subloadcases and a
// loadcase with signals; ISO9790; a default-method and an ISO9790 loadcase;
// a default-method loadcase with an ISO9790 subloadcase; a default-method
// loadcase with a single data file.
const char* const kControlFiles[] = {"signals.ctl", "subloadcases.ctl",  "iso9790.ctl",
                                     "total.ctl",   "mixed_methods.ctl", "one_data_file.ctl"};

// An output format: the letter written after OUTPUT_FORMAT in the control file, and the extension
// of the curve files it writes.
struct Format {
  const char* letter;
  const char* extension;  // null: no curve files
};
// With "E" no curve file is expected, but the curves directory must still be made.
const Format kFormats[] = {{"H", ".dat"}, {"L", ".cur"}, {"P", ".pv"}, {"E", nullptr}};

// A working directory with every input of the runs; the control file's
// OUTPUT_FORMAT set to `letter`.
void prepare_run(const fs::path& work, const std::string& control, const std::string& letter) {
  copy_tree(kRunInputs, work);
  copy_tree(kReportRuns, work);
  const std::string text = read_file(work / control);
  // The text "OUTPUT_FORMAT E" is rewritten to the chosen letter, so the control files must hold
  // that text for another format to take effect; for "E" the text stays as it is.
  write_file(work / control, with_changes(text, {{"OUTPUT_FORMAT E", "OUTPUT_FORMAT " + letter}}));
}

// The control file in `work` rated in this process, as zelk rates it.
struct RatedRun {
  // The state the control file is rated into; global_state points at it for the whole lifetime of
  // the object.
  GlobalState state;
  // This member is initialised before the constructor body runs, so it holds the state that was
  // current before this object replaced it, and the destructor puts that state back.
  GlobalState* previous = global_state;

  RatedRun(const fs::path& work, const std::string& control) {
    // The working directory is changed only for the constructor body, so the control file and its
    // inputs are found by the same relative names as in the zelk process.
    ScopedWorkingDirectory in(work);
    global_state = &state;
    state.install_path = test_support::installation_dir().string();
    state.control_file = control;
    // These are the names a zelk run uses without -h or -o.
    state.html_main_page = "result_zelk.html";
    state.results_file = "result_zelk.txt";
    // Messages the rating writes to standard error are captured and dropped, so they do not mix
    // with the test's own output.
    testing::internal::CaptureStderr();
    read_and_rate_run();
    testing::internal::GetCapturedStderr();
  }
  ~RatedRun() { global_state = previous; }
};

// One curve record as it should stand in a curve file.
struct Record {
  std::string title;
  std::vector<CurvePoint> points;
};

Record record_of(const Curve& curve, double x_offset = 0.0, const char* title = nullptr) {
  // The title is `title` when one is given, otherwise the curve's title, or an empty string when
  // the curve has none; every x is moved by x_offset and every y is kept.
  Record record{title != nullptr ? title : curve.title.value_or(""), curve.points};
  for (CurvePoint& p : record.points) p.x += x_offset;
  return record;
}

Record interval_end(const Signal& signal, double t, const char* title) {
  // A vertical marker at time t, drawn from the plot's lower bound to its upper bound; the second
  // x is slightly larger, so t = 20 gives the points (20, y_min) and (20.002, y_max).
  return {title, {{t, signal.plot_y_min}, {1.0001 * t, signal.plot_y_max}}};
}

// The reference (the mean shifted by the best shift), the corridor and the
// interval ends.
void add_common_tail(std::vector<Record>& records, const Signal& signal) {
  // The mean is moved left by best_shift steps of dt each: with best_shift 3 and dt 0.1, every x
  // drops by 0.3.
  records.push_back(record_of(*signal.mean_curve, -signal.best_shift * signal.dt, "cc_reference"));
  // When a corridor file supplied curves, they take the place of the computed corridor.
  for (const Curve& c : signal.corridor_file_curves.empty() ? signal.corridor : signal.corridor_file_curves) {
    records.push_back(record_of(c));
  }
  records.push_back(interval_end(signal, signal.t_min, "t_min"));
  records.push_back(interval_end(signal, signal.t_max, "t_max"));
}

std::vector<Record> experiment_view(const Loadcase& record, std::size_t n) {
  const Signal& signal = record.signals[n];
  std::vector<Record> records;
  // The ISO9790 view holds the mean, then only the corridor file's curves (none when there are
  // none), then the two interval ends; it has no reference curve and no computed corridor.
  if (record.method == kMethodIso9790) {
    records.push_back(record_of(*signal.mean_curve));
    for (const Curve& c : signal.corridor_file_curves) records.push_back(record_of(c));
    records.push_back(interval_end(signal, signal.t_min, "t_min"));
    records.push_back(interval_end(signal, signal.t_max, "t_max"));
    return records;
  }
  // There must be at least one data file. Its first file's curve of signal n comes first, then the
  // middle files'; the last file is left out by f + 1 < files. With four files, files 0, 1 and 2
  // are listed.
  const std::size_t files = record.data_files.size();
  records.push_back(record_of(record.data_files[0].curves[n]));
  for (std::size_t f = 1; f + 1 < files; ++f) records.push_back(record_of(record.data_files[f].curves[n]));
  // With a single data file there is no mean curve, so only that file's curve comes before the
  // tail.
  if (files > 1) records.push_back(record_of(*signal.mean_curve));
  add_common_tail(records, signal);
  return records;
}

std::vector<Record> result_view(const Loadcase& record, std::size_t n) {
  const Signal& signal = record.signals[n];
  std::vector<Record> records;
  // The mean is added only when more than one data file exists; the simulation curve must be set.
  if (record.data_files.size() > 1) records.push_back(record_of(*signal.mean_curve));
  records.push_back(record_of(*signal.simulation_curve));
  add_common_tail(records, signal);
  return records;
}

// Printed with seven significant digits: within half a unit of the last one.
bool within_printed_precision(double read, double expected) {
  // A relative tolerance: an expected value of 1234567 accepts reads within about ±0.617. An
  // expected value of 0 accepts only an exact 0.
  return std::fabs(read - expected) <= 5.0001e-7 * std::fabs(expected);
}

void expect_records(const std::string& path, const std::vector<Record>& expected) {
  SCOPED_TRACE(path);
  // The path is relative, so the caller must first set the working directory to the run's
  // directory.
  const std::vector<Curve> curves = read_curve_file(path);
  // Record counts and point counts must match exactly; a mismatch stops this file's check before
  // the points are compared.
  ASSERT_EQ(curves.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(expected[r].title);
    EXPECT_EQ(curves[r].name.value_or("<none>"), expected[r].title);
    ASSERT_EQ(curves[r].points.size(), expected[r].points.size());
    // Only the first three wrong points of a record are reported one by one; the final count
    // covers all of them.
    int wrong = 0;
    for (std::size_t i = 0; i < expected[r].points.size(); ++i) {
      const CurvePoint& got = curves[r].points[i];
      const CurvePoint& want = expected[r].points[i];
      if (!within_printed_precision(got.x, want.x) || !within_printed_precision(got.y, want.y)) {
        if (++wrong <= 3) {
          ADD_FAILURE() << "point " << i << ": " << got.x << " " << got.y << " for " << want.x << " " << want.y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Pamview records: a first line of the count in five columns, the title in
// twelve and the header count 6; six header lines; value lines of two
// 20-column fields.
void expect_pamview_columns(const std::string& path, const std::vector<Record>& expected) {
  SCOPED_TRACE(path);
  std::istringstream lines(read_file(path));
  std::string line;
  for (const Record& record : expected) {
    ASSERT_TRUE(std::getline(lines, line));
    // The title is cut or padded to exactly twelve characters. A 61-point record titled "t_min"
    // must start with the line "   61t_min" followed by seven spaces and then "    6".
    std::string name = record.title.substr(0, 12);
    name.resize(12, ' ');
    char count[6];
    std::snprintf(count, sizeof count, "%5zu", record.points.size());
    EXPECT_EQ(line, count + name + "    6");
    // All six header lines are read, but only the last one is checked: it must start with
    // "Ord_unit ".
    for (int h = 0; h < 6; ++h) ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("Ord_unit ", 0), 0u);
    for (std::size_t i = 0; i < record.points.size(); ++i) {
      ASSERT_TRUE(std::getline(lines, line));
      // Only the width of each value line is checked here, 40 characters for two 20-column fields;
      // the values themselves are compared by expect_records.
      EXPECT_EQ(line.size(), 40u);
    }
  }
  EXPECT_FALSE(std::getline(lines, line)) << "more than the expected records";
}

void expect_one_curveplot_header(const std::string& path) {
  const std::string text = read_file(path);
  EXPECT_EQ(text.rfind("Curveplot\n", 0), 0u) << path;
  // The search starts at the second character, so a second "Curveplot" header anywhere in the file
  // fails the check.
  EXPECT_EQ(text.find("Curveplot", 1), std::string::npos) << path;
}

// The progress lines of the report, in order, as the log holds them after
// the results file.
std::string report_progress(const GlobalState& state) {
  // The subcase line is expected when any loadcase has no signals of its own; such a loadcase is
  // written through its subloadcases.
  bool any_without_signals = false;
  for (const Loadcase& loadcase : state.loadcases) any_without_signals |= loadcase.signals.empty();
  std::string lines = "HTML-Output\nWriting curve files\nWriting HTML main page\nWriting HTML loadcase pages\n";
  if (any_without_signals) lines += "Writing HTML subcase pages\n";
  lines += "Writing HTML signal pages\nWriting HTML print pages\nCreating images\n";
  return lines;
}

mode_t current_umask() {
  // The umask can be read only by setting it, so the old mask is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(ReportRuns, CurveFilesOfEveryFormatReadBackToTheRatedCurves) {
  for (const char* control : kControlFiles) {
    for (const Format& format : kFormats) {
      SCOPED_TRACE(std::string(control) + " format " + format.letter);
      TempDir work;
      prepare_run(work.path(), control, format.letter);
      const auto result = run_zelk(work.path(), {control});
      ASSERT_EQ(result.exit_code, 0) << result.err;
      // A successful run prints nothing on standard output.
      EXPECT_EQ(result.out, "");
      // The same control file is rated in this process after the run; its curves are the expected
      // content of the files.
      const RatedRun run(work.path(), control);

      const std::string log = read_file(work / "zelk.log");
      const std::string results_line = "Writing the results file\n";
      ASSERT_NE(log.find(results_line), std::string::npos);
      // Everything after the results line must be exactly the report's progress lines and the
      // closing line.
      EXPECT_EQ(log.substr(log.find(results_line) + results_line.size()),
                report_progress(run.state) + "Zelk successful terminated\n");

      for (const char* dir : {"curves", "html", "images"}) {
        const fs::file_status status = fs::status(work / dir);
        ASSERT_TRUE(fs::is_directory(status)) << dir;
        // The directories are made with mode 0750 less the umask: a umask of 022 leaves 0750, and
        // a umask of 077 gives 0700.
        EXPECT_EQ(static_cast<mode_t>(status.permissions()) & 07777, 0750 & ~current_umask()) << dir;
      }
      // The directories named after the output programs are never made.
      for (const char* dir : {"hypergraph", "lspost", "pamview"}) EXPECT_FALSE(fs::exists(work / dir)) << dir;

      // Exactly the curve files of the rated signals.
      std::vector<std::string> expected_files;
      std::vector<std::pair<std::string, std::vector<Record>>> expected_content;
      const auto add_file = [&](const std::string& stem, const char* view, std::vector<Record> records) {
        // For format E this returns at once, so no file is expected and the curves directory must
        // be empty.
        if (format.extension == nullptr) return;
        expected_files.push_back(stem + view + format.extension);
        expected_content.emplace_back("curves/" + expected_files.back(), std::move(records));
      };
      const auto add_record = [&](const Loadcase& record, const std::string& prefix) {
        for (std::size_t n = 0; n < record.signals.size(); ++n) {
          // Signals are numbered from 1 after the prefix: the second signal of loadcase 1's first
          // subloadcase is lc1_sub1_sig2.
          const std::string stem = prefix + "_sig" + std::to_string(n + 1);
          add_file(stem, "_exp", experiment_view(record, n));
          // Only kMethodZelk signals get a "_res" file; ISO9790 signals get only "_exp".
          if (record.method == kMethodZelk) add_file(stem, "_res", result_view(record, n));
        }
      };
      for (std::size_t i = 0; i < run.state.loadcases.size(); ++i) {
        const Loadcase& loadcase = run.state.loadcases[i];
        const std::string lc = "lc" + std::to_string(i + 1);
        // A loadcase with signals of its own names its files directly, and its subloadcases are
        // not looked at.
        if (!loadcase.signals.empty()) {
          add_record(loadcase, lc);
          continue;
        }
        for (std::size_t j = 0; j < loadcase.subloadcases.size(); ++j) {
          add_record(loadcase.subloadcases[j], lc + "_sub" + std::to_string(j + 1));
        }
      }
      std::sort(expected_files.begin(), expected_files.end());
      EXPECT_EQ(list_files(work / "curves"), expected_files);

      // The curve file paths are relative to the run's directory.
      ScopedWorkingDirectory in(work.path());
      for (const auto& [path, records] : expected_content) {
        expect_records(path, records);
        if (std::string(format.letter) == "L") expect_one_curveplot_header(path);
        if (std::string(format.letter) == "P") expect_pamview_columns(path, records);
      }
    }
  }
}

// Column `column` of a column table against its first column, as the file
// holds them.
std::vector<CurvePoint> column_points(const fs::path& path, std::size_t column) {
  std::vector<CurvePoint> points;
  std::istringstream lines(read_file(path));
  std::string line;
  while (std::getline(lines, line)) {
    // Empty lines and lines starting with '#' are skipped. Each other line is read as numbers up
    // to its first field that is not a number, and a line too short for `column` is skipped, so
    // "0.1 2 3" with column 2 gives (0.1, 3).
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<double> values;
    for (double value = 0.0; fields >> value;) values.push_back(value);
    if (values.size() > column) points.push_back({values[0], values[column]});
  }
  return points;
}

// With a single data file of the default method, that file is the test of
// the "_exp" view: its whole curve, as converted (here in the output units
// already), heads the file in every format.
TEST(ReportRuns, SingleDataFileHeadsTheExperimentCurveFile) {
  for (const Format& format : kFormats) {
    if (format.extension == nullptr) continue;
    SCOPED_TRACE(format.letter);
    TempDir work;
    prepare_run(work.path(), "one_data_file.ctl", format.letter);
    const auto result = run_zelk(work.path(), {"one_data_file.ctl"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (std::size_t n = 0; n < 2; ++n) {
      // Signal n is column n + 1 of test1.tab, plotted against its first column; the file must
      // have 61 rows.
      const std::vector<CurvePoint> expected = column_points(work / "test1.tab", n + 1);
      ASSERT_EQ(expected.size(), 61u);
      const std::string stem = "curves/lc1_sig" + std::to_string(n + 1);
      ScopedWorkingDirectory in(work.path());
      const std::vector<Curve> experiment = read_curve_file(stem + "_exp" + format.extension);
      ASSERT_FALSE(experiment.empty());
      // The curve is titled test1, the stem of the data file test1.tab.
      EXPECT_EQ(experiment[0].name.value_or("<none>"), "test1");
      ASSERT_EQ(experiment[0].points.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(within_printed_precision(experiment[0].points[i].x, expected[i].x)) << i;
        EXPECT_TRUE(within_printed_precision(experiment[0].points[i].y, expected[i].y)) << i;
      }
      // The "_res" view holds the same file on the rating grid, alone: no mean.
      const std::vector<Curve> result_view = read_curve_file(stem + "_res" + format.extension);
      ASSERT_FALSE(result_view.empty());
      EXPECT_EQ(result_view[0].name.value_or("<none>"), "test1");
      // The rating grid's points are not compared with the table; only the title is checked and
      // that points exist.
      EXPECT_FALSE(result_view[0].points.empty());
    }
  }
}

// A private installation whose sorting script is `script`.
fs::path installation_with_script(const fs::path& dir, const std::string* script) {
  const fs::path inst = dir / "inst";
  copy_tree(test_support::installation_dir(), inst);
  // Removing the script may fail when the copy has none, and that failure is ignored; a null
  // `script` leaves the installation without the file.
  std::error_code ignored;
  fs::remove(inst / "html" / "sorttable.js", ignored);
  if (script != nullptr) write_file(inst / "html" / "sorttable.js", *script);
  return inst;
}

TEST(ReportRuns, SortScriptCopyHasAnEmptyLineAfterEveryLine) {
  const std::string long_line(10000, 'x');
  // The script holds a 10000-character line, a line that is only "\r", an empty line, and a last
  // line without a newline.
  const std::string script = "function a() {\n" + long_line + "\n\r\n\nlast without end";
  TempDir scratch;
  const fs::path inst = installation_with_script(scratch.path(), &script);
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "E");
  // INST_PATH in the environment points the run at the private installation.
  const auto result = run_zelk(work.path(), {"signals.ctl"}, {{"INST_PATH", inst.string()}});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // A newline follows every line; the "\r" stays part of its line; the last line, which has no
  // newline, gets one but no empty line after it.
  EXPECT_EQ(read_file(work / "html" / "sorttable.js"),
            "function a() {\n\n" + long_line + "\n\n\r\n\n\n\nlast without end\n");
}

TEST(ReportRuns, MissingSortScriptIsNoError) {
  TempDir scratch;
  const fs::path inst = installation_with_script(scratch.path(), nullptr);
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "E");
  const auto result = run_zelk(work.path(), {"signals.ctl"}, {{"INST_PATH", inst.string()}});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The html directory is still made when there is no script to copy.
  EXPECT_TRUE(fs::is_directory(work / "html"));
  EXPECT_FALSE(fs::exists(work / "html" / "sorttable.js"));
}

TEST(ReportRuns, OptionPRemovesTheOutputDirectoriesAndCreatesNone) {
  TempDir work;
  prepare_run(work.path(), "subloadcases.ctl", "L");
  // Each of these output directories is left with a file from an earlier run, lspost among them.
  for (const char* dir : {"curves", "html", "images", "lspost"}) write_file(work / dir / "old.txt", "old");
  const std::vector<std::string> inputs = [&] {
    std::vector<std::string> files;
    for (const std::string& file : list_files(work.path())) {
      // Every listed path that holds "old.txt" is left out, so `inputs` names only the run's input
      // files.
      if (file.find("old.txt") == std::string::npos) files.push_back(file);
    }
    return files;
  }();
  const auto result = run_zelk(work.path(), {"subloadcases.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> expected = inputs;
  for (const char* file : {"result_zelk.txt", "zelk.log", "zelk.msg"}) expected.push_back(file);
  std::sort(expected.begin(), expected.end());
  // After -p only the inputs and the three output files remain; the old output directories are
  // gone along with their files.
  EXPECT_EQ(list_files(work.path()), expected);
  for (const char* dir : {"curves", "html", "images", "hypergraph", "lspost", "pamview"}) {
    EXPECT_FALSE(fs::exists(work / dir)) << dir;
  }
  // With -p the log holds none of the report's progress lines.
  EXPECT_EQ(read_file(work / "zelk.log").find("HTML-Output"), std::string::npos);
}

TEST(ReportRuns, MainPageNameMustBeAPlainPageOfItsOwn) {
  // These are refused as not plain: the empty name, dot names, paths, a space, shell characters
  // and non-ASCII bytes.
  const char* const not_plain[] = {
      "",         ".",           "..",          "../page.html",  "sub/page.html", "/tmp/page.html",
      "a b.html", "p$(id).html", "page.html;x", "\xe9t\xe9.html"};
  // These are refused because they match the names of report pages, including a two-digit loadcase
  // and the zero-numbered lc01_sig0.html.
  const char* const report_names[] = {"all_pages.html", "sorttable.js",  "loadcase1.html",      "loadcase12.html",
                                      "lc1_sig2.html",  "lc3_sub1.html", "lc2_sub10_sig3.html", "lc01_sig0.html"};
  const auto expect_refused = [](const std::string& name, const std::string& message) {
    SCOPED_TRACE(name);
    TempDir work;
    prepare_run(work.path(), "signals.ctl", "E");
    // A file from an earlier run must survive, and neither the results file nor the curves
    // directory may be made, so the name is refused before anything is removed or written.
    write_file(work / "html" / "keep.html", "previous run");
    const auto result = run_zelk(work.path(), {"signals.ctl", "-h", name});
    EXPECT_EQ(result.exit_code, 1);
    // Once the progress dots are removed, standard error must hold only the banner and the one
    // message.
    EXPECT_EQ(test_support::without_progress_dots(result.err), test_support::kBanner + message + "\n");
    // Nothing was removed or written.
    EXPECT_EQ(read_file(work / "html" / "keep.html"), "previous run");
    EXPECT_FALSE(fs::exists(work / "result_zelk.txt"));
    EXPECT_FALSE(fs::exists(work / "curves"));
  };
  for (const char* name : not_plain) {
    expect_refused(name, std::string("Error: The HTML page name '") + name +
                             "' given with -h must be a plain file name of letters, digits, '.', '_' and '-'");
  }
  for (const char* name : report_names) {
    expect_refused(name, std::string("Error: The HTML page name '") + name +
                             "' given with -h is the name of another page of the report");
  }

  // These near misses of the page names, and an upper-case extension, are accepted; the runs use
  // -p, so no output directories are written.
  for (const char* name : {"report.html", "Loadcase-1.v2_final.HTML", "loadcase.html", "loadcase1a.html", "lc_all.html",
                           "lc1.html", "lc1_sig2.htm", "lc1_sub_sig2.html", "lc1_sig2_sub1.html"}) {
    SCOPED_TRACE(name);
    TempDir work;
    prepare_run(work.path(), "signals.ctl", "E");
    const auto result = run_zelk(work.path(), {"signals.ctl", "-p", "-h", name});
    EXPECT_EQ(result.exit_code, 0) << result.err;
  }
}

}  // namespace
