// Parses control files in the test process: a fresh run state, the control
// file's data files beside it, answers on standard input.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run/control_file.h"
#include "run/model.h"
#include "tests/support/files.h"
#include "tests/support/text_changes.h"

namespace control_test {

using test_support::Change;
using test_support::with_changes;

// One replacement in a text; `find` must occur exactly once.
// Runs in a copy of tests/data/control as the working directory, so that the
// data-file paths of the base control file are found.
class ControlParseTest : public testing::Test {
 protected:
  void SetUp() override {
    test_support::copy_tree(test_support::test_data_dir() / "control", dir_.path());
    base_ = test_support::read_file(dir_ / "base.ctl");
    in_dir_.emplace(dir_.path());
    reset_state();
  }
  void TearDown() override {
    in_dir_.reset();
    global_state = nullptr;
  }

  void reset_state() {
    state_ = GlobalState();
    state_.signal_types = std::make_unique<SignalTypeTable>();
    global_state = &state_;
  }

  // Parses `text` as the control file with `answers` on standard input, in a
  // fresh run state; returns what went to standard error.
  std::string parse(const std::string& text, const std::string& answers = "") {
    reset_state();
    test_support::write_file(dir_ / "run.ctl", text);
    test_support::write_file(dir_ / "answers.txt", answers);
    if (std::freopen((dir_ / "answers.txt").c_str(), "r", stdin) == nullptr) ADD_FAILURE() << "no stdin";
    state_.control_file = "run.ctl";
    testing::internal::CaptureStderr();
    parse_control_file();
    return testing::internal::GetCapturedStderr();
  }
  std::string parse_base(const std::vector<Change>& changes, const std::string& answers = "") {
    return parse(with_changes(base_, changes), answers);
  }

  const GlobalParameters& parameters() const { return *state_.parameters; }
  Loadcase& loadcase(int i) { return state_.loadcases.at(static_cast<std::size_t>(i)); }

  test_support::TempDir dir_;
  std::optional<test_support::ScopedWorkingDirectory> in_dir_;
  std::string base_;
  GlobalState state_;
};

}  // namespace control_test
