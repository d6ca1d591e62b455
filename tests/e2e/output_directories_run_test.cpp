// Runs whose output directories are tampered with while the report is being
// written: the run stops at its copy of the installation's table-sorting
// script, a FIFO that the test feeds once it has done its deed. By then the
// run has made curves/, html/ and images/ and written nothing into them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
constexpr const char* kSortScript = "function sort() {}\n";

// Every file below `root` with its content; content that is not the test's
// own text (the run's images) is shown by its size.
std::map<std::string, std::string> files_below(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const std::string& file : list_files(root)) {
    const std::string content = read_file(root / file);
    files[file] = content.starts_with("the user's") ? content : std::to_string(content.size()) + " bytes";
  }
  return files;
}

// A run of signals.ctl with HyperGraph curve files and the built-in images,
// in `top`/work, with an installation whose table-sorting script is a FIFO.
class GatedRun {
 public:
  explicit GatedRun(const fs::path& top) : work_(top / "work"), inst_(top / "inst") {
    test_support::copy_tree(kInputs, work_);
    write_file(work_ / "run.ctl", test_support::with_changes(read_file(kInputs / "signals.ctl"),
                                                             {{"OUTPUT_FORMAT E", "OUTPUT_FORMAT H"}}));
    test_support::copy_tree(test_support::installation_dir(), inst_);
    fs::remove(inst_ / "html" / "sorttable.js");
    if (::mkfifo(gate().c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
  }

  const fs::path& work() const { return work_; }

  // Runs zelk; `meanwhile` is done while the run waits at its gate.
  test_support::ProcessResult run(const std::function<void()>& meanwhile) {
    auto result = std::async(std::launch::async, [this] {
      return test_support::run_zelk(work_, {"run.ctl"}, {{"INST_PATH", inst_.string()}});
    });
    // Opening the FIFO for writing without waiting succeeds only once the
    // run has it open for reading.
    int fd = -1;
    const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while ((fd = ::open(gate().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd >= 0) {
      meanwhile();
      EXPECT_EQ(::write(fd, kSortScript, std::strlen(kSortScript)), static_cast<ssize_t>(std::strlen(kSortScript)));
      ::close(fd);
    } else {
      ADD_FAILURE() << "the run never read its table-sorting script";
    }
    return result.get();
  }

 private:
  fs::path gate() const { return inst_ / "html" / "sorttable.js"; }

  fs::path work_;
  fs::path inst_;
};

// The eight images of signals.ctl.
std::vector<std::string> all_images() {
  std::vector<std::string> images;
  for (const char* signal : {"lc1_sig1", "lc1_sig2"}) {
    for (const char* view : {"_exp", "_res"}) {
      images.push_back(std::string("big_") + signal + view + ".png");
      images.push_back(std::string(signal) + view + ".png");
    }
  }
  std::sort(images.begin(), images.end());
  return images;
}

// An output directory given another name and replaced by a link to a
// directory of the user's, as the run writes: the run's files go on into
// the directory it made, under its new name; the user's directory keeps
// exactly what it held.
TEST(OutputDirectoriesRun, ADirectoryReplacedByALinkMidRunKeepsReceivingTheRunsFiles) {
  for (const char* directory : {"images", "curves", "html"}) {
    SCOPED_TRACE(directory);
    TempDir top;
    GatedRun gated(top.path());
    const fs::path user = top / "user";
    write_file(user / "big_lc1_sig1_exp.png", "the user's picture");
    write_file(user / "lc1_sig1_exp.dat", "the user's curves");
    write_file(user / "lc1_sig1.html", "the user's page");
    const std::map<std::string, std::string> user_files = files_below(user);
    const fs::path moved = gated.work() / (std::string(directory) + ".moved");

    const auto result = gated.run([&] {
      fs::rename(gated.work() / directory, moved);
      fs::create_directory_symlink(user, gated.work() / directory);
    });
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(files_below(user), user_files);
    const std::vector<std::string> written = list_files(moved);
    if (directory == std::string("images")) {
      EXPECT_EQ(written, all_images());
    }
    if (directory == std::string("curves")) {
      EXPECT_EQ(written.size(), 4u);
    }
    if (directory == std::string("html")) {
      EXPECT_EQ(read_file(moved / "sorttable.js"), "function sort() {}\n\n");
      // The print page joined the run's own pages.
      EXPECT_NE(read_file(moved / "all_pages.html").find("lc1_sig2"), std::string::npos);
    }
  }
}

// A file put into a fresh output directory before the run writes that name
// is not the run's: the run does not open it. A curve file ends the run,
// an image is named as not written; either way the file stays as it was.
TEST(OutputDirectoriesRun, AFileAlreadyAtAReportFilesNameIsLeftAlone) {
  const struct {
    const char* file;
    int exit_code;
    const char* message;
  } cases[] = {
      {"curves/lc1_sig1_exp.dat", 1, "Error: Can't create file curves/lc1_sig1_exp.dat (File exists)\n"},
      {"images/big_lc1_sig1_exp.png", 0, "Warning: Image images/big_lc1_sig1_exp.png was not written: File exists\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir top;
    GatedRun gated(top.path());
    const auto result = gated.run([&] { write_file(gated.work() / c.file, "the user's own"); });
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(test_support::without_progress_dots(result.err).find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(read_file(gated.work() / c.file) == "the user's own")
        << fs::file_size(gated.work() / c.file) << " bytes";
  }
}

}  // namespace
