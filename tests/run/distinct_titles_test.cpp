#include "run/distinct_titles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Titles = std::vector<std::string>;

TEST(DistinctTitles, LaterRecordsOfOneTitleAreRenamed) {
  const struct {
    const char* what;
    Titles titles;
    std::size_t width;
    Titles names;
  } cases[] = {
      {"no collision: unchanged", {"t", "mean", "t_min", "t_max"}, 0, {"t", "mean", "t_min", "t_max"}},
      {"two of one title", {"t", "t", "mean"}, 0, {"t", "t_2", "mean"}},
      {"four of one title", {"t", "t", "t", "t"}, 0, {"t", "t_2", "t_3", "t_4"}},
      {"two pairs", {"a", "b", "a", "b"}, 0, {"a", "b", "a_2", "b_2"}},
      {"a title of the file already ends in _2", {"t", "t_2", "t"}, 0, {"t", "t_2", "t_3"}},
      {"a later title ends in _2", {"t", "t", "t_2"}, 0, {"t", "t_3", "t_2"}},
      {"a renamed title collides again", {"t_2", "t_2", "t", "t"}, 0, {"t_2", "t_2_2", "t", "t_3"}},
      {"empty titles", {"", ""}, 0, {"", "_2"}},
      {"long titles without a width", {"vehicle_test_1", "vehicle_test_2"}, 0, {"vehicle_test_1", "vehicle_test_2"}},
      {"12 characters in 12 columns", {"abcdefghijkl", "abcdefghijkl"}, 12, {"abcdefghijkl", "abcdefghij_2"}},
      {"equal in the first 12 columns", {"vehicle_test_1", "vehicle_test_2"}, 12, {"vehicle_test_1", "vehicle_te_2"}},
      {"short titles keep their base", {"t", "t", "t"}, 12, {"t", "t_2", "t_3"}},
      {"the suffix fits beside an 11-character base",
       {"abcdefghijk", "abcdefghijk"},
       12,
       {"abcdefghijk", "abcdefghij_2"}},
      {"a cut base meets a given title",
       {"abcdefghijkl", "abcdefghij_2", "abcdefghijkl"},
       12,
       {"abcdefghijkl", "abcdefghij_2", "abcdefghij_3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Titles names = distinct_titles(c.titles, c.width);
    EXPECT_EQ(names, c.names);
  }
}

TEST(DistinctTitles, TenAndMoreOfOneTitleStayWithinTheWidth) {
  const Titles names = distinct_titles(Titles(12, "abcdefghijkl"), 12);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[8], "abcdefghij_9");
  EXPECT_EQ(names[9], "abcdefghi_10");
  EXPECT_EQ(names[11], "abcdefghi_12");
}

}  // namespace
