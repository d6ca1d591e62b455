// LSPOST command files: one block per view with the select counts and styles
// of the records that the curve files hold.
#include "report/postprocessors/lspost.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/report/postprocessor_state.h"

using postprocessor_test::default_record;
using postprocessor_test::iso_record;
using postprocessor_test::PostprocessorState;
using postprocessor_test::with_subloadcases;

namespace {

// Emits the three commands that pick one curve by its position in the selection and give it a
// color and a line width; the tests chain one call per styled curve, so a position left out of a
// chain gets no color or width of its own.
std::string style(int position, const std::string& color, int width) {
  return "xyplot 1 select " + std::to_string(position) + "\nxyplot 1 attribute color " + color +
         "\nxyplot 1 attribute lwidth " + std::to_string(width) + "\n";
}

// Prints each view twice: first with the legend on, into the "big_" image, then with the legend
// off, into the plain image of the same name.
std::string prints(const std::string& image) {
  return "xyplot 1 legend on\n"
         "print win#1 PNG/I file \" images/big_" +
         image +
         "\"\n"
         "xyplot 1 legend off\n"
         "print win#1 PNG/I file \" images/" +
         image + "\"\n";
}

// Selects positions 1 to count together and clears their line style and symbols, so the per-curve
// styles that follow start from the same settings.
std::string selection(int count) {
  return "xyplot 1 select 1-" + std::to_string(count) +
         "\n"
         "xyplot 1 attribute lstyle 0\n"
         "xyplot 1 attribute symbol 0 0\n";
}

TEST(LspostFiles, SignalOfThreeDataFilesWithOrdinateFactors) {
  PostprocessorState pp(kCurveFormatLspost);
  Loadcase record = default_record(1, 3);
  // Setting both ordinate factors adds the ymin/ymax line after the x range; without them the
  // ranges line holds only xmin and xmax, as the next test expects.
  record.min_ord = 1.0;
  record.max_ord = 2.0;
  pp.add(std::move(record));
  write_lspost_files();
  const std::string ranges = "xyplot 1 xmin -5.000000 xmax 37.000000\nxyplot 1 ymin -1.500000 ymax 8.500000\n";
  // The four corridor curves come in two pairs of one color each; the exp view places them at
  // positions 5 to 8.
  const std::string corridor = style(5, "3", 2) + style(6, "3", 2) + style(7, "4", 2) + style(8, "4", 2);
  const std::string exp = "open xydata curves/lc1_sig1_exp.cur\nshow lc1_sig1_exp.cur\n" + ranges + selection(10) +
                          style(1, "7", 2) + style(2, "5", 2) + style(3, "1", 2) + corridor + style(9, "1", 3) +
                          style(10, "1", 3) + prints("lc1_sig1_exp.png");
  // The res view selects one curve fewer than the exp view, so its corridor sits one position
  // lower, at 4 to 7, and its two width-3 curves sit at 8 and 9.
  const std::string res_corridor = style(4, "3", 2) + style(5, "3", 2) + style(6, "4", 2) + style(7, "4", 2);
  const std::string res = "open xydata curves/lc1_sig1_res.cur\nshow lc1_sig1_res.cur\n" + ranges + selection(9) +
                          style(1, "1", 2) + style(2, "2", 2) + res_corridor + style(8, "1", 3) + style(9, "1", 3) +
                          prints("lc1_sig1_res.png");
  // With a single signal in a single loadcase, the signal file, the loadcase file and the master
  // file hold the same blocks, each ending with one "exit".
  EXPECT_EQ(pp.read("lspost/lc1_sig1.cfile"), exp + res + "exit\n");
  EXPECT_EQ(pp.read("lspost/loadcase_1.cfile"), exp + res + "exit\n");
  EXPECT_EQ(pp.read("lspost/master.cfile"), exp + res + "exit\n");
}

TEST(LspostFiles, SelectCountsFollowTheRecordsWritten) {
  struct Case {
    const char* what;
    Loadcase record;
    std::string exp_styles;  // after the selection
    std::string res_styles;  // empty: no res block
  };
  const std::string interval_exp = style(6, "1", 3) + style(7, "1", 3);
  Case cases[] = {
      // One data file: no mean; the file stands in the tests' place, then the reference (2).
      {"one data file", default_record(1, 1),
       selection(8) + style(1, "7", 2) + style(3, "3", 2) + style(4, "3", 2) + style(5, "4", 2) + style(6, "4", 2) +
           style(7, "1", 3) + style(8, "1", 3),
       selection(8) + style(1, "2", 2) + style(3, "3", 2) + style(4, "3", 2) + style(5, "4", 2) + style(6, "4", 2) +
           style(7, "1", 3) + style(8, "1", 3)},
      // ISO9790: mean, corridor-file curves, interval ends; no reference, no res block.
      {"ISO9790 band", iso_record(1),
       selection(7) + style(1, "1", 2) + style(2, "3", 2) + style(3, "3", 2) + style(4, "4", 2) + style(5, "4", 2) +
           interval_exp,
       ""},
      {"ISO9790 limit", iso_record(1, 1),
       selection(4) + style(1, "1", 2) + style(2, "3", 2) + style(3, "1", 3) + style(4, "1", 3), ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostprocessorState pp(kCurveFormatLspost);
    // The record is moved out of the array entry; each entry is used only once.
    pp.add(std::move(c.record));
    write_lspost_files();
    const std::string ranges = "xyplot 1 xmin -5.000000 xmax 37.000000\n";
    std::string expected = "open xydata curves/lc1_sig1_exp.cur\nshow lc1_sig1_exp.cur\n" + ranges + c.exp_styles +
                           prints("lc1_sig1_exp.png");
    // An empty res_styles means the signal file is expected to hold only the exp block before
    // "exit".
    if (!c.res_styles.empty()) {
      expected += "open xydata curves/lc1_sig1_res.cur\nshow lc1_sig1_res.cur\n" + ranges + c.res_styles +
                  prints("lc1_sig1_res.png");
    }
    EXPECT_EQ(pp.read("lspost/lc1_sig1.cfile"), expected + "exit\n");
  }
}

TEST(LspostFiles, SubloadcaseSignalsHaveFilesOfTheirOwn) {
  PostprocessorState pp(kCurveFormatLspost);
  pp.add(default_record(1));
  // Loadcase 2 has two subloadcases: one built from the ISO record and one built from a default
  // record with two signals, so its signal files are named by subloadcase.
  pp.add(with_subloadcases(iso_record(1), default_record(2)));
  write_lspost_files();
  const std::string signal = pp.read("lspost/lc2_sub2_sig1.cfile");
  EXPECT_TRUE(signal.starts_with("open xydata curves/lc2_sub2_sig1_exp.cur\nshow lc2_sub2_sig1_exp.cur\n"));
  // The exp block's two prints are followed at once by the res block, with no "exit" between them.
  EXPECT_NE(signal.find(prints("lc2_sub2_sig1_exp.png") + "open xydata curves/lc2_sub2_sig1_res.cur\n"),
            std::string::npos);
  const std::string loadcase2 = pp.read("lspost/loadcase_2.cfile");
  const std::string sub1 = pp.read("lspost/lc2_sub1_sig1.cfile");
  const std::string sub2_sig2 = pp.read("lspost/lc2_sub2_sig2.cfile");
  // Drops the last five characters, the "exit\n" that ends each file, so files can be joined as
  // they are in a loadcase file.
  auto body = [](const std::string& file) { return file.substr(0, file.size() - 5); };
  // The loadcase file joins its signal files in order (sub1 sig1, sub2 sig1, sub2 sig2) and ends
  // with the single "exit" kept from the last one.
  EXPECT_EQ(loadcase2, body(sub1) + body(signal) + sub2_sig2);
  EXPECT_EQ(pp.read("lspost/master.cfile"), body(pp.read("lspost/loadcase_1.cfile")) + loadcase2);
  // A loadcase with subloadcases gets no signal file without the "subN" part.
  EXPECT_FALSE(std::filesystem::exists(pp.dir() / "lspost" / "lc2_sig1.cfile"));
}

}  // namespace
