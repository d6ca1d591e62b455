// Runs ended from outside: SIGTERM, SIGINT, SIGHUP, SIGQUIT or SIGPIPE (a
// batch queue's time limit, Ctrl-C, a closed terminal, Ctrl-\, a closed pipe
// on standard error) while the curve files are written, or while the
// post-processor draws the images, leave every file whole or absent, nothing
// the run started running, and end the run by that signal; the programs a
// run starts get the file-size signal back at its default, which the run
// itself ignores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";

// signals.ctl with curve files, on curves sampled so finely that writing the
// curve files takes a while: half sines of the four channels, as the inputs'
// own tables hold them every millisecond, here every 3 microseconds.
void prepare_large_case(const fs::path& work) {
  test_support::copy_tree(kInputs, work);
  std::string control = read_file(work / "signals.ctl");
  control.replace(control.find("OUTPUT_FORMAT E"), 15, "OUTPUT_FORMAT H");
  write_file(work / "signals.ctl", control);
  struct HalfSine {
    double peak, start, end;
  };
  const std::map<std::string, std::vector<HalfSine>> tables = {
      {"test1.tab", {{40, 10, 50}, {-5, 15, 45}, {20, 10, 40}, {60, 5, 45}}},
      {"test2.tab", {{44, 10, 50}, {-5.5, 15, 45}, {22, 10, 40}, {64, 5, 45}}},
      {"sim.tab", {{45, 12, 52}, {-4.5, 16, 46}, {19, 11, 41}, {55, 6, 46}}},
  };
  constexpr int kSteps = 20000;
  for (const auto& [name, channels] : tables) {
    std::ofstream table(work / name);
    table << "#$Legtxt \"11CHST0000H3DSXA\" \"11FEMRLE00H3FOZA\" \"11PELV0000H3ACXA\" \"11HEAD0000H3ACRA\" \"\"\n";
    for (int step = 0; step <= kSteps; ++step) {
      const double t = 60.0 * step / kSteps;
      table << t;
      for (const HalfSine& s : channels) {
        const bool inside = s.start <= t && t <= s.end;
        table << ' ' << (inside ? s.peak * std::sin(M_PI * (t - s.start) / (s.end - s.start)) : 0.0);
      }
      table << '\n';
    }
  }
}

std::vector<std::string> zelk_environment(const std::map<std::string, std::string>& more = {}) {
  std::map<std::string, std::string> env = more;
  env.emplace("INST_PATH", test_support::installation_dir().string());
  env.emplace("PATH", "/usr/bin:/bin");
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.emplace(name, value);
  }
  std::vector<std::string> entries;
  for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
  return entries;
}

// zelk in the background, its standard streams in files of its own, in a
// process group of its own as a shell starts a job: a signal to that group is
// one that the terminal sends (Ctrl-C). A SIGQUIT leaves no core file.
class BackgroundRun {
 public:
  BackgroundRun(const fs::path& working_dir, std::vector<std::string> args,
                const std::map<std::string, std::string>& more_env = {}) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (io_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (io_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
    args.insert(args.begin(), ZELK_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = zelk_environment(more_env);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, ZELK_BINARY, &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~BackgroundRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::string err() const { return read_file(io_ / "stderr"); }
  // Waits for the run to end; its wait status.
  int wait() {
    if (!ended_ && ::waitpid(pid_, &status_, 0) == pid_) ended_ = true;
    return status_;
  }
  // True once the run has ended; its wait status in `status`.
  bool ended(int& status) {
    if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    status = status_;
    return ended_;
  }

 private:
  TempDir io_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// "TERM", "RTMIN_1": a signal's name, as a test's name may hold it.
std::string signal_name(int signal_number) {
  if (const char* name = sigabbrev_np(signal_number)) return name;
  return "RTMIN_" + std::to_string(signal_number - SIGRTMIN);
}

bool has_written_curve_file(const fs::path& work) {
  std::error_code error;
  for (fs::directory_iterator entry(work / "curves", error), end; !error && entry != end; entry.increment(error)) {
    if (entry->is_regular_file(error) && entry->file_size(error) > 0 && !error) return true;
  }
  return false;
}

class SignalledRun : public testing::TestWithParam<int> {
 protected:
  // What a run that no signal ends writes, made once for every signal.
  static void SetUpTestSuite() {
    complete_ = std::make_unique<TempDir>();
    prepare_large_case(complete_->path());
    const auto complete_run = test_support::run_zelk(complete_->path(), {"signals.ctl"});
    ASSERT_EQ(complete_run.exit_code, 0) << complete_run.err;
  }
  static void TearDownTestSuite() { complete_.reset(); }
  static std::unique_ptr<TempDir> complete_;
};

std::unique_ptr<TempDir> SignalledRun::complete_;

TEST_P(SignalledRun, LeavesEveryFileWholeOrAbsentAndEndsByTheSignal) {
  const int signal_number = GetParam();
  ASSERT_NE(complete_, nullptr);
  const TempDir& complete = *complete_;

  TempDir work;
  prepare_large_case(work.path());
  BackgroundRun run(work.path(), {"signals.ctl"});
  ASSERT_TRUE(run.started());
  // The moment: the first curve file has its first bytes. The run either
  // gets there or ends; one that hangs meets ctest's limit of the test.
  int status = 0;
  while (!has_written_curve_file(work.path())) {
    ASSERT_FALSE(run.ended(status)) << "the run ended before it wrote a curve file: " << run.err();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(::kill(run.pid(), signal_number), 0);
  status = run.wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << run.err();
  EXPECT_EQ(WTERMSIG(status), signal_number);

  for (const std::string& file : list_files(work.path())) {
    if (file == "zelk.log" || file == "zelk.msg") continue;
    const fs::path reference = complete / file;
    ASSERT_TRUE(fs::exists(reference)) << file << " is not written by a complete run";
    const std::uintmax_t size = fs::file_size(work / file);
    EXPECT_TRUE(read_file(work / file) == read_file(reference))
        << file << ": " << size << " bytes, whole " << fs::file_size(reference);
  }
}

// The signals of a terminal, kill and a closed pipe; those that batch systems
// send when a job's CPU time or wall time runs out, or before (SIGXCPU,
// SIGUSR1, SIGUSR2, SIGALRM); timers; a real-time signal.
INSTANTIATE_TEST_SUITE_P(Signals, SignalledRun,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM,
                                         SIGVTALRM, SIGPROF, SIGRTMIN + 1),
                         [](const auto& info) { return signal_name(info.param); });

// ---- a signal while the post-processor draws ---------------------------

const std::string kFake = ZELK_FAKE_POSTPROCESSOR;

struct SignalWhileDrawing {
  const char* name;
  const char* program;     // OUTPUT_FORMAT word and zelk.cfg key, in lower case
  const char* held_image;  // the image drawn slowly: the signal comes while it is half written
  int signal_number;
  bool from_terminal;  // to zelk's process group, as the terminal sends Ctrl-C; else to zelk alone (kill)
  bool stubborn;       // the slow drawer ignores the signal
};

// The slow drawers note "process-id process-group" in held_writers.txt once
// the first piece of their image is written.
bool writer_is_held(const fs::path& work) {
  const fs::path held = work / "held_writers.txt";
  return fs::exists(held) && read_file(held).find('\n') != std::string::npos;
}

pid_t group_of_held_writer(const fs::path& work) {
  std::istringstream line(read_file(work / "held_writers.txt"));
  pid_t pid = 0;
  pid_t group = 0;
  line >> pid >> group;
  return group;
}

std::pair<int, int> png_size(const std::string& png) {
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
    return static_cast<int>(v);
  };
  return png.size() < 24 ? std::make_pair(0, 0) : std::make_pair(be32(16), be32(20));
}

void PrintTo(const SignalWhileDrawing& c, std::ostream* out) { *out << c.name; }

class SignalledPostprocessorRun : public testing::TestWithParam<SignalWhileDrawing> {};

// Pamview (the fake, drawing each picture itself, with the run's PV.custom)
// and LSPOST (the fake, then the script's convert calls, each its own
// program): the signal ends the script and everything it started before the
// run ends, an image cut short is removed, PV.custom goes with the run, and
// nothing appends to zelk.log afterwards. A drawer that ignores the signal
// is killed.
TEST_P(SignalledPostprocessorRun, EndsWhatTheRunStartedAndLeavesImagesWholeOrAbsent) {
  const SignalWhileDrawing& c = GetParam();
  const bool pamview = c.program == std::string("pamview");
  TempDir inst;
  test_support::copy_tree(test_support::installation_dir(), inst.path());
  std::string key = c.program;
  for (char& letter : key) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::ofstream(inst / "config" / "zelk.cfg", std::ios::app) << key << " " << kFake << " " << c.program << "\n";
  TempDir work;
  test_support::copy_tree(kInputs, work.path());
  std::string control = read_file(kInputs / "signals.ctl");
  control.replace(control.find("OUTPUT_FORMAT E"), 15, std::string("OUTPUT_FORMAT ") + c.program);
  write_file(work / "signals.ctl", control);
  const fs::path release = work / "release";
  std::map<std::string, std::string> env = {{"INST_PATH", inst.path().string()},
                                            {"PATH", test_support::path_with_fakes()},
                                            {"FAKE_HOLD_IMAGE", c.held_image},
                                            {"FAKE_HOLD_UNTIL", release.string()}};
  if (c.stubborn) env.emplace("FAKE_HOLD_STUBBORN", "1");
  // The slow drawer notes the signal when it gets it.
  env.emplace("FAKE_RECORD_SIGNALS", std::to_string(c.signal_number));

  BackgroundRun run(work.path(), {"signals.ctl"}, env);
  ASSERT_TRUE(run.started());
  int status = 0;
  while (!writer_is_held(work.path())) {
    ASSERT_FALSE(run.ended(status)) << "the run ended before it drew " << c.held_image << ": " << run.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const pid_t started_group = group_of_held_writer(work.path());
  ASSERT_EQ(::kill(c.from_terminal ? -run.pid() : run.pid(), c.signal_number), 0);
  status = run.wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << run.err();
  EXPECT_EQ(WTERMSIG(status), c.signal_number);
  const std::string log_at_the_end = read_file(work / "zelk.log");
  EXPECT_EQ(test_support::running_processes_of_group(started_group), std::vector<pid_t>{})
      << "programs of the run still running";
  // The signal reached the drawer, a member of the script's group, not the
  // script alone; one that ignores it was killed.
  const fs::path signalled = work / "signalled_writers.txt";
  if (c.stubborn) {
    EXPECT_FALSE(fs::exists(signalled));
  } else {
    EXPECT_EQ(read_file(signalled), std::to_string(c.signal_number) + "\n");
  }

  // Whatever is left may go on now; what it does then shows below.
  write_file(release, "");
  const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (!test_support::running_processes_of_group(started_group).empty() &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(read_file(work / "zelk.log"), log_at_the_end);
  // Those drawn before the signal stay.
  EXPECT_FALSE(list_files(work / "images").empty());
  for (const std::string& image : list_files(work / "images")) {
    const std::string png = read_file(work / "images" / image);
    EXPECT_TRUE(test_support::is_whole_png(png)) << image << ": " << png.size() << " bytes";
    // The window size of the run's PV.custom.
    if (pamview && image.starts_with("big_")) {
      EXPECT_EQ(png_size(png), std::make_pair(820, 648)) << image;
    }
  }
  if (pamview) {
    EXPECT_FALSE(fs::exists(work / "PV.custom"));
    EXPECT_FALSE(fs::exists(work / "pamview" / "PV.custom"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalledPostprocessorRun,
    testing::Values(
        SignalWhileDrawing{"PamviewTerm", "pamview", "images/big_lc1_sig2_exp.png", SIGTERM, false, false},
        SignalWhileDrawing{"PamviewIntFromTheTerminal", "pamview", "images/big_lc1_sig2_exp.png", SIGINT, true, false},
        SignalWhileDrawing{"PamviewQuitFromTheTerminal", "pamview", "images/big_lc1_sig2_exp.png", SIGQUIT, true,
                           false},
        SignalWhileDrawing{"PamviewPipe", "pamview", "images/big_lc1_sig2_exp.png", SIGPIPE, false, false},
        SignalWhileDrawing{"LspostTerm", "lspost", "images/lc1_sig2_exp.png", SIGTERM, false, false},
        SignalWhileDrawing{"LspostIntFromTheTerminal", "lspost", "images/lc1_sig2_exp.png", SIGINT, true, false},
        SignalWhileDrawing{"LspostHupToAStubbornConvert", "lspost", "images/lc1_sig2_exp.png", SIGHUP, false, true},
        SignalWhileDrawing{"PamviewCpuTimeLimit", "pamview", "images/big_lc1_sig2_exp.png", SIGXCPU, false, false},
        SignalWhileDrawing{"LspostUsr1", "lspost", "images/lc1_sig2_exp.png", SIGUSR1, false, false},
        SignalWhileDrawing{"PamviewRealTime", "pamview", "images/big_lc1_sig2_exp.png", SIGRTMIN + 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- programs the run starts -------------------------------------------

// A program that notes which signals it was started with ignored: the
// "SigIgn:" line of its own status, in the file that SIGNALS_RECORD names.
const char* const kRecordingProgram =
    "#!/bin/sh\n"
    "grep '^SigIgn:' /proc/$$/status >> \"$SIGNALS_RECORD\"\n";

bool ignores_file_size_signal(const std::string& sig_ign_line) {
  const unsigned long long mask =
      std::stoull(sig_ign_line.substr(sig_ign_line.find_first_not_of("SigIgn: \t")), nullptr, 16);
  return (mask >> (SIGXFSZ - 1) & 1) != 0;
}

// The run ignores SIGXFSZ; the post-processor's master script and the
// browser that it starts get it back at its default.
TEST(ProgramsTheRunStarts, GetTheFileSizeSignalAtItsDefault) {
  TempDir inst;
  TempDir work;
  test_support::copy_tree(test_support::installation_dir(), inst.path());
  const fs::path program = work / "record_signals.sh";
  write_file(program, kRecordingProgram);
  fs::permissions(program, fs::perms::owner_all);
  std::ofstream(inst / "config" / "zelk.cfg", std::ios::app) << "LSPOST " << program.string() << "\n";
  test_support::copy_tree(kInputs, work.path());
  // E: the browser of -b; L: the post-processor, the browser that its
  // script starts and the browser of -b.
  const std::pair<const char*, std::size_t> kStarts[] = {{"E", 1}, {"L", 3}};
  for (const auto& [format, programs] : kStarts) {
    SCOPED_TRACE(std::string("OUTPUT_FORMAT ") + format);
    std::string control = read_file(kInputs / "signals.ctl");
    control.replace(control.find("OUTPUT_FORMAT E"), 15, std::string("OUTPUT_FORMAT ") + format);
    write_file(work / "signals.ctl", control);
    const fs::path record = work / (std::string("signals_") + format + ".txt");
    const auto result = test_support::run_zelk(
        work.path(), {"signals.ctl", "-b"},
        {{"INST_PATH", inst.path().string()}, {"BROWSER", program.string()}, {"SIGNALS_RECORD", record.string()}});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The browsers run in the background: wait for every program's line
    // (each one whole: one short append). A program that never comes
    // leaves the test to ctest's limit of it.
    const auto line_count = [&record] {
      const std::string text = fs::exists(record) ? read_file(record) : std::string();
      return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    while (line_count() < programs) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::istringstream lines(read_file(record));
    std::size_t checked = 0;
    for (std::string line; std::getline(lines, line); ++checked) EXPECT_FALSE(ignores_file_size_signal(line)) << line;
    EXPECT_EQ(checked, programs);
  }
}

}  // namespace
