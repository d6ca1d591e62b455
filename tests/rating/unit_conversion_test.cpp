/*
 * Checks how curve values are brought from a data file's unit system into the output units of each
 * signal type. unit_factor derives a multiplier from the file's length, mass, time and second
 * length factors and the type's output factor in the table that PrepState installs. It writes that
 * multiplier through its last argument and returns the type's unit text, or its formula text when
 * the second argument is 5. convert_signal_curves applies such factors, the file's time shift and
 * the signal's cross-plot dimension to the curves of one signal in every data file of a loadcase.
 * require_finite_points ends the run with exit code 1 at the first point that is not a finite
 * number, and each test makes its PrepState and fills the type table before anything reads it.
 */
#include "rating/unit_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "prep_state.h"

namespace {

using test_support::make_curve;
using test_support::make_data_file;
using test_support::make_signal;
using test_support::PrepState;
using test_support::sampled;

// The output factor the angular rows build on: the AA row divides it by 1e-6 because one ms times
// ms is 1e-6 s squared, and the AV row divides it by 0.001 for one ms.
constexpr double kDeg = 0.017453292519943295;

// The output units of the shipped installation (mm, kg, ms, g, kN, ...) with
// the factors their texts stand for.
void set_output_units(SignalTypeTable& types) {
  // One output unit of a type: the text shown beside converted values, and the factor giving what
  // one such unit is worth in the base units the data file factors use, so mm is 0.001, kN is 1000
  // and g is 9.81.
  struct Unit {
    SignalType type;
    const char* text;
    double factor;
  };
  const Unit units[] = {
      {kTypeAA, "deg/ms*ms", kDeg / 1e-6},
      {kTypeAC, "g", 9.81},
      {kTypeAN, "deg", kDeg},
      {kTypeAV, "deg/ms", kDeg / 0.001},
      {kTypeDC, "mm", 0.001},
      {kTypeDS, "mm", 0.001},
      {kTypeDV, "mm", 0.001},
      {kTypeEN, "J", 1.0},
      {kTypeEV, "-", 1.0},
      {kTypeFO, "kN", 1000.0},
      {kTypeFR, "1/ms", 0.001},
      {kTypeIM, "kg*m/s", 1.0},
      {kTypeLE, "mm", 0.001},
      {kTypeMA, "kg", 1.0},
      {kTypeMO, "N*m", 1.0},
      {kTypePO, "W", 1.0},
      {kTypePR, "kPa", 1000.0},
      {kTypeTE, "degC", 1.0},
      {kTypeTI, "ms", 0.001},
      {kTypeVA, "m/s", 1.0},
      {kTypeVE, "m/s", 1.0},
      {kTypeVU, "mm*mm*mm", 1e-9},
      {kTypeVO, "V", 1.0},
      {kTypeSA, "sr", 1.0},
  };
  // Both arrays are indexed by the type's integer value. Types missing from the list keep what
  // PrepState put there, and a type listed twice would keep its last row.
  for (const Unit& u : units) {
    types.unit_text[static_cast<std::size_t>(u.type)] = u.text;
    types.factor[static_cast<std::size_t>(u.type)] = u.factor;
  }
}

// Builds a data file named f.dat in a chosen unit system: each factor is a file unit's worth in
// base units, length2 serves lengths and volumes only (see the test of the second length unit),
// and in_g marks accelerations recorded in g.
DataFile data_file_in(double length, double mass, double time, double length2, bool in_g = false) {
  DataFile file = make_data_file("f.dat");
  file.length_factor = length;
  file.mass_factor = mass;
  file.time_factor = time;
  file.length_factor2 = length2;
  file.acceleration_in_g = in_g;
  return file;
}

// Factors checked by hand: what one unit of the data file's system is worth
// in the output unit of the type.
TEST(UnitFactor, HandCheckedFactorsOfThreeUnitSystems) {
  // The type table is filled before any call, because unit_factor divides each file unit by the
  // output factor it reads from that table.
  PrepState run;
  set_output_units(run.types());
  // Three systems: mm, kg, ms; then m, kg, s; then mm, tonnes as 1000 kg, s.
  const DataFile mm_kg_ms = data_file_in(0.001, 1.0, 0.001, 0.001);
  const DataFile m_kg_s = data_file_in(1.0, 1.0, 1.0, 1.0);
  const DataFile mm_t_s = data_file_in(0.001, 1000.0, 1.0, 0.001);
  struct Case {
    SignalType type;
    double mm_kg_ms;
    double m_kg_s;
    double mm_t_s;
  };
  const double to_deg = 180 / M_PI;
  // Each expected factor is the file unit over the output unit. FO in mm, kg, ms: kg*mm/ms^2 is 1
  // × 0.001 / 1e-6 = 1000 N, and over kN's 1000 that gives 1; in m, kg, s one N over 1000 gives
  // 0.001. PR in mm, kg, ms: 1 / (0.001 × 1e-6) = 1e9 Pa, over kPa's 1000 gives 1e6.
  const Case cases[] = {
      {kTypeAA, to_deg, 1e-6 * to_deg, 1e-6 * to_deg},    // AA: rad/T^2 to deg/ms^2
      {kTypeAC, 1000 / 9.81, 1 / 9.81, 0.001 / 9.81},     // AC: L/T^2 to g
      {kTypeAN, 1, 1, 1},                                 // AN: never converted
      {kTypeAV, to_deg, 0.001 * to_deg, 0.001 * to_deg},  // AV: rad/T to deg/ms
      {kTypeDS, 1, 1000, 1},                              // DS: to mm
      {kTypeEN, 1, 1, 0.001},                             // EN: M*L^2/T^2 to J
      {kTypeEV, 1, 1, 1},                                 // EV
      {kTypeFO, 1, 0.001, 0.001},                         // FO: to kN
      {kTypeFR, 1, 0.001, 0.001},                         // FR: 1/T to 1/ms
      {kTypeIM, 1, 1, 1},                                 // IM: to kg*m/s
      {kTypeMA, 1, 1, 1000},                              // MA: to kg
      {kTypeMO, 1, 1, 0.001},                             // MO: to N*m
      {kTypePO, 1000, 1, 0.001},                          // PO: to W
      {kTypePR, 1e6, 0.001, 1000},                        // PR: to kPa
      {kTypeTI, 1, 1000, 1000},                           // TI: to ms
      {kTypeVA, 1, 1, 0.001},                             // VA: to m/s
      {kTypeVE, 1, 1, 0.001},                             // VE: to m/s
      {kTypeVU, 1, 1e9, 1},                               // VU: to mm^3
      {kTypeVO, 1, 1, 1},                                 // VO: no unit
      {kTypeUnknown, 1, 1, 1},                            // unknown
  };
  // The middle system is asked with 5, for the formula text, to show that the factor comes out the
  // same whichever text is asked for. The tolerance is relative to the expected value, so a factor
  // of 1 must agree within 1e-14.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    double factor = 0.0;
    unit_factor(mm_kg_ms, 0, c.type, factor);
    EXPECT_NEAR(factor, c.mm_kg_ms, 1e-14 * c.mm_kg_ms);
    unit_factor(m_kg_s, 5, c.type, factor);
    EXPECT_NEAR(factor, c.m_kg_s, 1e-14 * c.m_kg_s);
    unit_factor(mm_t_s, 0, c.type, factor);
    EXPECT_NEAR(factor, c.mm_t_s, 1e-14 * c.mm_t_s);
  }
}

TEST(UnitFactor, AccelerationInGIsNineEightyOneWhateverTheSystem) {
  PrepState run;
  run.types().factor[kTypeAC] = 1.0;  // output in m/s^2
  // Files flagged in_g get 9.81 over the AC output factor, whatever their length and time factors
  // are: with m/s^2 as output (factor 1) both systems give exactly 9.81, so no L/T^2 product
  // enters.
  for (const DataFile& file : {data_file_in(0.001, 1.0, 0.001, 0.001, true), data_file_in(1, 1, 1, 1, true)}) {
    double factor = 0.0;
    unit_factor(file, 0, kTypeAC, factor);
    EXPECT_EQ(factor, 9.81);
  }
  // With the output in g the two 9.81 cancel, and values recorded in g are left unscaled.
  run.types().factor[kTypeAC] = 9.81;  // output in g: values in g stay
  double factor = 0.0;
  unit_factor(data_file_in(0.001, 1.0, 0.001, 0.001, true), 0, kTypeAC, factor);
  EXPECT_EQ(factor, 1.0);
}

TEST(UnitFactor, LengthsAndVolumesUseTheSecondLengthUnit) {
  PrepState run;
  set_output_units(run.types());
  // Length factor 0.001 beside a second length factor of 1. DC, DS and LE take the second one,
  // giving 1 / 0.001 = 1000; VU gives 1^3 / 1e-9 = 1e9; VA takes the first, giving 0.001 / 1 =
  // 0.001.
  const DataFile m_mm_t_s = data_file_in(0.001, 1000.0, 1.0, 1.0);  // lengths in m, the rest in mm
  double factor = 0.0;
  for (SignalType type : {kTypeDC, kTypeDS, kTypeLE}) {
    unit_factor(m_mm_t_s, 0, type, factor);
    EXPECT_EQ(factor, 1000.0) << type;
  }
  unit_factor(m_mm_t_s, 0, kTypeVU, factor);
  EXPECT_DOUBLE_EQ(factor, 1e9);
  unit_factor(m_mm_t_s, 0, kTypeVA, factor);  // velocities use the first length unit
  EXPECT_DOUBLE_EQ(factor, 0.001);
}

TEST(UnitFactor, TextsForUnitAndFormula) {
  PrepState run;
  set_output_units(run.types());
  const DataFile file = data_file_in(0.001, 1.0, 0.001, 0.001);
  struct Case {
    SignalType type;
    const char* unit;
    const char* formula;
  };
  // Called with 0, unit_factor returns the unit text; called with 5, it returns the formula over
  // DS, MA, TI and RA. VD has no unit text because set_output_units sets none, yet it still has a
  // formula. TE and VO give empty texts both ways although set_output_units gives them units, and
  // so do the unknown and other types.
  const Case cases[] = {
      {kTypeAA, "deg/ms*ms", "(RA)/(TI*TI)"},
      {kTypeAC, "g", "(DS)/(TI*TI)"},
      {kTypeAV, "deg/ms", "RA/TI"},
      {kTypeDC, "mm", "DS"},
      {kTypeEN, "J", "(MA*DS*DS)/(TI*TI)"},
      {kTypeEV, "-", "-"},
      {kTypeFO, "kN", "(MA*DS)/(TI*TI)"},
      {kTypeFR, "1/ms", "1/TI"},
      {kTypeIM, "kg*m/s", "MA*DS/TI"},
      {kTypeMA, "kg", "MA"},
      {kTypeMO, "N*m", "(MA*DS*DS)/(TI*TI)"},
      {kTypePO, "W", "(MA*DS*DS)/(TI*TI*TI)"},
      {kTypePR, "kPa", "(MA)/(DS*TI*TI)"},
      {kTypeTI, "ms", "TI"},
      {kTypeVD, "", "DS/TI"},
      {kTypeVU, "mm*mm*mm", "DS*DS*DS"},
      {kTypeSA, "sr", "sr"},
      {kTypeUnknown, "", ""},
      {kTypeTE, "", ""},
      {kTypeVO, "", ""},
      {kTypeOthers, "", ""},
  };
  for (const Case& c : cases) {
    double factor = 0.0;
    EXPECT_EQ(unit_factor(file, 0, c.type, factor), c.unit) << c.type;
    EXPECT_EQ(unit_factor(file, 5, c.type, factor), c.formula) << c.type;
  }
}

TEST(UnitFactor, AngleTextFollowsTheOutputFactor) {
  PrepState run;
  const DataFile file = data_file_in(1, 1, 1, 1);
  struct Case {
    double factor;
    const char* text;
  };
  // A factor 5e-6 off kDeg still gives kDeg's text, so the text is picked within a tolerance of
  // the output factor; a factor of 1 gives rad.
  const Case cases[] = {{kDeg, "\xB0"}, {kDeg + 5e-6, "\xB0"}, {0.015707963267948967, "grad"}, {1.0, "rad"}};
  for (const Case& c : cases) {
    run.types().factor[kTypeAN] = c.factor;
    // unit_text is reset to deg on every round, yet the expected texts differ: the angle text
    // comes from the output factor alone.
    run.types().unit_text[kTypeAN] = "deg";
    double factor = 0.0;
    EXPECT_EQ(unit_factor(file, 0, kTypeAN, factor), c.text);
    EXPECT_EQ(unit_factor(file, 5, kTypeAN, factor), c.text);
    // Angles are never scaled, so the factor stays 1 whichever text is returned.
    EXPECT_EQ(factor, 1.0);
  }
}

// A loadcase of one signal over the given data files and their curves.
Loadcase loadcase_of(std::vector<DataFile> files, std::vector<Curve> curves, Signal signal) {
  // Each data file takes the curve at its own index, so files and curves must have the same
  // length, and curve_count is set to match the one curve. The single signal sits at index 0,
  // which is the index convert_signal_curves is given.
  Loadcase loadcase;
  loadcase.name = "LC";
  loadcase.signals.push_back(std::move(signal));
  for (std::size_t f = 0; f < files.size(); ++f) {
    files[f].curves.push_back(std::move(curves[f]));
    files[f].curve_count = 1;
    loadcase.data_files.push_back(std::move(files[f]));
  }
  return loadcase;
}

TEST(ConvertSignalCurves, ShiftsInTheFileTimeUnitThenConverts) {
  PrepState run;
  run.types().factor[kTypeTI] = 1.0;  // output time in s
  run.types().unit_text[kTypeTI] = "s";
  DataFile file = data_file_in(0.001, 1.0, 0.001, 0.001);
  // The shift is added in the file's time unit before converting: (5 + 10) × 0.001 = 0.015 s, not
  // 5 × 0.001 + 10. The y values scale by kg*mm/ms^2 = 1000 N, so with an FO output factor of 1
  // the value 2 becomes 2000.
  file.time_shift = 10;
  Loadcase loadcase = loadcase_of({file}, {make_curve("c", {{5, 1}, {6, 2}}, kTypeFO)}, make_signal("S"));
  convert_signal_curves(loadcase, 0);
  const Curve& curve = loadcase.data_files[0].curves[0];
  EXPECT_DOUBLE_EQ(curve.points[0].x, 0.015);
  EXPECT_DOUBLE_EQ(curve.points[1].x, 0.016);
  EXPECT_EQ(curve.x_unit, "s");
  EXPECT_EQ(curve.x_formula, "TI");
  EXPECT_EQ(curve.y_formula, "(MA*DS)/(TI*TI)");
  EXPECT_DOUBLE_EQ(curve.points[1].y, 2000.0);  // kg*mm/ms^2 = kN, output N
}

TEST(ConvertSignalCurves, SignalTypeComesFromTheLastFileThatHasOne) {
  PrepState run;
  run.types().factor[kTypeAC] = 1.0;
  run.types().unit_text[kTypeAC] = "m/s*s";
  // The type, its name and its unit text come from the last data file whose curve has a known type
  // (here the second test) and are written to all curves.
  Loadcase loadcase = loadcase_of(
      {data_file_in(1, 1, 1, 1, true), data_file_in(1, 1, 1, 1, true), data_file_in(0.001, 1, 0.001, 0.001)},
      {make_curve("t1", {{0, 1}}, kTypeAC), make_curve("t2", {{0, 1}}, kTypeAC),
       make_curve("sim", {{0, 1}}, kTypeUnknown)},
      make_signal("S"));
  // The reader's y_name on the simulation is set here to show that it is overwritten as well.
  loadcase.data_files[2].curves[0].y_name = "from the reader";
  convert_signal_curves(loadcase, 0);
  for (const DataFile& file : loadcase.data_files) {
    EXPECT_EQ(file.curves[0].y_type, kTypeAC);
    EXPECT_EQ(file.curves[0].y_name, "Acceleration");
    EXPECT_EQ(file.curves[0].y_unit, "m/s*s");
  }
  // The tests recorded in g give 1 × 9.81 / 1; the simulation in mm and ms gives 0.001 / 1e-6 =
  // 1000.
  EXPECT_EQ(loadcase.data_files[0].curves[0].points[0].y, 9.81);
  EXPECT_DOUBLE_EQ(loadcase.data_files[2].curves[0].points[0].y, 1000.0);  // mm/ms^2 in m/s^2
}

TEST(ConvertSignalCurves, UnknownTypeKeepsItsNamesAndValues) {
  PrepState run;
  run.types().unit_text[kTypeUnknown] = "?";
  // Every curve is of unknown type, so no type is found: the y name and the values stay as they
  // are, and only the unit text comes from the table's unknown row.
  Loadcase loadcase =
      loadcase_of({data_file_in(0.001, 1, 0.001, 0.001)}, {make_curve("c", {{0, 7}}, kTypeUnknown)}, make_signal("S"));
  loadcase.data_files[0].curves[0].y_name = "raw";
  convert_signal_curves(loadcase, 0);
  const Curve& curve = loadcase.data_files[0].curves[0];
  EXPECT_EQ(curve.y_type, kTypeUnknown);
  EXPECT_EQ(curve.y_name, "raw");
  EXPECT_EQ(curve.y_unit, "?");
  EXPECT_EQ(curve.points[0].y, 7.0);
}

TEST(ConvertSignalCurves, CrossPlotAxisGetsItsOwnDimension) {
  PrepState run;
  set_output_units(run.types());
  Signal signal = make_signal("S");
  // x_dimension DS makes the x axis a displacement: 0.02 m becomes 20 mm through 1 / 0.001, while
  // the force of 500 N becomes 0.5 kN.
  signal.x_dimension = "DS";
  Loadcase loadcase =
      loadcase_of({data_file_in(1, 1, 1, 1)}, {make_curve("c", {{0.02, 500}}, kTypeFO)}, std::move(signal));
  convert_signal_curves(loadcase, 0);
  const Curve& curve = loadcase.data_files[0].curves[0];
  EXPECT_EQ(curve.x_name, "Displacement");
  EXPECT_EQ(curve.x_unit, "mm");
  EXPECT_EQ(curve.x_formula, "DS");
  EXPECT_DOUBLE_EQ(curve.points[0].x, 20.0);
  EXPECT_DOUBLE_EQ(curve.points[0].y, 0.5);
}

TEST(ConvertSignalCurves, DimWeightsOfTheTypeReplaceTheSignalWeights) {
  PrepState run;
  // weights_given for FO makes the type's five weights gv, gg, gp, g1 and g2 replace the weights
  // of a signal whose curves are FO.
  run.types().weights_given[kTypeFO] = true;
  run.types().gv[kTypeFO] = 0.5;
  run.types().gg[kTypeFO] = 0.3;
  run.types().gp[kTypeFO] = 0.2;
  run.types().g1[kTypeFO] = 0.9;
  run.types().g2[kTypeFO] = 0.1;
  Loadcase loadcase =
      loadcase_of({data_file_in(1, 1, 1, 1), data_file_in(1, 1, 1, 1)},
                  {make_curve("a", {{0, 1}}, kTypeFO), make_curve("b", {{0, 1}}, kTypeFO)}, make_signal("S"));
  loadcase.signals.push_back(make_signal("T"));
  // The second curve of each file belongs to the second signal, since the signal index picks the
  // curve index. It is AC, which has no weights, so that signal's g_1 stays at 0.5.
  for (DataFile& file : loadcase.data_files) file.curves.push_back(make_curve("c", {{0, 1}}, kTypeAC));
  convert_signal_curves(loadcase, 0);
  convert_signal_curves(loadcase, 1);
  const Signal& weighted = loadcase.signals[0];
  EXPECT_EQ(weighted.g_v, 0.5);
  EXPECT_EQ(weighted.g_g, 0.3);
  EXPECT_EQ(weighted.g_p, 0.2);
  EXPECT_EQ(weighted.g_1, 0.9);
  EXPECT_EQ(weighted.g_2, 0.1);
  EXPECT_EQ(loadcase.signals[1].g_1, 0.5);  // type AC has none
}

// Each run must exit with code 1, and its message is matched as literal text. In the third run,
// point 1500 is the first that is not finite, ahead of 1700 and the NaN x at 1800, so point 1501
// is named.
TEST(ConvertSignalCurvesDeathTest, ValueThatIsNoFiniteNumberEndsTheRun) {
  // FO is converted by 1000 × 1 / 1e-6 = 1e9 N over the output factor 1e-3, that is 1e12, so 1e306
  // overflows to inf. The message counts points from 1, names the file and the mapped name, and
  // shows the converted values.
  EXPECT_EXIT(
      {
        PrepState run;
        run.types().factor[kTypeFO] = 1e-3;
        Curve curve = make_curve("c", sampled(0, 1, 5, [](int i) { return i == 3 ? 1e306 : 1.0; }), kTypeFO);
        curve.mapped_name = "11FEMRLE00H3FOZA";
        Loadcase loadcase = loadcase_of({data_file_in(1, 1000, 0.001, 1)}, {curve}, make_signal("S"));
        convert_signal_curves(loadcase, 0);
      },
      testing::ExitedWithCode(1),
      test_support::literal_regex(
          "Error: File f.dat, curve 11FEMRLE00H3FOZA: point 4 (x = 0.003, y = inf) is not a finite number"));
  // require_finite_points checks x as well as y, and does so on its own: a NaN x at the second
  // point ends the run.
  EXPECT_EXIT(
      {
        PrepState run;
        Curve curve = make_curve("c", {{0, 1}, {NAN, 2}});
        curve.mapped_name = "c";
        require_finite_points(data_file_in(1, 1, 1, 1), curve);
      },
      testing::ExitedWithCode(1), test_support::literal_regex("curve c: point 2 (x = nan, y = 2) is not a finite"));
  // Long curves are checked a block of points at a time: the first point
  // that is not finite is still the one named, in a later block too.
  EXPECT_EXIT(
      {
        PrepState run;
        Curve curve =
            make_curve("c", sampled(0, 1, 2000, [](int i) { return i == 1500 || i == 1700 ? INFINITY : 1.0; }));
        curve.points[1800].x = NAN;
        curve.mapped_name = "c";
        require_finite_points(data_file_in(1, 1, 1, 1), curve);
      },
      testing::ExitedWithCode(1),
      test_support::literal_regex("curve c: point 1501 (x = 1500, y = inf) is not a finite"));
}

}  // namespace
