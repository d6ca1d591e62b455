// Colour texts of the test curves in the post-processor command files.
#include "report/postprocessors/postprocessor_colors.h"

#include <gtest/gtest.h>

#include "tests/report/postprocessor_state.h"

using postprocessor_test::PostprocessorState;

namespace {

// Position 0 of curve_colors points at entry 1 (blue, text "7") and position 1 at red ("5").
// Position 2 wraps round to position 0 again.
TEST(CurveColorTexts, PostprocessorColoursInTurn) {
  const auto colors = postprocessor_test::curve_colors_config();
  EXPECT_EQ(test_color_text(*colors, 0), "7");
  EXPECT_EQ(test_color_text(*colors, 1), "5");
  EXPECT_EQ(test_color_text(*colors, 2), "7");
  // Every colour the list uses has its own text, so nothing is written to standard error.
  testing::internal::CaptureStderr();
  warn_about_positional_colors(*colors);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CurveColorTexts, ColoursOfColorLinesAreNamedByTheirPositionWithOneWarning) {
  PostprocessorState pp(kCurveFormatLspost);
  ColorConfig colors;
  colors.entries.push_back({"white", std::nullopt, 1, 1, 1, 1});
  colors.entries.push_back({"blue", std::nullopt, 0, 0, 1, 1});
  colors.entries.push_back({"red", "5", 1, 0, 0, 1});
  // Only red carries a text. The others are named by their 1-based place in curve_colors: position
  // 0 gives "1", position 2 gives "3", and position 3 wraps to position 0, giving "1" again.
  colors.curve_colors = {1, 2, 0};
  EXPECT_EQ(test_color_text(colors, 0), "1");
  EXPECT_EQ(test_color_text(colors, 1), "5");
  EXPECT_EQ(test_color_text(colors, 2), "3");
  EXPECT_EQ(test_color_text(colors, 3), "1");
  testing::internal::CaptureStderr();
  warn_about_positional_colors(colors);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: the curve colours of zelk.cfg have no post-processor colour (CURVE_COLORS); the post-processor "
            "files name each by its position in the curve-colour list\n");
}

}  // namespace
