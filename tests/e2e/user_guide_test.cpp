// The examples of docs/USER_GUIDE.md, run as a reader would run them. Each
// fenced block of the guide says what it is in its info string ("text run
// file=run.ctl", "sh command", "text error=curve-file", ...): the files of the
// first run, what that run writes, each curve layout with its DATAFILES line,
// the name mapping, the chart range factors, the ISO9790 load case, zelk.cfg,
// the commands and the error messages. A broken example fails here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/banner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::list_files;
using test_support::read_file;
using test_support::run_zelk;
using test_support::run_zelk_encrypt;
using test_support::TempDir;
using test_support::without_progress_dots;
using test_support::write_file;

namespace {

// One fenced block: "```<language> <role>[=<value>] [file=<name>] [datafiles]".
struct Example {
  int line = 0;  // of the opening fence
  std::string language;
  std::string role;
  std::string value;
  std::string file;
  bool datafiles = false;
  std::vector<std::string> unknown_words;  // of the info string
  std::string text;                        // every line ended by a newline
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

std::string right_trimmed(std::string line) {
  line.erase(line.find_last_not_of(" \t\r") + 1);
  return line;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

const fs::path kGuide = test_support::source_dir() / "docs" / "USER_GUIDE.md";

std::vector<Example> read_guide() {
  std::vector<Example> examples;
  const std::vector<std::string> lines = lines_of(read_file(kGuide));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("```")) continue;
    Example example;
    example.line = static_cast<int>(i + 1);
    const std::vector<std::string> words = words_of(lines[i].substr(3));
    for (std::size_t w = 0; w < words.size(); ++w) {
      const std::size_t equals = words[w].find('=');
      const std::string key = words[w].substr(0, equals);
      const std::string value = equals == std::string::npos ? "" : words[w].substr(equals + 1);
      if (w == 0) {
        example.language = words[w];
      } else if (w == 1) {
        example.role = key;
        example.value = value;
      } else if (key == "file") {
        example.file = value;
      } else if (key == "datafiles") {
        example.datafiles = true;
      } else {
        example.unknown_words.push_back(words[w]);
      }
    }
    for (++i; i < lines.size() && lines[i] != "```"; ++i) example.text += lines[i] + "\n";
    examples.push_back(example);
  }
  return examples;
}

const std::vector<Example>& guide() {
  static const std::vector<Example> examples = read_guide();
  return examples;
}

std::vector<Example> examples_of(const std::string& role, const std::string& value = "") {
  std::vector<Example> found;
  for (const Example& example : guide()) {
    if (example.role == role && (value.empty() || example.value == value)) found.push_back(example);
  }
  return found;
}

const Example& only_example(const std::string& role) {
  const std::vector<Example>& all = guide();
  const auto found = std::find_if(all.begin(), all.end(), [&](const Example& e) { return e.role == role; });
  if (found == all.end()) throw std::runtime_error("the guide has no example " + role);
  return *found;
}

void write_files(const fs::path& dir, const std::vector<Example>& examples) {
  for (const Example& example : examples) {
    if (!example.file.empty()) write_file(dir / example.file, example.text);
  }
}

std::vector<std::string> file_names(const std::vector<Example>& examples) {
  std::vector<std::string> names;
  for (const Example& example : examples) names.push_back(example.file);
  return names;
}

// The text of the first run's file `name`.
std::string run_file_text(const std::string& name) {
  for (const Example& example : examples_of("run")) {
    if (example.file == name) return example.text;
  }
  throw std::runtime_error("the guide's first run has no file " + name);
}

// The control file of the first run with `line` in place of its first
// DATAFILES line.
std::string control_with_first_datafile(const std::string& line) {
  std::string control = run_file_text("run.ctl");
  const std::size_t block = control.find("BEGIN DATAFILES\n");
  if (block == std::string::npos) throw std::runtime_error("run.ctl has no DATAFILES block");
  const std::size_t start = block + std::string("BEGIN DATAFILES\n").size();
  return control.replace(start, control.find('\n', start) + 1 - start, line);
}

void edit(const fs::path& file, const std::string& from, const std::string& to) {
  const std::string text = read_file(file);
  ASSERT_NE(text.find(from), std::string::npos) << from << " in " << file;
  write_file(file, replace_all(text, from, to));
}

// A working directory with the files of the first run.
void write_first_run(const fs::path& dir) { write_files(dir, examples_of("run")); }

// The first run with the guide's ISO9790 load case appended to run.ctl and
// its limit file beside it.
void write_first_run_with_iso_loadcase(const fs::path& dir) {
  write_first_run(dir);
  const std::vector<Example> loadcase = examples_of("iso", "loadcase");
  ASSERT_EQ(loadcase.size(), 1u);
  write_file(dir / "run.ctl", run_file_text("run.ctl") + "\n" + loadcase.front().text);
  write_files(dir, examples_of("iso", "limit"));
}

// Every line of `block` stands in the results file (trailing blanks aside).
void expect_lines_in_results(const fs::path& results, const std::string& block) {
  std::vector<std::string> written;
  for (const std::string& line : lines_of(read_file(results))) written.push_back(right_trimmed(line));
  for (const std::string& line : lines_of(block)) {
    EXPECT_NE(std::find(written.begin(), written.end(), right_trimmed(line)), written.end())
        << "not in " << results.filename() << ": " << line;
  }
}

std::string results_of_first_run() {
  TempDir work;
  write_first_run(work.path());
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return read_file(work / "result_zelk.txt");
}

TEST(UserGuide, EveryExampleSaysWhatItIs) {
  const std::set<std::string> roles = {"run",        "outputs",   "results", "layout",     "mapping",
                                       "config",     "command",   "error",   "iso",        "plot-range",
                                       "param-file", "questions", "csv",     "stderr-only"};
  ASSERT_FALSE(guide().empty());
  for (const Example& example : guide()) {
    SCOPED_TRACE("USER_GUIDE.md line " + std::to_string(example.line));
    EXPECT_TRUE(roles.contains(example.role)) << "role '" << example.role << "'";
    EXPECT_FALSE(example.text.empty());
    EXPECT_TRUE(example.unknown_words.empty()) << "unknown info string word " << example.unknown_words.front();
    const bool needs_file = example.role == "run" || example.role == "mapping" || example.role == "config" ||
                            (example.role == "layout" && !example.datafiles) ||
                            (example.role == "iso" && (example.value == "limit" || example.value == "window")) ||
                            (example.role == "csv" && example.value == "export");
    if (needs_file) {
      EXPECT_FALSE(example.file.empty());
    }
  }
  EXPECT_EQ(file_names(examples_of("run")), (std::vector<std::string>{"run.ctl", "test1.tab", "test2.tab", "sim.tab"}));
}

// The first run: the files it writes and the ratings that the guide shows.
TEST(UserGuide, FirstRunWritesWhatTheGuideShows) {
  TempDir work;
  write_first_run(work.path());
  const auto result = run_zelk(work.path(), {"run.ctl"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(without_progress_dots(result.err), test_support::kBanner);
  EXPECT_EQ(read_file(work / "zelk.msg"), "");

  std::vector<std::string> expected = file_names(examples_of("run"));
  for (const std::string& line : lines_of(only_example("outputs").text)) expected.push_back(line);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list_files(work.path()), expected);

  expect_lines_in_results(work / "result_zelk.txt", only_example("results").text);
}

// The range factors redraw the axis as the guide says: a factor multiplies
// the data's extreme and the axis is rounded outward, so MaxOrd_LC 1.5 and
// 1.6 (137 g and 146 g) give the same axis up to 150 g, which differs from
// the automatic one. Nothing else in the run changes.
TEST(UserGuide, PlotRangeFactorsScaleTheChartAxis) {
  const Example& lines = only_example("plot-range");
  ASSERT_NE(lines.text.find("MaxOrd_LC 1.5"), std::string::npos);
  const std::vector<std::string> images = {"big_lc1_sig1_exp.png", "big_lc1_sig1_res.png", "lc1_sig1_exp.png",
                                           "lc1_sig1_res.png"};
  auto run_with = [&](const std::string& inserted) {
    TempDir work;
    write_first_run(work.path());
    edit(work / "run.ctl", "\nMETHOD ZELK\n", "\nMETHOD ZELK\n" + inserted);
    const auto result = run_zelk(work.path(), {"run.ctl"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(work / "zelk.msg"), "");
    std::map<std::string, std::string> written;
    written["result_zelk.txt"] = read_file(work / "result_zelk.txt");
    for (const std::string& image : images) written[image] = read_file(work / "images" / image);
    return written;
  };
  const auto automatic = run_with("");
  const auto guide_factors = run_with(lines.text);
  const auto wider_factor = run_with(replace_all(lines.text, "MaxOrd_LC 1.5", "MaxOrd_LC 1.6"));
  EXPECT_EQ(guide_factors.at("result_zelk.txt"), automatic.at("result_zelk.txt"));
  for (const std::string& image : images) {
    SCOPED_TRACE(image);
    EXPECT_NE(guide_factors.at(image), automatic.at(image)) << "the factors change the axis";
    EXPECT_EQ(guide_factors.at(image), wider_factor.at(image)) << "both round up to the same axis";
  }
}

// The ISO9790 load case, appended to the first run, rates as the guide shows,
// and its total mixes the two scales.
TEST(UserGuide, Iso9790LoadCaseRatesWhatTheGuideShows) {
  TempDir work;
  write_first_run_with_iso_loadcase(work.path());
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work / "zelk.msg"), "Sum of the loadcase weights = 2.000000\n");
  const std::vector<Example> results = examples_of("iso", "results");
  ASSERT_EQ(results.size(), 1u);
  expect_lines_in_results(work / "result_zelk.txt", results.front().text);
}

// Every layout, named by its DATAFILES line in place of test1.tab, gives the
// curve of test1.tab: the results are those of the first run.
TEST(UserGuide, EveryCurveLayoutRatesLikeTheFirstTest) {
  const std::string expected = results_of_first_run();
  std::set<std::string> layouts;
  for (const Example& example : examples_of("layout")) layouts.insert(example.value);
  EXPECT_EQ(layouts, (std::set<std::string>{"column-table", "curveplot", "diadem", "iso-mme", "pamview", "xydata"}));
  for (const std::string& layout : layouts) {
    SCOPED_TRACE(layout);
    std::vector<Example> files;
    std::vector<std::string> datafiles;
    for (const Example& example : examples_of("layout", layout)) {
      if (example.datafiles) {
        datafiles.push_back(example.text);
      } else {
        files.push_back(example);
      }
    }
    ASSERT_EQ(datafiles.size(), 1u) << "one DATAFILES line";
    TempDir work;
    write_first_run(work.path());
    write_files(work.path(), files);
    write_file(work / "run.ctl", control_with_first_datafile(datafiles.front()));
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(work / "zelk.msg"), "");
    EXPECT_EQ(read_file(work / "result_zelk.txt"), expected);
  }
}

// Curves renamed to an other name of the mapping are rated as the signal.
TEST(UserGuide, NameMappingRatesCurvesOfAnOtherNameAsTheirSignal) {
  const std::string expected = results_of_first_run();
  const Example& mapping = only_example("mapping");
  std::string signal;
  std::string alias;
  for (const std::string& line : lines_of(mapping.text)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t first = line.find(';');
    signal = words_of(line.substr(0, first)).at(0);
    const std::size_t second = line.find(';', first + 1);
    alias = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    alias = alias.substr(alias.find_first_not_of(' '));
    alias = right_trimmed(alias);
    break;
  }
  ASSERT_FALSE(alias.empty());
  TempDir work;
  write_first_run(work.path());
  for (const Example& file : examples_of("run")) {
    if (file.file != "run.ctl") write_file(work / file.file, replace_all(file.text, signal, alias));
  }
  const auto unmapped = run_zelk(work.path(), {"run.ctl", "-p"});
  EXPECT_EQ(unmapped.exit_code, 1) << "without the mapping the renamed curves are not found";
  write_file(work / mapping.file, mapping.text);
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work / "result_zelk.txt"), expected);
}

// The zelk.cfg of the guide serves an installation of its own.
TEST(UserGuide, ZelkCfgServesAnInstallation) {
  TempDir scratch;
  const fs::path inst = scratch.path() / "inst";
  test_support::copy_tree(test_support::installation_dir(), inst);
  const Example& config = only_example("config");
  ASSERT_EQ(config.file, "zelk.cfg");
  write_file(inst / "config" / "zelk.cfg", config.text);
  TempDir work;
  write_first_run(work.path());
  const auto result = run_zelk(work.path(), {"run.ctl"}, {{"INST_PATH", inst.string()}});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_file(work / "zelk.msg"), "");
  for (const char* image : {"lc1_sig1_exp.png", "big_lc1_sig1_exp.png", "lc1_sig1_res.png", "big_lc1_sig1_res.png"}) {
    EXPECT_TRUE(fs::is_regular_file(work / "images" / image)) << image;
  }
}

// The options of a zelk command line: option letter -> value ("" for none).
std::map<char, std::string> options_of(const std::string& line) {
  std::map<char, std::string> options;
  const std::vector<std::string> words = words_of(line);
  for (std::size_t w = 2; w < words.size(); ++w) {
    if (words[w].size() < 2 || words[w][0] != '-') continue;
    const char letter = words[w][1];
    const bool takes_value = letter == 'h' || letter == 'i' || letter == 'o';
    options[letter] = takes_value && w + 1 < words.size() ? words[++w] : "";
  }
  return options;
}

// Every command block runs through the shell, in order, in one working
// directory that holds the guide's files, with the installation at
// $HOME/zelk/inst and zelk on the PATH; what each option is said to do is
// checked after the block, for its last zelk line.
TEST(UserGuide, CommandsDoWhatTheGuideSays) {
  TempDir scratch;
  const fs::path home = scratch.path() / "home";
  fs::create_directories(home / "zelk");
  test_support::copy_tree(test_support::installation_dir(), home / "zelk" / "inst");
  const fs::path browser = scratch.path() / "browser";
  // The call is noted in a side file and renamed into place, so the test
  // never reads it half-written.
  write_file(browser,
             "#!/bin/sh\nd=$(dirname \"$0\")\n"
             "{ cat \"$d/browser_calls.txt\" 2>/dev/null; printf '%s\\n' \"$@\"; } > \"$d/browser_calls.part\"\n"
             "mv \"$d/browser_calls.part\" \"$d/browser_calls.txt\"\n");
  fs::permissions(browser, fs::perms::owner_all);
  TempDir work;
  const fs::path dir = fs::canonical(work.path());
  write_first_run(dir);
  write_file(dir / "zelk.cfg", only_example("config").text);

  std::map<std::string, std::string> env = {{"HOME", home.string()},
                                            {"PATH", fs::path(ZELK_BINARY).parent_path().string() + ":/usr/bin:/bin"},
                                            {"INST_PATH", (home / "zelk" / "inst").string()},
                                            {"BROWSER", browser.string()}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }

  std::set<char> shown;
  for (const Example& block : examples_of("command")) {
    SCOPED_TRACE("USER_GUIDE.md line " + std::to_string(block.line));
    std::string last_zelk;
    for (const std::string& line : lines_of(block.text)) {
      if (line.starts_with("zelk ")) last_zelk = line;
    }
    ASSERT_FALSE(last_zelk.empty()) << "a command block runs zelk";
    const std::map<char, std::string> options = options_of(last_zelk);
    // -p must have an earlier report to remove.
    if (options.contains('p') && !fs::exists(dir / "html")) {
      ASSERT_EQ(run_zelk(dir, {"run.ctl"}).exit_code, 0);
    }

    const auto result = test_support::run_process("/bin/sh", {"-e", "-c", block.text}, {dir, env, ""});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (const auto& [letter, value] : options) shown.insert(letter);

    const std::string results = options.contains('o') ? options.at('o') : "result_zelk.txt";
    EXPECT_NE(read_file(dir / results).find("Total Result:"), std::string::npos);
    const std::string page = options.contains('h') ? options.at('h') : "result_zelk.html";
    if (options.contains('p')) {
      for (const char* removed : {"html", "images", "curves"}) EXPECT_FALSE(fs::exists(dir / removed)) << removed;
    } else {
      EXPECT_TRUE(fs::is_regular_file(dir / "html" / page));
      EXPECT_TRUE(fs::is_regular_file(dir / "html" / "all_pages.html"));
      EXPECT_TRUE(fs::is_regular_file(dir / "images" / "big_lc1_sig1_exp.png"));
      if (page != "result_zelk.html") {
        EXPECT_FALSE(fs::exists(dir / "html" / "result_zelk.html"));
      }
    }
    if (options.contains('i')) {
      EXPECT_EQ(read_file(dir / options.at('i') / "config" / "zelk.cfg"), only_example("config").text);
    }
    if (options.contains('b')) {
      // The browser runs in the background: wait for its call.
      const fs::path calls = scratch.path() / "browser_calls.txt";
      const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
      while (!fs::exists(calls) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_EQ(fs::exists(calls) ? read_file(calls) : "", (dir / "html" / page).string() + "\n");
    }
  }
  EXPECT_EQ(shown, (std::set<char>{'b', 'h', 'i', 'o', 'p'})) << "the guide shows every option";
}

// How a run of the first example is changed to meet an error.
struct Invocation {
  std::vector<std::string> args = {"run.ctl"};
  std::map<std::string, std::string> env;
  int locked_fd = -1;          // a descriptor that holds the lock of zelk.log
  std::string answers;         // standard input
  bool ordinary_user = false;  // run as a user for whom permissions hold (the tests may run as root)
};

// Every curve name and signal name `from` of the first run becomes `to`.
void rename_signal(const fs::path& dir, const std::string& from, const std::string& to) {
  for (const Example& file : examples_of("run")) edit(dir / file.file, from, to);
}

// The SIGNALS line of run.ctl loses its fields from the 17th on.
void drop_signal_fields(const fs::path& dir) {
  std::string control = read_file(dir / "run.ctl");
  const std::size_t start = control.find("\n11HEAD0000H3ACXA ") + 1;
  const std::size_t end = control.find('\n', start);
  std::vector<std::string> fields = words_of(control.substr(start, end - start));
  ASSERT_GE(fields.size(), 17u);
  fields.resize(16);
  std::string line;
  for (const std::string& field : fields) line += field + " ";
  write_file(dir / "run.ctl", control.replace(start, end - start, line));
}

// The global parameters of run.ctl, but for the lines `left_out`, move into
// "params.txt", and the block names "params.enc" instead.
void move_parameters_to_params_txt(const fs::path& dir, const std::vector<std::string>& left_out = {}) {
  std::string control = read_file(dir / "run.ctl");
  const std::string begin = "BEGIN GLOBAL_PARAMETERS\n";
  const std::size_t from = control.find(begin) + begin.size();
  const std::size_t to = control.find("END GLOBAL_PARAMETERS\n");
  ASSERT_NE(to, std::string::npos);
  std::string parameters = control.substr(from, to - from);
  for (const std::string& line : left_out) {
    const std::size_t at = parameters.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    parameters.erase(at, line.size());
  }
  write_file(dir / "params.txt", parameters);
  write_file(dir / "run.ctl", control.replace(from, to - from, "PARAM_FILE params.enc\n"));
}

// The same, and "params.txt" is encrypted into "params.enc".
void move_parameters_to_param_file(const fs::path& dir, const std::vector<std::string>& left_out = {}) {
  move_parameters_to_params_txt(dir, left_out);
  const auto encrypted = run_zelk_encrypt(dir, {"-e", "params.txt", "params.enc", "secret"});
  ASSERT_EQ(encrypted.exit_code, 0) << encrypted.err;
}

// An installation of the run's own whose zelk.cfg holds `line` as well, and
// the control file choosing `output_format`.
void postprocessor_run(const fs::path& dir, Invocation& run, const std::string& line,
                       const std::string& output_format) {
  const fs::path inst = dir / "my_inst";
  test_support::copy_tree(test_support::installation_dir(), inst);
  write_file(inst / "config" / "zelk.cfg", read_file(inst / "config" / "zelk.cfg") + line + "\n");
  run.env["INST_PATH"] = inst.string();
  edit(dir / "run.ctl", "\nOUTPUT_FORMAT E\n", "\nOUTPUT_FORMAT " + output_format + "\n");
}

struct ErrorCase {
  const char* id;
  std::function<void(const fs::path&, Invocation&)> prepare;
  int exit_code = 1;
};

const ErrorCase kErrorCases[] = {
    {"inst-path", [](const fs::path&, Invocation& run) { run.env["INST_PATH"] = "<unset>"; }},
    {"control-file", [](const fs::path& dir, Invocation&) { fs::remove(dir / "run.ctl"); }},
    {"another-run",
     [](const fs::path& dir, Invocation& run) {
       run.locked_fd = ::open((dir / "zelk.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
       ASSERT_EQ(::flock(run.locked_fd, LOCK_EX), 0);
     }},
    {"run-file", [](const fs::path& dir, Invocation&) { fs::create_directory(dir / "zelk.log"); }},
    {"results-place",
     [](const fs::path&, Invocation& run) {
       run.args = {"run.ctl", "-o", "html/results.txt"};
     }},
    {"results-file",
     [](const fs::path&, Invocation& run) {
       run.args = {"run.ctl", "-o", "results/run1.txt"};
     }},
    {"results-own-file",
     [](const fs::path&, Invocation& run) {
       run.args = {"run.ctl", "-o", "zelk.log"};
     }},
    {"unknown-keyword", [](const fs::path& dir, Invocation&) { edit(dir / "run.ctl", "\nD_MIN ", "\nDMIN "); }},
    {"no-answer", [](const fs::path& dir, Invocation&) { edit(dir / "run.ctl", "\nINT_MIN 0.8\n", "\n"); }},
    {"not-a-number",
     [](const fs::path& dir, Invocation& run) {
       edit(dir / "run.ctl", "\nG_2 0.6\n", "\n");
       run.answers = "0,6\n";
     }},
    {"integer-range",
     [](const fs::path& dir, Invocation& run) {
       edit(dir / "run.ctl", "\nK 2\n", "\n");
       run.answers = "99999999999\n";
     }},
    {"part-number", [](const fs::path& dir, Invocation&) { edit(dir / "test1.tab", "\n10  40\n", "\n10  40,5\n"); }, 0},
    {"signal-fields", [](const fs::path& dir, Invocation&) { drop_signal_fields(dir); }},
    {"param-file-lines",
     [](const fs::path& dir, Invocation&) {
       move_parameters_to_param_file(dir);
       drop_signal_fields(dir);
     }},
    {"param-file-weights",
     [](const fs::path& dir, Invocation&) {
       move_parameters_to_param_file(dir, {"WF_NORM yes\n"});
       edit(dir / "run.ctl", "\nWF_LC 1.0\n", "\nWF_LC 0.5\n");
     }},
    {"curve-file", [](const fs::path& dir, Invocation&) { fs::remove(dir / "test1.tab"); }},
    {"unit-system", [](const fs::path& dir,
                       Invocation&) { edit(dir / "run.ctl", "test1.tab mm-kg-ms y 0.0", "test1.tab mm-g-ms y 0.0"); }},
    {"one-datafile",
     [](const fs::path& dir, Invocation&) {
       edit(dir / "run.ctl", "test2.tab mm-kg-ms y 0.0\n", "");
       edit(dir / "run.ctl", "sim.tab mm-kg-ms y 0.0\n", "");
     }},
    {"unknown-format",
     [](const fs::path& dir, Invocation&) {
       write_file(dir / "run.ctl", control_with_first_datafile("head.csv mm-kg-ms y 0.0\n"));
     }},
    {"no-curve",
     [](const fs::path& dir, Invocation&) { rename_signal(dir, "11HEAD0000H3ACXA", "HEAD_ACCELERATION_X"); }},
    {"signal-type",
     [](const fs::path& dir, Invocation&) { rename_signal(dir, "11HEAD0000H3ACXA", "11HEAD0000H3QQXA"); }, 0},
    {"not-a-directory", [](const fs::path& dir, Invocation&) { write_file(dir / "html", "my notes\n"); }},
    {"read-only-directory",
     [](const fs::path& dir, Invocation& run) {
       fs::create_directory(dir / "images");
       fs::permissions(dir / "images", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                       fs::perm_options::remove);
       run.ordinary_user = true;
     }},
    {"corridor-curves",
     [](const fs::path& dir, Invocation&) {
       write_first_run_with_iso_loadcase(dir);
       edit(dir / "run.ctl", " peak_high ", " peak      ");
     }},
    {"postprocessor-not-defined",
     [](const fs::path& dir, Invocation& run) { postprocessor_run(dir, run, "LSPOST lspost", "H"); }},
    {"pamview-not-set",
     [](const fs::path& dir, Invocation& run) {
       postprocessor_run(dir, run, "HYPERGRAPH hgraph", "P");
       run.env["PAMVIEW"] = "/bin/true";
     }},
    {"windows-line-ends", [](const fs::path& dir, Invocation&) { edit(dir / "run.ctl", "\n", "\r\n"); }},
    {"byte-order-mark", [](const fs::path& dir,
                           Invocation&) { write_file(dir / "run.ctl", "\xEF\xBB\xBF" + read_file(dir / "run.ctl")); }},
};

// A text as a terminal shows it: no byte-order mark, and nothing visible of
// the blanks and carriage returns at the end of a line.
std::string as_terminal_shows(const std::string& text) {
  std::string shown;
  for (const std::string& line : lines_of(replace_all(text, "\xEF\xBB\xBF", ""))) shown += right_trimmed(line) + "\n";
  return shown;
}

// Each error message of the guide is what zelk prints for its case, word for
// word as the terminal shows it; "<working directory>" stands for the
// directory of the run.
TEST(UserGuide, ErrorMessagesAreWhatZelkPrints) {
  std::map<std::string, std::string> messages;
  std::map<std::string, std::vector<Example>> inputs;
  for (const Example& example : examples_of("error")) {
    if (example.file.empty()) {
      EXPECT_FALSE(messages.contains(example.value)) << "one message per error: " << example.value;
      messages[example.value] = example.text;
    } else {
      inputs[example.value].push_back(example);
    }
  }
  std::set<std::string> cases;
  for (const ErrorCase& error : kErrorCases) {
    SCOPED_TRACE(error.id);
    cases.insert(error.id);
    ASSERT_TRUE(messages.contains(error.id)) << "the guide quotes no message for this case";
    TempDir work;
    const fs::path dir = fs::canonical(work.path());
    write_first_run(dir);
    write_files(dir, inputs[error.id]);
    Invocation run;
    error.prepare(dir, run);
    test_support::ProcessLimits limits;
    if (run.ordinary_user) {
      test_support::give_to_unprivileged_user(dir);
      limits.unprivileged = true;
    }
    const auto result = test_support::run_zelk_limited(dir, run.args, limits, run.env, run.answers);
    if (run.locked_fd >= 0) ::close(run.locked_fd);
    EXPECT_EQ(result.exit_code, error.exit_code) << result.err;
    const std::string message = as_terminal_shows(replace_all(messages[error.id], "<working directory>", dir.string()));
    const std::string shown = as_terminal_shows(without_progress_dots(result.err));
    EXPECT_NE(shown.find(message), std::string::npos) << "quoted:\n" << message << "printed:\n" << result.err;
  }
  for (const auto& [id, message] : messages) EXPECT_TRUE(cases.contains(id)) << "no case runs error=" << id;
}

// ---- parameter files, questions, ISO9790 corridors, CSV files ---------------

// The text of the only example `role`=`value`.
std::string example_text(const std::string& role, const std::string& value) {
  const std::vector<Example> found = examples_of(role, value);
  if (found.size() != 1) throw std::runtime_error("the guide needs one example " + role + "=" + value);
  return found.front().text;
}

// A shell in `dir` that finds zelk and zelk_encrypt, with the shipped
// installation.
test_support::ProcessResult run_shell(const fs::path& dir, const std::string& commands) {
  std::map<std::string, std::string> env = {
      {"PATH", fs::path(ZELK_BINARY).parent_path().string() + ":" +
                   fs::path(ZELK_ENCRYPT_BINARY).parent_path().string() + ":/usr/bin:/bin"},
      {"INST_PATH", test_support::installation_dir().string()}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  return test_support::run_process("/bin/sh", {"-e", "-c", commands}, {dir, env, ""});
}

// The results of the first run with `changes` to run.ctl.
std::string results_of_first_run_with(const std::vector<std::pair<std::string, std::string>>& changes) {
  TempDir work;
  write_first_run(work.path());
  for (const auto& [from, to] : changes) edit(work / "run.ctl", from, to);
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return read_file(work / "result_zelk.txt");
}

// A parameter file without a_0/b_0: the warnings, on standard error and in
// zelk.msg, and the ratings of the values they name.
TEST(UserGuide, ParameterFileWarningsAreWhatZelkPrints) {
  TempDir work;
  write_first_run(work.path());
  move_parameters_to_param_file(work.path(), {"a_0/b_0 0.05 0.5\n"});
  const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string warnings = example_text("param-file", "warnings");
  EXPECT_EQ(without_progress_dots(result.err), test_support::kBanner + warnings);
  EXPECT_EQ(read_file(work / "zelk.msg"), warnings);
  EXPECT_EQ(read_file(work / "result_zelk.txt"),
            results_of_first_run_with({{"\na_0/b_0 0.05 0.5\n", "\na_0/b_0 1 1\n"}}));
}

// The guide's commands encrypt params.txt, run with -o and open the
// encrypted results: the run writes what the guide lists, and the opened
// file holds the parameters and the results.
TEST(UserGuide, EncryptedResultsKeepTheirNameUnderO) {
  TempDir work;
  const fs::path dir = fs::canonical(work.path());
  write_first_run(dir);
  move_parameters_to_params_txt(dir);
  std::vector<std::string> expected = list_files(dir);
  const auto result = run_shell(dir, example_text("param-file", "run"));
  ASSERT_EQ(result.exit_code, 0) << result.err;

  for (const std::string& line : lines_of(example_text("param-file", "outputs"))) expected.push_back(line);
  expected.push_back("params.enc");
  expected.push_back("frontal_all.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list_files(dir), expected);

  const std::string rule = std::string(80, '-') + "\n";
  const std::string& banner = test_support::kBanner;
  const std::string results = read_file(dir / "frontal.txt");
  ASSERT_EQ(results.rfind(banner, 0), 0u);
  EXPECT_EQ(read_file(dir / "frontal_all.txt"), banner + "Global parameter:\n" + rule + read_file(dir / "params.txt") +
                                                    rule + "Results:\n" + rule + results.substr(banner.size()));
}

// Questions that read one word: the rest of the line answers the next one.
// The questions are on standard error only.
TEST(UserGuide, TextQuestionsTakeOneWordEach) {
  struct Case {
    std::string left_out;  // lines of run.ctl
    std::string answers;
    std::string asked;
    std::string results;  // lines of the results file
  };
  const Case cases[] = {
      {"\nNAM_LC Frontal\nDES_LC Belted dummy, 50 km/h sled pulse\n", example_text("questions", "answer"),
       example_text("questions", "asked"), example_text("questions", "results")},
      {"\nDES_MOD Sled model v1\nDES_GLO Frontal sled tests\n", "Sled model v1\n",
       "Enter modell description (DES_MOD):\nEnter evaluation basis (DES_GLO):\n", "model: Sled\nmodel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left_out);
    TempDir work;
    write_first_run(work.path());
    edit(work / "run.ctl", c.left_out, "\n");
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"}, {}, c.answers);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(without_progress_dots(result.err), test_support::kBanner + c.asked);
    EXPECT_EQ(read_file(work / "zelk.msg"), "");
    expect_lines_in_results(work / "result_zelk.txt", c.results);
  }
}

// x (and automatic, extremum) to the global number questions keep the
// values that the block has without their lines, as the guide lists them:
// the run rates as a block with those values does. (PreT_LC and PostT_LC
// set only the charts' range, which these charts clip to the interval;
// tests/run/parameter_questions_test.cpp checks them.)
TEST(UserGuide, XKeepsTheValuesTheGuideNames) {
  {
    TempDir work;
    write_first_run(work.path());
    edit(work / "run.ctl", "\na_0/b_0 0.05 0.5\n", "\n");
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"}, {}, example_text("questions", "x-answer"));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    expect_lines_in_results(work / "result_zelk.txt", example_text("questions", "x-results"));
  }
  const std::string asked_lines =
      "\nT_MIN/T_MAX automatic automatic\na_0/b_0 0.05 0.5\na_sigma/b_sigma 1.0 2.0\nY_NORM extremum\n"
      "PreT_LC/PostT_LC 0.1 0.1\nISONAME_1-2/11-12 y y\nB_DELTA_END 0.05\n";
  const std::string expected = results_of_first_run_with(
      {{asked_lines,
        "\nT_MIN/T_MAX automatic automatic\na_0/b_0 1.0 1.0\na_sigma/b_sigma 0 0\nY_NORM extremum\n"
        "PreT_LC/PostT_LC 0 0\nISONAME_1-2/11-12 y y\nB_DELTA_END 0\n"}});
  // t_min, t_max, a_0, b_0, a_sigma, b_sigma, Y_norm, PreT_LC, PostT_LC, B_DELTA_END.
  for (const std::string answers : {"x x x x x x x x x x\n", "automatic automatic x x x x extremum x x x\n"}) {
    SCOPED_TRACE(answers);
    TempDir work;
    write_first_run(work.path());
    edit(work / "run.ctl", asked_lines, "\nISONAME_1-2/11-12 y y\n");
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"}, {}, answers);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(work / "zelk.msg"), "");
    EXPECT_EQ(read_file(work / "result_zelk.txt"), expected);
  }
}

// The ISO9790 load case of the guide with `datafiles` in place of its
// DATAFILES lines and the changes `edits` to its text.
std::string iso_loadcase_with(const std::string& datafiles,
                              const std::vector<std::pair<std::string, std::string>>& edits = {}) {
  std::string loadcase = example_text("iso", "loadcase");
  const std::string begin = "BEGIN DATAFILES\n";
  const std::size_t from = loadcase.find(begin) + begin.size();
  loadcase.replace(from, loadcase.find("END DATAFILES\n") - from, datafiles);
  for (const auto& [from_text, to_text] : edits) loadcase = replace_all(loadcase, from_text, to_text);
  return loadcase;
}

// A simulation as the only data file of an ISO9790 load case is rated by its
// own peak: the guide's result, and with a limit between the tests' mean
// (58 g) and the simulation (62 g), 0 for the simulation and 10 for the tests.
TEST(UserGuide, SimulationRatedUnderIso9790AsTheOnlyDataFile) {
  for (const std::string limit : {"80", "60"}) {
    SCOPED_TRACE(limit);
    TempDir work;
    write_first_run_with_iso_loadcase(work.path());
    edit(work / "head_max.tab", " 80\n", " " + limit + "\n");
    write_file(work / "run.ctl",
               read_file(work / "run.ctl") + "\n" + iso_loadcase_with(example_text("iso", "simulation")));
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string results = read_file(work / "result_zelk.txt");
    if (limit == "80") {
      expect_lines_in_results(work / "result_zelk.txt", example_text("iso", "simulation-results"));
    } else {
      EXPECT_NE(results.find("Loadcase Rating:     10.0 \n"), std::string::npos) << results;
      EXPECT_NE(results.find("Loadcase Rating:      0.0 \n"), std::string::npos) << results;
    }
  }
}

// The guide's XYDATA window, and the same window in the other layouts whose
// curves have times of their own, rate the peak at 20 ms within the window;
// in a column table the window ends where it starts.
TEST(UserGuide, TimeWindowNeedsCurvesWithTimesOfTheirOwn) {
  const std::vector<Example> window = examples_of("iso", "window");
  ASSERT_EQ(window.size(), 1u);
  struct Layout {
    std::string file;
    std::string text;
    bool in_window;
  };
  const Layout layouts[] = {
      {window.front().file, window.front().text, true},
      {"window.cur",
       "Curveplot\n\nTime [ms]\nAcceleration [g]\n\nwindow start #pts=2\n15  0\n15  100\nendcurve\n"
       "window end #pts=2\n25  0\n30  0\nendcurve\n",
       true},
      {"window.pv",
       "    2start           1\nAbs_unit ms\n                  15                   0\n"
       "                  15                 100\n    2end             1\nAbs_unit ms\n"
       "                  25                   0\n                  30                   0\n",
       true},
      {"window.tab", "#$Legtxt \"window start\" \"window end\"\n15  0  0\n15  100  0\n", false},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.file);
    TempDir work;
    write_first_run(work.path());
    write_file(work / layout.file, layout.text);
    const std::string datafiles = "test1.tab mm-kg-ms y 0.0\ntest2.tab mm-kg-ms y 0.0\n";
    write_file(work / "run.ctl",
               run_file_text("run.ctl") + "\n" +
                   iso_loadcase_with(datafiles, {{" peak_high ", " peak "}, {"head_max.tab", layout.file}}));
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string results = read_file(work / "result_zelk.txt");
    if (layout.in_window) {
      expect_lines_in_results(work / "result_zelk.txt", example_text("iso", "window-results"));
    } else {
      EXPECT_NE(results.find("Loadcase Rating:      0.0 \n"), std::string::npos) << results;
    }
  }
}

// The recipe, run on the guide's CSV export, makes the column table that a
// reading of the CSV by hand gives; commas made blanks instead lose the
// decimals without a word; and a CSV with commas between its fields takes
// the recipe with s/,/ /g.
TEST(UserGuide, CsvRecipeMakesTheColumnTable) {
  const std::vector<Example> exports = examples_of("csv", "export");
  ASSERT_EQ(exports.size(), 1u);
  const std::string csv = exports.front().file;
  const std::string recipe = example_text("csv", "recipe");
  const std::string datafiles = example_text("csv", "datafiles");
  ASSERT_NE(recipe.find("s/,/./g"), std::string::npos);
  const std::string table = datafiles.substr(0, datafiles.find(' '));

  // The results of `datafiles` in place of test1.tab, with the files written by `prepare` in the directory.
  const auto rated = [&](const std::function<void(const fs::path&)>& prepare, const std::string& datafile_line) {
    TempDir work;
    const fs::path dir = fs::canonical(work.path());
    write_first_run(dir);
    prepare(dir);
    write_file(dir / "run.ctl", control_with_first_datafile(datafile_line));
    const auto result = run_zelk(dir, {"run.ctl", "-p"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(dir / "zelk.msg"), "");
    return read_file(dir / "result_zelk.txt");
  };
  const auto with_recipe = [&](const std::string& commands, const Example& input) {
    return [&, commands](const fs::path& dir) {
      write_file(dir / input.file, input.text);
      const auto made = run_shell(dir, commands);
      ASSERT_EQ(made.exit_code, 0) << made.err;
    };
  };

  // By hand: the fields after the head line, decimal commas made points.
  std::string by_hand = "#$Legtxt \"11HEAD0000H3ACXA\"\n";
  const std::vector<std::string> lines = lines_of(exports.front().text);
  for (std::size_t i = 1; i < lines.size(); ++i)
    by_hand += replace_all(replace_all(lines[i], ",", "."), ";", " ") + "\n";
  const std::string expected = rated([&](const fs::path& dir) { write_file(dir / table, by_hand); }, datafiles);

  EXPECT_EQ(rated(with_recipe(recipe, exports.front()), datafiles), expected);
  // Commas made blanks: each value is cut at its comma (40,5 is 40), silently.
  std::string cut = "#$Legtxt \"11HEAD0000H3ACXA\"\n";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    for (std::string field; std::getline(fields, field, ';');) cut += field.substr(0, field.find(',')) + " ";
    cut += "\n";
  }
  const std::string cut_results = rated([&](const fs::path& dir) { write_file(dir / table, cut); }, datafiles);
  EXPECT_NE(cut_results, expected);
  EXPECT_EQ(rated(with_recipe(replace_all(recipe, "s/,/./g", "s/,/ /g"), exports.front()), datafiles), cut_results);

  // head.csv of section 8: the first test with commas between its fields.
  const std::vector<Example> head = examples_of("error", "unknown-format");
  const auto head_csv = std::find_if(head.begin(), head.end(), [](const Example& e) { return !e.file.empty(); });
  ASSERT_NE(head_csv, head.end());
  const std::string stem = csv.substr(0, csv.find('.'));
  const std::string head_stem = head_csv->file.substr(0, head_csv->file.find('.'));
  const std::string head_recipe = replace_all(replace_all(recipe, "s/,/./g", "s/,/ /g"), stem + ".", head_stem + ".");
  EXPECT_EQ(rated(with_recipe(head_recipe, *head_csv), replace_all(datafiles, stem + ".", head_stem + ".")),
            results_of_first_run());
}

// A T_UNIT s in a parameter file leaves t_max and the times of a corridor
// file in ms: the run rates as a plain block with T_UNIT ms (the output time
// unit) does, and not as one with T_UNIT s.
TEST(UserGuide, TimeUnitInAParameterFileHasNoEffect) {
  const auto rated = [](const std::string& unit, bool from_parameter_file) {
    TempDir work;
    write_first_run(work.path());
    write_file(work / "window.dat", example_text("iso", "window"));
    const std::string datafiles = "test1.tab mm-kg-ms y 0.0\ntest2.tab mm-kg-ms y 0.0\n";
    write_file(work / "run.ctl",
               run_file_text("run.ctl") + "\n" +
                   iso_loadcase_with(datafiles, {{" peak_high ", " peak "}, {"head_max.tab", "window.dat"}}));
    edit(work / "run.ctl", " extremum 0     30 ", " extremum 0     20 ");
    edit(work / "run.ctl", "\nT_UNIT ms\n", "\nT_UNIT " + unit + "\n");
    if (from_parameter_file) move_parameters_to_param_file(work.path());
    const auto result = run_zelk(work.path(), {"run.ctl", "-p"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return read_file(work / "result_zelk.txt");
  };
  const std::string in_file = rated("s", true);
  EXPECT_EQ(in_file, rated("ms", false));
  EXPECT_NE(in_file, rated("s", false));
}

// The notices that appear on standard error only; from a parameter file the
// T_UNIT warning is in zelk.msg as well.
TEST(UserGuide, SomeNoticesAppearOnStandardErrorOnly) {
  struct Case {
    std::string id;
    std::function<void(const fs::path&)> prepare;
    bool in_message_file;
  };
  const Case cases[] = {
      {"t-unit", [](const fs::path& dir) { edit(dir / "run.ctl", "\nT_UNIT ms\n", "\n"); }, false},
      {"output-format",
       [](const fs::path& dir) { edit(dir / "run.ctl", "\nOUTPUT_FORMAT E\n", "\nOUTPUT_FORMAT xyz\n"); }, false},
      {"t-unit", [](const fs::path& dir) { move_parameters_to_param_file(dir, {"T_UNIT ms\n"}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + (c.in_message_file ? " from a parameter file" : ""));
    const std::string notice = example_text("stderr-only", c.id);
    TempDir work;
    write_first_run(work.path());
    c.prepare(work.path());
    const auto result = run_zelk(work.path(), {"run.ctl"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(as_terminal_shows(without_progress_dots(result.err)).find(notice), std::string::npos) << result.err;
    EXPECT_EQ(read_file(work / "zelk.msg"), c.in_message_file ? notice : "");
    EXPECT_EQ(fs::exists(work / "html"), c.id != "output-format") << "the report is off";
  }
}

}  // namespace
