// Runs of zelk whose images come from an outside post-processor: fake
// HyperGraph, LSPOST and Pamview programs (tests/support/fakes) read the
// command files zelk writes, check that every curve they name is in the
// curve file they open, and write the pictures; the scripts convert them
// into the report's images.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/html_links.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::copy_tree;
using test_support::list_files;
using test_support::read_file;
using test_support::run_zelk;
using test_support::TempDir;
using test_support::write_file;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
const std::string kFake = ZELK_FAKE_POSTPROCESSOR;
const std::string kBrowser = std::string(ZELK_FAKES_DIR) + "/fake_browser.sh";
// A directory name that a shell would misread in every way it can.
const std::string kAwkwardName = " a b'c\"d!x$y;z";

struct Program {
  const char* name;         // OUTPUT_FORMAT word and program directory
  const char* config_line;  // the zelk.cfg line of the fake
  int small_width;          // the small images fit into this box
  int small_height;
};

const Program kHypergraph{"hypergraph", "HYPERGRAPH", 400, 300};
const Program kLspost{"lspost", "LSPOST", 390, 254};
const Program kPamview{"pamview", "PAMVIEW", 424, 334};

std::string config_line(const Program& program, const std::string& arguments = "") {
  return std::string(program.config_line) + " " + kFake + " " + program.name + arguments + "\n";
}

// An installation of its own: the shipped one with more zelk.cfg lines.
class Installation {
 public:
  explicit Installation(const std::string& config_lines) {
    copy_tree(test_support::installation_dir(), dir_.path());
    std::ofstream(dir_ / "config" / "zelk.cfg", std::ios::app) << config_lines;
  }
  std::string path() const { return dir_.path().string(); }

 private:
  TempDir dir_;
};

// A working directory with the curve inputs and `control` from the inputs,
// its OUTPUT_FORMAT set to `format`.
fs::path prepare_run(const fs::path& work, const std::string& control, const std::string& format) {
  copy_tree(kInputs, work);
  std::string text = read_file(kInputs / control);
  const std::size_t at = text.find("OUTPUT_FORMAT E");
  text.replace(at, 15, "OUTPUT_FORMAT " + format);
  write_file(work / "run.ctl", text);
  return work;
}

test_support::ProcessResult run(const fs::path& work, const Installation& inst, std::vector<std::string> options = {},
                                std::map<std::string, std::string> env = {}) {
  std::vector<std::string> args{"run.ctl"};
  args.insert(args.end(), options.begin(), options.end());
  env["INST_PATH"] = inst.path();
  return run_zelk(work, args, env);
}

std::pair<int, int> png_size(const fs::path& path) {
  const std::string png = read_file(path);
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
    return static_cast<int>(v);
  };
  return {be32(16), be32(20)};
}

std::string url_decoded(const std::string& url) {
  std::string text;
  for (std::size_t k = 0; k < url.size(); ++k) {
    if (url[k] == '%' && k + 2 < url.size()) {
      text += static_cast<char>(std::stoi(url.substr(k + 1, 2), nullptr, 16));
      k += 2;
    } else {
      text += url[k];
    }
  }
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits until `path` has `count` lines, as a program running in the
// background writes them; gives up only when the program must be hung.
void wait_for_lines(const fs::path& path, std::size_t count) {
  const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while ((!fs::exists(path) || lines_of(read_file(path)).size() < count) &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The images of every signal; `views` says which views each signal has.
std::vector<std::string> images_of(const std::vector<std::pair<std::string, bool>>& stems_with_res) {
  std::vector<std::string> images;
  for (const auto& [stem, res] : stems_with_res) {
    for (const char* view : {"_exp", "_res"}) {
      if (view == std::string("_res") && !res) continue;
      images.push_back("images/" + stem + view + ".png");
      images.push_back("images/big_" + stem + view + ".png");
    }
  }
  return images;
}

// zelk's lines, then the fake's (one per call), then the closing line.
void expect_log(const fs::path& work, const Program& program, std::size_t fake_calls) {
  const std::string log = read_file(work / "zelk.log");
  const std::string start = "Writing session files and starting postprocessor\n";
  const std::size_t at = log.find(start);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_TRUE(log.starts_with("Parsing command line arguments\n"));
  const std::vector<std::string> tail = lines_of(log.substr(at + start.size()));
  ASSERT_EQ(tail.size(), fake_calls + 1) << log;
  for (std::size_t k = 0; k < fake_calls; ++k) {
    EXPECT_TRUE(tail[k].starts_with(std::string("fake ") + program.name + ": ")) << tail[k];
  }
  EXPECT_EQ(tail.back(), "Zelk successful terminated");
}

void expect_images(const fs::path& work, const Program& program, const std::vector<std::string>& images) {
  for (const std::string& image : images) {
    const auto [width, height] = png_size(work / image);
    EXPECT_GT(width, 0) << image;
    if (image.starts_with("images/big_")) continue;
    EXPECT_LE(width, program.small_width) << image;
    EXPECT_LE(height, program.small_height) << image;
  }
}

// Every image that a page of the report shows or links to exists.
void expect_images_of_every_page(const fs::path& work) {
  std::size_t images = 0;
  for (const std::string& page : list_files(work / "html")) {
    if (!page.ends_with(".html")) continue;
    for (const std::string& link : test_support::links_of(read_file(work / "html" / page))) {
      if (!link.ends_with(".png")) continue;
      EXPECT_TRUE(fs::is_regular_file(work / "html" / link)) << page << ": " << link;
      ++images;
    }
  }
  EXPECT_GT(images, 0u);
}

// The text files of a run that do not depend on where it ran.
std::vector<std::string> placeless_files(const fs::path& work) {
  std::vector<std::string> files;
  for (const std::string& file : list_files(work)) {
    if (file.ends_with(".png") || file.ends_with(".ps") || file.ends_with(".html") || file.ends_with(".sh") ||
        file.starts_with("browser_")) {
      continue;
    }
    files.push_back(file);
  }
  return files;
}

using Points = std::vector<std::pair<double, double>>;

// The records of a curve file that zelk wrote, by title: XYDATA (".dat"),
// Curveplot (".cur") or Pamview (".pv").
std::map<std::string, Points> curve_records(const fs::path& path) {
  std::map<std::string, Points> records;
  const std::vector<std::string> lines = lines_of(read_file(path));
  auto point = [](const std::string& line) {
    std::istringstream in(line);
    double x = 0.0;
    double y = 0.0;
    in >> x >> y;
    return std::make_pair(x, y);
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (path.extension() == ".dat" && line.starts_with("XYDATA, ")) {
      Points& points = records[line.substr(8)];
      while (++k < lines.size() && lines[k] != "ENDATA") points.push_back(point(lines[k]));
    } else if (path.extension() == ".cur" && line.find(" #pts=") != std::string::npos) {
      Points& points = records[line.substr(0, line.find(" #pts="))];
      while (++k < lines.size() && lines[k] != "endcurve") points.push_back(point(lines[k]));
    } else if (path.extension() == ".pv" && line.size() >= 22) {
      const int count = std::stoi(line.substr(0, 5));
      std::string title = lines[k + 4].substr(6);
      k += 7;
      Points& points = records[title];
      for (int n = 0; n < count; ++n) points.push_back(point(lines[k++]));
      --k;
    }
  }
  return records;
}

// The command files' numbers for signal 1 of loadcase 1 (evaluation
// interval, PreT/PostT 0.1, no corridor file, no MinOrd/MaxOrd), read back
// from its curve file: the interval ends run from the plot's lowest to its
// highest y, at t_min and t_max; the mean curve bounds the x range.
void expect_ranges_of_first_signal(const fs::path& work, const Program& program, const std::string& stem) {
  const std::string extension = program.name == std::string("hypergraph") ? ".dat"
                                : program.name == std::string("lspost")   ? ".cur"
                                                                          : ".pv";
  const auto records = curve_records(work / "curves" / (stem + "_exp" + extension));
  ASSERT_TRUE(records.count("t_min") && records.count("t_max") && records.count("11CHST0000H3DSXA"));
  const Points& mean = records.at("11CHST0000H3DSXA");
  const double t_min = records.at("t_min")[0].first;
  const double t_max = records.at("t_max")[0].first;
  const double y_min = records.at("t_min")[0].second;
  const double y_max = records.at("t_min")[1].second;
  const double x_min = std::max(mean.front().first, t_min - 0.1 * (t_max - t_min));
  const double x_max = std::min(mean.back().first, t_max + 0.1 * (t_max - t_min));
  char x_text[200];
  char y_text[200];
  if (program.name == std::string("hypergraph")) {
    std::snprintf(x_text, sizeof x_text, "        *Min(%f)\n        *Max(%f)\n", x_min, x_max);
    std::snprintf(y_text, sizeof y_text, "        *Min(%f)\n        *Max(%f)\n", y_min, y_max);
    const std::string file = read_file(work / "hypergraph" / (stem + ".mvw"));
    EXPECT_NE(file.find(std::string("*BeginAxis(X, \"Primary\", on)\n") + "        *Label(\" [ms]\")\n" +
                        "        *Scale(Linear)\n        *TicMethod(PerAxis)\n" + x_text),
              std::string::npos);
    EXPECT_NE(file.find(std::string("        *Label(\"Displacement [mm]\")\n") +
                        "        *Scale(Linear)\n        *TicMethod(PerAxis)\n" + y_text),
              std::string::npos);
  } else if (program.name == std::string("lspost")) {
    std::snprintf(x_text, sizeof x_text, "\nxyplot 1 xmin %f xmax %f\nxyplot 1 select", x_min, x_max);
    EXPECT_NE(read_file(work / "lspost" / (stem + ".cfile")).find(x_text), std::string::npos) << x_text;
  } else {
    std::snprintf(x_text, sizeof x_text, "ASET:\nAMIN: %f\nAMAX: %f\nAOK:\n", x_min, x_max);
    const std::string file = read_file(work / "pamview" / (stem + "_exp.cmdf"));
    EXPECT_NE(file.find(x_text), std::string::npos) << x_text;
    EXPECT_NE(file.find("ADT:\nAOK:\n"), std::string::npos);
  }
}

struct RunCase {
  Program program;
  std::string control;
  std::vector<std::pair<std::string, bool>> signals;  // stem, has a res view
  std::size_t fake_calls;
};

// One run in a plain directory and one, with -b, in an awkward one: both
// clean, with the same files; the browser gets the main page.
void expect_clean_runs(const RunCase& c, const std::string& colours) {
  SCOPED_TRACE(c.program.name);
  const Installation inst(colours + config_line(c.program) + "BROWSER " + kBrowser + "\n");
  TempDir plain_dir;
  TempDir outer;
  const fs::path plain = prepare_run(plain_dir.path(), c.control, c.program.name);
  const fs::path awkward = prepare_run(outer / kAwkwardName, c.control, c.program.name);

  const auto plain_result = run(plain, inst);
  ASSERT_EQ(plain_result.exit_code, 0) << plain_result.err;
  const auto result = run(awkward, inst, {"-b"});
  ASSERT_EQ(result.exit_code, 0) << result.err;

  for (const fs::path& work : {plain, awkward}) {
    SCOPED_TRACE(work.string());
    expect_log(work, c.program, c.fake_calls);
    expect_images(work, c.program, images_of(c.signals));
    expect_images_of_every_page(work);
    EXPECT_EQ(read_file(work / "zelk.msg").find("made no image"), std::string::npos) << read_file(work / "zelk.msg");
    EXPECT_TRUE(fs::exists(work / c.program.name / "master.sh"));
  }
  expect_ranges_of_first_signal(plain, c.program, c.signals.front().first);
  std::vector<std::string> plain_files = placeless_files(plain);
  EXPECT_EQ(placeless_files(awkward), plain_files);
  for (const std::string& file : plain_files) {
    if (file == "zelk.log" || file == "zelk.msg") continue;
    EXPECT_EQ(read_file(awkward / file), read_file(plain / file)) << file;
  }

  // The master script's browser call: its file URL names the main page. The
  // browsers run in the background (the script's and zelk's own): wait for both.
  const std::string page = (awkward / "html" / "result_zelk.html").string();
  wait_for_lines(awkward / "browser_calls.txt", 2);
  bool script_call = false;
  for (const std::string& call : lines_of(read_file(awkward / "browser_calls.txt"))) {
    if (call.starts_with("file://")) {
      EXPECT_EQ(url_decoded(call.substr(7)), page);
      script_call = true;
    }
  }
  EXPECT_TRUE(script_call) << read_file(awkward / "browser_calls.txt");
  EXPECT_FALSE(fs::exists(plain / "browser_calls.txt"));
}

const std::string kCurveColors = "CURVE_COLORS 4=blue 6=green\n";

TEST(PostprocessorRuns, HypergraphMakesEveryImage) {
  expect_clean_runs({kHypergraph, "signals.ctl", {{"lc1_sig1", true}, {"lc1_sig2", true}}, 1}, kCurveColors);
}

// Every program prints the images of subloadcase signals too, which their
// pages show.
TEST(PostprocessorRuns, EveryProgramMakesTheImagesOfSubloadcases) {
  const std::vector<std::pair<std::string, bool>> signals = {
      {"lc1_sub1_sig1", true}, {"lc1_sub1_sig2", true}, {"lc1_sub2_sig1", true}, {"lc2_sig1", true}};
  expect_clean_runs({kHypergraph, "subloadcases.ctl", signals, 1}, kCurveColors);
  expect_clean_runs({kLspost, "subloadcases.ctl", signals, 1}, kCurveColors);
  expect_clean_runs({kPamview, "subloadcases.ctl", signals, 8}, kCurveColors);
}

TEST(PostprocessorRuns, PamviewMakesEveryImage) {
  expect_clean_runs({kPamview, "signals.ctl", {{"lc1_sig1", true}, {"lc1_sig2", true}}, 4}, kCurveColors);
}

// Two tests of one file base name: each curve file names the second "t_2",
// and the command files reach it under that name.
TEST(PostprocessorRuns, TestsOfOneFileNameAreEachReached) {
  const struct {
    Program program;
    std::size_t fake_calls;
    const char* curve_file;
    const char* command_file;
    const char* second_test;  // how the command file names the second test
  } cases[] = {
      {kHypergraph, 1, "curves/lc1_sig1_exp.dat", "hypergraph/master.mvw", "*BeginCurve(On, \"t_2\")\n"},
      {kLspost, 1, "curves/lc1_sig1_exp.cur", "lspost/master.cfile", "xyplot 1 select 2\n"},
      {kPamview, 4, "curves/lc1_sig1_exp.pv", "pamview/lc1_sig1_exp.cmdf", "CRVATT:\n\"t_2\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.name);
    const Installation inst(kCurveColors + config_line(c.program));
    TempDir work;
    prepare_run(work.path(), "signals.ctl", c.program.name);
    for (const auto& [from, to] : {std::pair{"test1.tab", "a"}, std::pair{"test2.tab", "b"}}) {
      fs::create_directory(work / to);
      fs::rename(work / from, work / to / "t.tab");
    }
    write_file(work / "run.ctl",
               test_support::with_changes(read_file(work / "run.ctl"),
                                          {{"test1.tab mm", "a/t.tab mm"}, {"test2.tab mm", "b/t.tab mm"}}));
    const auto result = run(work.path(), inst);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    expect_log(work.path(), c.program, c.fake_calls);
    expect_images(work.path(), c.program, images_of({{"lc1_sig1", true}, {"lc1_sig2", true}}));
    EXPECT_EQ(read_file(work / "zelk.msg"), "");

    const auto records = curve_records(work / c.curve_file);
    ASSERT_TRUE(records.count("t") && records.count("t_2"));
    EXPECT_NE(records.at("t"), records.at("t_2"));  // two tests, two curves
    EXPECT_NE(read_file(work / c.command_file).find(c.second_test), std::string::npos);
    // The signal page's legend names the tests as the images do.
    const std::string page = read_file(work / "html/lc1_sig1.html");
    EXPECT_NE(page.find(";\">t</td>"), std::string::npos);
    EXPECT_NE(page.find(";\">t_2</td>"), std::string::npos);
  }
}

// ISO9790 loadcases: the command files name only what their curve files hold.
TEST(PostprocessorRuns, Iso9790LoadcasesRunCleanUnderEachProgram) {
  const std::vector<std::string> stems = {"lc1_sig1", "lc1_sig2", "lc1_sig3", "lc1_sig4"};
  const struct {
    Program program;
    bool res;
    std::size_t fake_calls;
  } cases[] = {{kHypergraph, true, 1}, {kLspost, false, 1}, {kPamview, true, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.name);
    const Installation inst(kCurveColors + config_line(c.program));
    TempDir work;
    prepare_run(work.path(), "iso9790.ctl", c.program.name);
    const auto result = run(work.path(), inst);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    expect_log(work.path(), c.program, c.fake_calls);
    std::vector<std::pair<std::string, bool>> signals;
    for (const std::string& stem : stems) signals.emplace_back(stem, c.res);
    expect_images(work.path(), c.program, images_of(signals));
    EXPECT_EQ(read_file(work / "zelk.msg"), read_file(test_support::test_data_dir() / "e2e_runs/expected/iso9790.msg"));
  }
}

// Colours of "color" lines have no post-processor text: their positions
// stand in, with one warning.
TEST(PostprocessorRuns, ColoursWithoutPostprocessorTextsAreNamedByPosition) {
  const Installation inst(config_line(kPamview));
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "pamview");
  const auto result = run(work.path(), inst);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  expect_log(work.path(), kPamview, 4);
  EXPECT_EQ(read_file(work / "zelk.msg"),
            "Warning: the curve colours of zelk.cfg have no post-processor colour (CURVE_COLORS); the post-processor "
            "files name each by its position in the curve-colour list\n");
  const std::string command_file = read_file(work / "pamview" / "lc1_sig1_exp.cmdf");
  EXPECT_NE(command_file.find("$ Versuch 1\nCRVATT:\n\"test1\"\nEND\nCRVLINECOL: 1\n"), std::string::npos);
  EXPECT_NE(command_file.find("$ Versuch 2\nCRVATT:\n\"test2\"\nEND\nCRVLINECOL: 2\n"), std::string::npos);
  // Pamview's settings file, made for the run, ends up beside its command files.
  EXPECT_FALSE(fs::exists(work / "PV.custom"));
  EXPECT_TRUE(fs::exists(work / "pamview" / "PV.custom"));
}

// A HyperGraph that prints nothing: the master script gives up waiting after
// 60 rounds of 2 s (sleep is a stand-in that notes its calls and returns at
// once), and zelk names every image that is missing.
TEST(PostprocessorRuns, HypergraphWithoutPostScriptEndsTheRunWithWarnings) {
  const Installation inst(kCurveColors + config_line(kHypergraph, " -nops"));
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "hypergraph");
  const auto result = run(work.path(), inst, {}, {{"PATH", test_support::path_with_fakes()}});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::string rounds;
  for (int k = 0; k < 60; ++k) rounds += "2\n";
  EXPECT_EQ(read_file(work / "sleep_calls.txt"), rounds);
  std::string expected;
  for (const std::string& image : images_of({{"lc1_sig1", true}, {"lc1_sig2", true}})) {
    expected += "Warning: the post-processor made no image " + image + "\n";
  }
  expected += "Warning: 8 of 8 images were not written\n";
  EXPECT_EQ(read_file(work / "zelk.msg"), expected);
  const std::string log = read_file(work / "zelk.log");
  EXPECT_TRUE(
      log.ends_with("fake hypergraph: 8 pages, 68 curves found in 4 curve files, no PostScript written\n"
                    "Error: HyperGraph wrote no images/curves.ps within 120 s, no images converted\n"
                    "Zelk successful terminated\n"))
      << log;
}

// An image that Pamview left empty (a full disk) or filled with text is not
// made: it is named and counted as a missing one is, and the run ends
// normally.
TEST(PostprocessorRuns, EmptyOrNonPngImagesAreNamedAndCounted) {
  const Installation inst(kCurveColors +
                          config_line(kPamview, " -empty images/big_lc1_sig1_exp.png -text images/lc1_sig2_res.png"));
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "pamview");
  const auto result = run(work.path(), inst);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  expect_log(work.path(), kPamview, 4);
  const std::string warnings =
      "Warning: the post-processor made no image images/big_lc1_sig1_exp.png\n"
      "Warning: the post-processor made no image images/lc1_sig2_res.png\n"
      "Warning: 2 of 8 images were not written\n";
  EXPECT_EQ(read_file(work / "zelk.msg"), warnings);
  EXPECT_NE(test_support::without_progress_dots(result.err).find(warnings), std::string::npos) << result.err;
}

// An image that is no whole PNG is not made either: one that Pamview did not
// finish (a disk that filled up while it was written), cut anywhere from
// just after its signature to its last byte, and one with more than a
// picture in it.
TEST(PostprocessorRuns, ImagesThatAreNoWholePngAreNamedAndCounted) {
  const struct {
    const char* what;
    const char* options;
  } cases[] = {
      {"the signature alone", " -cut images/big_lc1_sig1_exp.png 8"},
      {"cut inside the header chunk", " -cut images/big_lc1_sig1_exp.png 20"},
      {"cut inside the image data", " -cut images/big_lc1_sig1_exp.png 100"},
      {"no end chunk", " -cut images/big_lc1_sig1_exp.png -12"},
      {"the end chunk's checksum cut", " -cut images/big_lc1_sig1_exp.png -1"},
      {"text after the end chunk", " -trail images/big_lc1_sig1_exp.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Installation inst(kCurveColors + config_line(kPamview, c.options));
    TempDir work;
    prepare_run(work.path(), "signals.ctl", "pamview");
    const auto result = run(work.path(), inst);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string warnings =
        "Warning: the post-processor made no image images/big_lc1_sig1_exp.png\n"
        "Warning: 1 of 8 images were not written\n";
    EXPECT_EQ(read_file(work / "zelk.msg"), warnings);
    EXPECT_NE(test_support::without_progress_dots(result.err).find(warnings), std::string::npos) << result.err;
  }
}

// Pamview's settings file: one that the user saves while Pamview runs stays
// in the working directory, is not moved into pamview/ (which the next run
// removes), and the next run leaves it where it is and uses it.
TEST(PostprocessorRuns, SettingsFileTheUserSavesDuringTheRunStaysTheirs) {
  const std::string own_settings = "SSW2D:\n640 512\nEND\n";
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "pamview");
  for (const char* fake_options : {" -own-settings", ""}) {
    SCOPED_TRACE(fake_options);
    const Installation inst(kCurveColors + config_line(kPamview, fake_options));
    const auto result = run(work.path(), inst);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(work / "PV.custom"), own_settings);
    EXPECT_FALSE(fs::exists(work / "pamview" / "PV.custom"));
    EXPECT_EQ(png_size(work / "images/big_lc1_sig1_exp.png"), std::make_pair(640, 512));
  }
}

// A run that ends with an error after it made PV.custom removes it: left
// behind, every later run would take it for the user's and keep it. Here the
// curve files do not fit under a file-size limit that the results file and
// the table-sorting script fit under.
TEST(PostprocessorRuns, FailedRunLeavesNoSettingsFile) {
  const Installation inst(kCurveColors + config_line(kPamview));
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "pamview");
  test_support::ProcessLimits limits;
  limits.file_size = 5000;
  limits.ignore_file_size_signal = true;
  const auto result = test_support::run_zelk_limited(work.path(), {"run.ctl"}, limits, {{"INST_PATH", inst.path()}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(test_support::without_progress_dots(result.err)
                  .ends_with("Error: Can't create file curves/lc1_sig1_exp.pv (File too large)\n"))
      << result.err;
  EXPECT_TRUE(fs::exists(work / "html" / "sorttable.js"));
  EXPECT_FALSE(fs::exists(work / "PV.custom"));
}

// A run started with standard input, output and error closed writes what a
// run started with them writes: no file the run opens takes the place of
// standard error, where the progress dots would go (Pamview's settings file,
// open while Pamview runs, among them).
TEST(PostprocessorRuns, ClosedStandardStreamsReachNoFileOfTheRun) {
  const Installation inst(kCurveColors + config_line(kPamview));
  TempDir with_streams;
  prepare_run(with_streams.path(), "signals.ctl", "pamview");
  const auto expected = run(with_streams.path(), inst);
  ASSERT_EQ(expected.exit_code, 0) << expected.err;

  TempDir without_streams;
  prepare_run(without_streams.path(), "signals.ctl", "pamview");
  test_support::ProcessOptions options;
  options.working_dir = without_streams.path();
  options.env = {{"INST_PATH", inst.path()}};
  options.streams = test_support::StandardStreams::kClosed;
  const auto result = test_support::run_zelk_with_options({"run.ctl"}, options);
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<std::string> files = list_files(with_streams.path());
  ASSERT_EQ(list_files(without_streams.path()), files);
  for (const std::string& file : files) {
    EXPECT_TRUE(read_file(without_streams / file) == read_file(with_streams / file)) << file;
  }
}

// Started from a terminal set to stop the writes of background groups
// ("stty tostop"): the master script's group is never the terminal's
// foreground group, and a program it starts that writes to the terminal
// writes all the same, where it would be stopped, and the script and the run
// waiting for it with it.
TEST(PostprocessorRuns, ProgramsWriteToATerminalThatStopsBackgroundWriters) {
  // Each program with the calls of it that the master script makes.
  const std::pair<Program, std::size_t> routes[] = {{kHypergraph, 1}, {kLspost, 1}, {kPamview, 4}};
  for (const auto& [program, calls] : routes) {
    SCOPED_TRACE(program.name);
    test_support::StoppingTerminal terminal;
    if (!terminal.available()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    const Installation inst(kCurveColors + config_line(program));
    TempDir work;
    prepare_run(work.path(), "signals.ctl", program.name);
    const std::string text = std::string("written by ") + program.name + " to the terminal";
    const auto ending = test_support::run_zelk_on_stopping_terminal(
        terminal, work.path(), {"run.ctl"}, {{"INST_PATH", inst.path()}, {"FAKE_TERMINAL_TEXT", text}});
    ASSERT_TRUE(ending.ended) << "the run waits for a stopped program; the terminal shows:\n" << ending.screen;
    EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0) << ending.screen;
    EXPECT_NE(ending.screen.find(text), std::string::npos) << ending.screen;
    expect_log(work.path(), program, calls);
  }
}

// The browsers (the master script's and zelk's own) keep running, and the
// run does not wait for them: by their own record, neither has ended when
// zelk has. (Had zelk waited, it would have ended after them.)
TEST(PostprocessorRuns, LingeringBrowserDoesNotHoldTheRun) {
  const Installation inst(kCurveColors + config_line(kLspost) + "BROWSER " + kBrowser + "\n");
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "lspost");
  const std::string linger = std::to_string(test_support::kHangLimit.count());
  const auto result = run(work.path(), inst, {"-b"}, {{"FAKE_BROWSER_LINGER", linger}});
  wait_for_lines(work / "browser_pids.txt", 2);
  EXPECT_FALSE(fs::exists(work / "browser_ends.txt")) << read_file(work / "browser_ends.txt");
  const std::vector<std::string> pids = lines_of(read_file(work / "browser_pids.txt"));
  EXPECT_EQ(pids.size(), 2u);
  for (const std::string& pid : pids) {
    if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) ::kill(std::stoi(pid), SIGTERM);
  }
  ASSERT_EQ(result.exit_code, 0) << result.err;
  expect_log(work.path(), kLspost, 1);
}

TEST(PostprocessorRuns, BrowserOptionWithoutBrowserGivesOneNotice) {
  const Installation inst(kCurveColors + config_line(kHypergraph));
  TempDir work;
  prepare_run(work.path(), "subloadcases.ctl", "hypergraph");
  const auto result = run(work.path(), inst, {"-b"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string notice = "Error: Environement variable BROWSER not set!";
  const std::size_t at = result.err.find(notice);
  EXPECT_NE(at, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(notice, at + 1), std::string::npos) << result.err;
  for (const char* script : {"master.sh", "loadcase_1.sh", "loadcase_2.sh"}) {
    EXPECT_EQ(read_file(work / "hypergraph" / script).find("file://"), std::string::npos) << script;
  }
}

TEST(PostprocessorRuns, ChosenPostprocessorWithoutProgramEndsTheRun) {
  const Installation inst(kCurveColors + config_line(kLspost));
  TempDir work;
  prepare_run(work.path(), "signals.ctl", "hypergraph");
  const auto result = run(work.path(), inst);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(test_support::without_progress_dots(result.err).ends_with("Error: Postprocessor not defined !\n"))
      << result.err;
}

}  // namespace
