// LOADCASE and SUBLOADCASE blocks with their DATAFILES and SIGNALS lines.
#include <gtest/gtest.h>

#include <functional>

#include "tests/run/control_parse_support.h"

namespace {

using control_test::Change;
using control_test::ControlParseTest;

// Shares the fixture with the GLOBAL_PARAMETERS tests: each test parses a variant of base_ and
// reads the records from state_.
class LoadcaseBlockTest : public ControlParseTest {};

// The base file holds two loadcases. Frontal has three data files, two signals and no
// subloadcases. The side case has no signals of its own and two subloadcases.
TEST_F(LoadcaseBlockTest, BaseFileRecords) {
  parse(base_);
  ASSERT_EQ(state_.loadcases.size(), 2u);
  const Loadcase& frontal = loadcase(0);
  EXPECT_EQ(frontal.name, "Frontal");
  EXPECT_EQ(frontal.description, "Frontal impact");
  EXPECT_EQ(frontal.weight, 0.5);
  EXPECT_EQ(frontal.method, kMethodZelk);
  EXPECT_EQ(frontal.pre_t, 0.1);
  EXPECT_EQ(frontal.post_t, 0.2);
  EXPECT_EQ(frontal.min_ord, kUnsetLow);
  EXPECT_EQ(frontal.max_ord, kUnsetHigh);
  EXPECT_TRUE(frontal.subloadcases.empty());

  ASSERT_EQ(frontal.data_files.size(), 3u);
  const DataFile& sim = frontal.data_files[2];
  EXPECT_EQ(sim.path, "data/sim.dat");
  EXPECT_EQ(sim.unit_system, "mm-kg-ms");
  EXPECT_FALSE(sim.acceleration_in_g);
  EXPECT_EQ(sim.time_shift, 0.0);
  // "mm-kg-ms" gives length and time factors of 0.001 and a mass factor of 1. With one length unit
  // named, the second length factor equals the first.
  EXPECT_EQ(sim.length_factor, 0.001);
  EXPECT_EQ(sim.length_factor2, 0.001);
  EXPECT_EQ(sim.mass_factor, 1.0);
  EXPECT_EQ(sim.time_factor, 0.001);

  ASSERT_EQ(frontal.signals.size(), 2u);
  const Signal& head = frontal.signals[0];
  EXPECT_EQ(head.name, "11HEAD0000H3ACXA");
  EXPECT_EQ(head.weight, 0.5);
  EXPECT_EQ(head.y_norm, kUnsetHigh);  // x: the global extremum
  EXPECT_EQ(head.y_norm_mode, kYNormCorridor);
  EXPECT_EQ(head.t_min, kUnsetLow);
  EXPECT_EQ(head.t_max, kUnsetHigh);
  EXPECT_EQ(head.g_v, 0.5);
  EXPECT_EQ(head.g_g, 0.25);
  EXPECT_EQ(head.g_p, 0.25);
  EXPECT_EQ(head.g_1, 0.5);  // global 1 and 1, normalised here
  EXPECT_EQ(head.g_2, 0.5);
  EXPECT_EQ(head.a_0, 0.05);
  EXPECT_EQ(head.b_0, 0.5);
  EXPECT_FALSE(head.corridor_file);
  EXPECT_FALSE(head.x_dimension);
  EXPECT_EQ(head.a_sigma, 1.0);
  EXPECT_EQ(head.b_sigma, 2.0);
  EXPECT_EQ(head.d_min, 0.01);
  EXPECT_EQ(head.d_max, 0.12);
  // The head signal's filter token gives class 60. The femur's "x" token below gives 0.
  EXPECT_EQ(head.cfc_class, 60);
  const Signal& femur = frontal.signals[1];
  // Both phase limits are "x" and fall back to the unset markers.
  EXPECT_EQ(femur.d_min, kUnsetLow);  // x is no number
  EXPECT_EQ(femur.d_max, kUnsetHigh);
  EXPECT_EQ(femur.cfc_class, 0);

  const Loadcase& side = loadcase(1);
  EXPECT_EQ(side.pre_t, 0.3);
  EXPECT_TRUE(side.signals.empty());
  ASSERT_EQ(side.subloadcases.size(), 2u);
  const Loadcase& driver = side.subloadcases[0];
  const Loadcase& passenger = side.subloadcases[1];
  EXPECT_EQ(driver.name, "Driver");
  EXPECT_EQ(driver.description, "Driver side");
  EXPECT_EQ(driver.weight, 0.5);
  EXPECT_EQ(driver.pre_t, 0.3);  // the loadcase's value at BEGIN SUBLOADCASE
  EXPECT_EQ(driver.post_t, 0.2);
  EXPECT_EQ(passenger.pre_t, 0.1);  // PreT_SLC x: the global value
  EXPECT_EQ(driver.data_files.size(), 2u);
  ASSERT_EQ(passenger.signals.size(), 1u);
  EXPECT_EQ(passenger.signals[0].name, "11FEMRRI00H3FOZA");
  EXPECT_TRUE(driver.subloadcases.empty());
}

// Same Change-then-check pattern as the keyword cases, applied to loadcase records.
struct RecordCase {
  const char* name;
  std::vector<Change> changes;
  std::function<void(const GlobalState&)> check;
};

// The helpers index fixed positions of the base file: loadcase 0 is Frontal, and loadcase 1 is the
// case holding the subloadcases.
const Loadcase& frontal(const GlobalState& s) { return s.loadcases[0]; }
const Loadcase& side(const GlobalState& s) { return s.loadcases[1]; }
const Loadcase& sub(const GlobalState& s, int i) { return s.loadcases[1].subloadcases[static_cast<std::size_t>(i)]; }

// Worked example for EmptyName: "NAM_LC ;" leaves nothing before the comment, so the name is empty
// but present. Names are trimmed and cut at ";", so "  Pole test ; 32 km/h" gives "Pole test".
const std::vector<RecordCase> kLoadcaseCases = {
    {"NameCutAtComment",
     {{"NAM_LC Frontal", "NAM_LC   Pole test ; 32 km/h"}},
     [](auto& s) { EXPECT_EQ(frontal(s).name, "Pole test"); }},
    {"EmptyName", {{"NAM_LC Frontal", "NAM_LC ;"}}, [](auto& s) { EXPECT_EQ(frontal(s).name, ""); }},
    {"WeightAfterSeparator",
     {{"  DES_LC Frontal impact\n  WF_LC 0.5", "  DES_LC Frontal impact\n  WF_LC=0.8"}},
     [](auto& s) { EXPECT_EQ(frontal(s).weight, 0.8); }},
    {"OrdinateFactors",
     {{"NAM_LC Frontal\n", "NAM_LC Frontal\n  MinOrd_LC -5 ; automatic\n  MaxOrd_LC automatic\n"}},
     [](auto& s) {
       // "-5 ; automatic" reads -5 with the comment dropped; "automatic" alone gives the unset
       // high marker.
       EXPECT_EQ(frontal(s).min_ord, -5.0);
       EXPECT_EQ(frontal(s).max_ord, kUnsetHigh);
     }},
    {"SubloadcaseOrdinateFactors",
     {{"    NAM_SLC Driver\n", "    NAM_SLC Driver\n    MaxOrd_SLC 3\n"}},
     [](auto& s) {
       // MaxOrd_SLC sets only the subloadcase and leaves the loadcase's value unset.
       EXPECT_EQ(sub(s, 0).max_ord, 3.0);
       EXPECT_EQ(side(s).max_ord, kUnsetHigh);
     }},
    {"MethodBeforeSubloadcases",
     {{"  PreT_LC 0.3\n", "  PreT_LC 0.3\n  METHOD   ISO9790\n"}},
     [](auto& s) {
       // A subloadcase starts from the loadcase's method at its BEGIN, so both subloadcases
       // inherit ISO9790.
       EXPECT_EQ(side(s).method, kMethodIso9790);
       EXPECT_EQ(sub(s, 0).method, kMethodIso9790);
       EXPECT_EQ(sub(s, 1).method, kMethodIso9790);
     }},
    {"MethodBetweenSubloadcases",
     {{"  END SUBLOADCASE\n  BEGIN", "  END SUBLOADCASE\n  METHOD ISO9790\n  BEGIN"}},
     [](auto& s) {
       // A METHOD line between the subloadcases reaches only the one after it.
       EXPECT_EQ(sub(s, 0).method, kMethodZelk);
       EXPECT_EQ(sub(s, 1).method, kMethodIso9790);
     }},
    {"MethodOfTheSubloadcaseOnly",
     {{"    NAM_SLC Driver\n", "    NAM_SLC Driver\n    METHOD ISO9790\n"}},
     [](auto& s) {
       // A METHOD inside a subloadcase stays there: neither the loadcase nor the other subloadcase
       // changes.
       EXPECT_EQ(side(s).method, kMethodZelk);
       EXPECT_EQ(sub(s, 0).method, kMethodIso9790);
       EXPECT_EQ(sub(s, 1).method, kMethodZelk);
     }},
    {"MethodWordCaseSensitive",
     {{"  PreT_LC 0.3\n", "  METHOD iso9790\n"}},
     [](auto& s) { EXPECT_EQ(side(s).method, kMethodZelk); }},
    {"PlotFactorXKeepsTheLoadcaseValue",
     {{"  PreT_LC 0.3\n", "  PreT_LC x\n  PostT_LC 0.6\n"}},
     [](auto& s) {
       // "PreT_LC x" gives the global 0.1, and the subloadcases copy the loadcase's values.
       EXPECT_EQ(side(s).pre_t, 0.1);
       EXPECT_EQ(side(s).post_t, 0.6);
       EXPECT_EQ(sub(s, 0).pre_t, 0.1);
       EXPECT_EQ(sub(s, 0).post_t, 0.6);
     }},
    {"PlotFactorAfterSubloadcaseDoesNotReachIt",
     {{"  END SUBLOADCASE\n  BEGIN", "  END SUBLOADCASE\n  PostT_LC 0.7\n  BEGIN"}},
     [](auto& s) {
       // A PostT_LC after the first subloadcase reaches only the second.
       EXPECT_EQ(sub(s, 0).post_t, 0.2);
       EXPECT_EQ(sub(s, 1).post_t, 0.7);
     }},
    {"SubloadcasePlotFactors",
     {{"    PreT_SLC x\n", "    PreT_SLC 0.05\n    PostT_SLC x\n"}},
     [](auto& s) {
       // "PreT_SLC 0.05" sets its value. "PostT_SLC x" gives 0.2, which is both the global and the
       // loadcase value here.
       EXPECT_EQ(sub(s, 1).pre_t, 0.05);
       EXPECT_EQ(sub(s, 1).post_t, 0.2);
     }},
    {"LoadcaseWithSignalsAndSubloadcases",
     {{"  END SIGNALS\nEND LOADCASE\n\nBEGIN LOADCASE\n",
       "  END SIGNALS\n  BEGIN SUBLOADCASE\n    WF_SLC 1\n    NAM_SLC s\n    DES_SLC d\n  END SUBLOADCASE\n"
       "END LOADCASE\n\nBEGIN LOADCASE\n"}},
     [](auto& s) {
       // A loadcase may hold both signals and subloadcases.
       EXPECT_EQ(frontal(s).signals.size(), 2u);
       ASSERT_EQ(frontal(s).subloadcases.size(), 1u);
       EXPECT_EQ(frontal(s).subloadcases[0].name, "s");
     }},
    {"SubloadcaseCutShortByEndOfFile",
     {{"  END SUBLOADCASE\nEND LOADCASE\n", ""}},
     [](auto& s) { EXPECT_EQ(side(s).subloadcases.size(), 2u); }},
    // DATAFILES lines.
    {"DataFileFields",
     {{"n 0.0\n    data/sim.dat mm-kg-ms n 0.0\n", "n 0.0\n\t data/sim.dat  MM-KG-MS   Yes  -0.002 \t\n"}},
     [](auto& s) {
       // Tabs and blanks around the fields are skipped. The unit system is kept as written yet
       // still gives 0.001. "Yes" marks accelerations in g, and -0.002 is the time shift.
       const DataFile& d = frontal(s).data_files[2];
       EXPECT_EQ(d.path, "data/sim.dat");
       EXPECT_EQ(d.unit_system, "MM-KG-MS");
       EXPECT_TRUE(d.acceleration_in_g);
       EXPECT_EQ(d.time_shift, -0.002);
       EXPECT_EQ(d.length_factor, 0.001);
     }},
    {"SecondLengthUnit",
     {{"n 0.0\n    data/sim.dat mm-kg-ms n 0.0\n", "n 0.0\n    data/sim.dat m-mm-t-s n x\n"}},
     [](auto& s) {
       // "m-mm-t-s" gives a length factor of 0.001, a second length factor of 1, mass 1000 and
       // time 1. An "x" time shift reads 0.
       const DataFile& d = frontal(s).data_files[2];
       EXPECT_EQ(d.length_factor, 0.001);
       EXPECT_EQ(d.length_factor2, 1.0);
       EXPECT_EQ(d.mass_factor, 1000.0);
       EXPECT_EQ(d.time_factor, 1.0);
       EXPECT_EQ(d.time_shift, 0.0);
     }},
    {"DataFileBlocksAppend",
     {{"  END DATAFILES\n  BEGIN SIGNALS\n#",
       "  END DATAFILES\n  BEGIN DATAFILES\n# more\n\n    data/test1.dat mm-kg-ms n 0.0\n  END DATAFILES ;\n"
       "  BEGIN SIGNALS\n#"}},
     [](auto& s) { EXPECT_EQ(frontal(s).data_files.size(), 4u); }},
    {"OneDataFileForIso9790",
     {{"      data/test1.dat mm-kg-ms n 0.0\n", ""},
      {"    NAM_SLC Driver\n", "    NAM_SLC Driver\n    METHOD ISO9790\n"}},
     [](auto& s) { EXPECT_EQ(sub(s, 0).data_files.size(), 1u); }},
};

TEST_F(LoadcaseBlockTest, LoadcaseAndDataFileValues) {
  for (const RecordCase& c : kLoadcaseCases) {
    SCOPED_TRACE(c.name);
    parse_base(c.changes);
    c.check(state_);
  }
}

TEST_F(LoadcaseBlockTest, DataFilePathWithBlanks) {
  // The path contains a blank, yet the unit system after it is still found, so the path is not cut
  // at its first blank.
  test_support::write_file(dir_ / "run 1" / "test.dat", "XYDATA a\nENDATA\n");
  parse_base({{"DATAFILES\n    data/test1.dat mm-kg-ms n 0.0\n", "DATAFILES\n    run 1/test.dat mm-kg-ms n 0.0\n"}});
  const DataFile& d = loadcase(0).data_files[0];
  EXPECT_EQ(d.path, "run 1/test.dat");
  EXPECT_EQ(d.unit_system, "mm-kg-ms");
  EXPECT_FALSE(d.acceleration_in_g);
}

// ---- SIGNALS lines ----------------------------------------------------------

struct SignalCase {
  // The tokens follow the signal name in this order: weight, y_norm, t_min, t_max, g_v, g_g, g_p,
  // g_1, g_2, a_0, b_0, corridor file, a_sigma, b_sigma, d_min, d_max, and an optional filter
  // class.
  const char* name;
  std::string tokens;  // after the signal name
  std::function<void(const Signal&)> check;
};

const std::vector<SignalCase> kSignalCases = {
    {"AutomaticInterval", "0.5 x automatic automatic x x x x x x x NOTSPEC x x x x",
     [](const Signal& s) {
       EXPECT_EQ(s.t_min, kUnsetLow);
       EXPECT_EQ(s.t_max, kUnsetHigh);
     }},
    {"FirstSignalInterval", "0.5 x y y x x x x x x x NOTSPEC x x x x",
     [](const Signal& s) {
       // "y" for both ends gives the first-signal markers, not the unset ones.
       EXPECT_EQ(s.t_min, kFirstSignalLow);
       EXPECT_EQ(s.t_max, kFirstSignalHigh);
     }},
    {"GivenInterval", "0.5 x 5 95 x x x x x x x NOTSPEC x x x x",
     [](const Signal& s) {
       EXPECT_EQ(s.t_min, 5.0);
       EXPECT_EQ(s.t_max, 95.0);
     }},
    {"ModeWordLeavesReferenceZero", "0.5 peak_low_5 x x x x x x x x x NOTSPEC x x x x",
     [](const Signal& s) {
       // At signal level, a mode word leaves y_norm at 0, unlike the global keyword, which leaves
       // it unset.
       EXPECT_EQ(s.y_norm_mode, kYNormPeakLow5);
       EXPECT_EQ(s.y_norm, 0.0);
     }},
    {"PeakHighBeforePeak", "0.5 max_peak_high x x x x x x x x x NOTSPEC x x x x",
     [](const Signal& s) { EXPECT_EQ(s.y_norm_mode, kYNormPeakHigh); }},
    {"ReferenceNumber", "0.5 120 x x x x x x x x x NOTSPEC x x x x",
     [](const Signal& s) {
       EXPECT_EQ(s.y_norm, 120.0);
       EXPECT_EQ(s.y_norm_mode, kYNormCorridor);
     }},
    {"CrossWeightsNormalised", "0.5 x x x 1 1 2 3 1 x x NOTSPEC x x x x",
     [](const Signal& s) {
       // Worked example: 1 1 2 sum to 4 and become 0.25, 0.25 and 0.5; 3 1 sum to 4 and become
       // 0.75 and 0.25.
       EXPECT_EQ(s.g_v, 0.25);
       EXPECT_EQ(s.g_g, 0.25);
       EXPECT_EQ(s.g_p, 0.5);
       EXPECT_EQ(s.g_1, 0.75);
       EXPECT_EQ(s.g_2, 0.25);
     }},
    // Weights summing to 0 stay as they are: no division by zero.
    {"ZeroWeightsStay", "0.5 x x x 0 0 0 0 0 x x NOTSPEC x x x x",
     [](const Signal& s) {
       EXPECT_EQ(s.g_v, 0.0);
       EXPECT_EQ(s.g_p, 0.0);
       EXPECT_EQ(s.g_1, 0.0);
       EXPECT_EQ(s.g_2, 0.0);
     }},
    {"CorridorFile", "0.5 x x x x x x x x 1.2 x corr/a_t.dat 0.5 x x x",
     [](const Signal& s) {
       // A given file name replaces NOTSPEC. The token after it is a_sigma, read here as 0.5.
       EXPECT_EQ(s.corridor_file, "corr/a_t.dat");
       EXPECT_EQ(s.a_0, 1.2);
       EXPECT_EQ(s.b_0, 0.5);
       EXPECT_EQ(s.a_sigma, 0.5);
     }},
    {"NotSpecifiedInAnyCase", "0.5 x x x x x x x x x x notspec_A x x x x",
     [](const Signal& s) { EXPECT_FALSE(s.corridor_file); }},
    {"PhaseLimitsNoNumber", "0.5 x x x x x x x x x x NOTSPEC x x - 0.3",
     [](const Signal& s) {
       // "-" is no number and falls back to the unset low marker; 0.3 is read.
       EXPECT_EQ(s.d_min, kUnsetLow);
       EXPECT_EQ(s.d_max, 0.3);
     }},
    {"FilterClassLetter", "0.5 x x x x x x x x x x NOTSPEC x x x x c",
     [](const Signal& s) { EXPECT_EQ(s.cfc_class, 180); }},
    {"FilterClassZero", "0.5 x x x x x x x x x x NOTSPEC x x x x 0",
     [](const Signal& s) { EXPECT_EQ(s.cfc_class, 0); }},
    {"FurtherTokensIgnored", "2.5e-1 x x x x x x x x x x NOTSPEC x x x x D extra tokens",
     [](const Signal& s) {
       // "2.5e-1" reads as 0.25. Tokens after the filter class letter are not read.
       EXPECT_EQ(s.weight, 0.25);
       EXPECT_EQ(s.cfc_class, 60);
     }},
};

TEST_F(LoadcaseBlockTest, SignalTokens) {
  for (const SignalCase& c : kSignalCases) {
    SCOPED_TRACE(c.name);
    // The replacement line starts with a blank and a tab, so every case also shows that leading
    // whitespace on a signal line is skipped. Only the second signal's tokens vary.
    parse_base({{"    11FEMRRI00H3FOZA 0.5 x x x x x x x x x x NOTSPEC x x x x\n",
                 "  \t 11FEMRRI00H3FOZA " + c.tokens + "\n"}});
    ASSERT_EQ(loadcase(0).signals.size(), 2u);
    c.check(loadcase(0).signals[1]);
  }
}

// "x" tokens take the global values, the ISO9790 rating mode included.
TEST_F(LoadcaseBlockTest, SignalTakesGlobalValues) {
  // Globally, "7 peak_high" sets the peak_high mode and leaves y_norm at the unset high marker,
  // and the signal's "x" tokens copy both.
  parse_base({{"T_MIN/T_MAX x x", "T_MIN/T_MAX 10 90"}, {"Y_NORM extremum", "Y_NORM 7 peak_high"}});
  const Signal& s = loadcase(0).signals[1];
  EXPECT_EQ(s.t_min, 10.0);
  EXPECT_EQ(s.t_max, 90.0);
  EXPECT_EQ(s.y_norm, kUnsetHigh);
  EXPECT_EQ(s.y_norm_mode, kYNormPeakHigh);
}

// A Y_NORM text that names no rating mode and is not wholly a number reads
// as the number at its start (0 for none), and says so; extremum, x,
// numbers and global mode words say nothing.
TEST_F(LoadcaseBlockTest, YNormOfNoModeAndNoNumberIsTold) {
  const std::string femur = "    11FEMRRI00H3FOZA 0.5 x x x x x x x x x x NOTSPEC x x x x\n";
  const auto signal_y_norm = [&](const std::string& token) {
    return Change{femur, "    11FEMRRI00H3FOZA 0.5 " + token + " x x x x x x x x x NOTSPEC x x x x\n"};
  };
  const std::string tail = " names no rating mode and is no number; it is read as ";
  const std::string mode_word =
      " of y_norm of signal 11FEMRRI00H3FOZA names a rating mode of the ISO9790 method and is read as 0\n";
  struct Case {
    Change change;
    std::string told;  // standard error after the progress dot
  };
  // "12abc" reads as 12 and "0,5" as 0, because the comma does not count as a decimal point. Under
  // the default method, a rating-mode word on a signal reads as 0 with its own warning. Numbers
  // and "extremum" are silent.
  const Case cases[] = {
      {{"Y_NORM extremum", "Y_NORM bogus"}, "Warning: Y_NORM \"bogus\" in line 23" + tail + "0\n"},
      {{"Y_NORM extremum", "Y_NORM 12abc ; limit"}, "Warning: Y_NORM \"12abc\" in line 23" + tail + "12\n"},
      {signal_y_norm("bogus"), "Warning: Y_NORM \"bogus\" of signal 11FEMRRI00H3FOZA" + tail + "0\n"},
      {signal_y_norm("0,5"), "Warning: Y_NORM \"0,5\" of signal 11FEMRRI00H3FOZA" + tail + "0\n"},
      {{"Y_NORM extremum", "Y_NORM corridor"}, ""},
      {{"Y_NORM extremum", "Y_NORM 120 ; kN"}, ""},
      {{"Y_NORM extremum", "Y_NORM  1.5e2  "}, ""},
      // The default method reads a mode word as 0 (told when its block ends).
      {signal_y_norm("peak"), "Warning: File run.ctl, line 47: \"peak\"" + mode_word},
      {signal_y_norm("corridor"), "Warning: File run.ctl, line 47: \"corridor\"" + mode_word},
      {signal_y_norm("extremum"), ""},
      {signal_y_norm("120"), ""},
      {signal_y_norm("-1e-3"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change.replace);
    // Each parse must report exactly the progress dot followed by the expected text.
    EXPECT_EQ(parse_base({c.change}), "." + c.told);
  }
}

// For the ISO9790 method the sixth token is the x-axis dimension, and g_V
// is the global one.
TEST_F(LoadcaseBlockTest, Iso9790SixthToken) {
  // METHOD ISO9790 is set before Frontal's DATAFILES. The head signal's "DS" becomes its x
  // dimension, and the femur's "3x" gives none. Both keep the global g_v of 0.5.
  parse_base({{"  WF_LC 0.5\n  BEGIN DATAFILES\n    data/test1",
               "  WF_LC 0.5\n  METHOD ISO9790\n  BEGIN DATAFILES\n"
               "    data/test1"},
              {"    11HEAD0000H3ACXA 0.5 x x x x", "    11HEAD0000H3ACXA 0.5 x x x DS"},
              {"    11FEMRRI00H3FOZA 0.5 x x x x", "    11FEMRRI00H3FOZA 0.5 x x x 3x"}});
  const Loadcase& lc = loadcase(0);
  EXPECT_EQ(lc.signals[0].x_dimension, "DS");
  EXPECT_EQ(lc.signals[0].g_v, 0.5);
  EXPECT_FALSE(lc.signals[1].x_dimension);
  EXPECT_EQ(lc.signals[1].g_v, 0.5);
}

TEST_F(LoadcaseBlockTest, SignalsBlockEndingAtEndOfFileNeedsNoSignal) {
  // The text is cut just before the first signal line, leaving a SIGNALS block open at the end of
  // the file. The parse still ends with an empty signal list.
  const std::string text = base_.substr(0, base_.find("    11HEAD0000H3ACXA 0.5"));
  parse(text, "");
  EXPECT_TRUE(loadcase(0).signals.empty());
}

}  // namespace
