#include "run/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run/model.h"

namespace {

class Units : public testing::Test {
 protected:
  void SetUp() override {
    state_.signal_types = std::make_unique<SignalTypeTable>();
    global_state = &state_;
  }
  void TearDown() override { global_state = nullptr; }

  double factor_of(SignalType type, const char* unit) {
    state_.signal_types->unit_text[type] = unit;
    compute_output_unit_factors();
    return state_.signal_types->factor[type];
  }

  GlobalState state_;
};

TEST_F(Units, SignalTypeCodes) {
  EXPECT_EQ(signal_type_code("FO"), 14);
  EXPECT_EQ(signal_type_code("FOXX"), 14);
  EXPECT_EQ(signal_type_code("AA"), 1);
  EXPECT_EQ(signal_type_code("00"), 39);
  testing::internal::CaptureStderr();
  EXPECT_EQ(signal_type_code("F"), 0);
  EXPECT_EQ(signal_type_code(""), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(signal_type_code("fo"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Signal type in: 'fo' unknown\n");
}

TEST_F(Units, DimensionNames) {
  EXPECT_EQ(dimension_name(11), "Displacement");
  EXPECT_EQ(dimension_name(36), "Velocity");
  EXPECT_EQ(dimension_name(20), "luminous flux");
  EXPECT_EQ(dimension_name(39), "Others");
  EXPECT_EQ(dimension_name(0), "unknown");
  EXPECT_EQ(dimension_name(40), "unknown");
  EXPECT_EQ(dimension_name(-3), "unknown");
}

TEST_F(Units, AngleUnitsIgnoreCase) {
  EXPECT_EQ(angle_unit_factor("deg"), 0.017453292519943295);
  EXPECT_EQ(angle_unit_factor("DEG"), 0.017453292519943295);
  EXPECT_EQ(angle_unit_factor("Grad"), 0.015707963267948967);
  EXPECT_EQ(angle_unit_factor("rad"), 1.0);
  EXPECT_EXIT(angle_unit_factor("degree"), testing::ExitedWithCode(1), "^Error: unknown angle unit: degree\n$");
}

struct FactorCase {
  SignalType type;
  const char* unit;
  double factor;
};

TEST_F(Units, OutputUnitFactors) {
  const FactorCase cases[] = {
      {2, "mm/s*s", 0.001},     {2, "m/ms*ms", 1e6},     {2, "g", 9.81},         {2, "km", 1.0},
      {1, "deg/ms*ms", 0.017453292519943295 / 1e-6},   {1, "deg", 1.0},
      {4, "deg", 0.017453292519943295},                  {5, "deg", 1.0},        {5, "rad/ms", 1000.0},
      {10, "mm", 0.001},        {19, "m", 1.0},          {23, "t", 1000.0},      {33, "ms", 0.001},
      {12, "kJ", 1000.0},       {12, "kg*mm*mm/ms*ms", 1e-6 / 1e-6},            {12, "mJ", 0.001},
      {14, "kN", 1000.0},       {14, "kg*mm/s*s", 0.001}, {14, "N", 1.0},       {14, "t*mm/s*s", 1.0},
      {24, "kN*m", 1000.0},     {24, "N*mm", 0.001},     {24, "kN*mm", 1.0},     {24, "m*N", 1.0},
      {25, "kW", 1000.0},       {25, "kg*m*m/s*s*s", 1.0},
      {26, "kg/mm*s*s", 1000.0}, {26, "kPa", 1000.0},    {26, "t/mm*ms*ms", 1000.0 / 1e-9},
      {38, "mm*mm*mm", 1e-9},   {38, "m*m*m", 1.0},
      {15, "1/ms", 0.001},      {15, "Hz", 1.0},         {15, "kHz", 1.0},
      {34, "m/s", 1.0},         {35, "mm/ms", 1.0},      {36, "km", 1.0},
      {18, "kg*m/s", 1.0},      {18, "N", 1.0},
      {14, "", 1.0},            {37, "V", 1.0},          {0, "whatever", 1.0},
  };
  for (const FactorCase& c : cases) {
    EXPECT_DOUBLE_EQ(factor_of(c.type, c.unit), c.factor) << c.type << " " << c.unit;
    state_.signal_types->unit_text[c.type].clear();
  }
}

struct FailingUnit {
  SignalType type;
  const char* unit;
  const char* message;
};

TEST_F(Units, UnreadableOutputUnitsEndTheRun) {
  const FailingUnit cases[] = {
      {2, "mm/s^2", "Error: unknown time unit: s^2"},
      {26, "MPa", "Error: unknown pressure unit: MPa"},
      {26, "kg/mm*h*h", "Error: unknown unit: mm*h*h"},
      {12, "kcal", "Error: unknown energy unit: kcal"},
      {14, "lbf", "Error: unknown force unit: lbf"},
      {24, "lbf*ft", "Error: unknown moment unit: lbf*ft"},
      {25, "PS", "Error: unknown power unit: PS"},
      {25, "kg*m*m/s*s", "Error: unknown time unit: s*s"},
      {38, "l", "Error: unknown length unit: l"},
      {33, "h", "Error: unknown time unit: h"},
      {23, "g", "Error: unknown mass unit: g"},
      {14, "lb*ft/s*s", "Error: unknown unit: lb*ft"},
  };
  for (const FailingUnit& c : cases) {
    EXPECT_EXIT(factor_of(c.type, c.unit), testing::ExitedWithCode(1), testing::StrEq(std::string(c.message) + "\n"))
        << c.unit;
  }
}

TEST_F(Units, FirstFailingTypeInTableOrderIsReported) {
  state_.signal_types->unit_text[33] = std::string("h");  // not = "h": GCC 12 warns falsely (-Wrestrict) at -O3
  state_.signal_types->unit_text[14] = std::string("lbf");
  EXPECT_EXIT(compute_output_unit_factors(), testing::ExitedWithCode(1), "^Error: unknown force unit: lbf\n$");
}

TEST_F(Units, FatalMessageNamesTheControlFileWhileItIsRead) {
  state_.current_input_file = "run.ctl";
  EXPECT_EXIT(time_unit_factor("min"), testing::ExitedWithCode(1), "^Error: unknown time unit: min\nIn file run.ctl\n$");
}

}  // namespace
