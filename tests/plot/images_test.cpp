// The images of real zelk runs: which files they write, their PNG format,
// and what the pictures show, told apart by a zelk.cfg of pure, distinct
// role colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/plot/png_reader.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/text_changes.h"

namespace fs = std::filesystem;
using test_support::copy_tree;
using test_support::list_files;
using test_support::PngImage;
using test_support::read_file;
using test_support::read_png;
using test_support::Rgb;
using test_support::TempDir;
using test_support::with_changes;
using test_support::write_file;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";

// The colours of tests/data/plot/zelk.cfg.
const Rgb kBackground{255, 255, 0};
const Rgb kForeground{0, 0, 0};
const Rgb kExperiment{0, 255, 255};
const Rgb kSimulation{255, 0, 0};
const Rgb kInner{0, 255, 0};
const Rgb kOuter{0, 0, 255};
const Rgb kInterval{255, 0, 255};
const Rgb kReference{255, 255, 255};
const Rgb kTests[] = {{102, 0, 0}, {0, 102, 0}, {0, 0, 102}};

bool is_curve_color(const Rgb& c) {
  for (const Rgb& curve :
       {kExperiment, kSimulation, kInner, kOuter, kInterval, kReference, kTests[0], kTests[1], kTests[2]}) {
    if (c == curve) return true;
  }
  return false;
}

// A working directory with the run inputs and an installation whose
// zelk.cfg has the test colours.
struct ImageRun {
  TempDir work;
  TempDir inst;
  test_support::ProcessResult result;

  ImageRun() {
    copy_tree(kInputs, work.path());
    copy_tree(test_support::installation_dir(), inst.path());
    fs::copy_file(test_support::test_data_dir() / "plot" / "zelk.cfg", inst / "config" / "zelk.cfg",
                  fs::copy_options::overwrite_existing);
  }
  void run(const std::string& control) { result = test_support::run_process(ZELK_BINARY, {control}, options()); }
  // A post-processor program in zelk.cfg: no built-in images (OUTPUT_FORMAT
  // E then writes no command files either).
  void configure_postprocessor() {
    write_file(inst / "config" / "zelk.cfg", read_file(inst / "config" / "zelk.cfg") + "HYPERGRAPH /bin/true\n");
  }
  test_support::ProcessOptions options() const {
    test_support::ProcessOptions o;
    o.working_dir = work.path();
    o.env = {{"INST_PATH", inst.path().string()}};
    // Sanitizer options travel to the programs under test.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) o.env.emplace(name, value);
    }
    return o;
  }
  std::vector<std::string> images() const { return list_files(work / "images"); }
  PngImage image(const std::string& name) const { return read_png(work / "images" / name); }
};

std::vector<std::string> image_names(const std::vector<std::string>& stems, bool with_result) {
  std::vector<std::string> names;
  for (const std::string& stem : stems) {
    names.push_back("big_" + stem + "_exp.png");
    names.push_back(stem + "_exp.png");
    if (with_result) {
      names.push_back("big_" + stem + "_res.png");
      names.push_back(stem + "_res.png");
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The images of signals in the order they are written.
std::vector<std::string> images_in_order(const std::vector<std::string>& stems) {
  std::vector<std::string> names;
  for (const std::string& stem : stems) {
    names.insert(names.end(),
                 {"big_" + stem + "_exp.png", stem + "_exp.png", "big_" + stem + "_res.png", stem + "_res.png"});
  }
  return names;
}

// The warnings of images that were not written and the closing count.
std::string not_written_warnings(const std::vector<std::string>& names, const std::string& reason, int meant) {
  std::string text;
  for (const std::string& name : names) {
    text += "Warning: Image images/" + name + " was not written: " + reason + "\n";
  }
  return text + "Warning: " + std::to_string(names.size()) + " of " + std::to_string(meant) +
         " images were not written\n";
}

void expect_png_format(const PngImage& image, bool large) {
  EXPECT_EQ(image.width, large ? 1000 : 400);
  EXPECT_EQ(image.height, large ? 800 : 250);
  EXPECT_EQ(image.bit_depth, 8);
  EXPECT_EQ(image.color_type, 2);
  EXPECT_EQ(image.interlace, 0);
  EXPECT_EQ(image.zlib_level, 3);
}

bool has_color(const PngImage& image, const Rgb& color) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == color) return true;
    }
  }
  return false;
}

// The frame: the outermost rows and columns holding a run of foreground
// pixels at least half the image long (grid lines are dotted, labels short).
struct Frame {
  int left = -1, right = -1, top = -1, bottom = -1;
};

bool long_run(const PngImage& image, int index, bool column) {
  const int length = column ? image.height : image.width;
  int run = 0;
  for (int i = 0; i < length; ++i) {
    const Rgb c = column ? image.at(index, i) : image.at(i, index);
    run = c == kForeground ? run + 1 : 0;
    if (run >= length / 2) return true;
  }
  return false;
}

Frame find_frame(const PngImage& image) {
  Frame f;
  for (int x = 0; x < image.width; ++x) {
    if (!long_run(image, x, true)) continue;
    if (f.left < 0) f.left = x;
    f.right = x;
  }
  for (int y = 0; y < image.height; ++y) {
    if (!long_run(image, y, false)) continue;
    if (f.top < 0) f.top = y;
    f.bottom = y;
  }
  return f;
}

// What one image must show; `tests` is the number of test curves, which
// the legend of a large image always shows, and the plot only when they are
// not `covered` by the mean curve.
void expect_picture(const std::string& name, const PngImage& image, bool default_method, bool result_view, int tests,
                    bool four_corridor_curves, bool covered = false) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(image.rgb.empty());
  const bool large = name.rfind("big_", 0) == 0;
  expect_png_format(image, large);
  for (const auto& [x, y] :
       {std::pair{0, 0}, {image.width - 1, 0}, {0, image.height - 1}, {image.width - 1, image.height - 1}}) {
    EXPECT_EQ(image.at(x, y), kBackground);
  }
  EXPECT_EQ(has_color(image, kSimulation), result_view);
  for (int t = 0; t < 3; ++t) {
    const bool shown = default_method && !result_view && t < tests && (large || !covered);
    EXPECT_EQ(has_color(image, kTests[t]), shown) << "test " << t;
  }
  EXPECT_EQ(has_color(image, kReference), default_method);
  EXPECT_EQ(has_color(image, kInterval), default_method);
  EXPECT_TRUE(has_color(image, kInner));
  EXPECT_EQ(has_color(image, kOuter), four_corridor_curves);

  const Frame frame = find_frame(image);
  ASSERT_GT(frame.left, 0);
  ASSERT_GT(frame.right, frame.left + image.width / 4);
  ASSERT_GT(frame.top, 0);
  ASSERT_GT(frame.bottom, frame.top + image.height / 4);
  int outside = 0;
  int legend_samples = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!is_curve_color(image.at(x, y))) continue;
      if (x >= frame.left && x <= frame.right && y >= frame.top && y <= frame.bottom) continue;
      // Only the legend's line samples, right of the frame, in large images.
      if (large && x > frame.right && y >= frame.top) {
        ++legend_samples;
      } else {
        ++outside;
      }
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(legend_samples > 0, large);
}

TEST(Images, DefaultMethodSignals) {
  ImageRun run;
  run.run("signals.ctl");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  ASSERT_EQ(run.images(), image_names({"lc1_sig1", "lc1_sig2"}, true));
  for (const std::string& name : run.images()) {
    const bool result_view = name.find("_res") != std::string::npos;
    expect_picture(name, run.image(name), true, result_view, 2, true);
  }
  // An independent check of every chunk and checksum.
  std::vector<std::string> args{"-q"};
  for (const std::string& name : run.images()) args.push_back((run.work / "images" / name).string());
  const auto check = test_support::run_process("/usr/bin/pngcheck", args, run.options());
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  // One '.' per signal more than a run without images writes, which makes none.
  ImageRun without_images;
  without_images.configure_postprocessor();
  without_images.run("signals.ctl");
  ASSERT_EQ(without_images.result.exit_code, 0) << without_images.result.err;
  EXPECT_TRUE(without_images.images().empty());
  EXPECT_EQ(run.result.err, without_images.result.err + "..");
}

TEST(Images, SubloadcasesAndLoadcaseSignals) {
  ImageRun run;
  run.run("subloadcases.ctl");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.images(), image_names({"lc1_sub1_sig1", "lc1_sub1_sig2", "lc1_sub2_sig1", "lc2_sig1"}, true));
  // Subloadcase 2 and loadcase 2 have one test each, which lies under the
  // mean curve drawn after it.
  for (const std::string& name : run.images()) {
    const bool result_view = name.find("_res") != std::string::npos;
    const bool one_test = name.find("lc1_sub1_") == std::string::npos;
    expect_picture(name, run.image(name), true, result_view, one_test ? 1 : 2, true, one_test);
  }
  ImageRun without_images;
  without_images.configure_postprocessor();
  without_images.run("subloadcases.ctl");
  EXPECT_EQ(run.result.err, without_images.result.err + "....");
}

TEST(Images, Iso9790SignalsHaveTheTestsViewOnly) {
  ImageRun run;
  run.run("iso9790.ctl");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.images(), image_names({"lc1_sig1", "lc1_sig2", "lc1_sig3", "lc1_sig4"}, false));
  // Two limit curves make a corridor of four curves; signal 4 has one upper limit.
  for (const std::string& name : run.images()) {
    const bool upper_limit_only = name.find("sig4") != std::string::npos;
    expect_picture(name, run.image(name), false, false, 0, !upper_limit_only);
  }
}

TEST(Images, LoadcaseWithSignalsAndSubloadcasesGetsImagesOfItsSignals) {
  ImageRun run;
  const std::string control = read_file(kInputs / "subloadcases.ctl");
  write_file(run.work / "both.ctl",
             with_changes(control, {{"  BEGIN SUBLOADCASE\n    NAM_SLC Driver",
                                     "  BEGIN DATAFILES\n    test1.tab mm-kg-ms y 0.0\n    sim.tab mm-kg-ms y 0.0\n"
                                     "  END DATAFILES\n  BEGIN SIGNALS\n"
                                     "    11HEAD0000H3ACRA 1 extremum 5 45 x x x x x x x NOTSPEC x x x x\n"
                                     "  END SIGNALS\n  BEGIN SUBLOADCASE\n    NAM_SLC Driver"}}));
  run.run("both.ctl");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.images(), image_names({"lc1_sig1", "lc2_sig1"}, true));
}

TEST(Images, RisingMeanRisesInThePicture) {
  ImageRun run;
  run.run("iso9790.ctl");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  // The head acceleration: a half sine from 0 up to 62 and back.
  const PngImage image = run.image("lc1_sig4_exp.png");
  int leftmost_x = image.width, leftmost_row = -1, top_row = image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) != kExperiment) continue;
      if (x < leftmost_x) {
        leftmost_x = x;
        leftmost_row = y;
      }
      top_row = std::min(top_row, y);
    }
  }
  ASSERT_GE(leftmost_row, 0);
  EXPECT_LT(top_row, leftmost_row - image.height / 3);
}

TEST(Images, InvertedOrdinateAndTimeFactorsStillGiveImages) {
  const struct {
    const char* what;
    test_support::Change change;
  } cases[] = {
      {"MinOrd_LC 5 on positive data", {"  WF_LC 1.0\n", "  WF_LC 1.0\n  MinOrd_LC 5\n"}},
      {"PreT_LC and PostT_LC -0.8", {"  WF_LC 1.0\n", "  WF_LC 1.0\n  PreT_LC -0.8\n  PostT_LC -0.8\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageRun run;
    write_file(run.work / "changed.ctl", with_changes(read_file(kInputs / "signals.ctl"), {c.change}));
    run.run("changed.ctl");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    ASSERT_EQ(run.images(), image_names({"lc1_sig1", "lc1_sig2"}, true));
    for (const std::string& name : run.images()) {
      const PngImage image = run.image(name);
      expect_png_format(image, name.rfind("big_", 0) == 0);
      EXPECT_TRUE(has_color(image, kInner)) << name;
    }
  }
}

TEST(Images, WithoutAnOffScreenContextTheRunGoesOnWithoutImages) {
  const struct {
    const char* failure;
    std::string message;
    std::string reason;
  } cases[] = {
      {"create", "OSMesaCreateContextExt failed!\n", "no off-screen GL context (OSMesaCreateContextExt failed)"},
      // Every image size fails to bind: every image is skipped.
      {"bind", "OSMesaMakeCurrent failed!\n", "the image buffer could not be bound (OSMesaMakeCurrent failed)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    ImageRun run;
    test_support::ProcessOptions o = run.options();
    o.env["LD_PRELOAD"] = OSMESA_FAILURES_LIBRARY;
    o.env["ZELK_TEST_OSMESA_FAILURE"] = c.failure;
    // The preloaded library stands before the sanitizer runtime.
    o.env["ASAN_OPTIONS"] += ":verify_asan_link_order=0";
    const auto result = test_support::run_process(ZELK_BINARY, {"signals.ctl"}, o);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(run.images().empty());
    EXPECT_TRUE(fs::exists(run.work / "result_zelk.txt"));
    const std::string log = read_file(run.work / "zelk.log");
    EXPECT_NE(log.find("Creating images\n"), std::string::npos);
    // Every image is named in zelk.msg with the reason, and counted.
    const std::string warnings = not_written_warnings(images_in_order({"lc1_sig1", "lc1_sig2"}), c.reason, 8);
    EXPECT_EQ(read_file(run.work / "zelk.msg"), warnings);
    EXPECT_TRUE(test_support::without_progress_dots(result.err).ends_with("Warning: 8 of 8 images were not written\n"))
        << result.err;
  }
}

TEST(Images, AFullDiskLeavesNoPartOfAnImageAndSaysWhichWereNotWritten) {
  // A file-size limit above every page of the report and below the large
  // images of the noise run: writing them fails with EFBIG, as on a full disk.
  ImageRun run;
  copy_tree(test_support::test_data_dir() / "plot" / "noise", run.work.path());
  test_support::ProcessOptions o = run.options();
  o.limits.file_size = 24000;
  o.limits.ignore_file_size_signal = true;
  const auto result = test_support::run_process(ZELK_BINARY, {"noise.ctl"}, o);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(read_file(run.work / "zelk.log").find("Zelk successful terminated\n"), std::string::npos);
  const std::string warnings =
      not_written_warnings({"big_lc1_sig1_exp.png", "big_lc1_sig1_res.png"}, "File too large", 4);
  EXPECT_EQ(read_file(run.work / "zelk.msg"), warnings);
  // The notices stay, each before its warning.
  const std::string err = test_support::without_progress_dots(result.err);
  EXPECT_NE(err.find("Can't write file images/big_lc1_sig1_exp.png !\nWarning: Image images/big_lc1_sig1_exp.png"),
            std::string::npos)
      << err;
  EXPECT_TRUE(err.ends_with("Warning: 2 of 4 images were not written\n")) << err;
  // The small images fit and are whole; nothing is left of the large ones.
  ASSERT_EQ(run.images(), (std::vector<std::string>{"lc1_sig1_exp.png", "lc1_sig1_res.png"}));
  for (const std::string& name : run.images()) expect_png_format(run.image(name), false);
}

TEST(Images, AOneGigabyteAddressSpaceLimitStillGivesEveryImage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer reserves far more than the limit";
#endif
  // ulimit -v 1000000: a renderer with a thread per processor ran out of
  // address space and crashed.
  ImageRun limited;
  test_support::ProcessOptions o = limited.options();
  o.limits.address_space = 1000000000;
  const auto result = test_support::run_process(ZELK_BINARY, {"signals.ctl"}, o);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_EQ(limited.images(), image_names({"lc1_sig1", "lc1_sig2"}, true));
  // The images of a renderer with threads, chosen by the user, are the same.
  ImageRun threaded;
  o = threaded.options();
  o.env["LP_NUM_THREADS"] = "4";
  ASSERT_EQ(test_support::run_process(ZELK_BINARY, {"signals.ctl"}, o).exit_code, 0);
  for (const std::string& name : limited.images()) {
    EXPECT_EQ(read_file(limited.work / "images" / name), read_file(threaded.work / "images" / name)) << name;
  }
}

TEST(Images, TheRendererWritesNothingIntoTheHomeDirectory) {
  // Mesa's shader cache goes to $XDG_CACHE_HOME, else to the .cache of the
  // home that the password database names, whatever $HOME says.
  ImageRun run;
  TempDir home;
  test_support::ProcessOptions o = run.options();
  o.env["HOME"] = home.path().string();
  o.env["XDG_CACHE_HOME"] = home.path().string();
  const auto result = test_support::run_process(ZELK_BINARY, {"signals.ctl"}, o);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_EQ(run.images(), image_names({"lc1_sig1", "lc1_sig2"}, true));
  EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST(Images, AShaderCacheTheUserTurnsOnIsKept) {
  // The renderer's own setting yields to the user's.
  ImageRun run;
  TempDir cache;
  test_support::ProcessOptions o = run.options();
  o.env["MESA_SHADER_CACHE_DISABLE"] = "false";
  o.env["XDG_CACHE_HOME"] = cache.path().string();
  const auto result = test_support::run_process(ZELK_BINARY, {"signals.ctl"}, o);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_EQ(run.images(), image_names({"lc1_sig1", "lc1_sig2"}, true));
  EXPECT_FALSE(list_files(cache.path()).empty());
}

TEST(Images, TheProgramLinksNoLibGl) {
  // With libGL beside libOSMesa the GL calls reach a library without a
  // context: every image would be black.
  test_support::ProcessOptions o;
  o.working_dir = fs::temp_directory_path();
  const auto ldd = test_support::run_process("/usr/bin/ldd", {ZELK_BINARY}, o);
  ASSERT_EQ(ldd.exit_code, 0) << ldd.err;
  EXPECT_NE(ldd.out.find("libOSMesa.so"), std::string::npos) << ldd.out;
  EXPECT_EQ(ldd.out.find("libGL.so"), std::string::npos) << ldd.out;
  EXPECT_EQ(ldd.out.find("libGLX"), std::string::npos) << ldd.out;
}

}  // namespace
