// Helpers for tests of the DIAdem reader: callbacks that record what the
// library reports, header texts, and checks that must run in a child
// process (the BLOCK warnings come once per process).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "channel/diadem.h"
#include "tests/support/files.h"

namespace diadem_test {

struct Delivered {
  int index = 0;
  std::string name;        // "<none>" when absent
  std::string curve_name;  // the text the channel was selected under
  bool curve_name_is_name = false;
  std::vector<double> x;
  std::vector<double> y;
};

// Everything reported since the last install_recorder(): "warning: ...",
// "error: ...", "before 1", "before 2", "channel <i> <display name>",
// "curve <i> <curve name>".
extern std::vector<std::string> events;
extern std::vector<Delivered> delivered;

// Installs recording callbacks in all seven slots and clears the records.
void install_recorder();

// A header file: the magic line, then `body` (lines ended by CR LF).
std::string header_text(const std::vector<std::string>& body_lines);
// One channel block with the given key lines.
std::vector<std::string> channel_block(const std::vector<std::string>& key_lines);
// Joins blocks into one body.
std::vector<std::string> join(const std::vector<std::vector<std::string>>& blocks);

// Runs `body` in a freshly started process (the test binary runs this test
// alone) and expects its text to equal `expected`.
void expect_in_child(const std::function<std::string()>& body, const std::string& expected);

std::string joined_events();

// A test of the DIAdem reader in a private directory, with the recording
// callbacks installed; it must leave the channel library's allocator as it
// found it (a fixture that keeps a header releases it before this check).
class DiademTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  test_support::TempDir dir_;

 private:
  std::uint32_t usage_ = 0;
  std::uint32_t pointers_ = 0;
};

}  // namespace diadem_test
