// Runs that must lose no file of the user's: output directories that are
// files, results files that name inputs, inputs inside output directories
// (the installation's files and ISO-MME channel files among them), two runs
// in one working directory, and the lock that keeps them apart where the
// file system has none or a second run drops the log's name.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk;
using test_support::write_file;

namespace {

const char* const kOutputDirectories[] = {"images", "html", "curves", "hypergraph", "lspost", "pamview"};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A complete control file (three data files, two loadcases) in `work_`.
class NothingLost : public testing::Test {
 protected:
  void SetUp() override { test_support::copy_tree(test_support::test_data_dir() / "control", work_.path()); }
  void make_old_outputs() {
    for (const char* dir : kOutputDirectories) write_file(work_ / dir / "old.txt", "old");
  }
  void expect_old_outputs() {
    for (const char* dir : kOutputDirectories) EXPECT_EQ(read_file(work_ / dir / "old.txt"), "old") << dir;
  }
  test_support::TempDir work_;
};

// ---- files named like output directories -----------------------------------

// zelk.log and zelk.msg are truncated at start-up: a control file that is one
// of them (by name or through a link) is refused before either is opened.
TEST_F(NothingLost, ControlFileUnderTheLogOrMessageNameStays) {
  const std::string control = read_file(work_ / "base.ctl");
  for (const char* run_file : {"zelk.log", "zelk.msg"}) {
    fs::remove(work_ / "zelk.log");
    fs::remove(work_ / "zelk.msg");
    write_file(work_ / run_file, control);
    fs::create_symlink(run_file, work_ / "link.ctl");
    for (const char* given : {run_file, "link.ctl"}) {
      const auto result = run_zelk(work_.path(), {given});
      EXPECT_EQ(result.exit_code, 1) << given;
      EXPECT_EQ(result.err,
                std::string("Error: Control file ") + given + " is the run's own " + run_file + "; rename it\n");
      EXPECT_EQ(read_file(work_ / run_file), control) << given;
    }
    fs::remove(work_ / "link.ctl");
  }
}

TEST_F(NothingLost, RegularFilesNamedLikeOutputDirectoriesStay) {
  for (const char* name : {"images", "html", "pamview"}) write_file(work_ / name, std::string("mine: ") + name);
  write_file(work_ / "kept" / "old.txt", "behind the link");
  fs::create_directory_symlink("kept", work_ / "curves");
  write_file(work_ / "lspost" / "old.txt", "old");
  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const char* name : {"images", "html", "pamview"}) {
    EXPECT_EQ(read_file(work_ / name), std::string("mine: ") + name);
  }
  // A link of such a name goes as a link; what it pointed to stays.
  EXPECT_FALSE(fs::exists(fs::symlink_status(work_ / "curves")));
  EXPECT_EQ(read_file(work_ / "kept" / "old.txt"), "behind the link");
  EXPECT_FALSE(fs::exists(work_ / "lspost"));
  EXPECT_TRUE(fs::exists(work_ / "result_zelk.txt"));
}

TEST_F(NothingLost, ControlFileNamedImagesStays) {
  fs::rename(work_ / "base.ctl", work_ / "images");
  const std::string control = read_file(work_ / "images");
  const auto result = run_zelk(work_.path(), {"images", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "images"), control);
}

// Without -p the report makes "curves", "html", "images" and the chosen
// post-processor's directory: anything but a directory or a link at one of
// those names ends the run before the rating, and stays as it was.
TEST_F(NothingLost, FileNamedLikeAReportDirectoryEndsTheRunBeforeTheRating) {
  test_support::copy_tree(test_support::installation_dir(), work_ / "inst");
  std::ofstream(work_ / "inst" / "config" / "zelk.cfg", std::ios::app) << "HYPERGRAPH /bin/true\n";
  const std::map<std::string, std::string> env{{"INST_PATH", "inst"}};
  for (const char* name : {"images", "html", "curves", "hypergraph"}) {
    SCOPED_TRACE(name);
    make_old_outputs();
    fs::remove_all(work_ / name);
    write_file(work_ / name, "my notes");
    const auto result = run_zelk(work_.path(), {"base.ctl"}, env);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(ends_with(result.err, std::string("Error: ") + name + " exists and is not a directory; move it away\n"))
        << result.err;
    EXPECT_EQ(read_file(work_ / name), "my notes");
    EXPECT_EQ(read_file(work_ / "zelk.log").find("Reading curve files"), std::string::npos);
    EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
    for (const char* dir : kOutputDirectories) {
      if (dir != std::string(name)) {
        EXPECT_EQ(read_file(work_ / dir / "old.txt"), "old") << dir;
      }
    }
    fs::remove(work_ / name);
  }
  // A directory the run will not make may be anything: the shipped
  // configuration names no post-processor.
  write_file(work_ / "hypergraph", "my notes");
  fs::remove_all(work_ / "lspost");
  ASSERT_EQ(::mkfifo((work_ / "lspost").c_str(), 0600), 0);
  const auto result = run_zelk(work_.path(), {"base.ctl"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "hypergraph"), "my notes");
  // Anything but a directory: a named pipe at a name the run makes.
  fs::remove_all(work_ / "html");
  fs::rename(work_ / "lspost", work_ / "html");
  const auto fifo = run_zelk(work_.path(), {"base.ctl"});
  EXPECT_EQ(fifo.exit_code, 1);
  EXPECT_TRUE(ends_with(fifo.err, "Error: html exists and is not a directory; move it away\n")) << fifo.err;
  fs::remove(work_ / "html");
}

// ---- zelk.log and zelk.msg as links to inputs -------------------------------

// A link at a run file's name is replaced, not truncated: the control file
// behind it is safe, and the run goes on.
TEST_F(NothingLost, RunFileLinkedToTheControlFileIsReplaced) {
  const std::string control = read_file(work_ / "base.ctl");
  for (const char* run_file : {"zelk.log", "zelk.msg"}) {
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::string(run_file) + (hard ? " hard link" : " symbolic link"));
      fs::remove(work_ / "zelk.log");
      fs::remove(work_ / "zelk.msg");
      if (hard) {
        fs::create_hard_link(work_ / "base.ctl", work_ / run_file);
      } else {
        fs::create_symlink("base.ctl", work_ / run_file);
      }
      // Given by the run file's name, the control file would be out of reach.
      const auto refused = run_zelk(work_.path(), {std::string("./") + run_file, "-p"});
      EXPECT_EQ(refused.exit_code, 1);
      EXPECT_EQ(refused.err,
                std::string("Error: Control file ./") + run_file + " is the run's own " + run_file + "; rename it\n");
      const auto result = run_zelk(work_.path(), {"base.ctl", "-p"});
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_EQ(read_file(work_ / "base.ctl"), control);
      EXPECT_EQ(fs::hard_link_count(work_ / "base.ctl"), 1u);
    }
  }
}

struct RunFileLinkCase {
  const char* name;
  const char* run_file;  // "zelk.log" or "zelk.msg"
  const char* target;    // an input of the run, relative to the working directory
  bool hard;             // a hard link, else a symbolic one
};

void PrintTo(const RunFileLinkCase& c, std::ostream* os) { *os << c.name; }

class RunFileAsALink : public NothingLost, public testing::WithParamInterface<RunFileLinkCase> {};

// The run file becomes a file of the run's own; the input it led to keeps
// its content, and the run writes what a run without the link writes.
TEST_P(RunFileAsALink, IsReplacedAndTheInputKept) {
  const RunFileLinkCase& c = GetParam();
  test_support::copy_tree(test_support::installation_dir(), work_ / "inst");
  test_support::TempDir plain;
  test_support::copy_tree(work_.path(), plain.path());
  const std::map<std::string, std::string> env{{"INST_PATH", "inst"}};
  const auto expected = run_zelk(plain.path(), {"base.ctl", "-p"}, env);
  ASSERT_EQ(expected.exit_code, 0) << expected.err;

  const std::string input = read_file(work_ / c.target);
  if (c.hard) {
    fs::create_hard_link(work_ / c.target, work_ / c.run_file);
  } else {
    fs::create_symlink(fs::relative(work_ / c.target, work_.path()), work_ / c.run_file);
  }
  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"}, env);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / c.target), input);
  EXPECT_EQ(fs::hard_link_count(work_ / c.target), 1u);
  for (const char* file : {"zelk.log", "zelk.msg", "result_zelk.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work_ / file))) << file;
    EXPECT_EQ(read_file(work_ / file), read_file(plain / file)) << file;
  }
}

const RunFileLinkCase kRunFileLinkCases[] = {
    {"LogToADataFile", "zelk.log", "data/test1.dat", false},
    {"LogHardLinkedToADataFile", "zelk.log", "data/test1.dat", true},
    {"MessagesToADataFile", "zelk.msg", "data/sim.dat", false},
    {"MessagesHardLinkedToADataFile", "zelk.msg", "data/test2.dat", true},
    {"MessagesToTheConfiguration", "zelk.msg", "inst/config/zelk.cfg", false},
    {"LogToTheOutputUnits", "zelk.log", "inst/config/output_units.txt", false},
};

INSTANTIATE_TEST_SUITE_P(Links, RunFileAsALink, testing::ValuesIn(kRunFileLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- results files that name inputs ----------------------------------------

struct ResultsNameCase {
  const char* name;
  const char* input;    // the input file, relative to the working directory
  const char* results;  // the -o argument
  const char* link;     // "symlink" or "hardlink": `results` is made as that link to `input`
};

void PrintTo(const ResultsNameCase& c, std::ostream* os) { *os << c.name; }

class ResultsNamingAnInput : public NothingLost, public testing::WithParamInterface<ResultsNameCase> {};

TEST_P(ResultsNamingAnInput, EndsTheRunAndTouchesNothing) {
  const ResultsNameCase& c = GetParam();
  if (std::string(c.link) == "symlink") fs::create_symlink(fs::absolute(work_ / c.input), work_ / c.results);
  if (std::string(c.link) == "hardlink") fs::create_hard_link(work_ / c.input, work_ / c.results);
  make_old_outputs();
  const std::string before = read_file(work_ / c.input);
  const auto result = run_zelk(work_.path(), {"base.ctl", "-p", "-o", c.results});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with(result.err, std::string("Error: Results file ") + c.results + " is an input of this run (" +
                                        c.input + "); choose another name\n"))
      << result.err;
  EXPECT_EQ(read_file(work_ / c.input), before);
  expect_old_outputs();
  EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
}

const ResultsNameCase kResultsNameCases[] = {
    {"ControlFile", "base.ctl", "base.ctl", ""},
    {"ControlFileWithDot", "base.ctl", "./base.ctl", ""},
    {"ControlFileThroughASymlink", "base.ctl", "link.txt", "symlink"},
    {"ControlFileThroughAHardLink", "base.ctl", "hard.txt", "hardlink"},
    {"CurveFile", "data/sim.dat", "data/../data/sim.dat", ""},
    {"CurveFileThroughASymlink", "data/test2.dat", "test2.txt", "symlink"},
    {"CurveFileThroughAHardLink", "data/test1.dat", "test1.txt", "hardlink"},
};

INSTANTIATE_TEST_SUITE_P(Spellings, ResultsNamingAnInput, testing::ValuesIn(kResultsNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultsNamingACorridorFile, EndsTheRunAndTouchesNothing) {
  test_support::TempDir work;
  test_support::copy_tree(test_support::test_data_dir() / "e2e_runs" / "inputs", work.path());
  const std::string before = read_file(work / "femur_corridor.xy");
  for (const std::string results : {"femur_corridor.xy", "./femur_corridor.xy"}) {
    const auto result = run_zelk(work.path(), {"signals.ctl", "-p", "-o", results});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(ends_with(result.err, "Error: Results file " + results +
                                          " is an input of this run (femur_corridor.xy); choose another name\n"))
        << result.err;
    EXPECT_EQ(read_file(work / "femur_corridor.xy"), before);
  }
}

// The HTML main page is written below "html": "../base.ctl" would be the
// control file.
TEST_F(NothingLost, HtmlPageNamingAnInput) {
  const std::string before = read_file(work_ / "base.ctl");
  const auto result = run_zelk(work_.path(), {"base.ctl", "-h", "../base.ctl"});
  EXPECT_EQ(result.exit_code, 1);
  // A page name with a path in it is refused before anything is touched.
  EXPECT_NE(result.err.find("Error: The HTML page name '../base.ctl' given with -h must be a plain file name"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(read_file(work_ / "base.ctl"), before);
}

// ---- inputs inside output directories --------------------------------------

// Run in the installation directory itself: its "html" is an output
// directory too, and the report's templates would go with it.
TEST_F(NothingLost, RunInTheInstallationDirectoryKeepsItsFiles) {
  const fs::path inst = work_ / "inst";
  test_support::copy_tree(test_support::installation_dir(), inst);
  for (const char* file : {"mainTPL.html", "signalTPL.html", "sorttable.js"}) write_file(inst / "html" / file, file);
  test_support::copy_tree(work_ / "data", inst / "data");
  fs::copy_file(work_ / "base.ctl", inst / "base.ctl");
  const auto result = run_zelk(inst, {"base.ctl", "-p"}, {{"INST_PATH", inst.string()}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with(result.err, "Error: Input file " + (inst / "html" / "mainTPL.html").string() +
                                        " lies inside the output directory html, which would be removed; move it or "
                                        "run in another directory\n"))
      << result.err;
  for (const char* file : {"mainTPL.html", "signalTPL.html", "sorttable.js"}) {
    EXPECT_EQ(read_file(inst / "html" / file), file);
  }

  // The same through a relative installation path.
  const auto relative = run_zelk(inst, {"base.ctl", "-p"}, {{"INST_PATH", "."}});
  EXPECT_EQ(relative.exit_code, 1);
  EXPECT_TRUE(ends_with(relative.err,
                        "Error: Input file ./html/mainTPL.html lies inside the output directory html, "
                        "which would be removed; move it or run in another directory\n"))
      << relative.err;
  EXPECT_TRUE(fs::exists(inst / "html" / "sorttable.js"));
}

TEST_F(NothingLost, ConfigurationInsideAnOutputDirectory) {
  const fs::path inst = work_ / "curves" / "inst";
  fs::create_directories(work_ / "curves");
  test_support::copy_tree(test_support::installation_dir(), inst);
  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"}, {{"INST_PATH", "curves/inst"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(ends_with(result.err,
                        "Error: Input file curves/inst/config/zelk.cfg lies inside the output directory "
                        "curves, which would be removed; move it or run in another directory\n"))
      << result.err;
  EXPECT_TRUE(fs::exists(inst / "config" / "output_units.txt"));
}

// An ISO-MME test whose CHANNEL directory is a link into "images": its
// channel files would go with the old images.
TEST_F(NothingLost, IsoChannelFilesBehindALinkedChannelDirectory) {
  // The head curve of the first test, as an ISO-MME channel.
  std::string channel = "SAMPLING INTERVAL :1\nTIME OF FIRST SAMPLE :-30\nNUMBER OF SAMPLES :161\n";
  const std::string data = read_file(work_ / "data" / "test1.dat");
  for (std::size_t at = data.find('\n') + 1; data.compare(at, 6, "ENDATA") != 0;) {
    const std::size_t end = data.find('\n', at);
    const std::string line = data.substr(at, end - at);
    channel += line.substr(line.find(' ') + 1) + "\n";
    at = end + 1;
  }
  write_file(work_ / "images" / "T1.001", channel);
  write_file(work_ / "images" / "T1.chn", "Number of channels :1\nName of channel 001 :11HEAD0000H3ACXA\n");
  fs::create_directory_symlink("images", work_ / "CHANNEL");
  write_file(work_ / "T1.mme", "Data Format edition number :1.4\nLaboratory test ref. number :T1\n");
  // The first loadcase rates the head only, with the ISO-MME test first.
  std::string control = read_file(work_ / "base.ctl");
  control.replace(control.find("data/test1.dat"), 14, "T1.mme");
  const std::string femur = "    11FEMRRI00H3FOZA 0.5 x x x x x x x x x x NOTSPEC x x x x\n";
  control.erase(control.find(femur), femur.size());
  write_file(work_ / "base.ctl", control);

  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("CHANNEL/T1.chn lies inside the output directory images, which would be removed"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(read_file(work_ / "images" / "T1.001"), channel);
  EXPECT_TRUE(fs::exists(work_ / "images" / "T1.chn"));
}

// ---- output directories made anew ------------------------------------------

// An ordinary user (the tests run as root, for whom no permission holds)
// whose old report holds a link that cannot be removed with it.
TEST(OldReportThatCannotBeRemoved, NothingIsWrittenThroughIt) {
  test_support::TempDir top;
  const fs::path work = top / "work";
  test_support::copy_tree(test_support::test_data_dir() / "e2e_runs" / "inputs", work);
  write_file(top / "elsewhere" / "notes.txt", "notes");
  test_support::give_to_unprivileged_user(top.path());
  test_support::ProcessLimits user;
  user.unprivileged = true;
  const auto first = test_support::run_zelk_limited(work, {"signals.ctl"}, user);
  ASSERT_EQ(first.exit_code, 0) << first.err;

  fs::remove(work / "html" / "sorttable.js");
  fs::create_symlink("../../elsewhere/notes.txt", work / "html" / "sorttable.js");
  fs::permissions(work / "html", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto second = test_support::run_zelk_limited(work, {"signals.ctl"}, user);
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_TRUE(ends_with(second.err,
                        "Error: html is left from before and is not writable; remove it or run in another directory\n"))
      << second.err;
  EXPECT_EQ(read_file(top / "elsewhere" / "notes.txt"), "notes");
  EXPECT_TRUE(fs::is_symlink(work / "html" / "sorttable.js"));
  fs::permissions(work / "html", fs::perms::owner_all);
}

// A working directory the user cannot write (the results file is there to
// be written): links at the directories' names cannot be removed (found
// before the rating), and no directory can be made; the report goes nowhere.
TEST(UnwritableWorkingDirectory, TheReportGoesNowhere) {
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "no directories");
    test_support::TempDir top;
    const fs::path work = top / "work";
    test_support::copy_tree(test_support::test_data_dir() / "e2e_runs" / "inputs", work);
    for (const char* name : {"zelk.log", "zelk.msg", "result_zelk.txt"}) write_file(work / name, "");
    if (links) {
      for (const auto& [name, target] : {std::pair{"html", "x"}, {"images", "y"}, {"curves", "z"}}) {
        fs::create_directory(top / target);
        fs::create_directory_symlink(std::string("../") + target, work / name);
      }
    }
    test_support::give_to_unprivileged_user(top.path());
    fs::permissions(work, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    test_support::ProcessLimits user;
    user.unprivileged = true;
    const auto result = test_support::run_zelk_limited(work, {"signals.ctl"}, user);
    fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(result.exit_code, 1);
    const std::string expected =
        links ? "Error: curves is left from before and can't be removed; remove it or run in another directory\n"
              : "Error: Can't create the output directory curves (Permission denied)\n";
    EXPECT_TRUE(ends_with(result.err, expected)) << result.err;
    if (links) {
      for (const char* target : {"x", "y", "z"}) EXPECT_TRUE(fs::is_empty(top / target)) << target;
      // Found before the rating: the old results stay.
      EXPECT_EQ(read_file(work / "result_zelk.txt"), "");
    } else {
      // The results are whole: they were written before the report.
      EXPECT_NE(read_file(work / "result_zelk.txt").find("Total Result:"), std::string::npos);
    }
  }
}

// ---- templates ---------------------------------------------------------------

// A template that the pages need and that cannot be read ends the run with
// its page's message before the rating, while the old report is still there.
TEST_F(NothingLost, MissingTemplateEndsTheRunBeforeTheOldReportGoes) {
  const fs::path inst = work_ / "inst";
  const std::string html = (inst / "html").string() + "/";
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"mainTPL.html", "Template file can't be opened: " + html + "mainTPL.html\n"},
      {"loadcaseTPL.html", "Template file " + html + "loadcaseTPL.html can't be opened"},
      {"subcaseTPL.html", "Template file " + html + "subcaseTPL.html can't be opened"},
      {"signalTPL.html", "Template file " + html + "signalTPL.html can't be opened"},
      {"biofidelityTPL.html", "Template file " + html + "biofidelityTPL.html can't be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(inst);
    test_support::copy_tree(test_support::installation_dir(), inst);
    fs::remove(inst / "html" / c.file);
    make_old_outputs();
    const auto result = run_zelk(work_.path(), {"base.ctl"}, {{"INST_PATH", inst.string()}});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(ends_with(result.err, c.message)) << result.err;
    EXPECT_EQ(read_file(work_ / "zelk.log").find("Reading curve files"), std::string::npos);
    expect_old_outputs();
    EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));
  }
  // The main template's message goes to the message file too.
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "");
  fs::remove(inst / "html" / "mainTPL.html");
  run_zelk(work_.path(), {"base.ctl"}, {{"INST_PATH", inst.string()}});
  EXPECT_EQ(read_file(work_ / "zelk.msg"), "Template file can't be opened: ");
}

// Templates that no page of the run needs may be missing: without -p, and
// with -p none at all.
TEST(TemplatesNotNeeded, MayBeMissing) {
  test_support::TempDir work;
  test_support::TempDir inst;
  test_support::copy_tree(test_support::test_data_dir() / "e2e_runs" / "inputs", work.path());
  test_support::copy_tree(test_support::installation_dir(), inst.path());
  fs::remove(inst / "html" / "subcaseTPL.html");
  const auto result = run_zelk(work.path(), {"signals.ctl"}, {{"INST_PATH", inst.path().string()}});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  fs::remove_all(inst / "html");
  const auto plain = run_zelk(work.path(), {"signals.ctl", "-p"}, {{"INST_PATH", inst.path().string()}});
  EXPECT_EQ(plain.exit_code, 0) << plain.err;
}

// ---- one run per working directory ------------------------------------------

// A zelk run whose standard input is a pipe that the test holds: it waits
// at its first question until the test answers.
class WaitingRun {
 public:
  WaitingRun(const fs::path& working_dir, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    input_ = fds[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 2, (io_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
    std::vector<std::string> argv_text{ZELK_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text{"INST_PATH=" + test_support::installation_dir().string(), "PATH=/usr/bin:/bin"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env_text.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, ZELK_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
  }
  ~WaitingRun() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0 && exit_code_ == -2) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  std::string err() const { return read_file(io_ / "stderr"); }
  void answer(const std::string& text) {
    if (::write(input_, text.data(), text.size()) < 0) ADD_FAILURE() << "cannot answer";
    ::close(input_);
    input_ = -1;
  }
  // The exit code, or -1 when the run seems hung (it is then killed).
  int wait() {
    const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exit_code_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  test_support::TempDir io_;
  pid_t pid_ = -1;
  int input_ = -1;
  int exit_code_ = -2;
};

// Waits until the file holds `text`; false when the run seems hung.
bool wait_for_text(const fs::path& file, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(file) && read_file(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// How zelk.log stands when the first run starts: left by an earlier run, or
// a link to an input, which the first run replaces by a log of its own.
class OneRunPerDirectory : public NothingLost, public testing::WithParamInterface<const char*> {};

TEST_P(OneRunPerDirectory, SecondRunInTheSameDirectoryStopsAtOnce) {
  // The answer to a question makes the first run wait for the test.
  std::string control = read_file(work_ / "base.ctl");
  control.erase(control.find("INT_MIN 0.8\n"), 12);
  write_file(work_ / "first.ctl", control);
  test_support::TempDir elsewhere;
  test_support::copy_tree(work_.path(), elsewhere.path());
  const auto alone = run_zelk(elsewhere.path(), {"first.ctl", "-p"}, {}, "0.8\n");
  ASSERT_EQ(alone.exit_code, 0) << alone.err;
  const std::string log_before = GetParam();
  const std::string data = read_file(work_ / "data" / "test1.dat");
  if (log_before == "earlier") write_file(work_ / "zelk.log", "an earlier run\n");
  if (log_before == "symlink") fs::create_symlink("data/test1.dat", work_ / "zelk.log");
  if (log_before == "hardlink") fs::create_hard_link(work_ / "data" / "test1.dat", work_ / "zelk.log");

  WaitingRun first(work_.path(), {"first.ctl", "-p"});
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(wait_for_text(work_ / "zelk.log", "Parsing control file\n")) << first.err();
  const std::string log = read_file(work_ / "zelk.log");
  const std::string messages = read_file(work_ / "zelk.msg");

  const auto second = run_zelk(work_.path(), {"base.ctl", "-p"});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.err, "Error: Another zelk run is working in the directory " + work_.path().string() +
                            " (its zelk.log is locked)\n");
  EXPECT_EQ(read_file(work_ / "zelk.log"), log);
  EXPECT_EQ(read_file(work_ / "zelk.msg"), messages);
  EXPECT_FALSE(fs::exists(work_ / "result_zelk.txt"));

  first.answer("0.8\n");
  ASSERT_EQ(first.wait(), 0) << first.err();
  EXPECT_EQ(read_file(work_ / "result_zelk.txt"), read_file(elsewhere / "result_zelk.txt"));

  EXPECT_EQ(read_file(work_ / "data" / "test1.dat"), data);

  // Once the first run has ended, the directory is free again.
  const auto third = run_zelk(work_.path(), {"base.ctl", "-p"});
  EXPECT_EQ(third.exit_code, 0) << third.err;
}

INSTANTIATE_TEST_SUITE_P(LogAtStart, OneRunPerDirectory, testing::Values("earlier", "symlink", "hardlink"));

// ---- the lock where file systems differ ------------------------------------

// The environment that preloads a stand-in for flock into zelk
// (tests/support/fakes/flock_stand_in.c). The stand-in comes before the
// sanitizer's runtime in the sanitizer build, which that runtime allows only
// when told.
std::map<std::string, std::string> with_flock_stand_in(const char* library) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options = sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":" : "";
  return {{"LD_PRELOAD", library}, {"ASAN_OPTIONS", options + "verify_asan_link_order=0"}};
}

struct NoLocksCase {
  const char* name;
  const char* flock_stand_in;  // the stand-in whose flock fails so
};

void PrintTo(const NoLocksCase& c, std::ostream* os) { *os << c.name; }

class FileSystemWithoutLocks : public NothingLost, public testing::WithParamInterface<NoLocksCase> {};

// Where flock fails for want of locks (NFS without its lock manager; here a
// stand-in), every run would be refused alike: the run goes on as runs did
// before they were kept apart, and says that they are not.
TEST_P(FileSystemWithoutLocks, TheRunGoesOnAndSaysSo) {
  test_support::TempDir plain;
  test_support::copy_tree(work_.path(), plain.path());
  const auto expected = run_zelk(plain.path(), {"base.ctl", "-p"});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  write_file(work_ / "zelk.log", "an earlier run\n");

  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"}, with_flock_stand_in(GetParam().flock_stand_in));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string warning =
      "Warning: zelk.log can't be locked on this file system; runs in this directory are not kept apart\n";
  EXPECT_EQ(result.err, test_support::kBanner + warning + expected.err.substr(test_support::kBanner.size()));
  EXPECT_EQ(read_file(work_ / "zelk.msg"), warning + read_file(plain / "zelk.msg"));
  for (const char* file : {"zelk.log", "result_zelk.txt"}) {
    EXPECT_EQ(read_file(work_ / file), read_file(plain / file)) << file;
  }
}

const NoLocksCase kNoLocksCases[] = {
    {"NoLocksAvailable", ZELK_FLOCK_ENOLCK},
    {"NotSupported", ZELK_FLOCK_EOPNOTSUPP},
};

INSTANTIATE_TEST_SUITE_P(FlockFails, FileSystemWithoutLocks, testing::ValuesIn(kNoLocksCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second run that replaces a hard-linked zelk.log drops the name; when it
// does so after this run opened the user's file and before it locked it (a
// stand-in for flock drops it there), the name no longer holds the file this
// run locked: the run makes a log of its own, and the user's file, left with
// one name, keeps its content.
TEST_F(NothingLost, LogNameDroppedBetweenTheOpeningAndTheLock) {
  test_support::TempDir plain;
  test_support::copy_tree(work_.path(), plain.path());
  const auto expected = run_zelk(plain.path(), {"base.ctl", "-p"});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  write_file(work_ / "notes.txt", "the user's notes\n");
  fs::create_hard_link(work_ / "notes.txt", work_ / "zelk.log");

  const auto result = run_zelk(work_.path(), {"base.ctl", "-p"}, with_flock_stand_in(ZELK_FLOCK_AFTER_NAME_DROPPED));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work_ / "notes.txt"), "the user's notes\n");
  EXPECT_EQ(fs::hard_link_count(work_ / "zelk.log"), 1u);
  EXPECT_EQ(read_file(work_ / "zelk.log"), read_file(plain / "zelk.log"));
}

}  // namespace
