/*
 * Checks how curves reach the curve files read by post-processors. write_curve writes one curve
 * into an OutputFile in the XYDATA, Curveplot or Pamview layout chosen by CurveFormat.
 * write_signal_curve_files writes, for each signal of a loadcase record, an _exp file and, except
 * under ISO9790, a _res file below curves/, in the layout and with the extension that the
 * parameters in RatingState set. Each such test runs in a temporary working directory where
 * make_output_directory has first made curves/, and reads the files back with read_curve_file, so
 * titles are checked as the readers see them: made printable, given _2, _3 suffixes to keep them
 * apart, and cut to Pamview's 12 columns. A failure ends the run with exit code 1, and the file
 * being written is not left half-written.
 */
#include "report/curve_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curve_input/curve_file.h"
#include "process/made_directories.h"
#include "run/text.h"
#include "tests/rating/rating_records.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using rating_test::RatingState;
using test_support::list_files;
using test_support::read_file;
using test_support::ScopedWorkingDirectory;
using test_support::TempDir;

// Quotes, a backslash, control bytes, a printf conversion, a Latin-1 byte,
// and the edges of the printable range: 0x1F and DEL go, blank and '~' stay.
const std::string kHostileTitle = "a\"b\\c\nd\te%s\xe9\x1f \x7f~tail";
// Each byte that goes is replaced by one underscore, so the title keeps its length.
const std::string kSafeTitle = "a_b_c_d_e%s\xe9_ _~tail";

// Every text is set, with a title that needs cleaning and a second point far smaller than the
// first, to show the exponent form.
Curve labelled_curve() {
  Curve curve;
  curve.title = kHostileTitle;
  curve.x_name = "Time";
  curve.x_unit = "ms";
  curve.x_formula = "TI";
  curve.y_name = "Force";
  curve.y_unit = "kN";
  curve.y_formula = "(MA*DS)/(TI*TI)";
  curve.points = {{0.0, 1.5}, {0.001, -2.25e-7}};
  return curve;
}

// The same two points with no texts at all, to show what each layout writes for absent ones.
Curve bare_curve() {
  Curve curve;
  curve.points = {{0.0, 1.5}, {0.001, -2.25e-7}};
  return curve;
}

// Writes one curve into a fresh file in a temporary directory and returns the bytes on disk; the
// file is closed before it is read back, so all of it is there.
std::string written(const Curve& curve, CurveFormat format, bool header, double x_offset) {
  TempDir dir;
  const fs::path path = dir / "curve";
  OutputFile file(path.string());
  write_curve(file, curve, format, header, x_offset);
  file.close();
  return read_file(path);
}

TEST(WriteCurve, RecordOfEachLayout) {
  // x_offset 0.5 is added to every x, so 0 and 0.001 print as 5.000000e-01 and 5.010000e-01.
  // XYDATA lines hold two 16-wide fields four blanks apart; the other layouts hold two 20-wide
  // fields.
  const std::string points16 = "    5.000000e-01        1.500000e+00\n    5.010000e-01       -2.250000e-07\n";
  const std::string points20 = "        5.000000e-01        1.500000e+00\n        5.010000e-01       -2.250000e-07\n";
  const std::string points20_no_offset =
      "        0.000000e+00        1.500000e+00\n        1.000000e-03       -2.250000e-07\n";
  struct Case {
    const char* what;
    Curve curve;
    CurveFormat format;
    bool header;
    double x_offset;
    std::string expected;
  };
  // Pamview's first line holds the point count in 5 columns, the title in 12, and then 6 in 5
  // columns; the Title line keeps the whole title. a_b_c_d_e%s with the Latin-1 byte is exactly 12
  // characters, so the cut falls right after it. Formats none, unset and unknown write nothing.
  const Case cases[] = {
      {"XYDATA", labelled_curve(), kCurveFormatHypergraph, true, 0.5,
       "XYDATA, " + kSafeTitle + "\n" + points16 + "ENDATA\n\n"},
      {"XYDATA without title", bare_curve(), kCurveFormatHypergraph, false, 0.5,
       "XYDATA, \n" + points16 + "ENDATA\n\n"},
      {"Curveplot with header", labelled_curve(), kCurveFormatLspost, true, 0.5,
       "Curveplot\n\nTime [ms]\nForce [kN]\n\n" + kSafeTitle + " #pts=2\n" + points20 + "endcurve\n"},
      {"Curveplot without header", labelled_curve(), kCurveFormatLspost, false, 0.0,
       kSafeTitle + " #pts=2\n" + points20_no_offset + "endcurve\n"},
      {"Curveplot header of absent texts", bare_curve(), kCurveFormatLspost, true, 0.5,
       "Curveplot\n\n []\n []\n\n #pts=2\n" + points20 + "endcurve\n"},
      {"Pamview: title cut to 12", labelled_curve(), kCurveFormatPamview, true, 0.5,
       "    2a_b_c_d_e%s\xe9    6\n\nForce\nTime\nTitle " + kSafeTitle + "\nAbs_unit TI\nOrd_unit (MA*DS)/(TI*TI)\n" +
           points20},
      {"Pamview of absent texts", bare_curve(), kCurveFormatPamview, false, 0.5,
       "    2            "
       "    6\n\n\n\nTitle \nAbs_unit \nOrd_unit \n" +
           points20},
      {"no curve files in format E", labelled_curve(), kCurveFormatNone, true, 0.0, ""},
      {"nor without a format", labelled_curve(), kCurveFormatUnset, true, 0.0, ""},
      {"nor in an unknown one", labelled_curve(), static_cast<CurveFormat>(3), true, 0.0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.curve, c.format, c.header, c.x_offset), c.expected) << c.what;
  }
}

TEST(WriteCurve, PamviewUnitsFollowTheUnitTexts) {
  // short is 5 characters, padded to 12 with 7 blanks, followed by the 4 blanks before the 6:
  // these are the 11 blanks expected below.
  Curve units_only = bare_curve();
  units_only.title = "short";
  units_only.x_unit = "ms";
  units_only.y_unit = "kN";
  Curve formulas_only = bare_curve();
  formulas_only.title = "short";
  formulas_only.x_formula = "TI";
  formulas_only.y_formula = "FO";
  const std::string points = "        0.000000e+00        1.500000e+00\n        1.000000e-03       -2.250000e-07\n";
  // The formula is printed only when the unit is set; a missing formula prints empty.
  EXPECT_EQ(written(units_only, kCurveFormatPamview, false, 0.0),
            "    2short" + std::string(11, ' ') + "6\n\n\n\nTitle short\nAbs_unit \nOrd_unit \n" + points);
  EXPECT_EQ(written(formulas_only, kCurveFormatPamview, false, 0.0),
            "    2short" + std::string(11, ' ') + "6\n\n\n\nTitle short\nAbs_unit \nOrd_unit \n" + points);
}

// The point lines are formatted without printf, a buffer at a time: every
// line must be the one printf writes, also across the buffers' seams.
TEST(WriteCurve, PointLinesAsPrintfWritesThem) {
  // Infinities and NaNs of both signs, negative zero, the smallest denormal, the most negative
  // double and two further fixed values recur every 97 lines. The other lines take a random base
  // within ±1e4 times a power of ten from 10^-6 to 10^6.
  const double specials[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::max(),
                             9.9999996e-5,
                             1234566.5};
  // A fixed seed makes every run write the same lines.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-1e4, 1e4);
  Curve curve = bare_curve();
  curve.points.clear();
  for (int i = 0; i < 70000; ++i) {  // two and a half buffers of lines
    const auto k = static_cast<std::size_t>(i % 97);
    const double y = k < std::size(specials) ? specials[k] : value(random) * std::pow(10.0, i % 13 - 6);
    curve.points.push_back({i * 1e-5, y});
  }
  // The offset makes the first x values negative, and it is added to each x before formatting.
  const double x_offset = -0.0125;
  std::string lines16;
  std::string lines20;
  char line[64];
  // The expected lines come from snprintf with the formats the writer must match, after the same
  // offset is added.
  for (const CurvePoint& p : curve.points) {
    lines16.append(line,
                   static_cast<std::size_t>(std::snprintf(line, sizeof line, "%16e    %16e\n", p.x + x_offset, p.y)));
    lines20.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%20e%20e\n", p.x + x_offset, p.y)));
  }
  // Where two long texts part, rather than both of them whole.
  const auto same = [](const std::string& ours, const std::string& expected) -> testing::AssertionResult {
    const auto at = std::mismatch(ours.begin(), ours.end(), expected.begin(), expected.end());
    if (at.first == ours.end() && at.second == expected.end()) return testing::AssertionSuccess();
    const auto offset = static_cast<std::size_t>(at.first - ours.begin());
    return testing::AssertionFailure() << "from byte " << offset << ": \"" << ours.substr(offset, 80)
                                       << "\", expected \"" << expected.substr(offset, 80) << "\"";
  };
  EXPECT_TRUE(same(written(curve, kCurveFormatHypergraph, false, x_offset), "XYDATA, \n" + lines16 + "ENDATA\n\n"));
  // Without the header flag, a Curveplot record starts at the title line: here an empty title and
  // then the count.
  EXPECT_TRUE(same(written(curve, kCurveFormatLspost, false, x_offset), " #pts=70000\n" + lines20 + "endcurve\n"));
  // 70000 fills the 5 count columns; the 12 blank title columns and 4 more blanks put 16 blanks
  // before the 6.
  EXPECT_TRUE(same(written(curve, kCurveFormatPamview, false, x_offset),
                   "70000                6\n\n\n\nTitle \nAbs_unit \nOrd_unit \n" + lines20));
}

TEST(WriteCurveDeathTest, PamviewCountBeyondFiveColumnsEndsTheRun) {
  RatingState rs;
  TempDir dir;
  const fs::path path = dir / "big.pv";
  // 100000 points need six digits, one more than the count columns hold.
  Curve big = rating_test::grid_curve(0.0, 0.001, std::vector<double>(100000, 1.0));
  big.title = "big\"one";
  // A valid record is written before the failing one, so the file is already open and partly
  // written when the run ends.
  const auto write_big = [&] {
    OutputFile file(path.string());
    write_curve(file, labelled_curve(), kCurveFormatPamview, true, 0.0);
    write_curve(file, big, kCurveFormatPamview, false, 0.0);
    file.close();
  };
  EXPECT_EXIT(write_big(), testing::ExitedWithCode(1),
              "^Error: Curve big_one has 100000 points; a Pamview curve file holds at most 99999 per curve\n$");
  EXPECT_FALSE(fs::exists(path));  // no half-written file

  big.points.pop_back();  // 99999 fit
  OutputFile file(path.string());
  write_curve(file, big, kCurveFormatPamview, true, 0.0);
  file.close();
  // The 23 bytes are the 5 count digits, big_one (its quote made an underscore) padded to 12 with
  // 5 blanks, 4 more blanks, the 6 and the line end.
  EXPECT_EQ(read_file(path).substr(0, 23), "99999big_one" + std::string(9, ' ') + "6\n");
}

// ---------------------------------------------------------------------------
// The curve files of one record.

Curve titled(const std::string& title, double t0, double y0) {
  // Four points 0.5 apart from t0, with y values y0, y0 + 1, y0 + 4 and y0 + 2, and every axis
  // text set.
  Curve curve = rating_test::grid_curve(t0, 0.5, {y0, y0 + 1.0, y0 + 4.0, y0 + 2.0});
  curve.title = title;
  curve.x_name = "Time";
  curve.x_unit = "ms";
  curve.x_formula = "TI";
  curve.y_name = "Force";
  curve.y_unit = "kN";
  curve.y_formula = "FO";
  return curve;
}

// `files` data files (the last the simulation), one signal; a corridor
// built around the mean, and corridor-file curves when asked for.
Loadcase record_of(RatingMethod method, std::size_t files, bool corridor_file) {
  // Each data file gets a raw curve titled test1, test2, ... (or sim for the last one) and a
  // resampled curve titled with _grid, whose y values lie 10 apart from one file to the next.
  Loadcase record;
  record.method = method;
  for (std::size_t f = 0; f < files; ++f) {
    DataFile data_file;
    const std::string name = f + 1 == files ? "sim" : "test" + std::to_string(f + 1);
    data_file.curves.push_back(titled(name, 0.0, static_cast<double>(f)));
    data_file.resampled.push_back(titled(name + "_grid", 0.0, 10.0 * static_cast<double>(f)));
    record.data_files.push_back(std::move(data_file));
  }
  Signal signal;
  signal.name = "SIG";
  signal.mean_curve = rating_test::owned(titled("mean", 0.0, 0.5));
  // Taken after the loop, once no further push_back can move the data files. It points at the
  // resampled simulation, which the _res file writes as sim_grid.
  signal.simulation_curve = &record.data_files.back().resampled[0];
  // dt and best_shift place the reference, whose x values are the mean's plus -best_shift × dt = 1
  // (see the test of the reference shift). t_min and t_max are written as vertical lines from
  // plot_y_min to plot_y_max.
  signal.dt = 0.5;
  signal.best_shift = -2.0;
  signal.t_min = 0.25;
  signal.t_max = 1.5;
  signal.plot_y_min = -3.0;
  signal.plot_y_max = 7.0;
  // The four limits of a built corridor; corridor_file_curves, when given, are written in their
  // place.
  for (const char* limit : {"inner lower", "inner upper", "outer lower", "outer upper"}) {
    signal.corridor.push_back(titled(limit, 0.0, -1.0));
  }
  if (corridor_file) {
    signal.corridor_file_curves = {titled("lower", 0.0, -2.0), titled("upper", 0.0, 2.0)};
  }
  record.signals.push_back(std::move(signal));
  return record;
}

std::vector<std::string> names_in(const std::string& path) {
  std::vector<std::string> names;
  for (const Curve& curve : read_curve_file(path)) names.push_back(curve.name.value_or("<none>"));
  return names;
}

// What follows the data curves in both files when the corridor is built, in this order.
const std::vector<std::string> kBuiltCorridorTail = {"cc_reference", "inner lower", "inner upper", "outer lower",
                                                     "outer upper",  "t_min",       "t_max"};

std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(SignalCurveFiles, RecordsInOrderForEachMethodAndDataFileCount) {
  struct Case {
    const char* what;
    RatingMethod method;
    std::size_t files;
    bool corridor_file;
    std::vector<std::string> exp;
    std::vector<std::string> res;  // empty: no "_res" file
  };
  // The _exp file holds the tests' raw curves (the simulation's is left out) and then the mean;
  // the _res file holds the mean and the resampled simulation. With the simulation alone there is
  // no mean, and its raw curve stands in the _exp file. ISO9790 writes only an _exp file, with
  // neither test curves nor cc_reference.
  const Case cases[] = {
      {"two tests and the simulation", kMethodZelk, 3, false, joined({"test1", "test2", "mean"}, kBuiltCorridorTail),
       joined({"mean", "sim_grid"}, kBuiltCorridorTail)},
      {"one test: no further test curves", kMethodZelk, 2, false, joined({"test1", "mean"}, kBuiltCorridorTail),
       joined({"mean", "sim_grid"}, kBuiltCorridorTail)},
      {"the simulation alone: no mean", kMethodZelk, 1, false, joined({"sim"}, kBuiltCorridorTail),
       joined({"sim_grid"}, kBuiltCorridorTail)},
      {"corridor file instead of the built corridor",
       kMethodZelk,
       2,
       true,
       {"test1", "mean", "cc_reference", "lower", "upper", "t_min", "t_max"},
       {"mean", "sim_grid", "cc_reference", "lower", "upper", "t_min", "t_max"}},
      {"ISO9790 with limit curves", kMethodIso9790, 2, true, {"mean", "lower", "upper", "t_min", "t_max"}, {}},
      {"ISO9790 without limit curves", kMethodIso9790, 2, false, {"mean", "t_min", "t_max"}, {}},
  };
  const struct {
    CurveFormat format;
    const char* extension;
  } formats[] = {{kCurveFormatHypergraph, ".dat"}, {kCurveFormatLspost, ".cur"}, {kCurveFormatPamview, ".pv"}};
  for (const auto& format : formats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + format.extension);
      RatingState rs;
      rs.parameters().curve_format = format.format;
      rs.parameters().curve_extension = format.extension;
      TempDir dir;
      ScopedWorkingDirectory in(dir.path());
      make_output_directory("curves");
      const Loadcase record = record_of(c.method, c.files, c.corridor_file);
      // {2, 0} names loadcase 2 with no subloadcase, so the files are lc2_sig1_exp and
      // lc2_sig1_res.
      write_signal_curve_files(record, {2, 0});

      const std::string exp = std::string("curves/lc2_sig1_exp") + format.extension;
      const std::string res = std::string("curves/lc2_sig1_res") + format.extension;
      // substr(7) drops the seven characters of curves/, leaving the names as list_files gives
      // them.
      std::vector<std::string> expected_files = {exp.substr(7)};
      if (!c.res.empty()) expected_files.push_back(res.substr(7));
      EXPECT_EQ(list_files("curves"), expected_files);
      EXPECT_EQ(names_in(exp), c.exp);
      if (!c.res.empty()) {
        EXPECT_EQ(names_in(res), c.res);
      }

      // A Curveplot file has its one header before the first record.
      if (format.format == kCurveFormatLspost) {
        for (const std::string& path : expected_files) {
          const std::string text = read_file(fs::path("curves") / path);
          // rfind at position 0 tests that the text begins with the header, and the find from
          // position 1 shows there is no second one.
          EXPECT_EQ(text.rfind("Curveplot\n\nTime [ms]\nForce [kN]\n\n", 0), 0u) << path;
          EXPECT_EQ(text.find("Curveplot", 1), std::string::npos) << path;
        }
      } else {
        EXPECT_EQ(read_file(exp).find("Curveplot"), std::string::npos);
      }
    }
  }
}

// Post-processors find a curve by its title: a title that an earlier record
// of the file has is made distinct, in the Pamview file within its 12 columns.
TEST(SignalCurveFiles, RepeatedTitlesAreMadeDistinct) {
  struct Case {
    const char* what;
    std::vector<std::string> tests;  // titles of the tests' curves
    std::string simulation;          // title of the simulation curve
    std::vector<std::string> exp;    // the "_exp" file's tests and mean
    std::vector<std::string> pamview_exp;
    std::vector<std::string> res;  // the "_res" file's mean, simulation and reference
    std::vector<std::string> pamview_res;
  };
  // The _res file's names when nothing clashes there.
  const std::vector<std::string> kRes = {"mean", "sim", "cc_reference"};
  const Case cases[] = {
      {"two tests of one base name", {"t", "t"}, "sim", {"t", "t_2", "mean"}, {"t", "t_2", "mean"}, kRes, kRes},
      {"three and more",
       {"t", "t", "t", "t"},
       "sim",
       {"t", "t_2", "t_3", "t_4", "mean"},
       {"t", "t_2", "t_3", "t_4", "mean"},
       kRes,
       kRes},
      {"a title that already ends in _2",
       {"t", "t_2", "t"},
       "sim",
       {"t", "t_2", "t_3", "mean"},
       {"t", "t_2", "t_3", "mean"},
       kRes,
       kRes},
      {"a 12-character title",
       {"abcdefghijkl", "abcdefghijkl"},
       "sim",
       {"abcdefghijkl", "abcdefghijkl_2", "mean"},
       {"abcdefghijkl", "abcdefghij_2", "mean"},
       kRes,
       kRes},
      {"equal in the Pamview columns only",
       {"vehicle_test_1", "vehicle_test_2"},
       "sim",
       {"vehicle_test_1", "vehicle_test_2", "mean"},
       {"vehicle_test_1", "vehicle_te_2", "mean"},
       kRes,
       kRes},
      {"a test named like the mean",
       {"mean", "t"},
       "sim",
       {"mean", "t", "mean_2"},
       {"mean", "t", "mean_2"},
       kRes,
       kRes},
      // The simulation comes before the reference in the "_res" file.
      {"a simulation named like the reference",
       {"t1", "t2"},
       "cc_reference",
       {"t1", "t2", "mean"},
       {"t1", "t2", "mean"},
       {"mean", "cc_reference", "cc_reference_2"},
       {"mean", "cc_reference", "cc_referen_2"}},
  };
  // The corridor limits and the interval ends; cc_reference is joined to the _exp names separately
  // and already sits inside each _res list.
  const std::vector<std::string> tail(kBuiltCorridorTail.begin() + 1, kBuiltCorridorTail.end());
  const struct {
    CurveFormat format;
    const char* extension;
  } formats[] = {{kCurveFormatHypergraph, ".dat"}, {kCurveFormatLspost, ".cur"}, {kCurveFormatPamview, ".pv"}};
  for (const auto& format : formats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + format.extension);
      RatingState rs;
      rs.parameters().curve_format = format.format;
      rs.parameters().curve_extension = format.extension;
      TempDir dir;
      ScopedWorkingDirectory in(dir.path());
      make_output_directory("curves");
      // One data file per test title, with the simulation last; its resampled curve takes the
      // simulation title.
      Loadcase record = record_of(kMethodZelk, c.tests.size() + 1, false);
      for (std::size_t f = 0; f < c.tests.size(); ++f) record.data_files[f].curves[0].title = c.tests[f];
      record.data_files.back().resampled[0].title = c.simulation;
      write_signal_curve_files(record, {1, 0});

      const bool pamview = format.format == kCurveFormatPamview;
      const std::vector<std::string>& exp = pamview ? c.pamview_exp : c.exp;
      const std::string exp_path = std::string("curves/lc1_sig1_exp") + format.extension;
      EXPECT_EQ(names_in(exp_path), joined(joined(exp, {"cc_reference"}), tail));
      EXPECT_EQ(names_in(std::string("curves/lc1_sig1_res") + format.extension),
                joined(pamview ? c.pamview_res : c.res, tail));
      if (!pamview) continue;
      // The first line of each record holds the same name in its 12 columns.
      std::vector<std::string> columns;
      std::istringstream text(read_file(exp_path));
      for (std::string line; std::getline(text, line);) {
        // A record's first line is 22 characters: 5 for the count, 12 for the name, then four
        // blanks and the 6.
        if (line.size() == 22 && line.ends_with("    6")) columns.push_back(line.substr(5, 12));
      }
      ASSERT_GE(columns.size(), exp.size());
      // The name padded with blanks to 12 must be what those columns hold, so suffixes were fitted
      // into them, as in abcdefghij_2.
      for (std::size_t k = 0; k < exp.size(); ++k) EXPECT_EQ(columns[k], (exp[k] + "            ").substr(0, 12));
    }
  }
}

// The names of the first line of each Pamview record: its 12 columns, trimmed.
std::vector<std::string> pamview_column_names(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream text(read_file(path));
  for (std::string line; std::getline(text, line);) {
    if (line.size() == 22 && line.ends_with("    6")) names.push_back(trimmed(line.substr(5, 12)));
  }
  return names;
}

// Sorts a copy, so any two equal names end up side by side, and reports the first such name.
testing::AssertionResult all_distinct(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  const auto twice = std::adjacent_find(names.begin(), names.end());
  if (twice == names.end()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << *twice << "\" is read twice";
}

// The readers trim the names they read, the Curveplot reader stops at the
// count mark, and the Pamview reader reads the 12 columns of the first line
// and the "Title" line: titles that differ in what the reader drops are
// written under names that read back apart, in both files of a signal.
TEST(SignalCurveFiles, TitlesThatReadAsOneNameAreWrittenApart) {
  struct Case {
    const char* what;
    std::vector<std::string> tests;  // titles of the tests' curves
    std::string simulation;
    // The names of the tests and the mean read back from the "_exp" file:
    // XYDATA, Curveplot, Pamview.
    std::vector<std::string> exp[3];
  };
  // A suffix is appended to the title as written, so t followed by a blank reads back as t _2. A
  // new name is also kept apart from later titles: t_2 is read from the third title, so the second
  // t becomes t_3. The Curveplot reader stops at #pts, so "a #pts=2" reads as a and is renamed in
  // that layout only.
  const Case cases[] = {
      {"a trailing blank", {"t", "t "}, "sim", {{"t", "t _2", "mean"}, {"t", "t _2", "mean"}, {"t", "t _2", "mean"}}},
      {"a leading blank", {"t", " t"}, "sim", {{"t", "t_2", "mean"}, {"t", "t_2", "mean"}, {"t", "t_2", "mean"}}},
      {"an empty title beside blank ones",
       {"", " ", "  "},
       "sim",
       {{"", "_2", "_3", "mean"}, {"", "_2", "_3", "mean"}, {"", "_2", "_3", "mean"}}},
      {"a new name read as a later title",
       {"t", "t", "t_2 "},
       "sim",
       {{"t", "t_3", "t_2", "mean"}, {"t", "t_3", "t_2", "mean"}, {"t", "t_3", "t_2", "mean"}}},
      {"blank Pamview columns before the name",
       {"x", "            x"},
       "sim",
       {{"x", "x_2", "mean"}, {"x", "x_2", "mean"}, {"x", "_2", "mean"}}},
      {"equal before the Curveplot count mark",
       {"a #pts=1", "a #pts=2"},
       "sim",
       {{"a #pts=1", "a #pts=2", "mean"}, {"a", "a _2", "mean"}, {"a #pts=1", "a #pts=2", "mean"}}},
      {"a simulation named like the mean with a blank",
       {"t1", "t2"},
       "mean ",
       {{"t1", "t2", "mean"}, {"t1", "t2", "mean"}, {"t1", "t2", "mean"}}},
  };
  const struct {
    CurveFormat format;
    const char* extension;
  } formats[] = {{kCurveFormatHypergraph, ".dat"}, {kCurveFormatLspost, ".cur"}, {kCurveFormatPamview, ".pv"}};
  // f indexes both the formats and each case's exp lists, so the two orders must agree: XYDATA,
  // Curveplot, Pamview.
  for (std::size_t f = 0; f < std::size(formats); ++f) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + formats[f].extension);
      RatingState rs;
      rs.parameters().curve_format = formats[f].format;
      rs.parameters().curve_extension = formats[f].extension;
      TempDir dir;
      ScopedWorkingDirectory in(dir.path());
      make_output_directory("curves");
      Loadcase record = record_of(kMethodZelk, c.tests.size() + 1, false);
      for (std::size_t t = 0; t < c.tests.size(); ++t) record.data_files[t].curves[0].title = c.tests[t];
      record.data_files.back().resampled[0].title = c.simulation;
      write_signal_curve_files(record, {1, 0});

      for (const char* view : {"exp", "res"}) {
        const std::string path = std::string("curves/lc1_sig1_") + view + formats[f].extension;
        const std::vector<std::string> names = names_in(path);
        // Both files must read back with no name repeated; for Pamview, the 12 columns must be
        // distinct as well, since that reader reads the columns and the Title line.
        EXPECT_TRUE(all_distinct(names)) << path;
        if (formats[f].format == kCurveFormatPamview) {
          EXPECT_TRUE(all_distinct(pamview_column_names(path))) << path;
        }
        // Only the _exp file's leading names are compared; the _res file is checked only for
        // distinct names.
        if (std::string(view) == "exp") {
          ASSERT_GE(names.size(), c.exp[f].size());
          EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + c.exp[f].size()), c.exp[f]);
        }
      }
    }
  }
}

TEST(SignalCurveFiles, ReferenceShiftAndIntervalEnds) {
  RatingState rs;
  rs.parameters().curve_format = kCurveFormatHypergraph;
  rs.parameters().curve_extension = ".dat";
  TempDir dir;
  ScopedWorkingDirectory in(dir.path());
  make_output_directory("curves");
  Loadcase record = record_of(kMethodZelk, 2, false);
  record.signals[0].t_min = 0.0;   // both points at x = 0
  record.signals[0].t_max = -2.0;  // the second x slightly smaller
  write_signal_curve_files(record, {1, 0});

  const std::vector<Curve> curves = read_curve_file("curves/lc1_sig1_exp.dat");
  // Nine records: test1, mean, cc_reference, the four corridor limits, t_min and t_max, which
  // gives the indices 2, 7 and 8 used below.
  ASSERT_EQ(curves.size(), 9u);
  const Curve& mean = *record.signals[0].mean_curve;
  const Curve& reference = curves[2];
  ASSERT_EQ(reference.points.size(), mean.points.size());
  for (std::size_t i = 0; i < mean.points.size(); ++i) {
    EXPECT_DOUBLE_EQ(reference.points[i].x, mean.points[i].x + 1.0);  // -(-2) * 0.5
    EXPECT_DOUBLE_EQ(reference.points[i].y, mean.points[i].y);
  }
  // Writing the shifted reference leaves the mean's title as it was.
  EXPECT_EQ(mean.title, "mean");  // the mean keeps its own title
  const Curve& t_min = curves[7];
  const Curve& t_max = curves[8];
  ASSERT_EQ(t_min.points.size(), 2u);
  ASSERT_EQ(t_max.points.size(), 2u);
  EXPECT_EQ(t_min.points[0].x, 0.0);
  EXPECT_EQ(t_min.points[1].x, 0.0);
  // The interval lines run from plot_y_min, -3, to plot_y_max, 7.
  EXPECT_EQ(t_min.points[0].y, -3.0);
  EXPECT_EQ(t_min.points[1].y, 7.0);
  EXPECT_EQ(t_max.points[0].x, -2.0);
  EXPECT_DOUBLE_EQ(t_max.points[1].x, -2.0002);
}

TEST(SignalCurveFiles, SubloadcaseNamesAndEveryCurveOfTheRecord) {
  RatingState rs;
  rs.parameters().curve_format = kCurveFormatPamview;
  rs.parameters().curve_extension = ".pv";
  TempDir dir;
  ScopedWorkingDirectory in(dir.path());
  make_output_directory("curves");
  Loadcase record = record_of(kMethodZelk, 2, false);
  Signal second;
  second.mean_curve = rating_test::owned(titled("mean2", 0.0, 1.0));
  second.simulation_curve = record.signals[0].simulation_curve;
  record.signals.push_back(std::move(second));
  // {3, 2} adds the subloadcase to the names, and signals are numbered from 1 in the order of
  // record.signals.
  write_signal_curve_files(record, {3, 2});
  EXPECT_EQ(list_files("curves"), (std::vector<std::string>{"lc3_sub2_sig1_exp.pv", "lc3_sub2_sig1_res.pv",
                                                            "lc3_sub2_sig2_exp.pv", "lc3_sub2_sig2_res.pv"}));
  // The second signal has no curve in the data files and no corridor.
  EXPECT_EQ(names_in("curves/lc3_sub2_sig2_exp.pv"),
            (std::vector<std::string>{"mean2", "cc_reference", "t_min", "t_max"}));
}

TEST(SignalCurveFiles, FormatsWithoutCurveFilesWriteNone) {
  for (const CurveFormat format : {kCurveFormatNone, kCurveFormatUnset}) {
    RatingState rs;
    rs.parameters().curve_format = format;
    TempDir dir;
    ScopedWorkingDirectory in(dir.path());
    make_output_directory("curves");
    // Even with curves/ present and a record of three data files, the formats none and unset write
    // no file.
    write_signal_curve_files(record_of(kMethodZelk, 3, false), {1, 0});
    EXPECT_TRUE(list_files("curves").empty());
  }
}

TEST(SignalCurveFilesDeathTest, FileThatCannotBeCreatedEndsTheRun) {
  RatingState rs;
  rs.parameters().curve_format = kCurveFormatLspost;
  rs.parameters().curve_extension = ".cur";
  TempDir dir;
  ScopedWorkingDirectory in(dir.path());
  // The record of made directories is cleared and curves/ does not exist, so creating the first
  // file fails, with the system's reason in the message.
  forget_made_directories();  // no "curves" directory made
  const Loadcase record = record_of(kMethodZelk, 2, false);
  EXPECT_EXIT(write_signal_curve_files(record, {1, 1}), testing::ExitedWithCode(1),
              "^Error: Can't create file curves/lc1_sub1_sig1_exp.cur \\(No such file or directory\\)\n$");

  // A link at the name is not written through: the run ends the same way,
  // and the "_exp" file written before stays.
  make_output_directory("curves");
  test_support::write_file("notes.txt", "notes");
  // A symbolic link already stands at the _res name, pointing out of curves/. The file is not
  // opened through it: creation fails with File exists, and the input file named in
  // current_input_file is added to the message.
  fs::create_symlink("../notes.txt", "curves/lc1_sub1_sig1_res.cur");
  rs.state().current_input_file = "run.ctl";
  EXPECT_EXIT(write_signal_curve_files(record, {1, 1}), testing::ExitedWithCode(1),
              "^Error: Can't create file curves/lc1_sub1_sig1_res.cur \\(File exists\\)\nIn file run.ctl\n$");
  // The _exp file written before the failure is left whole, and the link's target keeps its
  // contents.
  EXPECT_EQ(read_file("curves/lc1_sub1_sig1_exp.cur").rfind("Curveplot\n", 0), 0u);
  EXPECT_EQ(read_file("notes.txt"), "notes");
}

}  // namespace
