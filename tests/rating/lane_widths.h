// Tests of a vector kernel, once per width it offers: each runs under a
// LaneCap of its width, and a width this processor cannot run is skipped
// with a message that names it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rating/vector_lanes.h"

namespace rating_test {

// The instruction set a width needs.
inline const char* instruction_set_of(int lanes) {
  switch (lanes) {
    case 1:
      return "none (the plain loop)";
    case 2:
      return "SSE2";
    case 4:
      return "AVX2";
    default:
      return "AVX-512 F and VL";
  }
}

// A test suite of a kernel: INSTANTIATE_TEST_SUITE_P(Widths, Suite,
// testing::Values(<the kernel's widths>), lanes_name).
class AtEachWidth : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (lanes() > widest_vector_lanes()) {
      GTEST_SKIP() << lanes() << " lanes: this processor lacks " << instruction_set_of(lanes());
    }
    cap_.emplace(lanes());
  }
  void TearDown() override { cap_.reset(); }
  int lanes() const { return GetParam(); }

 private:
  std::optional<LaneCap> cap_;
};

inline std::string lanes_name(const testing::TestParamInfo<int>& info) {
  return std::to_string(info.param) + (info.param == 1 ? "_lane" : "_lanes");
}

}  // namespace rating_test
