/*
 * Checks read_config_file, which reads <install path>/config/zelk.cfg into the global state. The
 * file holds colour definitions, the curve and role colours that name them, line widths and point
 * sizes, postprocessor programs and the browser. The fixture points global_state at its own state
 * and a temporary install directory, then writes each file and reads it, dropping the progress
 * dots the reader prints on standard error. Bad values give warnings that name the file and line,
 * while missing curve or role colours end the process with code 1 and a message.
 */
#include "run/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "run/model.h"
#include "tests/support/files.h"

namespace {

class Config : public testing::Test {
 protected:
  // read_config_file fills global_state, so it must point at state_ before any read. BROWSER is
  // unset so the environment cannot leak into the browser checks.
  void SetUp() override {
    global_state = &state_;
    state_.install_path = inst_.path().string();
    unsetenv("BROWSER");
  }
  // Resetting the pointer keeps it from outliving state_.
  void TearDown() override { global_state = nullptr; }

  // Reads the file; its progress dots on standard error are dropped.
  const ColorConfig& read(const std::string& content) {
    testing::internal::CaptureStderr();
    read_raw(content);
    testing::internal::GetCapturedStderr();
    return *state_.colors;
  }

  void read_raw(const std::string& content) {
    test_support::write_file(inst_ / "config" / "zelk.cfg", content);
    read_config_file();
  }

  // Defines all eight role colours as white. Files append it to get past the checks for missing
  // roles, and white must be defined before it.
  static constexpr const char* kRoles =
      "backgroundcolor white\nforegroundcolor white\nexperimentcolor white\nsimulationcolor white\n"
      "innercolor white\noutercolor white\nintervalcolor white\nreferencecolor white\n";

  test_support::TempDir inst_;
  GlobalState state_;
};

// Out-of-range components are clamped, 2 to 1 and -1 to 0. A colour line with three numbers, one
// with a leading space and one spelled Color are all ignored, so only red and white remain, with
// white at index 1. Sizes left unset keep 1, 2, 4 and 8.
TEST_F(Config, ColorsAreClampedAndShortLinesIgnored) {
  const ColorConfig& c = read(
      "color red 2 -1 0.5 1\ncolor red 1 0 0\n color blue 0 0 1 1\nColor green 0 1 0 1\n"
      "color white 1 1 1 1\ncurvecolor red\n" +
      std::string(kRoles));
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[0].name, "red");
  EXPECT_FALSE(c.entries[0].pp_color.has_value());
  EXPECT_EQ(c.entries[0].r, 1.0f);
  EXPECT_EQ(c.entries[0].g, 0.0f);
  EXPECT_EQ(c.entries[0].b, 0.5f);
  EXPECT_EQ(c.entries[0].a, 1.0f);
  EXPECT_EQ(c.curve_colors, std::vector<int>{0});
  EXPECT_EQ(c.background, 1);
  EXPECT_EQ(c.linewidth_small, 1);
  EXPECT_EQ(c.linewidth_large, 2);
  EXPECT_EQ(c.pointsize_small, 4);
  EXPECT_EQ(c.pointsize_large, 8);
  EXPECT_FALSE(state_.postprocessor_configured);
  EXPECT_FALSE(state_.browser.has_value());
}

// The first curvecolor white comes before white is defined and adds nothing, as does curvecolor
// nothing, so only the later line counts, at index 0. linewidth_small x keeps its default of 1.
TEST_F(Config, ColourMustBeDefinedBeforeItIsNamed) {
  const ColorConfig& c = read(
      "curvecolor white\ncolor white 1 1 1 1\ncolor white 0 0 0 1\ncurvecolor white\ncurvecolor nothing\n"
      "linewidth_small x\nlinewidth_large 5\npointsize_small 3\npointsize_large 9\n" +
      std::string(kRoles));
  EXPECT_EQ(c.curve_colors, std::vector<int>{0});
  EXPECT_EQ(c.linewidth_small, 1);
  EXPECT_EQ(c.linewidth_large, 5);
  EXPECT_EQ(c.pointsize_small, 3);
  EXPECT_EQ(c.pointsize_large, 9);
}

// BROWSER is sought anywhere in a line and takes what follows it. This HYPERGRAPH line therefore
// sets the browser to /bin/hg and sets no program.
TEST_F(Config, BrowserLinesWinWhereverTheWordStands) {
  read("color white 0 0 0 1\ncurvecolor white\nHYPERGRAPH /opt/BROWSER/bin/hg\n" + std::string(kRoles));
  EXPECT_EQ(state_.browser, "/bin/hg");
  EXPECT_FALSE(state_.hypergraph_program.has_value());
  EXPECT_FALSE(state_.postprocessor_configured);
}

TEST_F(Config, ProgramsConfigureAPostProcessor) {
  // Values are trimmed at both ends but keep their inner spaces, as fire fox shows.
  read("color a 0 0 0 1\ncurvecolor a\nHYPERGRAPH  /opt/hw/hg  \nLSPOST lspp\nPAMVIEW pv\nBROWSER  fire fox \n");
  EXPECT_EQ(state_.hypergraph_program, "/opt/hw/hg");
  EXPECT_EQ(state_.lspost_program, "lspp");
  EXPECT_EQ(state_.pamview_program, "pv");
  EXPECT_EQ(state_.browser, "fire fox");
  EXPECT_TRUE(state_.postprocessor_configured);
}

// The environment's browser is used only when the file has no BROWSER line. An empty BROWSER line
// yields an empty browser, not the environment's.
TEST_F(Config, BrowserFromEnvironmentOnlyWhenTheFileNamesNone) {
  setenv("BROWSER", "envbrowser", 1);
  read("color a 0 0 0 1\ncurvecolor a\nLSPOST x\n");
  EXPECT_EQ(state_.browser, "envbrowser");
  read("color a 0 0 0 1\ncurvecolor a\nLSPOST x\nBROWSER\n");
  EXPECT_EQ(state_.browser, "");
  unsetenv("BROWSER");
}

// CURVE_COLORS drops the colours defined so far. Its entries are blue then red, each with the
// number before = as pp_color, and red has an r of 0. curve_colors keeps the listed order, so red
// at index 1 comes first. Roles keep their indices: background at 2 lies beyond the two entries
// and becomes -1, while foreground at 0 stays. No role lines are needed here.
TEST_F(Config, CurveColorsReplaceTheTable) {
  const ColorConfig& c = read(
      "color x 1 1 1 1\ncolor y 1 1 1 1\ncolor z 1 1 1 1\nbackgroundcolor z\nforegroundcolor x\n"
      "CURVE_COLORS 1=red   4=blue\t\n");
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[0].name, "blue");
  EXPECT_EQ(c.entries[0].pp_color, "4");
  EXPECT_EQ(c.entries[1].name, "red");
  EXPECT_EQ(c.entries[1].pp_color, "1");
  EXPECT_EQ(c.entries[1].r, 0.0f);
  EXPECT_EQ(c.curve_colors, (std::vector<int>{1, 0}));
  EXPECT_TRUE(state_.postprocessor_configured);
  // A role index beyond the new table is no colour any more.
  EXPECT_EQ(c.background, -1);
  EXPECT_EQ(c.foreground, 0);
}

struct ConfigError {
  const char* content;
  const char* message;
};

TEST_F(Config, ErrorsEndTheRun) {
  const std::string roles = kRoles;
  const ConfigError cases[] = {
      {"CURVE_COLORS   \n", "..Error: Wrong format of environement variable CURVE_COLORS\n"},
      {"CURVE_COLORS 1=a bad 3=c\n",
       "..Error: Wrong color definition in the environement variable CURVE_COLORS. Color 2 = bad\n\n"},
      {"color white 1 1 1 1\n", "Error: No curve colors defined!\n"},
      {"color white 1 1 1 1\nHYPERGRAPH hg\n", "Error: No curve colors defined!\n"},
      {"color white 1 1 1 1\ncurvecolor white\n", "Error: No background color (backgroundcolor) defined!\n"},
      {"color white 1 1 1 1\ncurvecolor white\nbackgroundcolor white\nforegroundcolor white\n"
       "experimentcolor white\nsimulationcolor white\ninnercolor white\noutercolor white\nintervalcolor white\n",
       "Error: No color for cross correlation reference curve (referencecolor) defined!\n"},
      {"color white 1 1 1 1\ncurvecolor white\nbackgroundcolor white\nforegroundcolor white\n"
       "experimentcolor white\n",
       "Error: No simulation color (simulationcolor) defined!\n"},
  };
  // EXPECT_EXIT runs the read in a child process, which must exit with code 1 and write exactly
  // the expected text: one progress dot before the error, unless the message already starts with
  // dots. The cases show the order of checks: curve colours before background, simulation before
  // inner, outer, interval and reference. A program line does not excuse missing curve colours.
  for (const ConfigError& c : cases) {
    // The dots are the progress of reading the file.
    const std::string expected = c.message[0] == '.' ? c.message : std::string(".") + c.message;
    EXPECT_EXIT(read_raw(c.content), testing::ExitedWithCode(1), testing::StrEq(expected)) << c.content;
  }
}

// Values the file does not hold as they are meant are read as the lines
// always were, each with a warning that names the file and the line: a
// colour line ignored, a component clamped or read in part, a size that is
// no whole number, a colour named before it is defined.
TEST_F(Config, ValuesNotReadAsWrittenAreNamed) {
  const struct {
    const char* line;
    const char* warning;  // after "Warning: File <path>, line 1: "; empty: none
  } cases[] = {
      {"color red 0,85 0.1 0.1 1.0", "color red needs four numbers (red, green, blue, alpha) and is ignored"},
      {"color red 1 0 0", "color red needs four numbers (red, green, blue, alpha) and is ignored"},
      {"color red 1 0 0 1x", "\"1x\" of color red is only partly a number and is read as 1"},
      {"color red 1e400 0 0 1", "\"1e400\" of color red lies outside 0 to 1 and is read as 1"},
      {"color red 0.5 -1 0 1", "\"-1\" of color red lies outside 0 to 1 and is read as 0"},
      {"color red 1 0 0 1", ""},
      {"linewidth_large 2.5", "\"2.5\" of linewidth_large is only partly a number and is read as 2"},
      {"linewidth_large 1,5", "\"1,5\" of linewidth_large is only partly a number and is read as 1"},
      {"linewidth_large -", "\"-\" of linewidth_large is no number; it keeps 2"},
      {"pointsize_small", "pointsize_small holds no number and keeps 4"},
      {"pointsize_large 99999999999",
       "\"99999999999\" of pointsize_large does not fit an integer and is read as "
       "1215752191"},
      {"linewidth_small 3", ""},
      {"simulationcolor crimson", "simulationcolor \"crimson\" names no colour defined before it and is ignored"},
      {"curvecolor", "curvecolor names no colour and is ignored"},
  };
  const std::string path = (inst_ / "config" / "zelk.cfg").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::internal::CaptureStderr();
    read_raw(std::string(c.line) + "\ncolor white 1 1 1 1\ncurvecolor white\n" + kRoles);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = *c.warning == '\0' ? "" : "Warning: File " + path + ", line 1: " + c.warning + "\n";
    // Leading progress dots are cut off before comparing; min keeps substr in range when the
    // output is all dots.
    EXPECT_EQ(err.substr(std::min(err.find_first_not_of('.'), err.size())), expected);
  }
  // The line of a warning counts the lines before it.
  testing::internal::CaptureStderr();
  read_raw("# sizes\n\nlinewidth_small x\ncolor white 1 1 1 1\ncurvecolor white\n" + std::string(kRoles));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(", line 3: \"x\" of linewidth_small"), std::string::npos);
}

TEST_F(Config, OnlyCurveColorsIsEnough) {
  // A CURVE_COLORS line alone passes every check and configures the postprocessor.
  read("CURVE_COLORS 1=red\n");
  EXPECT_TRUE(state_.postprocessor_configured);
}

// The 300-character colour definition adds no entry, and naming it adds no curve colour, so white
// is the only entry, at index 0. The 9000-character line passes without effect.
TEST_F(Config, LongLinesAndNamesAreHandledSafely) {
  const std::string long_name(300, 'n');
  const ColorConfig& c = read("color " + long_name + " 1 1 1 1\ncolor white 1 1 1 1\ncurvecolor " + long_name +
                              "\ncurvecolor white\n" + std::string(9000, 'x') + "\n" + kRoles);
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.curve_colors, std::vector<int>{0});
}

}  // namespace
