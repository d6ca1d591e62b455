// Column tables: legends, blocks, rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curve_input/column_table.h"
#include "curve_input/line_reader.h"
#include "run/messages.h"
#include "tests/curve_input/curve_expect.h"
#include "tests/support/files.h"

using curve_test::expect_points;
using curve_test::fixture;
using curve_test::names_of;
using curve_test::read_curves;

TEST(ColumnTable, LegendFirstLineGivesOneNamedCurve) {
  const auto curves = read_curves(fixture("detect/legtxt_first_line.tab"));
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].name, "Curve");
  EXPECT_EQ(curves[0].title, "legtxt_first_line");
  EXPECT_EQ(curves[0].signal_index, kNoSignal);
  EXPECT_FALSE(curves[0].x_name);
  EXPECT_FALSE(curves[0].y_name);
  EXPECT_FALSE(curves[0].x_unit);
  EXPECT_FALSE(curves[0].y_unit);
  expect_points(curves[0], {{0.0, 10.0}, {0.5, 11.0}, {1.0, 12.5}});
}

TEST(ColumnTable, FormatLineAfterTwentyLines) {
  const auto curves = read_curves(fixture("detect/format_after_twenty_lines.tab"));
  EXPECT_EQ(names_of(curves), (std::vector<std::string>{"Head acc", "Chest acc"}));
  expect_points(curves[1], {{0.0, 2.0}, {0.1, 2.5}});
}

// Two blocks split by a keyword line; comments, lines of separators only and
// short rows inside the first block; the legend names both blocks.
TEST(ColumnTable, BlocksRowsAndLegend) {
  const auto curves = read_curves(fixture("column/blocks.tab"));
  ASSERT_EQ(names_of(curves), (std::vector<std::string>{"a", "b", "a", "b", "curve"}));
  // The row "x 1.3 ..." keeps the abscissa of the row before it; "0.2 / 1.2"
  // has no value for b.
  expect_points(curves[0], {{0.0, 1.0}, {0.1, 1.1}, {0.2, 1.2}, {0.2, 1.3}, {0.4, 1.4}});
  expect_points(curves[1], {{0.0, 2.0}, {0.1, 2.1}, {0.2, 0.0}, {0.2, 2.3}, {0.4, 2.4}});
  expect_points(curves[2], {{0.0, 5.0}, {1.0, 5.5}});
  expect_points(curves[3], {{0.0, 6.0}, {1.0, 6.5}});
  expect_points(curves[4], {{0.0, 7.0}, {1.0, 7.5}});
  for (const Curve& curve : curves) EXPECT_EQ(curve.title, "blocks");
}

// Legend lists end at an empty pair of quotes or an unclosed quote; an empty
// list names nothing; a block whose first row has one token has no curves.
TEST(ColumnTable, LegendListsAndBlocksWithoutCurves) {
  const auto curves = read_curves(fixture("column/legends.tab"));
  EXPECT_EQ(names_of(curves), (std::vector<std::string>{"p", "curve", "r", "curve", "curve"}));
  for (const Curve& curve : curves) EXPECT_EQ(curve.points.size(), 1u);
}

TEST(ColumnTable, NumbersReadAsScanfReadsThem) {
  const auto curves = read_curves(fixture("column/number_spellings.tab"));
  ASSERT_EQ(curves.size(), 4u);
  expect_points(curves[0], {{1.0, 2.0}});  // 0x1p1
  expect_points(curves[1], {{1.0, 1.5}});  // 1.5abc
  expect_points(curves[2], {{1.0, 2.0}});  // 2e
  expect_points(curves[3], {{1.0, 3.0}});  // +3
}

// A row longer than any line buffer is one row, and a first row of
// thousands of columns makes thousands of curves.
TEST(ColumnTable, LongRowsStayWhole) {
  test_support::TempDir dir;
  std::string wide = "0.5";
  for (int k = 1; k <= 3000; ++k) wide += strprintf(" %d", k);
  std::string padded = "1.5 7";
  padded += std::string(9000, ' ') + "8";
  test_support::write_file(dir / "wide.tab", "#$Legtxt \"first\"\n" + wide + "\n" + padded + "\n");
  const auto curves = read_curves((dir / "wide.tab").string());
  ASSERT_EQ(curves.size(), 3000u);
  EXPECT_EQ(curves[0].name, "first");
  EXPECT_EQ(curves[2999].name, "curve");
  expect_points(curves[0], {{0.5, 1.0}, {1.5, 7.0}});
  expect_points(curves[1], {{0.5, 2.0}, {1.5, 8.0}});
  expect_points(curves[2999], {{0.5, 3000.0}, {1.5, 0.0}});
}

TEST(ColumnTable, ManyRowsGrowTheCurves) {
  test_support::TempDir dir;
  std::string text = "#$Legtxt \"y\"\n";
  for (int row = 0; row < 5000; ++row) text += std::to_string(row) + "\t" + std::to_string(row * 3) + "\n";
  test_support::write_file(dir / "rows.tab", text);
  const auto curves = read_curves((dir / "rows.tab").string());
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].points.size(), 5000u);
  EXPECT_EQ(curves[0].points[4999].x, 4999.0);
  EXPECT_EQ(curves[0].points[4999].y, 14997.0);
}

// Rows far shorter than the ones read ahead: the curves outgrow the room
// reserved for them and lose no value.
TEST(ColumnTable, RowsShorterThanExpectedGrowTheCurves) {
  test_support::TempDir dir;
  std::string text = "#$Legtxt \"a\" \"b\"\n";
  for (int row = 0; row < 30; ++row) text += "0.25 1.0000 2.5\n";
  for (int row = 30; row < 3000; ++row) text += std::to_string(row) + " " + std::to_string(row % 7) + " 9\n";
  test_support::write_file(dir / "rows.tab", text);
  LineReader reader(256);
  ASSERT_TRUE(reader.open((dir / "rows.tab").string()));
  const auto curves = read_column_table(reader, (dir / "rows.tab").string());
  ASSERT_EQ(curves.size(), 2u);
  for (const Curve& curve : curves) ASSERT_EQ(curve.points.size(), 3000u);
  EXPECT_EQ(curves[0].points[29].x, 0.25);
  EXPECT_EQ(curves[0].points[29].y, 1.0);
  EXPECT_EQ(curves[1].points[29].y, 2.5);
  for (int row = 30; row < 3000; ++row) {
    ASSERT_EQ(curves[0].points[row].x, row);
    ASSERT_EQ(curves[0].points[row].y, row % 7);
    ASSERT_EQ(curves[1].points[row].y, 9.0);
  }
}
