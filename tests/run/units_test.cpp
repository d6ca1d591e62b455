/*
 * Tests the signal-type and unit helpers: signal_type_code maps a type name to its code,
 * dimension_name names a type, angle_unit_factor converts an angle unit, and
 * compute_output_unit_factors turns each type's unit text in the SignalTypeTable into a factor
 * stored beside it. The table is reached through global_state, so the fixture installs its own
 * state with a fresh table before each test. A unit that cannot be read ends the run with an error
 * line and exit code 1, plus the control file's name while one is being read.
 */
#include "run/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run/model.h"

namespace {

class Units : public testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from an empty table, so no unit text from another test is left over.
    state_.signal_types = std::make_unique<SignalTypeTable>();
    global_state = &state_;
  }
  void TearDown() override { global_state = nullptr; }

  double factor_of(SignalType type, const char* unit) {
    // Sets one type's unit, recomputes every factor and returns that type's.
    state_.signal_types->unit_text[type] = unit;
    compute_output_unit_factors();
    return state_.signal_types->factor[type];
  }

  GlobalState state_;
};

TEST_F(Units, SignalTypeCodes) {
  EXPECT_EQ(signal_type_code("FO"), kTypeFO);
  // Only the first two characters count: FOXX is read as FO.
  EXPECT_EQ(signal_type_code("FOXX"), kTypeFO);
  EXPECT_EQ(signal_type_code("AA"), kTypeAA);
  EXPECT_EQ(signal_type_code("00"), kTypeOthers);
  testing::internal::CaptureStderr();
  // Names shorter than two characters are unknown without a message; a two-character name matching
  // none is reported, and lowercase fo shows the match is case-sensitive.
  EXPECT_EQ(signal_type_code("F"), kTypeUnknown);
  EXPECT_EQ(signal_type_code(""), kTypeUnknown);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(signal_type_code("fo"), kTypeUnknown);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Signal type in: 'fo' unknown\n");
}

TEST_F(Units, DimensionNames) {
  EXPECT_EQ(dimension_name(kTypeDV), "Displacement");
  EXPECT_EQ(dimension_name(kTypeVE), "Velocity");
  EXPECT_EQ(dimension_name(kTypeLF), "luminous flux");
  EXPECT_EQ(dimension_name(kTypeOthers), "Others");
  EXPECT_EQ(dimension_name(kTypeUnknown), "unknown");
  // Values outside the known codes, large or negative, are named unknown too.
  EXPECT_EQ(dimension_name(static_cast<SignalType>(40)), "unknown");
  EXPECT_EQ(dimension_name(static_cast<SignalType>(-3)), "unknown");
}

TEST_F(Units, AngleUnitsIgnoreCase) {
  // deg and DEG give the same factor, so case is ignored; rad has factor 1.
  EXPECT_EQ(angle_unit_factor("deg"), 0.017453292519943295);
  EXPECT_EQ(angle_unit_factor("DEG"), 0.017453292519943295);
  EXPECT_EQ(angle_unit_factor("Grad"), 0.015707963267948967);
  EXPECT_EQ(angle_unit_factor("rad"), 1.0);
  // Only whole names match: degree is not read as deg.
  EXPECT_EXIT(angle_unit_factor("degree"), testing::ExitedWithCode(1), "^Error: unknown angle unit: degree\n$");
}

struct FactorCase {
  SignalType type;
  const char* unit;
  double factor;
};

TEST_F(Units, OutputUnitFactors) {
  // Factors scale a unit to the base unit of its type, e.g. t*mm/s*s is 1000 × 0.001 = 1; a unit
  // of the wrong kind, such as km for an acceleration, or an empty text gives 1.
  const FactorCase cases[] = {
      {kTypeAC, "mm/s*s", 0.001},
      {kTypeAC, "m/ms*ms", 1e6},
      {kTypeAC, "g", 9.81},
      {kTypeAC, "km", 1.0},
      {kTypeAA, "deg/ms*ms", 0.017453292519943295 / 1e-6},
      {kTypeAA, "deg", 1.0},
      {kTypeAN, "deg", 0.017453292519943295},
      {kTypeAV, "deg", 1.0},
      {kTypeAV, "rad/ms", 1000.0},
      {kTypeDS, "mm", 0.001},
      {kTypeLE, "m", 1.0},
      {kTypeMA, "t", 1000.0},
      {kTypeTI, "ms", 0.001},
      {kTypeEN, "kJ", 1000.0},
      {kTypeEN, "kg*mm*mm/ms*ms", 1e-6 / 1e-6},
      {kTypeEN, "mJ", 0.001},
      {kTypeFO, "kN", 1000.0},
      {kTypeFO, "kg*mm/s*s", 0.001},
      {kTypeFO, "N", 1.0},
      {kTypeFO, "t*mm/s*s", 1.0},
      {kTypeMO, "kN*m", 1000.0},
      {kTypeMO, "N*mm", 0.001},
      {kTypeMO, "kN*mm", 1.0},
      {kTypeMO, "m*N", 1.0},
      {kTypePO, "kW", 1000.0},
      {kTypePO, "kg*m*m/s*s*s", 1.0},
      {kTypePR, "kg/mm*s*s", 1000.0},
      {kTypePR, "kPa", 1000.0},
      {kTypePR, "t/mm*ms*ms", 1000.0 / 1e-9},
      {kTypeVU, "mm*mm*mm", 1e-9},
      {kTypeVU, "m*m*m", 1.0},
      {kTypeFR, "1/ms", 0.001},
      {kTypeFR, "Hz", 1.0},
      {kTypeFR, "kHz", 1.0},
      {kTypeVA, "m/s", 1.0},
      {kTypeVD, "mm/ms", 1.0},
      {kTypeVE, "km", 1.0},
      {kTypeIM, "kg*m/s", 1.0},
      {kTypeIM, "N", 1.0},
      {kTypeFO, "", 1.0},
      {kTypeVO, "V", 1.0},
      {kTypeUnknown, "whatever", 1.0},
  };
  for (const FactorCase& c : cases) {
    EXPECT_DOUBLE_EQ(factor_of(c.type, c.unit), c.factor) << c.type << " " << c.unit;
    // Every call recomputes all types, so each unit is cleared before the next case.
    state_.signal_types->unit_text[c.type].clear();
  }
}

struct FailingUnit {
  SignalType type;
  const char* unit;
  const char* message;
};

TEST_F(Units, UnreadableOutputUnitsEndTheRun) {
  // The message names the part that failed: for a power, kg*m*m/s*s is rejected at its time part
  // s*s, while in lb*ft/s*s the part lb*ft is named.
  const FailingUnit cases[] = {
      {kTypeAC, "mm/s^2", "Error: unknown time unit: s^2"},  {kTypePR, "MPa", "Error: unknown pressure unit: MPa"},
      {kTypePR, "kg/mm*h*h", "Error: unknown unit: mm*h*h"}, {kTypeEN, "kcal", "Error: unknown energy unit: kcal"},
      {kTypeFO, "lbf", "Error: unknown force unit: lbf"},    {kTypeMO, "lbf*ft", "Error: unknown moment unit: lbf*ft"},
      {kTypePO, "PS", "Error: unknown power unit: PS"},      {kTypePO, "kg*m*m/s*s", "Error: unknown time unit: s*s"},
      {kTypeVU, "l", "Error: unknown length unit: l"},       {kTypeTI, "h", "Error: unknown time unit: h"},
      {kTypeMA, "g", "Error: unknown mass unit: g"},         {kTypeFO, "lb*ft/s*s", "Error: unknown unit: lb*ft"},
  };
  for (const FailingUnit& c : cases) {
    // Each death test runs in a child process, so the unit set there does not reach the next case.
    EXPECT_EXIT(factor_of(c.type, c.unit), testing::ExitedWithCode(1), testing::StrEq(std::string(c.message) + "\n"))
        << c.unit;
  }
}

TEST_F(Units, FirstFailingTypeInTableOrderIsReported) {
  state_.signal_types->unit_text[kTypeTI] = std::string("h");  // not = "h": GCC 12 warns falsely (-Wrestrict) at -O3
  state_.signal_types->unit_text[kTypeFO] = std::string("lbf");
  // Both units fail, but only the force message appears: the types are computed in table order and
  // the first failure ends the run.
  EXPECT_EXIT(compute_output_unit_factors(), testing::ExitedWithCode(1), "^Error: unknown force unit: lbf\n$");
}

TEST_F(Units, FatalMessageNamesTheControlFileWhileItIsRead) {
  state_.current_input_file = "run.ctl";
  // While current_input_file is set, the message gains a line naming it.
  EXPECT_EXIT(time_unit_factor("min"), testing::ExitedWithCode(1),
              "^Error: unknown time unit: min\nIn file run.ctl\n$");
}

}  // namespace
