// Weight checks of signals, subloadcases and loadcases.
#include "run/weights.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/model.h"
#include "tests/support/files.h"

namespace {

// Each test gets a fresh GlobalState that global_state points at, a temporary directory and a
// stdin bound to an answers file; TearDown clears the pointer so no test sees another's state.
class WeightsTest : public testing::Test {
 protected:
  void SetUp() override {
    global_state = &state_;
    state_.signal_types = std::make_unique<SignalTypeTable>();
    // A per-type weight of -1.0 leaves each signal's own weight in place, as the second half of
    // PerTypeSignalWeight shows.
    for (double& weight : state_.signal_types->signal_weight) weight = -1.0;
    state_.parameters = std::make_unique<GlobalParameters>();
    // An empty answers file puts stdin at end of input, so any test that reaches the question
    // without its own answer ends the run with exit code 1.
    answer("");
  }
  void TearDown() override { global_state = nullptr; }

  void answer(const std::string& text) {
    test_support::write_file(dir_ / "answers.txt", text);
    // The file is rewritten before freopen rebinds stdin, so each call replaces all answers still
    // to be read.
    if (std::freopen((dir_ / "answers.txt").c_str(), "r", stdin) == nullptr) ADD_FAILURE() << "no stdin";
  }
  void set_wf_norm(WfNormChoice value) { state_.parameters->wf_norm = value; }

  static Loadcase record(const std::string& name, const std::vector<std::pair<std::string, double>>& signals) {
    Loadcase lc;
    lc.name = name;
    for (const auto& [signal_name, weight] : signals) {
      Signal& s = lc.signals.emplace_back();
      s.name = signal_name;
      s.weight = weight;
    }
    return lc;
  }
  static Loadcase with_weight(Loadcase lc, double weight) {
    lc.weight = weight;
    return lc;
  }

  // check_weight_factors with its standard error.
  std::string check(Loadcase& lc) {
    // Capture starts before the call so both the sum message and the question, which has no
    // trailing newline, end up in the returned text.
    testing::internal::CaptureStderr();
    check_weight_factors(lc);
    return testing::internal::GetCapturedStderr();
  }
  std::string check_loadcases() {
    testing::internal::CaptureStderr();
    check_loadcase_weights();
    return testing::internal::GetCapturedStderr();
  }

  test_support::TempDir dir_;
  GlobalState state_;
};

const std::string kQuestion = "[A]bort, [N]ormalise or [K]eep ? ";

TEST_F(WeightsTest, SumWithinOnePercentPassesSilently) {
  // 0.5 + 0.505 = 1.005 is within one percent of 1.0, so nothing is printed and no weight changes.
  Loadcase lc = record("LC", {{"A", 0.5}, {"B", 0.505}});
  EXPECT_EQ(check(lc), "");
  EXPECT_EQ(lc.signals[1].weight, 0.505);
}

TEST_F(WeightsTest, WfNormDecidesWithoutMessage) {
  set_wf_norm(kWfNormNormalise);
  Loadcase normalised = record("LC", {{"A", 0.5}, {"B", 0.52}});
  EXPECT_EQ(check(normalised), "");
  // Normalising multiplies each weight by 1/sum: with sum 1.02, 0.5 becomes about 0.4902 and 0.52
  // about 0.5098. EXPECT_EQ with the same expression pins that exact factor.
  EXPECT_EQ(normalised.signals[0].weight, 0.5 * (1.0 / 1.02));
  EXPECT_NEAR(normalised.signals[0].weight, 0.4902, 5e-5);
  EXPECT_NEAR(normalised.signals[1].weight, 0.5098, 5e-5);

  set_wf_norm(kWfNormKeep);
  Loadcase kept = record("LC", {{"A", 1.0}, {"B", 1.0}});
  EXPECT_EQ(check(kept), "");
  EXPECT_EQ(kept.signals[0].weight, 1.0);
}

TEST_F(WeightsTest, QuestionDecidesWithoutWfNorm) {
  struct Case {
    const char* answer;
    double first_weight;
  };
  // "N" and "normalise" both normalise, while "K" and "yes" keep the weights.
  const Case cases[] = {{"N\n", 0.5 * (1.0 / 1.02)}, {"normalise\n", 0.5 * (1.0 / 1.02)}, {"K\n", 0.5}, {"yes\n", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    answer(c.answer);
    Loadcase lc = record("Front", {{"A", 0.5}, {"B", 0.52}});
    EXPECT_EQ(check(lc), "Sum of weights for (sub)loadcase Front = 1.020000 != 1.0\n" + kQuestion);
    EXPECT_EQ(lc.signals[0].weight, c.first_weight);
  }
}

TEST_F(WeightsTest, AnswerAbortEndsTheRunWithExitCodeZero) {
  answer("abort\n");
  Loadcase lc = record("Front", {{"A", 0.5}, {"B", 0.52}});
  // The answer "abort" ends the process with exit code 0, so the check runs inside an EXPECT_EXIT
  // child.
  EXPECT_EXIT(check_weight_factors(lc), testing::ExitedWithCode(0), "");
}

// Neither keeping nor normalising is the user's choice when no answer comes.
TEST_F(WeightsTest, EndOfInputEndsTheRun) {
  const std::string message =
      "\nError: No answer to the question \"\\[A\\]bort, \\[N\\]ormalise or \\[K\\]eep \\?\" \\(end of input\\)\n$";
  Loadcase lc = record("Front", {{"A", 0.5}, {"B", 0.52}});
  EXPECT_EXIT(check_weight_factors(lc), testing::ExitedWithCode(1), message);
  state_.loadcases.push_back(with_weight(record("A", {}), 0.5));
  state_.loadcases.push_back(with_weight(record("B", {}), 0.7));
  // The loadcase sum 0.5 + 0.7 = 1.2 asks the same question, and end of input ends the run with
  // exit code 1 here too.
  EXPECT_EXIT(check_loadcase_weights(), testing::ExitedWithCode(1), message);
}

// The per-type signal weight replaces the weights of the signals whose name
// holds the type in characters 13-14, before the sum is taken.
TEST_F(WeightsTest, PerTypeSignalWeight) {
  // Only the first name holds FO in characters 13-14, so its 0.5 becomes 0.2. The sum is then 0.2
  // + 0.8 + 0.0 = 1.0, and the short name "HEAD_X" draws no report.
  state_.signal_types->signal_weight[14] = 0.2;  // FO
  Loadcase lc = record("LC", {{"11FEMRRI00H3FOZA", 0.5}, {"11HEAD0000H3ACXA", 0.8}, {"HEAD_X", 0.0}});
  EXPECT_EQ(check(lc), "");
  EXPECT_EQ(lc.signals[0].weight, 0.2);
  EXPECT_EQ(lc.signals[1].weight, 0.8);

  state_.signal_types->signal_weight[14] = -1.0;
  Loadcase own = record("LC", {{"11FEMRRI00H3FOZA", 1.0}});
  EXPECT_EQ(check(own), "");
  EXPECT_EQ(own.signals[0].weight, 1.0);
}

TEST_F(WeightsTest, UnknownTypeInLongNameIsReported) {
  Loadcase lc = record("LC", {{"PELVIS_ACCELERATION", 1.0}});
  // The name's text from character 13 on is quoted in the report, and the signal keeps its weight.
  EXPECT_EQ(check(lc), "Signal type in: 'ERATION' unknown\n");
  EXPECT_EQ(lc.signals[0].weight, 1.0);
}

// Each subloadcase is checked (and normalised) before the loadcase sums
// their weights.
TEST_F(WeightsTest, SubloadcasesFirst) {
  set_wf_norm(kWfNormNormalise);
  Loadcase lc;
  lc.name = "Side";
  lc.subloadcases.push_back(with_weight(record("Driver", {{"A", 2.0}, {"B", 2.0}}), 0.3));
  lc.subloadcases.push_back(with_weight(record("Passenger", {{"C", 1.0}}), 0.3));
  EXPECT_EQ(check(lc), "");
  // Driver's 2.0 + 2.0 is normalised first, giving 0.5 each. The subloadcase weights 0.3 + 0.3 =
  // 0.6 are then scaled by 1/0.6.
  EXPECT_EQ(lc.subloadcases[0].signals[0].weight, 0.5);
  EXPECT_EQ(lc.subloadcases[0].weight, 0.3 * (1.0 / 0.6));
  EXPECT_EQ(lc.subloadcases[1].weight, 0.3 * (1.0 / 0.6));
}

TEST_F(WeightsTest, SignalsWinOverSubloadcases) {
  set_wf_norm(kWfNormNormalise);
  Loadcase lc = record("Both", {{"A", 1.0}});
  lc.subloadcases.push_back(with_weight(record("Sub", {{"B", 3.0}}), 5.0));
  EXPECT_EQ(check(lc), "");
  // With signals present, only they are summed (1.0), so the subloadcase and its signal keep 5.0
  // and 3.0.
  EXPECT_EQ(lc.subloadcases[0].weight, 5.0);
  EXPECT_EQ(lc.subloadcases[0].signals[0].weight, 3.0);
}

TEST_F(WeightsTest, FatalErrors) {
  Loadcase empty;
  empty.name = "Nothing";
  EXPECT_EXIT(check_weight_factors(empty), testing::ExitedWithCode(1), "^Error: Empty \\(Sub\\)loadcase Nothing\n$");
  Loadcase unnamed;
  EXPECT_EXIT(check_weight_factors(unnamed), testing::ExitedWithCode(1), "^Error: Empty \\(Sub\\)loadcase \n$");
  // A sum of 0.000001 prints as 0.000001 yet is treated as zero, which is fatal.
  Loadcase zero = record("Zero", {{"A", 0.0}, {"B", 0.000001}});
  EXPECT_EXIT(check_weight_factors(zero), testing::ExitedWithCode(1),
              "^Error: Sum of weights for \\(sub\\)loadcase Zero = 0.000001 = 0\n$");
}

TEST_F(WeightsTest, LoadcaseLevel) {
  state_.loadcases.push_back(with_weight(Loadcase(), 1.5));
  state_.loadcases.push_back(with_weight(Loadcase(), 0.5));

  set_wf_norm(kWfNormKeep);
  // At loadcase level the sum 1.5 + 0.5 = 2.0 is printed, but with kWfNormKeep no question follows
  // and the weights stay.
  EXPECT_EQ(check_loadcases(), "Sum of the loadcase weights = 2.000000\n");
  EXPECT_EQ(state_.loadcases[0].weight, 1.5);

  set_wf_norm(kWfNormAsk);
  answer("n\n");
  EXPECT_EQ(check_loadcases(), "Sum of the loadcase weights = 2.000000\n" + kQuestion);
  // The lowercase "n" normalises: 1.5/2 = 0.75 and 0.5/2 = 0.25.
  EXPECT_EQ(state_.loadcases[0].weight, 0.75);
  EXPECT_EQ(state_.loadcases[1].weight, 0.25);

  EXPECT_EQ(check_loadcases(), "");  // now within tolerance

  state_.loadcases[0].weight = 0.0;
  state_.loadcases[1].weight = 0.0;
  // At loadcase level a zero sum is reported without ending the run, and the weights stay zero.
  EXPECT_EQ(check_loadcases(), "Sum of the loadcase weights = 0.000000 = 0\n");
  EXPECT_EQ(state_.loadcases[0].weight, 0.0);
}

}  // namespace
