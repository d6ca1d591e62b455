#include "report/output_directories.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/rating/rating_records.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using test_support::write_file;

class OutputDirectories : public testing::Test {
 protected:
  // A run whose data file, corridor file or other input is `path`.
  void add_input(const std::string& kind, const std::string& path) {
    GlobalState& state = rs_.state();
    if (kind == "control") {
      state.control_file = path;
    } else if (kind == "parameter") {
      state.parameter_file_path = path;
    } else if (kind == "read") {
      state.files_read.push_back(path);
    } else {
      Loadcase loadcase;
      Loadcase sub;
      if (kind == "data") sub.data_files.emplace_back().path = path;
      if (kind == "corridor") sub.signals.emplace_back().corridor_file = path;
      loadcase.subloadcases.push_back(std::move(sub));
      state.loadcases.push_back(std::move(loadcase));
    }
  }

  rating_test::RatingState rs_;
  test_support::TempDir work_;
  test_support::ScopedWorkingDirectory in_work_{work_.path()};
};

TEST_F(OutputDirectories, RemovesTheSixDirectoriesWithTheirContent) {
  for (const char* dir : {"images", "html", "curves", "hypergraph", "lspost", "pamview"}) {
    write_file(fs::path(dir) / "sub" / "old.txt", "old");
  }
  write_file("images2/keep.png", "keep");
  write_file("result_zelk.txt", "keep");
  write_file("data/test.csv", "keep");
  rs_.state().control_file = "run.ctl";
  add_input("data", "data/test.csv");
  remove_output_directories();
  EXPECT_EQ(test_support::list_files(work_.path()),
            (std::vector<std::string>{"data/test.csv", "images2/keep.png", "result_zelk.txt"}));
  // Nothing there: nothing to do.
  remove_output_directories();
}

struct InsideCase {
  const char* kind;
  const char* file;   // created below the working directory
  const char* named;  // how the run names it
  const char* dir;
};

void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.kind << " " << c.named; }

class InputInsideOutput : public OutputDirectories, public testing::WithParamInterface<InsideCase> {};

TEST_P(InputInsideOutput, EndsTheRunBeforeAnythingIsRemoved) {
  const InsideCase& c = GetParam();
  write_file(c.file, "user data");
  write_file("html/index.html", "old");
  write_file("curves/old.dat", "old");
  add_input(c.kind, c.named);
  const std::string message = std::string("Error: Input file ") + c.named + " lies inside the output directory " +
                              c.dir + ", which would be removed; move it or run in another directory\n";
  EXPECT_EXIT(remove_output_directories(), testing::ExitedWithCode(1), message);
  EXPECT_TRUE(fs::exists(c.file));
  EXPECT_TRUE(fs::exists("html/index.html"));
  EXPECT_TRUE(fs::exists("curves/old.dat"));
}

const InsideCase kInsideCases[] = {
    {"data", "curves/test.csv", "curves/test.csv", "curves"},
    {"corridor", "images/corridor.cur", "./images/../images/corridor.cur", "images"},
    {"control", "html/run.ctl", "html/run.ctl", "html"},
    {"parameter", "pamview/p.enc", "pamview//p.enc", "pamview"},
    {"data", "lspost/deep/er/t.mme", "lspost/deep/er/t.mme", "lspost"},
    // A file that a named file names in turn, such as a DIAdem data file.
    {"read", "curves/channel.r64", "./curves/channel.r64", "curves"},
    // A file that no longer exists is still the user's path.
    {"data", "hypergraph/other", "hypergraph/gone.csv", "hypergraph"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, InputInsideOutput, testing::ValuesIn(kInsideCases));

TEST_F(OutputDirectories, AbsolutePathsAndLinksAreResolved) {
  write_file("images/test.csv", "user data");
  fs::create_directory_symlink("images", "data");
  add_input("data", (work_.path() / "data" / "test.csv").string());
  EXPECT_EXIT(remove_output_directories(), testing::ExitedWithCode(1), "lies inside the output directory images");
  EXPECT_TRUE(fs::exists("images/test.csv"));
}

TEST_F(OutputDirectories, LinkedOutputDirectoryIsRemovedAsALink) {
  write_file("keep/test.csv", "user data");
  fs::create_directory_symlink("keep", "curves");
  add_input("data", "keep/test.csv");
  add_input("corridor", "curves/test.csv");  // through the link: the file stays
  remove_output_directories();
  EXPECT_FALSE(fs::exists(fs::symlink_status("curves")));
  EXPECT_TRUE(fs::exists("keep/test.csv"));
}

// Only directories (and links, as links) go: a regular file of such a name
// may be the user's own, even the control file.
TEST_F(OutputDirectories, RegularFilesOfSuchNamesStay) {
  write_file("images", "control file");
  write_file("html", "data");
  write_file("curves/old.dat", "old");
  rs_.state().control_file = "images";
  remove_output_directories();
  EXPECT_EQ(test_support::read_file("images"), "control file");
  EXPECT_EQ(test_support::read_file("html"), "data");
  EXPECT_FALSE(fs::exists("curves"));
}

TEST_F(OutputDirectories, SimilarNamesAreNotInside) {
  write_file("images2/test.csv", "user data");
  write_file("imagesx", "user data");
  write_file("images/old.png", "old");
  add_input("data", "images2/test.csv");
  add_input("corridor", "imagesx");
  add_input("control", "images");  // the directory itself is no file inside it
  remove_output_directories();
  EXPECT_FALSE(fs::exists("images"));
  EXPECT_TRUE(fs::exists("images2/test.csv"));
  EXPECT_TRUE(fs::exists("imagesx"));
}

}  // namespace

namespace {

// The report's directories are made anew after the removal; whatever is
// still at such a name ends the run before anything is written into it.
TEST_F(OutputDirectories, ReportDirectoriesAreMadeAnew) {
  create_output_directory("curves");
  EXPECT_TRUE(fs::is_directory(fs::symlink_status("curves")));
  EXPECT_EXIT(create_output_directory("curves"), testing::ExitedWithCode(1),
              "^Error: curves is left from before and can't be removed; remove it or run in another directory\n$");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink("elsewhere", "html");
  EXPECT_EXIT(create_output_directory("html"), testing::ExitedWithCode(1),
              "^Error: html is left from before and can't be removed");
  EXPECT_EXIT(create_output_directory("missing/images"), testing::ExitedWithCode(1),
              "^Error: Can't create the output directory missing/images \\(No such file or directory\\)\n$");
  EXPECT_TRUE(fs::is_empty("elsewhere"));
}

TEST_F(OutputDirectories, OnlyDirectoriesAndLinksMayStandAtTheirNames) {
  fs::create_directory("curves");
  fs::create_directory_symlink("curves", "html");
  check_output_directory_name("curves");
  check_output_directory_name("html");
  check_output_directory_name("images");  // nothing there
  write_file("images", "my notes");
  EXPECT_EXIT(check_output_directory_name("images"), testing::ExitedWithCode(1),
              "^Error: images exists and is not a directory; move it away\n$");
  EXPECT_EQ(test_support::read_file("images"), "my notes");
  ASSERT_EQ(::mkfifo("lspost", 0600), 0);
  EXPECT_EXIT(check_output_directory_name("lspost"), testing::ExitedWithCode(1),
              "^Error: lspost exists and is not a directory; move it away\n$");
}

}  // namespace

namespace {

struct ResultsPlaceCase {
  const char* results;  // the -o value
  const char* ends;     // "is the output directory x" / "lies inside the output directory x"
};

void PrintTo(const ResultsPlaceCase& c, std::ostream* os) { *os << c.results; }

class ResultsFileInAnOutputDirectory : public OutputDirectories, public testing::WithParamInterface<ResultsPlaceCase> {
 protected:
  void SetUp() override {
    write_file("html/old.html", "old");
    write_file("elsewhere/notes.txt", "notes");
    fs::create_directory_symlink(".", "here");
    fs::create_symlink("hypergraph/results.txt", "link.txt");
  }
};

// Every spelling that reaches an output directory, whether it exists or
// not, is refused: the directory goes before the results are written.
TEST_P(ResultsFileInAnOutputDirectory, IsRefused) {
  const ResultsPlaceCase& c = GetParam();
  EXPECT_EXIT(
      check_results_file_place(c.results), testing::ExitedWithCode(1),
      std::string("^Error: Results file ") + c.results + " given with -o " + c.ends + "; choose another name\n$");
}

const ResultsPlaceCase kRefusedPlaces[] = {
    {"images", "is the output directory images"},
    {"html/", "is the output directory html"},
    {"./pamview/.", "is the output directory pamview"},
    {"html/results.txt", "lies inside the output directory html"},
    {"./html/../html/x", "lies inside the output directory html"},
    {"lspost/not/yet/made.txt", "lies inside the output directory lspost"},
    // The path leads through "html", which is gone when the results are written.
    {"html/../results.txt", "lies inside the output directory html"},
    {"here/curves/results.txt", "lies inside the output directory curves"},
    {"here/here/./images", "is the output directory images"},
    // The results file follows a link at its own name.
    {"link.txt", "lies inside the output directory hypergraph"},
};

INSTANTIATE_TEST_SUITE_P(Spellings, ResultsFileInAnOutputDirectory, testing::ValuesIn(kRefusedPlaces));

TEST_F(OutputDirectories, ResultsFileElsewhereIsAccepted) {
  write_file("sub/html/old.html", "old");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink("elsewhere", "curves");  // removed as a link
  for (const std::string& results : std::vector<std::string>{
           "result_zelk.txt", "html2/results.txt", "imagesx", "sub/html/results.txt", "sub/../results.txt",
           "elsewhere/results.txt", "../html/results.txt", (work_.path().parent_path() / "images").string()}) {
    SCOPED_TRACE(results);
    check_results_file_place(results);
  }
  const fs::path absolute = work_.path() / "html" / "results.txt";
  EXPECT_EXIT(check_results_file_place(absolute.string()), testing::ExitedWithCode(1),
              "lies inside the output directory html");
}

}  // namespace
