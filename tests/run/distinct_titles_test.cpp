/*
 * Checks distinct_titles, which takes the record titles of one output file and a curve format and
 * returns names that read back apart. Each case gives titles, formats and the expected names. The
 * first record of a title keeps it, and later ones get a _2, _3 suffix. A number is skipped when
 * its result is already a title anywhere in the file. For Pamview the base is cut so that the name
 * fits 12 columns. Titles also count as equal when a format's reader trims them or cuts them to
 * the same name.
 */
#include "run/distinct_titles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Titles = std::vector<std::string>;

constexpr CurveFormat kXydata = kCurveFormatHypergraph;
constexpr CurveFormat kCurveplot = kCurveFormatLspost;
constexpr CurveFormat kPamview = kCurveFormatPamview;
constexpr CurveFormat kLegend = kCurveFormatNone;

// Worked example from the Pamview rows: two records titled "abcdefghijkl" fill all 12 columns, and
// the suffix "_2" needs 2 of them. Only the first 10 characters of the base are kept, giving
// "abcdefghij_2". Under Hypergraph there is no column limit, so "vehicle_test_1" and
// "vehicle_test_2" differ and stay whole. In Pamview their first 12 columns are both
// "vehicle_test", so the second becomes "vehicle_te_2".
TEST(DistinctTitles, LaterRecordsOfOneNameAreRenamed) {
  const struct {
    const char* what;
    Titles titles;
    CurveFormat format;
    Titles names;
  } cases[] = {
      {"no collision: unchanged", {"t", "mean", "t_min", "t_max"}, kXydata, {"t", "mean", "t_min", "t_max"}},
      {"two of one title", {"t", "t", "mean"}, kXydata, {"t", "t_2", "mean"}},
      {"four of one title", {"t", "t", "t", "t"}, kXydata, {"t", "t_2", "t_3", "t_4"}},
      {"two pairs", {"a", "b", "a", "b"}, kXydata, {"a", "b", "a_2", "b_2"}},
      {"a title of the file already ends in _2", {"t", "t_2", "t"}, kXydata, {"t", "t_2", "t_3"}},
      {"a later title ends in _2", {"t", "t", "t_2"}, kXydata, {"t", "t_3", "t_2"}},
      {"a renamed title collides again", {"t_2", "t_2", "t", "t"}, kXydata, {"t_2", "t_2_2", "t", "t_3"}},
      {"empty titles", {"", ""}, kXydata, {"", "_2"}},
      {"long titles without columns",
       {"vehicle_test_1", "vehicle_test_2"},
       kXydata,
       {"vehicle_test_1", "vehicle_test_2"}},
      {"12 characters in 12 columns", {"abcdefghijkl", "abcdefghijkl"}, kPamview, {"abcdefghijkl", "abcdefghij_2"}},
      {"equal in the first 12 columns",
       {"vehicle_test_1", "vehicle_test_2"},
       kPamview,
       {"vehicle_test_1", "vehicle_te_2"}},
      {"short titles keep their base", {"t", "t", "t"}, kPamview, {"t", "t_2", "t_3"}},
      {"the number fits beside an 11-character base",
       {"abcdefghijk", "abcdefghijk"},
       kPamview,
       {"abcdefghijk", "abcdefghij_2"}},
      {"a cut base meets a given title",
       {"abcdefghijkl", "abcdefghij_2", "abcdefghijkl"},
       kPamview,
       {"abcdefghijkl", "abcdefghij_2", "abcdefghij_3"}},
  };
  for (const auto& c : cases) {
    // The trace labels a failing comparison with the case's description, so the row of the table
    // that broke can be found.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(distinct_titles(c.titles, c.format), c.names);
  }
}

// Every reader trims the name it reads, the Curveplot reader stops at the
// count mark, and the Pamview reader takes the name both from 12 columns
// and from the "Title" line: titles that read back as one name are told
// apart, and the new names read back apart too.
TEST(DistinctTitles, TitlesThatReadBackAsOneNameAreRenamed) {
  // Each case lists the formats it must hold for and is checked once per format. For example, "a
  // trailing blank" must give the same names under all four. In "blank columns, the same Title
  // line", twelve blanks before "x" leave the 12 columns blank, and the trimmed Title line is "x".
  // That matches the first record, so the base is cut to ten blanks plus "_2". With the count
  // mark, "a #pts=2" reads as "a", and the suffix goes in before the mark.
  const struct {
    const char* what;
    Titles titles;
    std::vector<CurveFormat> formats;
    Titles names;
  } cases[] = {
      {"a trailing blank", {"t", "t "}, {kXydata, kCurveplot, kPamview, kLegend}, {"t", "t _2"}},
      {"a leading blank", {"t", " t"}, {kXydata, kCurveplot, kPamview, kLegend}, {"t", " t_2"}},
      {"an empty title beside blank ones",
       {"", " ", "  "},
       {kXydata, kCurveplot, kPamview, kLegend},
       {"", " _2", "  _3"}},
      {"a new name read as a later title", {"t", "t", "t_2 "}, {kXydata, kCurveplot, kPamview}, {"t", "t_3", "t_2 "}},
      {"equal before the count mark", {"a #pts=1", "a #pts=2"}, {kCurveplot}, {"a #pts=1", "a _2#pts=2"}},
      {"the count mark is text elsewhere", {"a #pts=1", "a #pts=2"}, {kXydata, kPamview}, {"a #pts=1", "a #pts=2"}},
      {"a blank in the 12th column", {"abcdefghijk", "abcdefghijk x"}, {kPamview}, {"abcdefghijk", "abcdefghij_2"}},
      {"blank columns, the same Title line", {"x", "            x"}, {kPamview}, {"x", "          _2"}},
      {"the same columns, another Title line", {"ab", "ab          cd"}, {kPamview}, {"ab", "ab        _2"}},
      {"apart in both Pamview readings", {"ab", "ab cd"}, {kPamview}, {"ab", "ab cd"}},
  };
  for (const auto& c : cases) {
    for (const CurveFormat format : c.formats) {
      // The format is printed as an int so the trace can show which of the listed formats failed.
      SCOPED_TRACE(testing::Message() << c.what << ", format " << static_cast<int>(format));
      EXPECT_EQ(distinct_titles(c.titles, format), c.names);
    }
  }
}

// Twelve equal 12-character titles. The ninth record's suffix "_9" takes 2 columns and leaves 10
// base characters. From the tenth on, suffixes like "_10" take 3 columns and leave 9, so each name
// still fills exactly 12.
TEST(DistinctTitles, TenAndMoreOfOneTitleStayWithinThePamviewColumns) {
  const Titles names = distinct_titles(Titles(12, "abcdefghijkl"), kPamview);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[8], "abcdefghij_9");
  EXPECT_EQ(names[9], "abcdefghi_10");
  EXPECT_EQ(names[11], "abcdefghi_12");
}

}  // namespace
