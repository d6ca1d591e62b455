// The csh scripts of HyperGraph and LSPOST, the browser lines every script
// may end with, running the master script and the check of its images.
#include "report/postprocessors/scripts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/report/postprocessor_state.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using postprocessor_test::default_record;
using postprocessor_test::iso_record;
using postprocessor_test::PostprocessorState;
using postprocessor_test::with_subloadcases;

namespace {

// Every expected script begins with this csh header; -f keeps csh from reading the user's start-up
// files.
const std::string kHead = "#!/bin/csh -f\n#\n";

// The four conversions of one signal's pages from `page` on.
std::string hypergraph_pages(const std::string& stem, int page) {
  // Each signal uses four consecutive PostScript pages, all rotated by 90 degrees: the small exp
  // image resized to 400x300, the big exp image unscaled, then the same pair for res. For page 5
  // this means pages 5 to 8.
  return "convert -rotate 90 -resize 400x300 images/curve_" + std::to_string(page) + ".png images/" + stem +
         "_exp.png\n" + "convert -rotate 90 images/curve_" + std::to_string(page + 1) + ".png images/big_" + stem +
         "_exp.png\n" + "convert -rotate 90 -resize 400x300 images/curve_" + std::to_string(page + 2) + ".png images/" +
         stem + "_res.png\n" + "convert -rotate 90 images/curve_" + std::to_string(page + 3) + ".png images/big_" +
         stem + "_res.png\n";
}

std::string lspost_shrink(const std::string& image) {
  // LSPOST images are shrunk in place: input and output name the same file.
  return "convert images/" + image + " -resize 390x254 images/" + image + "\n";
}

bool is_executable(const fs::path& path) {
  struct stat info {};
  // A script counts as executable only when both its owner and others may run it. A path that stat
  // cannot read counts as not executable.
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0 && (info.st_mode & S_IXOTH) != 0;
}

void write_hypergraph_scripts() {
  // The HyperGraph scripts go to the hypergraph directory, run .mvw command files after "-p " and
  // convert images/curves.ps. The LSPOST calls pass nullptr for that file, and their scripts have
  // no gs line.
  write_postprocessor_scripts(global_state->hypergraph_program, "hypergraph", "mvw", "-p ", "images/curves.ps");
}

TEST(PostprocessorScripts, HyperGraphPagesRunOnInTheMasterAndRestartPerLoadcase) {
  PostprocessorState pp(kCurveFormatHypergraph);
  pp.state().hypergraph_program = "/opt/hw/bin/hgbatch -nobg";
  // Loadcase 1 has two signals, loadcase 2 has three, and loadcase 3 has two subloadcases of one
  // signal each: seven signals in all.
  pp.add(default_record(2));
  pp.add(default_record(3));
  pp.add(with_subloadcases(default_record(1), default_record(1)));  // the pages of its subloadcases' signals
  write_hypergraph_scripts();

  std::string pages;
  // The master script numbers pages across all loadcases. Loadcase 1 uses pages 1 to 8, loadcase 2
  // starts at 9 (signal pages 9, 13 and 17), and the two subloadcase signals of loadcase 3 start
  // at 21 and 25.
  for (int s = 1; s <= 2; ++s) pages += hypergraph_pages("lc1_sig" + std::to_string(s), 4 * s - 3);
  for (int s = 1; s <= 3; ++s) pages += hypergraph_pages("lc2_sig" + std::to_string(s), 8 + 4 * s - 3);
  pages += hypergraph_pages("lc3_sub1_sig1", 21) + hypergraph_pages("lc3_sub2_sig1", 25);
  // Only the master waits for the PostScript, for up to 60 rounds of 2 s, and renders it with
  // -r100. If the file never appears, the master logs an error and converts nothing.
  EXPECT_EQ(pp.read("hypergraph/master.sh"),
            kHead + "/opt/hw/bin/hgbatch -nobg -p hypergraph/master.mvw images/curves.ps >>& zelk.log\n#\n" +
                "@ zelk_wait = 0\n"
                "while ( ! -r 'images/curves.ps' && $zelk_wait < 60 )\n"
                "sleep 2\n"
                "@ zelk_wait = $zelk_wait + 1\n"
                "end\n"
                "if ( -r 'images/curves.ps' ) then\n"
                "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='images/curve_%000d.png' -q -dBATCH -r100 "
                "images/curves.ps\n" +
                pages +
                "else\n"
                "echo 'Error: HyperGraph wrote no images/curves.ps within 120 s, no images converted' >>& zelk.log\n"
                "endif\n");

  // The loadcase scripts neither wait nor pass -r100.
  const std::string gs =
      "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='images/curve_%000d.png' -q -dBATCH images/curves.ps\n";
  std::string loadcase2_pages;
  // Each loadcase script counts its pages from 1 again, so loadcase 2's signals start at pages 1,
  // 5 and 9.
  for (int s = 1; s <= 3; ++s) loadcase2_pages += hypergraph_pages("lc2_sig" + std::to_string(s), 4 * s - 3);
  EXPECT_EQ(pp.read("hypergraph/loadcase_2.sh"),
            kHead + "/opt/hw/bin/hgbatch -nobg -p hypergraph/loadcase_2.mvw images/curves.ps >>& zelk.log\n#\n" + gs +
                loadcase2_pages);
  EXPECT_EQ(pp.read("hypergraph/loadcase_3.sh"),
            kHead + "/opt/hw/bin/hgbatch -nobg -p hypergraph/loadcase_3.mvw images/curves.ps >>& zelk.log\n#\n" + gs +
                hypergraph_pages("lc3_sub1_sig1", 1) + hypergraph_pages("lc3_sub2_sig1", 5));
  // loadcase_1.sh is written too, though its text is not checked here.
  for (const char* script : {"master.sh", "loadcase_1.sh", "loadcase_2.sh", "loadcase_3.sh"}) {
    EXPECT_TRUE(is_executable(pp.dir() / "hypergraph" / script)) << script;
  }
  // Seven signals with four images each make 28. The entries follow loadcase and signal order, as
  // indices 5 and 27 show.
  EXPECT_EQ(hypergraph_images().size(), 28u);
  EXPECT_EQ(hypergraph_images()[5], "images/big_lc1_sig2_exp.png");
  EXPECT_EQ(hypergraph_images()[27], "images/big_lc3_sub2_sig1_res.png");
}

TEST(PostprocessorScripts, LspostShrinksTheSmallImagesOfEveryRatedSignal) {
  PostprocessorState pp(kCurveFormatLspost);
  pp.state().lspost_program = "lsprepost -nographics";
  // Loadcase 1 is an ISO9790 record of two signals. Loadcase 2 holds a default-method subloadcase
  // and an ISO9790 subloadcase of one signal each.
  pp.add(iso_record(2));
  pp.add(with_subloadcases(default_record(1), iso_record(1)));
  write_postprocessor_scripts(pp.state().lspost_program, "lspost", "cfile", "c=", nullptr);

  // The master shrinks only the exp image of ISO9790 signals, but both the exp and res images of
  // default-method ones.
  EXPECT_EQ(pp.read("lspost/master.sh"), kHead + "lsprepost -nographics c=lspost/master.cfile >>& zelk.log\n#\n" +
                                             lspost_shrink("lc1_sig1_exp.png") + lspost_shrink("lc1_sig2_exp.png") +
                                             lspost_shrink("lc2_sub1_sig1_exp.png") +
                                             lspost_shrink("lc2_sub1_sig1_res.png") +
                                             lspost_shrink("lc2_sub2_sig1_exp.png"));
  // The loadcase scripts convert the res name of every signal.
  EXPECT_EQ(pp.read("lspost/loadcase_1.sh"), kHead +
                                                 "lsprepost -nographics c=lspost/loadcase_1.cfile >>& zelk.log\n#\n" +
                                                 lspost_shrink("lc1_sig1_exp.png") + lspost_shrink("lc1_sig1_res.png") +
                                                 lspost_shrink("lc1_sig2_exp.png") + lspost_shrink("lc1_sig2_res.png"));
  // Each image pair comes big first, then small. Only the default-method signal lc2_sub1_sig1 has
  // res images.
  EXPECT_EQ(lspost_images(),
            (std::vector<std::string>{"images/big_lc1_sig1_exp.png", "images/lc1_sig1_exp.png",
                                      "images/big_lc1_sig2_exp.png", "images/lc1_sig2_exp.png",
                                      "images/big_lc2_sub1_sig1_exp.png", "images/lc2_sub1_sig1_exp.png",
                                      "images/big_lc2_sub1_sig1_res.png", "images/lc2_sub1_sig1_res.png",
                                      "images/big_lc2_sub2_sig1_exp.png", "images/lc2_sub2_sig1_exp.png"}));
}

TEST(PostprocessorScriptsDeathTest, MissingProgramEndsTheRun) {
  PostprocessorState pp(kCurveFormatHypergraph);
  // hypergraph_program stays empty here. The error names current_input_file on its second line,
  // and the run exits with code 1.
  pp.state().current_input_file = "run.ctl";
  pp.add(default_record(1));
  EXPECT_EXIT(write_hypergraph_scripts(), testing::ExitedWithCode(1),
              "^Error: Postprocessor not defined !\nIn file run.ctl\n$");
}

TEST(PostprocessorScriptsDeathTest, ScriptThatCannotBeCreatedEndsTheRun) {
  PostprocessorState pp(kCurveFormatLspost);
  pp.state().lspost_program = "lsprepost";
  pp.add(default_record(1));
  // Removing the lspost directory that PostprocessorState made leaves nowhere to create master.sh,
  // so the system's error text appears in the message.
  fs::remove("lspost");
  EXPECT_EXIT(write_postprocessor_scripts(pp.state().lspost_program, "lspost", "cfile", "c=", nullptr),
              testing::ExitedWithCode(1),
              "^Error: Can't create file lspost/master.sh \\(No such file or directory\\)\n$");
}

// What a csh makes of a quoted word: it passes it on unchanged.
std::string through_csh(const std::string& shell, const std::string& quoted) {
  // The script prints the word with printf '%s', so no newline is added and the output equals
  // exactly what csh passed on.
  test_support::TempDir dir;
  test_support::write_file(dir / "echo.csh", "/usr/bin/printf '%s' " + quoted + "\n");
  // The shell runs the script with -f in the temporary directory, and its standard output is
  // returned.
  return test_support::run_process(shell, {"-f", (dir / "echo.csh").string()}, {dir.path(), {}, ""}).out;
}

TEST(PostprocessorScripts, QuotedWordsReachTheProgramUnchanged) {
  // These words hold what csh would otherwise change: spaces, quotes, the history mark !,
  // variables, command substitution, globs, tilde and brace expansion, and an embedded newline.
  const std::string words[] = {"firefox",        "/opt/my browser/run",
                               "it's",           "a!b",
                               "$HOME;rm -rf x", "back\\slash",
                               "`date`",         "*",
                               "~user",          "{a,b}",
                               "two\nlines",     "\"q\"",
                               "a b'c\"d!x$y;z"};
  // Both csh packages of Debian may stand behind /bin/csh.
  for (const char* shell : {"/bin/csh", "/usr/bin/tcsh", "/usr/bin/bsd-csh"}) {
    // Shells that are not installed are skipped; with none of them present, only the last check
    // runs.
    if (!fs::exists(shell)) continue;
    for (const std::string& word : words) EXPECT_EQ(through_csh(shell, csh_quoted(word)), word) << shell << " " << word;
  }
  // csh_quoted wraps the word in single quotes, writes each ' as '\'' and puts each ! outside the
  // quotes as \!, closing with an empty ''.
  EXPECT_EQ(csh_quoted("it's!"), "'it'\\''s'\\!''");
}

TEST(PostprocessorScripts, FileUrlEncodesEveryShellCharacter) {
  EXPECT_EQ(file_url("/home/u/run-1.2_x~/html/result_zelk.html"), "file:///home/u/run-1.2_x~/html/result_zelk.html");
  // Spaces, quotes, '!', '$', ';' and the byte 0xE4 become % followed by two upper-case hex
  // digits; for example, ';' gives %3B.
  EXPECT_EQ(file_url("/tmp/ a b'c\"d!x$y;z/\xe4"), "file:///tmp/%20a%20b%27c%22d%21x%24y%3Bz/%E4");
}

TEST(PostprocessorScripts, BrowserLinesEndEveryScript) {
  PostprocessorState pp(kCurveFormatLspost);
  pp.state().lspost_program = "lsprepost";
  pp.state().start_browser = true;
  pp.state().browser = "/usr/bin/my browser";
  pp.state().html_main_page = "main page.html";
  pp.add(default_record(1));
  pp.add(default_record(1));
  write_postprocessor_scripts(pp.state().lspost_program, "lspost", "cfile", "c=", nullptr);
  // The URL names html/ plus the main page under the current directory, with the page name's space
  // encoded as %20.
  const std::string url = file_url(fs::current_path().string() + "/html/main page.html");
  // Both the browser path and the URL are single-quoted, the browser runs in the background, and #
  // lines frame the call.
  const std::string browser = "#\n'/usr/bin/my browser' '" + url + "' &\n#\n";
  for (const char* script : {"lspost/master.sh", "lspost/loadcase_1.sh", "lspost/loadcase_2.sh"}) {
    const std::string text = pp.read(script);
    // Guards the substr below against a script shorter than the browser lines.
    ASSERT_GE(text.size(), browser.size());
    EXPECT_EQ(text.substr(text.size() - browser.size()), browser) << script;
  }
  // A browser that is set leaves start_browser on.
  EXPECT_TRUE(pp.state().start_browser);
}

TEST(PostprocessorScripts, WithoutBrowserTheNoticeComesOnceAndNoScriptStartsOne) {
  PostprocessorState pp(kCurveFormatHypergraph);
  pp.state().hypergraph_program = "hg";
  pp.state().start_browser = true;
  pp.add(default_record(1));
  pp.add(default_record(1));
  // With start_browser on and no browser set, a single message without a line end is written for
  // all three scripts. start_browser is then turned off, and no script gets a background line.
  testing::internal::CaptureStderr();
  write_hypergraph_scripts();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Environement variable BROWSER not set!");
  EXPECT_FALSE(pp.state().start_browser);
  for (const char* script : {"hypergraph/master.sh", "hypergraph/loadcase_1.sh", "hypergraph/loadcase_2.sh"}) {
    EXPECT_EQ(pp.read(script).find(" &\n"), std::string::npos) << script;
  }
}

// The HyperGraph master script under each csh: with the PostScript there it
// waits no round and converts every page in order; without it, it waits 60
// rounds of 2 s, converts nothing and says so in zelk.log.
TEST(PostprocessorScripts, HypergraphMasterScriptRunsUnderEitherCsh) {
  PostprocessorState pp(kCurveFormatHypergraph);
  // The program here is echo, which prints its arguments into zelk.log through the script's >>&
  // redirect.
  pp.state().hypergraph_program = "echo printed";
  pp.add(default_record(1));
  write_hypergraph_scripts();
  // gs and convert note their calls instead; so does sleep, which returns at once.
  for (const char* tool : {"gs", "convert"}) {
    // Fakes placed in bin append their name and arguments to calls.txt; owner_all makes them
    // runnable.
    test_support::write_file(fs::path("bin") / tool, std::string("#!/bin/sh\necho ") + tool + " \"$*\" >> calls.txt\n");
    fs::permissions(fs::path("bin") / tool, fs::perms::owner_all);
  }
  // bin comes first in PATH, so these fakes win over the real gs and convert.
  const std::map<std::string, std::string> env{
      {"PATH", (pp.dir() / "bin").string() + ":" + test_support::path_with_fakes()}};
  const std::string printed = "printed -p hypergraph/master.mvw images/curves.ps\n";
  std::string rounds;
  // The fake sleep writes its argument on one line per call, so 60 waits give 60 lines of "2".
  for (int k = 0; k < 60; ++k) rounds += "2\n";
  for (const char* shell : {"/bin/csh", "/usr/bin/tcsh", "/usr/bin/bsd-csh"}) {
    if (!fs::exists(shell)) continue;
    for (const bool printed_postscript : {true, false}) {
      SCOPED_TRACE(std::string(shell) + (printed_postscript ? " with PostScript" : " without PostScript"));
      // Every pass shares the working directory, so the files of the previous pass are removed
      // first.
      for (const char* file : {"calls.txt", "sleep_calls.txt", "zelk.log", "images/curves.ps"}) fs::remove(file);
      // Any readable file satisfies the script's -r test; none of the fakes read its content.
      if (printed_postscript) test_support::write_file("images/curves.ps", "%!PS\n");
      const auto result = test_support::run_process(shell, {"-f", "hypergraph/master.sh"}, {pp.dir(), env, ""});
      EXPECT_EQ(result.exit_code, 0) << result.err;
      if (printed_postscript) {
        EXPECT_FALSE(fs::exists("sleep_calls.txt"));
        EXPECT_EQ(pp.read("zelk.log"), printed);
        // csh removes the single quotes around the -sOutputFile value, so the fake gs sees it
        // unquoted.
        EXPECT_EQ(pp.read("calls.txt"),
                  "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile=images/curve_%000d.png -q -dBATCH -r100 images/curves.ps\n"
                  "convert -rotate 90 -resize 400x300 images/curve_1.png images/lc1_sig1_exp.png\n"
                  "convert -rotate 90 images/curve_2.png images/big_lc1_sig1_exp.png\n"
                  "convert -rotate 90 -resize 400x300 images/curve_3.png images/lc1_sig1_res.png\n"
                  "convert -rotate 90 images/curve_4.png images/big_lc1_sig1_res.png\n");
      } else {
        EXPECT_EQ(pp.read("sleep_calls.txt"), rounds);
        EXPECT_EQ(pp.read("zelk.log"),
                  printed + "Error: HyperGraph wrote no images/curves.ps within 120 s, no images converted\n");
        // Without the PostScript, neither gs nor convert runs.
        EXPECT_FALSE(fs::exists("calls.txt"));
      }
    }
  }
}

TEST(PostprocessorScripts, MasterScriptRunsUnderCshAndIsWaitedFor) {
  PostprocessorState pp(kCurveFormatLspost);
  // Standard input is /dev/null; the script's last line comes before zelk goes on.
  test_support::write_file("run.sh", "sleep 1\nif ( \"`cat`\" == \"\" ) echo empty-input >> out.txt\n");
  const auto start = std::chrono::steady_clock::now();
  run_master_script("run.sh", {});
  // The script sleeps 1 s, so at least 900 ms elapsed shows that run_master_script returned only
  // after the script ended.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(pp.read("out.txt"), "empty-input\n");
}

// An image counts as made when it is a file that holds a whole PNG, up to
// the IEND chunk that closes it: an empty one (a full disk), one cut short
// after its signature, text in its place, a directory or a FIFO of its name
// (read without waiting) is named and counted as a missing one is.
TEST(PostprocessorScripts, EveryImageNotMadeIsNamedInTheMessageFileAndCounted) {
  PostprocessorState pp(kCurveFormatLspost);
  // These twenty bytes are the PNG signature followed by a zero-length IEND chunk and its CRC; the
  // explicit length keeps the embedded zero bytes. This is the only file counted as made.
  test_support::write_file("images/lc1_sig1_exp.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\0IEND\xae\x42\x60\x82", 20));
  // Only the signature, with no IEND chunk.
  test_support::write_file("images/big_lc1_sig1_exp.png", std::string("\x89PNG\r\n\x1a\n", 8));
  test_support::write_file("images/big_lc1_sig1_res.png", "");
  test_support::write_file("images/lc1_sig1_res.png", "\x89PNG\r\n");  // cut short
  test_support::write_file("images/big_lc1_sig2_exp.png", "gs: no device png256\n");
  fs::create_directory("images/lc1_sig2_exp.png");
  // The check must open this FIFO without blocking, or the test would hang, since no writer ever
  // opens it.
  ASSERT_EQ(::mkfifo("images/big_lc1_sig2_res.png", 0600), 0);
  std::FILE* messages = std::fopen("zelk.msg", "w");
  // Warnings go to message_file as well as to standard error, with the same text.
  pp.state().message_file = messages;
  testing::internal::CaptureStderr();
  warn_about_missing_images({"images/lc1_sig1_exp.png", "images/big_lc1_sig1_exp.png", "images/big_lc1_sig1_res.png",
                             "images/lc1_sig1_res.png", "images/big_lc1_sig2_exp.png", "images/lc1_sig2_exp.png",
                             "images/big_lc1_sig2_res.png"});
  const std::string err = testing::internal::GetCapturedStderr();
  // message_file is cleared before the stream is closed, so the global state never holds a closed
  // FILE.
  pp.state().message_file = nullptr;
  std::fclose(messages);
  // One warning per missing image, in the given order, then a count of missing images against the
  // number given: 6 of 7.
  const std::string expected =
      "Warning: the post-processor made no image images/big_lc1_sig1_exp.png\n"
      "Warning: the post-processor made no image images/big_lc1_sig1_res.png\n"
      "Warning: the post-processor made no image images/lc1_sig1_res.png\n"
      "Warning: the post-processor made no image images/big_lc1_sig2_exp.png\n"
      "Warning: the post-processor made no image images/lc1_sig2_exp.png\n"
      "Warning: the post-processor made no image images/big_lc1_sig2_res.png\n"
      "Warning: 6 of 7 images were not written\n";
  EXPECT_EQ(pp.read("zelk.msg"), expected);
  EXPECT_EQ(err, expected);
}

}  // namespace
