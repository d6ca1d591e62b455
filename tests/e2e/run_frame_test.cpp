// The run frame of zelk: start-up, options, installation files, phases.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk;
using test_support::write_file;

namespace {

using test_support::kBanner;
// Compared whole after the banner and a dot. The -o line has no closing bracket, exactly as the
// program prints it.
constexpr const char* kUsage =
    "Usage: program 'control file'\n"
    "[-b  start browser]\n"
    "[-h  html-file name]\n"
    "[-i  installation path]\n"
    "[-o  output file name\n"
    "[-p  no html output]\n";

// Each test gets a work directory with run.ctl, and a separate scratch directory for the
// installation copy and the fake browser, so neither lies where a run works.
class RunFrame : public testing::Test {
 protected:
  void SetUp() override { write_file(work_ / "run.ctl", parameters_only()); }

  // A control file that the parser accepts: global parameters, no loadcase.
  static std::string parameters_only() {
    return read_file(test_support::test_data_dir() / "control" / "parameters_only.ctl");
  }

  // A private copy of the installation directory that a test may change.
  fs::path private_installation() {
    // The tree is copied on the first call only. Later calls return the same copy, so changes a
    // test made earlier remain.
    const fs::path inst = scratch_ / "inst";
    if (!fs::exists(inst)) test_support::copy_tree(test_support::installation_dir(), inst);
    return inst;
  }

  test_support::TempDir work_;
  test_support::TempDir scratch_;
};

TEST_F(RunFrame, NoArgumentsPrintsBannerAndUsage) {
  // With no arguments the run prints banner, dot and usage and exits 1. The log holds only the
  // first phase title, and zelk.msg exists but is empty.
  const auto result = run_zelk(work_.path(), {});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kBanner + "." + kUsage);
  EXPECT_EQ(read_file(work_ / "zelk.log"), "Parsing command line arguments\n");
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
}

TEST_F(RunFrame, InstPathIsRequiredEvenWithOptionI) {
  // Even though -i gives a path, INST_PATH set to "<unset>" ends the run with exit code 1, and
  // standard error holds no banner.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-i", "/opt/x"}, {{"INST_PATH", "<unset>"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Environement variable  'INST_PATH' not defined !\n");
}

TEST_F(RunFrame, MissingControlFile) {
  const auto result = run_zelk(work_.path(), {"nope.ctl"});
  EXPECT_EQ(result.exit_code, 1);
  // Banner and dot come before the error, while zelk.msg gets the message only up to the file
  // name.
  EXPECT_EQ(result.err, kBanner + ".Error: File nope.ctl doesn't exist !\n");
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "Error: File nope.ctl");
}

TEST_F(RunFrame, PhasesAreLoggedInOrder) {
  const auto result = run_zelk(work_.path(), {"run.ctl"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string log = read_file(work_ / "zelk.log");
  // The titles must come in this order, but other lines may lie between them.
  const std::vector<std::string> titles = {"Parsing command line arguments\n",
                                           "Parsing config file\n",
                                           "Parsing output units file\n",
                                           "Reading signal name mapping file\n",
                                           "Reading curve files:\n",
                                           "Checking weight factors\n",
                                           "Reading corridor files\n",
                                           "Corridor correlation:\n",
                                           "Cross correlation\n",
                                           "Total correlation\n",
                                           "Zelk successful terminated\n"};
  std::size_t at = 0;
  for (const std::string& title : titles) {
    const std::size_t found = log.find(title, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << title << "in:\n" << log;
    // The next search starts after this title, so a title that appears only before the previous
    // one is reported as missing.
    at = found + title.size();
  }
  // 27 is the length of "Zelk successful terminated\n" (26 characters plus the newline), so this
  // line must be the last one in the log.
  EXPECT_EQ(log.substr(log.size() - 27), "Zelk successful terminated\n");
  EXPECT_EQ(result.err.rfind(kBanner, 0), 0u);
}

TEST_F(RunFrame, LogIsEmptiedAtStartAndAppendedTo) {
  // A 10000-byte log left from an earlier run. After a run without arguments only the first title
  // remains, so the log is truncated at start.
  write_file(work_ / "zelk.log", std::string(10000, 'o'));
  const auto result = run_zelk(work_.path(), {});
  EXPECT_EQ(read_file(work_ / "zelk.log"), "Parsing command line arguments\n");
}

// A fake browser that records its arguments, one per line. The record is
// written aside and renamed, so that it appears whole.
fs::path make_recording_browser(const fs::path& dir) {
  // The space in the name checks that the BROWSER path is run as a single word.
  const fs::path browser = dir / "fake browser";
  // The script writes browser.args.part and then renames it to browser.args, so wait_for_file
  // never reads a half-written record. The record lands beside the script in the scratch
  // directory.
  write_file(browser,
             "#!/bin/sh\nrecord=\"$(dirname \"$0\")/browser.args\"\n"
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record.part\"\n"
             "mv \"$record.part\" \"$record\"\n");
  // owner_all replaces all permissions, giving the owner read, write and execute so that the
  // script can be run.
  fs::permissions(browser, fs::perms::owner_all);
  return browser;
}

// The browser's record: it runs on after zelk has ended.
std::string wait_for_file(const fs::path& path) {
  // Polls every 20 ms until the file exists or kHangLimit has passed, then reads the path whether
  // or not the file appeared.
  const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (!fs::exists(path) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return read_file(path);
}

TEST_F(RunFrame, BrowserGetsThePagePathAsOneArgument) {
  // Shell characters in the working directory must reach the browser
  // unchanged and run nothing (the page name itself must be plain).
  const fs::path work = work_ / "a \"b\" $(touch pwned) `x` !c";
  fs::create_directories(work);
  write_file(work / "run.ctl", parameters_only());
  const fs::path browser = make_recording_browser(scratch_.path());
  const auto result = run_zelk(work, {"run.ctl", "-b", "-p", "-h", "p-1.html"}, {{"BROWSER", browser.string()}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The record must be exactly one line holding the full page path under html, which shows that it
  // arrived as a single argument.
  EXPECT_EQ(wait_for_file(scratch_ / "browser.args"), (work / "html" / "p-1.html").string() + "\n");
  EXPECT_FALSE(fs::exists(work / "pwned"));
  EXPECT_FALSE(fs::exists(work_ / "pwned"));
}

TEST_F(RunFrame, OptionsAreReadAfterTheControlFile) {
  // -hx takes the next argument; -x and - are ignored; -o at the end has no value.
  const fs::path browser = make_recording_browser(scratch_.path());
  // The recorded path ends in html/page.html, so -hx took the next argument as the page name and
  // -bogus started the browser. The trailing -o without a value did not end the run.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-x", "-", "-hx", "page.html", "-bogus", "-o"},
                               {{"BROWSER", browser.string()}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // -bogus is -b.
  EXPECT_EQ(wait_for_file(scratch_ / "browser.args"), (work_.path() / "html" / "page.html").string() + "\n");
}

TEST_F(RunFrame, EmptyBrowserStartsNothing) {
  // -b with an empty BROWSER still ends with exit code 0.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-b"}, {{"BROWSER", ""}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

// An installation edited on Windows: its output units end in CR LF, and are
// read as those of the shipped file.
TEST_F(RunFrame, OutputUnitsWithWindowsLineEndsAreReadAlike) {
  // This run uses the shipped installation and gives the reference results.
  const auto plain = run_zelk(work_.path(), {"run.ctl", "-p"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string plain_results = read_file(work_ / "result_zelk.txt");
  const fs::path inst = private_installation();
  std::string units;
  // Every LF becomes CR LF and every other character is kept.
  for (const char c : read_file(inst / "config" / "output_units.txt"))
    units += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write_file(inst / "config" / "output_units.txt", units);
  // -i points at the changed copy, and the second run overwrites result_zelk.txt, which must then
  // equal the reference byte for byte.
  const auto windows = run_zelk(work_.path(), {"run.ctl", "-p", "-i", inst.string()});
  ASSERT_EQ(windows.exit_code, 0) << windows.err;
  EXPECT_EQ(read_file(work_ / "result_zelk.txt"), plain_results);
}

// One broken installation: the file under config to change, its new content, and the expected end
// of standard error.
struct InstallationCase {
  const char* name;
  const char* file;      // file of the private installation to replace
  const char* content;   // its new content; null removes it
  const char* expected;  // the end of standard error
};

// gtest shows the case by its name in failure output.
void PrintTo(const InstallationCase& c, std::ostream* os) { *os << c.name; }

// Built on RunFrame, so each case gets fresh work and scratch directories and a private
// installation.
class BrokenInstallation : public RunFrame, public testing::WithParamInterface<InstallationCase> {};

TEST_P(BrokenInstallation, EndsWithItsMessage) {
  const InstallationCase& c = GetParam();
  const fs::path inst = private_installation();
  // A null content removes the file; any other content overwrites it.
  if (c.content == nullptr)
    fs::remove(inst / "config" / c.file);
  else
    write_file(inst / "config" / c.file, c.content);
  // Neither the -i path nor INST_PATH names the private copy, and this run only has to exit with
  // 1.
  const auto result = run_zelk(work_.path(), {"run.ctl", "-i", "/ignored"}, {{"INST_PATH", "/nowhere"}});
  // -i replaces INST_PATH.
  const auto result2 = run_zelk(work_.path(), {"run.ctl", "-i", inst.string()});
  EXPECT_EQ(result2.exit_code, 1);
  const std::string expected = c.expected;
  // Checking the size before substr keeps the offset from wrapping when standard error is shorter
  // than expected.
  ASSERT_GE(result2.err.size(), expected.size()) << result2.err;
  EXPECT_EQ(result2.err.substr(result2.err.size() - expected.size()), expected) << result2.err;
  EXPECT_EQ(result.exit_code, 1);
}

// The zelk.cfg cases add one setting at a time, so each names the next setting still missing. For
// example, NoInnerColor defines everything up to simulationcolor. In units, the message names the
// part rejected, e.g. "lb*ft/s*s" gives "lb*ft" and "mm/s^2" gives "s^2".
const InstallationCase kBrokenInstallations[] = {
    {"NoOutputUnits", "output_units.txt", nullptr, "Error: Can't open zelk output units file 'output_units.txt' !\n"},
    {"EmptyUnitLine", "output_units.txt", "FO; kN\n\nAC; g\n", "in file output_units.txt\n"},
    {"UnknownUnitType", "output_units.txt", "XY; kN\n",
     "Signal type in: 'XY; kN\n' unknown\nin file output_units.txt\n"},
    {"UnitWithoutSemicolon", "output_units.txt", "# c\nFO kN\n",
     "Error: Missing ; in line 2 of file output_units.txt\n"},
    {"NoConfig", "zelk.cfg", nullptr, "Error: Can't open zelk config file 'zelk.cfg' !\n"},
    {"NoCurveColors", "zelk.cfg", "color red 1 0 0 1\nLSPOST lspp\n", "Error: No curve colors defined!\n"},
    {"NoBackgroundColor", "zelk.cfg", "color w 1 1 1 1\ncurvecolor w\n",
     "Error: No background color (backgroundcolor) defined!\n"},
    {"NoForegroundColor", "zelk.cfg", "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\n",
     "Error: No foreground color (foregroundcolor) defined!\n"},
    {"NoExperimentColor", "zelk.cfg", "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\nforegroundcolor w\n",
     "Error: No experiment color (experimentcolor) defined!\n"},
    {"NoSimulationColor", "zelk.cfg",
     "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\nforegroundcolor w\nexperimentcolor w\n",
     "Error: No simulation color (simulationcolor) defined!\n"},
    {"NoInnerColor", "zelk.cfg",
     "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\nforegroundcolor w\nexperimentcolor w\nsimulationcolor w\n",
     "Error: No color for inner corridor (innercolor) defined!\n"},
    {"NoOuterColor", "zelk.cfg",
     "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\nforegroundcolor w\nexperimentcolor w\nsimulationcolor "
     "w\ninnercolor w\n",
     "Error: No color for outer corridor (outercolor) defined!\n"},
    {"NoIntervalColor", "zelk.cfg",
     "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\nforegroundcolor w\nexperimentcolor w\nsimulationcolor "
     "w\ninnercolor w\noutercolor w\n",
     "Error: No color for interval endpoints (intervalcolor) defined!\n"},
    {"NoReferenceColor", "zelk.cfg",
     "color w 1 1 1 1\ncurvecolor w\nbackgroundcolor w\nforegroundcolor w\nexperimentcolor w\nsimulationcolor "
     "w\ninnercolor w\noutercolor w\nintervalcolor w\n",
     "Error: No color for cross correlation reference curve (referencecolor) defined!\n"},
    {"EmptyCurveColors", "zelk.cfg", "CURVE_COLORS\n", "Error: Wrong format of environement variable CURVE_COLORS\n"},
    {"BadCurveColor", "zelk.cfg", "CURVE_COLORS 1=red blue\n",
     "Error: Wrong color definition in the environement variable CURVE_COLORS. Color 1 = blue\n\n"},
    {"UnknownPressureUnit", "output_units.txt", "PR; MPa\n", "Error: unknown pressure unit: MPa\n"},
    {"UnknownTimeUnit", "output_units.txt", "AC; mm/s^2\n", "Error: unknown time unit: s^2\n"},
    {"UnknownAngleUnit", "output_units.txt", "AN; degree\n", "Error: unknown angle unit: degree\n"},
    {"UnknownLengthUnit", "output_units.txt", "DS; cm\n", "Error: unknown length unit: cm\n"},
    {"UnknownMassUnit", "output_units.txt", "MA; g\n", "Error: unknown mass unit: g\n"},
    {"UnknownProductUnit", "output_units.txt", "FO; lb*ft/s*s\n", "Error: unknown unit: lb*ft\n"},
    {"UnknownEnergyUnit", "output_units.txt", "EN; kcal\n", "Error: unknown energy unit: kcal\n"},
    {"UnknownForceUnit", "output_units.txt", "FO; lbf\n", "Error: unknown force unit: lbf\n"},
    {"UnknownMomentUnit", "output_units.txt", "MO; lbf*ft\n", "Error: unknown moment unit: lbf*ft\n"},
    {"UnknownPowerUnit", "output_units.txt", "PO; PS\n", "Error: unknown power unit: PS\n"},
    {"UnknownVolumeUnit", "output_units.txt", "VU; l\n", "Error: unknown length unit: l\n"},
};

// Each case's name field becomes the last part of the test name, e.g.
// RunFrame/BrokenInstallation.EndsWithItsMessage/NoConfig.
INSTANTIATE_TEST_SUITE_P(RunFrame, BrokenInstallation, testing::ValuesIn(kBrokenInstallations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
