// What would stop a run's report or results is found before the rating, while
// the earlier report and results are still there: an old output directory
// that cannot be removed whole or that the user made read-only, a chosen post-processor without a program, a
// results file (-o) that is or lies inside an output directory, a results
// file or "result_zelk.enc" that cannot be opened, and a results file that is
// the run's own log, message file or encrypted results. The refused run
// leaves every old file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const fs::path kControl = test_support::test_data_dir() / "control";

// Every file below `root` but the run's own log and messages, with its text,
// and every directory ("name/"), empty ones too.
std::map<std::string, std::string> files_below(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const std::string& file : test_support::list_files(root)) {
    if (file != "zelk.log" && file != "zelk.msg") files[file] = read_file(root / file);
  }
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) files[fs::relative(entry.path(), root).string() + "/"] = "";
  }
  return files;
}

constexpr fs::perms kReadOnlyDirectory = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

struct OldReportCase {
  const char* name;
  bool needs_root;  // makes files of another user
  // Changes the working directory after it was given to the user who runs.
  std::function<void(const fs::path& work)> arrange;
  const char* config_line;  // added to the installation's zelk.cfg
  const char* output_format;
  std::vector<std::string> options;
  std::string expected_end;  // of standard error
};

void PrintTo(const OldReportCase& c, std::ostream* os) { *os << c.name; }

class OldReportKept : public testing::TestWithParam<OldReportCase> {};

TEST_P(OldReportKept, WhenTheRunIsRefusedBeforeTheRating) {
  const OldReportCase& c = GetParam();
  if (c.needs_root && !test_support::running_as_root()) GTEST_SKIP() << "making another user's files needs root";
  TempDir top;
  const fs::path work = top / "work";
  const fs::path inst = top / "inst";
  test_support::copy_tree(kControl, work);
  test_support::copy_tree(test_support::installation_dir(), inst);
  std::ofstream(inst / "config" / "zelk.cfg", std::ios::app) << c.config_line;
  write_file(work / "base.ctl", test_support::with_changes(
                                    read_file(work / "base.ctl"),
                                    {{"OUTPUT_FORMAT hypergraph", std::string("OUTPUT_FORMAT ") + c.output_format}}));
  // The earlier run's results and report.
  write_file(work / "result_zelk.txt", "earlier results\n");
  write_file(work / "html" / "result_zelk.html", "earlier page\n");
  write_file(work / "images" / "lc1_sig1_exp.png", "earlier image\n");
  write_file(work / "curves" / "lc1_sig1_exp.dat", "earlier curves\n");
  test_support::give_to_unprivileged_user(top.path());
  c.arrange(work);
  const std::map<std::string, std::string> before = files_below(work);

  test_support::ProcessLimits user;
  user.unprivileged = true;
  std::vector<std::string> args{"base.ctl"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto result = test_support::run_zelk_limited(work, args, user, {{"INST_PATH", inst.string()}});
  for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
    if (entry.is_directory() && !entry.is_symlink())
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  }

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.ends_with(c.expected_end)) << result.err;
  EXPECT_EQ(read_file(work / "zelk.log").find("Reading curve files"), std::string::npos);
  EXPECT_EQ(files_below(work), before);
}

std::string left_from_before(const std::string& name) {
  return "Error: " + name + " is left from before and can't be removed; remove it or run in another directory\n";
}

std::string not_writable(const std::string& name) {
  return "Error: " + name + " is left from before and is not writable; remove it or run in another directory\n";
}

void give_to_root(const fs::path& path) {
  if (::lchown(path.c_str(), 0, 0) != 0) ADD_FAILURE() << "cannot give " << path << " to root";
}

// The run's global parameters from an encrypted parameter file: such a run
// writes "result_zelk.enc" after the results file.
void use_parameter_file(const fs::path& work) {
  const std::string base = read_file(work / "base.ctl");
  const std::size_t begin = base.find("BEGIN GLOBAL_PARAMETERS\n") + 24;
  const std::size_t end = base.find("END GLOBAL_PARAMETERS\n");
  write_file(work / "params.txt", base.substr(begin, end - begin));
  const auto made = test_support::run_zelk_encrypt(work, {"-e", "params.txt", "params.enc", "password"});
  if (made.exit_code != 0) ADD_FAILURE() << made.err;
  fs::remove(work / "params.txt");
  test_support::give_to_unprivileged_user(work / "params.enc");
  write_file(work / "base.ctl", base.substr(0, begin) + "PARAM_FILE params.enc\n" + base.substr(end));
}

std::string cannot_write_results(const std::string& name, const std::string& reason) {
  return "Error: Can't write the results file " + name + " (" + reason + ")\n";
}

std::string run_file_given(const std::string& name, const std::string& run_file) {
  return "Error: Results file " + name + " given with -o is the run's own " + run_file + "; choose another name\n";
}

const OldReportCase kOldReportCases[] = {
    {"ImagesOfAnEarlierRunAsRoot",
     true,
     [](const fs::path& work) {
       give_to_root(work / "images");
       give_to_root(work / "images" / "lc1_sig1_exp.png");
     },
     "",
     "hypergraph",
     {},
     not_writable("images")},
    // A directory the user made read-only is never removed, so the report
    // cannot be made anew at its name, empty or not.
    {"ReadOnlyHtml",
     false,
     [](const fs::path& work) { fs::permissions(work / "html", kReadOnlyDirectory); },
     "",
     "hypergraph",
     {},
     not_writable("html")},
    {"EmptyReadOnlyCurves",
     false,
     [](const fs::path& work) {
       fs::remove(work / "curves" / "lc1_sig1_exp.dat");
       fs::permissions(work / "curves", kReadOnlyDirectory);
     },
     "",
     "hypergraph",
     {},
     not_writable("curves")},
    {"EmptyReadOnlyPostprocessorDirectory",
     false,
     [](const fs::path& work) {
       fs::create_directory(work / "hypergraph");
       fs::permissions(work / "hypergraph", kReadOnlyDirectory);
     },
     "HYPERGRAPH /bin/true\n",
     "hypergraph",
     {},
     not_writable("hypergraph")},
    {"ReadOnlyDirectoryDeepInside",
     false,
     [](const fs::path& work) {
       write_file(work / "curves" / "lc1" / "sub" / "old.dat", "earlier\n");
       fs::permissions(work / "curves" / "lc1" / "sub", kReadOnlyDirectory);
     },
     "",
     "hypergraph",
     {},
     left_from_before("curves")},
    // Under the sticky bit only the owner of an entry (or of the directory)
    // removes it, though the directory is writable.
    {"StickyWorkingDirectory",
     true,
     [](const fs::path& work) {
       give_to_root(work);
       fs::permissions(work, fs::perms::all | fs::perms::sticky_bit);
       give_to_root(work / "html");
       fs::permissions(work / "html", fs::perms::all);
     },
     "",
     "hypergraph",
     {},
     left_from_before("html")},
    // Another user's link at the run's own results name, under the sticky
    // bit: the run may not replace it.
    {"OthersLinkAtTheResultsNameInAStickyDirectory",
     true,
     [](const fs::path& work) {
       give_to_root(work);
       fs::permissions(work, fs::perms::all | fs::perms::sticky_bit);
       fs::remove(work / "result_zelk.txt");
       write_file(work / ".." / "others.txt", "another user's text\n");
       fs::create_symlink("../others.txt", work / "result_zelk.txt");
       give_to_root(work / "result_zelk.txt");
     },
     "",
     "hypergraph",
     {},
     cannot_write_results("result_zelk.txt", "Operation not permitted")},
    {"OthersHardLinkAtTheResultsNameInAStickyDirectory",
     true,
     [](const fs::path& work) {
       give_to_root(work);
       fs::permissions(work, fs::perms::all | fs::perms::sticky_bit);
       give_to_root(work / "result_zelk.txt");
       fs::permissions(work / "result_zelk.txt", fs::perms::all);
       fs::create_hard_link(work / "result_zelk.txt", work / ".." / "also.txt");
     },
     "",
     "hypergraph",
     {"-p"},
     cannot_write_results("result_zelk.txt", "Operation not permitted")},
    {"ChosenPostprocessorWithoutProgram",
     false,
     [](const fs::path&) {},
     "LSPOST /bin/true\n",
     "hypergraph",
     {},
     "Error: Postprocessor not defined !\n"},
    {"PamviewWithoutProgram",
     false,
     [](const fs::path&) {},
     "HYPERGRAPH /bin/true\n",
     "pamview",
     {},
     "Error: Environement variable PAMVIEW not set!\n"},
    {"ResultsInsideHtml",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-o", "html/result_zelk.html"},
     "Error: Results file html/result_zelk.html given with -o lies inside the output directory html; "
     "choose another name\n"},
    {"ResultsAsImages",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-o", "images"},
     "Error: Results file images given with -o is the output directory images; choose another name\n"},
    // With -p too: the old directories are removed all the same.
    {"ResultsThroughALinkToTheWorkingDirectory",
     false,
     [](const fs::path& work) { fs::create_directory_symlink(".", work / "here"); },
     "",
     "hypergraph",
     {"-p", "-o", "./here/curves/../curves/results.txt"},
     "Error: Results file ./here/curves/../curves/results.txt given with -o lies inside the output directory "
     "curves; choose another name\n"},
    // A results file that cannot be opened, with the reason; with -p too,
    // where only the results are written.
    {"ResultsInADirectoryThatIsNotThere",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-o", "results/run1.txt"},
     cannot_write_results("results/run1.txt", "No such file or directory")},
    {"ResultsAsADirectory",
     false,
     [](const fs::path& work) { write_file(work / "runs" / "run1.txt", "first run\n"); },
     "",
     "hypergraph",
     {"-p", "-o", "runs"},
     cannot_write_results("runs", "Is a directory")},
    // Names in a descriptor directory that are no descriptor's: nothing can
    // be made there, whatever the permissions say (root passes them).
    {"ResultsAtADescriptorNameThatIsNone",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-p", "-o", "/dev/fd/1x"},
     cannot_write_results("/dev/fd/1x", "No such file or directory")},
    {"ResultsAtAProcDescriptorNameThatIsNone",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-o", "/proc/self/fd/1x"},
     cannot_write_results("/proc/self/fd/1x", "No such file or directory")},
    {"EmptyResultsName",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-o", ""},
     cannot_write_results("", "No such file or directory")},
    // The user protects the earlier results.
    {"ReadOnlyResults",
     false,
     [](const fs::path& work) { fs::permissions(work / "result_zelk.txt", fs::perms::owner_read); },
     "",
     "hypergraph",
     {"-p"},
     cannot_write_results("result_zelk.txt", "Permission denied")},
    {"ReadOnlyResultsGivenWithO",
     false,
     [](const fs::path& work) {
       fs::copy_file(work / "result_zelk.txt", work / "mine.txt");
       test_support::give_to_unprivileged_user(work / "mine.txt");
       fs::permissions(work / "mine.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     "",
     "hypergraph",
     {"-o", "mine.txt"},
     cannot_write_results("mine.txt", "Permission denied")},
    {"DirectoryAtTheResultsName",
     false,
     [](const fs::path& work) {
       fs::remove(work / "result_zelk.txt");
       write_file(work / "result_zelk.txt" / "kept.txt", "kept\n");
     },
     "",
     "hypergraph",
     {},
     cannot_write_results("result_zelk.txt", "Is a directory")},
    {"DirectoryAtTheEncryptedResultsName",
     false,
     [](const fs::path& work) {
       use_parameter_file(work);
       write_file(work / "result_zelk.enc" / "kept.txt", "kept\n");
     },
     "",
     "hypergraph",
     {"-p"},
     "Error: Can't write the encrypted results file result_zelk.enc (Is a directory)\n"},
    // The run's own files, which the results would overwrite.
    {"ResultsIntoTheLog",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-o", "zelk.log"},
     run_file_given("zelk.log", "zelk.log")},
    {"ResultsIntoTheLogByAnotherName",
     false,
     [](const fs::path&) {},
     "",
     "hypergraph",
     {"-p", "-o", "../work/./zelk.log"},
     run_file_given("../work/./zelk.log", "zelk.log")},
    {"ResultsIntoTheMessagesThroughALink",
     false,
     [](const fs::path& work) {
       write_file(work / "zelk.msg", "");
       test_support::give_to_unprivileged_user(work / "zelk.msg");
       fs::create_symlink("../work/zelk.msg", work / "messages.txt");
     },
     "",
     "hypergraph",
     {"-o", "messages.txt"},
     run_file_given("messages.txt", "zelk.msg")},
    {"ResultsIntoTheEncryptedResults",
     false,
     [](const fs::path& work) {
       use_parameter_file(work);
       write_file(work / "result_zelk.enc", "earlier encrypted results\n");
       test_support::give_to_unprivileged_user(work / "result_zelk.enc");
     },
     "",
     "hypergraph",
     {"-o", "result_zelk.enc"},
     run_file_given("result_zelk.enc", "result_zelk.enc")},
    // The link leads to nothing yet: the results would make the file.
    {"ResultsIntoTheEncryptedResultsThroughALink",
     false,
     [](const fs::path& work) {
       use_parameter_file(work);
       fs::create_symlink("result_zelk.enc", work / "out.txt");
     },
     "",
     "hypergraph",
     {"-p", "-o", "out.txt"},
     run_file_given("out.txt", "result_zelk.enc")},
};

INSTANTIATE_TEST_SUITE_P(Obstacles, OldReportKept, testing::ValuesIn(kOldReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Removability is decided without following links: a link in the old report
// to a directory that this user cannot change goes as a link, and the run
// replaces the report.
TEST(OldReportRemoved, ThoughItLinksToADirectoryThatCannotBeChanged) {
  TempDir top;
  const fs::path work = top / "work";
  test_support::copy_tree(kControl, work);
  write_file(work / "html" / "result_zelk.html", "earlier page\n");
  write_file(top / "kept" / "notes.txt", "notes\n");
  fs::create_directory_symlink("../../kept", work / "html" / "kept");
  test_support::give_to_unprivileged_user(top.path());
  fs::permissions(top / "kept", kReadOnlyDirectory);
  test_support::ProcessLimits user;
  user.unprivileged = true;
  const auto result = test_support::run_zelk_limited(work, {"base.ctl"}, user);
  fs::permissions(top / "kept", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(fs::exists(fs::symlink_status(work / "html" / "kept")));
  EXPECT_NE(read_file(work / "html" / "result_zelk.html"), "earlier page\n");
  EXPECT_EQ(read_file(top / "kept" / "notes.txt"), "notes\n");
}

}  // namespace
