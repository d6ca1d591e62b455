// Pamview: scripts, command files, the unit line and the settings file
// "PV.custom".
#include "report/postprocessors/pamview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/report/postprocessor_state.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using postprocessor_test::default_record;
using postprocessor_test::iso_record;
using postprocessor_test::PostprocessorState;
using postprocessor_test::with_subloadcases;

namespace {

// The settings file that create_pv_custom writes: the window size and the curve title font.
const std::string kPvCustom =
    "SSW2D:\n"
    "820 648\n"
    "END\n"
    "CRVTITLEFONT: -adobe-courier-bold-r-normal--14-140-75-75-m-90-iso8859-1\n";

// One curve block in a command file: the "$ Versuch" comment with its number, the curve's name in
// quotes, its color, a solid line of width 2, and the confirming "CRVOK:".
std::string curve(int number, const std::string& name, const std::string& color) {
  return "$ Versuch " + std::to_string(number) + "\nCRVATT:\n\"" + name + "\"\nEND\nCRVLINECOL: " + color +
         "\nCRVLINESOL:\nCRVLINEWIDTH:  2\nCRVOK:\n";
}

// Writes the active curve window, in A4 size, into one PNG image.
std::string print_block(const std::string& image) {
  return "$ Bild schreiben\nPSPNG:\nPSA4:\nPSFILE: " + image +
         "\nPSCURVEWINDOW:\n\"Active Curve Window\"\nEND\nPSOK:\n";
}

// The lines between the two prints: small window and curve legend.
const std::string kSmallWindow = "SSW2D:\n424 334\nEND\nCRVSLG:\n\"100.00\" \"0.00\"\nEND\n";

TEST(PamviewFiles, UnitLineFromTheOutputUnits) {
  struct Case {
    double length, mass, time;
    const char* line;
  } cases[] = {
      {0.001, 1000.0, 0.001, "UNITNAME: MM.T.MS system\n"},  // mm, t, ms
      {1.0, 1.0, 1.0, "UNITNAME: M.K.S system\n"},           // m, kg, s
      {0.01, 1000.0, 0.001, "UNITNAME: T.MS system\n"},      // cm: no length letters
      {0.001, 0.001, 60.0, "UNITNAME: MM. system\n"},        // g, min
  };
  for (const Case& c : cases) {
    SignalTypeTable types;
    // Every other factor is 1.0, so only the three indexes set below can change the line.
    types.factor.fill(1.0);
    types.factor[10] = c.length;  // DS
    types.factor[23] = c.mass;    // MA
    types.factor[33] = c.time;    // TI
    // As the cases show, a length factor that is neither 0.001 nor 1.0 drops the length letters
    // together with their dot ("T.MS"), while a mass of 0.001 and a time of 60.0 leave only "MM."
    // behind.
    EXPECT_EQ(pamview_unit_line(types), c.line);
  }
}

TEST(PamviewFiles, CommandFilesOfASignal) {
  PostprocessorState pp(kCurveFormatPamview);
  // A program has to be set, or write_pamview_files ends the run, as MissingProgramEndsTheRun
  // shows.
  pp.state().pamview_program = "pamview -batch";
  // Millimetres, tonnes and milliseconds, which give the "MM.T.MS" unit line in head.
  pp.state().signal_types->factor[10] = 0.001;
  pp.state().signal_types->factor[23] = 1000.0;
  pp.state().signal_types->factor[33] = 0.001;
  Loadcase record = default_record(1, 3);
  record.min_ord = 1.0;
  record.max_ord = 2.0;
  pp.add(std::move(record));
  write_pamview_files();

  // The lines every command file opens with: the curve file, the unit line, the window position
  // titled by the curve file, the colors, then the "force" ordinate and the "time" abscissa. The
  // ordinate carries AMIN/AMAX here only because min_ord and max_ord are set.
  auto head = [](const std::string& curve_file) {
    return "OPENEXTERN: curves/" + curve_file +
           "\n"
           "UNITNAME: MM.T.MS system\n"
           "UNITOK:\n"
           "$ Groesse\n"
           "$ Position\n"
           "PSW2D:\n"
           "100 50 \"" +
           curve_file +
           "\" \n"
           "END\n"
           "$ Hintergrundfarbe\n"
           "CRVBC: 5\n"
           "CRVGENOK:\n"
           "$ Legendenfarbe\n"
           "CRVLEGC: 0\n"
           "CRVGENOK:\n"
           "$ Achsenfarben und Gridstyle\n"
           "AORD:\n"
           "AXE:\n"
           "\"force\"\n"
           "END\n"
           "ACOL: 0\n"
           "ATEXTCOL: 0\n"
           "AGRID:   ON\n"
           "ADT:\n"
           "ASET:\n"
           "AMIN: -1.500000\n"
           "AMAX: 8.500000\n"
           "AOK:\n"
           "AABSC:\n"
           "AXE:\n"
           "\"time\"\n"
           "END\n"
           "ACOL: 0\n"
           "ATEXTCOL: 0\n"
           "AGRID:   ON\n"
           "ASET:\n"
           "AMIN: -5.000000\n"
           "AMAX: 37.000000\n"
           "AOK:\n";
  };
  // In the exp view the corridor curves are numbered 4 to 7, after the two test curves and SIG1.
  const std::string corridor_exp = curve(4, "limit_inn_low", "12") + curve(5, "limit_inn_upp", "12") +
                                   curve(6, "limit_out_low", "13") + curve(7, "limit_out_upp", "13");
  EXPECT_EQ(pp.read("pamview/lc1_sig1_exp.cmdf"), head("lc1_sig1_exp.pv") + curve(1, "test1", "7") +
                                                      curve(2, "test2", "5") + curve(3, "SIG1", "0") + corridor_exp +
                                                      curve(8, "t_min", "0") + curve(9, "t_max", "0") +
                                                      print_block("images/big_lc1_sig1_exp.png") + kSmallWindow +
                                                      print_block("images/lc1_sig1_exp.png") + "QUIT:\n");
  // In the res view the corridor is numbered 3 to 6, yet t_min and t_max keep the numbers 8 and 9,
  // so the numbers skip 7.
  const std::string corridor_res = curve(3, "limit_inn_low", "12") + curve(4, "limit_inn_upp", "12") +
                                   curve(5, "limit_out_low", "13") + curve(6, "limit_out_upp", "13");
  // Only the res file puts the "$ Pamview beenden" comment before QUIT.
  EXPECT_EQ(pp.read("pamview/lc1_sig1_res.cmdf"),
            head("lc1_sig1_res.pv") + curve(1, "SIG1", "0") + curve(2, "sim", "11") + corridor_res +
                curve(8, "t_min", "0") + curve(9, "t_max", "0") + print_block("images/big_lc1_sig1_res.png") +
                kSmallWindow + print_block("images/lc1_sig1_res.png") + "$ Pamview beenden\nQUIT:\n");
}

TEST(PamviewFiles, WithoutOrdinateFactorsOnlyTheAbscissaIsSet) {
  PostprocessorState pp(kCurveFormatPamview);
  pp.state().pamview_program = "pamview";
  pp.add(default_record(1));
  write_pamview_files();
  const std::string file = pp.read("pamview/lc1_sig1_exp.cmdf");
  // Without ordinate factors the ordinate block goes straight from ADT to AOK, with no ASET, AMIN
  // or AMAX.
  EXPECT_NE(file.find("AGRID:   ON\nADT:\nAOK:\nAABSC:\n"), std::string::npos);
  EXPECT_NE(file.find("AGRID:   ON\nASET:\nAMIN: -5.000000\nAMAX: 37.000000\nAOK:\n"), std::string::npos);
}

TEST(PamviewFiles, IsoSignalsNameTheCurvesOfTheirExpFile) {
  PostprocessorState pp(kCurveFormatPamview);
  pp.state().pamview_program = "pamview";
  pp.add(iso_record(1, 1));
  write_pamview_files();
  for (const char* view : {"exp", "res"}) {
    const std::string file = pp.read(std::string("pamview/lc1_sig1_") + view + ".cmdf");
    // With an ISO record, both views open the exp curve file.
    EXPECT_TRUE(file.starts_with("OPENEXTERN: curves/lc1_sig1_exp.pv\n")) << view;
    const std::size_t curves = file.find("$ Versuch");
    // The comment numbers count the two data files before the corridor, as for the default method.
    const int mean_number = view == std::string("exp") ? 2 : 1;
    EXPECT_EQ(
        file.substr(curves, file.find("$ Bild") - curves),
        curve(mean_number, "SIG1", "0") + curve(3, "limit", "12") + curve(7, "t_min", "0") + curve(8, "t_max", "0"))
        << view;
  }
}

// Each curve by the title its curve file gives it: distinct in 12 columns.
TEST(PamviewFiles, CurvesOfOneTitleAreNamedApart) {
  PostprocessorState pp(kCurveFormatPamview);
  pp.state().pamview_program = "pamview";
  Loadcase record = default_record(1);
  // Gives the first curve and the first resampled curve of every data file the same 12-character
  // title.
  for (DataFile& file : record.data_files) file.curves[0].title = file.resampled[0].title = "test_12chars";
  pp.add(std::move(record));
  write_pamview_files();
  const std::string exp = pp.read("pamview/lc1_sig1_exp.cmdf");
  const std::size_t curves = exp.find("$ Versuch");
  // The second curve of that title is cut to 10 characters and gets the suffix "_2", so it stays
  // 12 characters long and still differs from the first.
  EXPECT_EQ(exp.substr(curves, exp.find("$ Versuch 4") - curves),
            curve(1, "test_12chars", "7") + curve(2, "test_12cha_2", "5") + curve(3, "SIG1", "0"));
  // In the res view the curve at number 2 keeps the full title.
  EXPECT_NE(pp.read("pamview/lc1_sig1_res.cmdf").find(curve(2, "test_12chars", "11")), std::string::npos);
}

TEST(PamviewFiles, ScriptsOfLoadcasesAndSubloadcases) {
  PostprocessorState pp(kCurveFormatPamview);
  pp.state().pamview_program = "/opt/pam/pamview -nogui";
  pp.add(default_record(2));
  pp.add(default_record(2));
  // Loadcase 3 gets no calls of its own in its script; it calls the command files of its
  // subloadcases' signals.
  pp.add(with_subloadcases(default_record(1), iso_record(1)));  // the calls of its subloadcases' signals
  write_pamview_files();
  // The master script calls each loadcase script in loadcase order, between "#" lines.
  EXPECT_EQ(pp.read("pamview/master.sh"),
            "#!/bin/csh -f\n#\npamview/loadcase_1.sh\npamview/loadcase_2.sh\npamview/loadcase_3.sh\n#\n");
  // Each signal adds two "#" lines, then one call for the exp view and one for the res view; csh's
  // ">>&" appends both standard output and errors to zelk.log.
  EXPECT_EQ(pp.read("pamview/loadcase_2.sh"),
            "#!/bin/csh -f\n"
            "#\n#\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc2_sig1_exp.cmdf >>& zelk.log\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc2_sig1_res.cmdf >>& zelk.log\n"
            "#\n#\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc2_sig2_exp.cmdf >>& zelk.log\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc2_sig2_res.cmdf >>& zelk.log\n"
            "#\n");
  EXPECT_EQ(pp.read("pamview/loadcase_3.sh"),
            "#!/bin/csh -f\n"
            "#\n#\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc3_sub1_sig1_exp.cmdf >>& zelk.log\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc3_sub1_sig1_res.cmdf >>& zelk.log\n"
            "#\n#\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc3_sub2_sig1_exp.cmdf >>& zelk.log\n"
            "/opt/pam/pamview -nogui -cmdf pamview/lc3_sub2_sig1_res.cmdf >>& zelk.log\n"
            "#\n");
  for (const char* script : {"master.sh", "loadcase_1.sh", "loadcase_2.sh", "loadcase_3.sh"}) {
    struct stat info {};
    ASSERT_EQ(::stat((pp.dir() / "pamview" / script).c_str(), &info), 0);
    // Every script has to be executable by its owner, since the master script runs the loadcase
    // scripts by path.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << script;
  }
  // Each of the 6 signals (2 in each loadcase) has two views, and each view prints two images,
  // which gives 24. The plain image of the last view comes last, after its big image.
  EXPECT_EQ(pamview_images().size(), 24u);
  EXPECT_EQ(pamview_images()[23], "images/lc3_sub2_sig1_res.png");
  // Each subloadcase signal's command files print its images from its own curve files.
  const std::string sub1_res = pp.read("pamview/lc3_sub1_sig1_res.cmdf");
  EXPECT_TRUE(sub1_res.starts_with("OPENEXTERN: curves/lc3_sub1_sig1_res.pv\n"));
  EXPECT_NE(sub1_res.find("PSFILE: images/big_lc3_sub1_sig1_res.png\n"), std::string::npos);
  EXPECT_NE(sub1_res.find("PSFILE: images/lc3_sub1_sig1_res.png\n"), std::string::npos);
  // An ISO9790 subloadcase has no res curve file: both views read the exp file.
  EXPECT_TRUE(pp.read("pamview/lc3_sub2_sig1_res.cmdf").starts_with("OPENEXTERN: curves/lc3_sub2_sig1_exp.pv\n"));
}

TEST(PamviewFiles, BrowserLinesEndTheMasterScript) {
  PostprocessorState pp(kCurveFormatPamview);
  pp.state().pamview_program = "pamview";
  pp.state().start_browser = true;
  pp.state().browser = "firefox";
  pp.add(default_record(1));
  write_pamview_files();
  const std::string url = "file://" + fs::current_path().string() + "/html/result_zelk.html";
  EXPECT_EQ(pp.read("pamview/master.sh"),
            "#!/bin/csh -f\n#\npamview/loadcase_1.sh\n#\n#\n'firefox' '" + url + "' &\n#\n");
  // The loadcase scripts never start the browser.
  EXPECT_EQ(pp.read("pamview/loadcase_1.sh").find("firefox"), std::string::npos);
}

TEST(PamviewFilesDeathTest, MissingProgramEndsTheRun) {
  PostprocessorState pp(kCurveFormatPamview);
  pp.add(default_record(1));
  // With pamview_program left unset, the run ends with exit code 1 and exactly this message.
  EXPECT_EXIT(write_pamview_files(), testing::ExitedWithCode(1), "^Error: Environement variable PAMVIEW not set!\n$");
}

TEST(PamviewFiles, SettingsFileIsMadeOnlyWhenAbsentAndMovedOnlyWhenMade) {
  {
    PostprocessorState pp(kCurveFormatPamview);
    // create_pv_custom returns a value only when it has written the file itself, and
    // move_pv_custom takes that value.
    const std::optional<CreatedPvCustom> created = create_pv_custom();
    ASSERT_TRUE(created);
    EXPECT_EQ(pp.read("PV.custom"), kPvCustom);
    // Moving takes the made file away from the working directory and puts it under pamview.
    move_pv_custom(*created);
    EXPECT_FALSE(fs::exists(pp.dir() / "PV.custom"));
    EXPECT_EQ(pp.read("pamview/PV.custom"), kPvCustom);
  }
  {
    PostprocessorState pp(kCurveFormatPamview);
    test_support::write_file("PV.custom", "mine\n");
    // An existing file is left as it is, and nothing is returned for move_pv_custom to act on.
    EXPECT_FALSE(create_pv_custom());
    EXPECT_EQ(pp.read("PV.custom"), "mine\n");
  }
  {
    // A link that leads nowhere is a file of that name too: nothing is written through it.
    PostprocessorState pp(kCurveFormatPamview);
    // The link's target does not exist, so fs::exists on the name would report nothing there;
    // create_pv_custom still has to treat the link as a file.
    fs::create_symlink(pp.dir() / "elsewhere", "PV.custom");
    EXPECT_FALSE(create_pv_custom());
    EXPECT_FALSE(fs::exists(pp.dir() / "elsewhere"));
  }
}

// The user saves a settings file of their own while Pamview runs, as an
// editor does: a new file renamed over the name.
void save_own_settings() {
  test_support::write_file("PV.custom.new", "mine\n");
  // The rename puts a new file at the name in place of the one create_pv_custom wrote.
  fs::rename("PV.custom.new", "PV.custom");
}

TEST(PamviewFiles, SettingsFileThatTheUserReplacedStaysWhereItIs) {
  PostprocessorState pp(kCurveFormatPamview);
  const std::optional<CreatedPvCustom> created = create_pv_custom();
  ASSERT_TRUE(created);
  save_own_settings();
  // Moving after the replacement leaves the user's file at its name and creates nothing under
  // pamview.
  move_pv_custom(*created);
  EXPECT_EQ(pp.read("PV.custom"), "mine\n");
  EXPECT_FALSE(fs::exists(pp.dir() / "pamview" / "PV.custom"));
}

// A run that ends with an error before Pamview has run removes the settings
// file it made (a later run would take it for the user's), but not one
// that the user saved in its place.
TEST(PamviewFilesDeathTest, FailedRunRemovesOnlyTheSettingsFileItMade) {
  for (const bool user_saved : {false, true}) {
    SCOPED_TRACE(user_saved ? "the user's file in its place" : "the run's file");
    PostprocessorState pp(kCurveFormatPamview);
    // fatal_error ends the process with exit code 1; the checks below run after EXPECT_EXIT, on
    // what that exit left behind.
    const auto fail_after_creating = [user_saved] {
      ASSERT_TRUE(create_pv_custom());
      if (user_saved) save_own_settings();
      fatal_error("Error: the run ends");
    };
    EXPECT_EXIT(fail_after_creating(), testing::ExitedWithCode(1), "^Error: the run ends\n$");
    // After the failed run, PV.custom exists only when the user's file had replaced the run's one.
    EXPECT_EQ(fs::exists(pp.dir() / "PV.custom"), user_saved);
    if (user_saved) {
      EXPECT_EQ(pp.read("PV.custom"), "mine\n");
    }
  }
}

TEST(PamviewFilesDeathTest, SettingsFileThatCannotBeCreatedEndsTheRun) {
  PostprocessorState pp(kCurveFormatPamview);
  // Sets the input file of the run.
  pp.state().current_input_file = "run.ctl";
  // A working directory that is gone: nothing can be created in it.
  fs::create_directory("gone");
  fs::current_path("gone");
  // The directory is removed by its absolute path, since the process is still inside it; any file
  // created there afterwards fails with ENOENT.
  fs::remove(pp.dir() / "gone");
  // The failure ends the run with exit code 1, and the message carries the system's error text in
  // parentheses.
  EXPECT_EXIT(create_pv_custom(), testing::ExitedWithCode(1),
              "^Error: File PV.custom can't be created \\(No such file or directory\\)$");
}

}  // namespace
