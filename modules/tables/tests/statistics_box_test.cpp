// Where the statistics box goes and how high it is.
#include "modules/tables/statistics_box.h"

#include <gtest/gtest.h>

#include "modules/tables/crosstab_display.h"

namespace qta {
namespace {

TEST(StatisticsBox, HeightFollowsTheSwitchedOnStatistics) {
  CrosstabView& view = crosstab_view();
  const CrosstabView saved = view;
  view.statistics = {1, 1, 1, 1, 1, 0};
  EXPECT_EQ(statistics_box_height(), 10);  // 3 + 2 + 1 + 1 + 2 + 1
  view.statistics = {1, 0, 0, 0, 0, 0};
  EXPECT_EQ(statistics_box_height(), 5);
  view.statistics = {0, 0, 0, 1, 1, 0};
  EXPECT_EQ(statistics_box_height(), 6);
  view.statistics = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(statistics_box_height(), 0);
  view = saved;
}

TEST(StatisticsBox, PlacementBySizeOfTheGrid) {
  struct Case {
    int height;
    bool with_table;
    int visible_rows, right_edge;
    BoxPlace expected;
  };
  // c = 16 - height; label width 13.
  const Case cases[] = {
      {10, true, 3, 47, {16, 15}},   // few rows, wide grid: beside the labels, at the bottom
      {10, true, 3, 38, {16, 39}},   // few rows, narrow grid: column 39 at the bottom
      {10, true, 15, 38, {9, 39}},   // many rows, narrow grid: column 39 from row 9
      {10, true, 15, 60, {16, 39}},  // many rows, wide grid: column 39 at the bottom
      {5, true, 11, 47, {21, 15}},   // 11 rows fit beside a box of 5 (c = 11)
      {10, false, 0, 0, {16, 1}},    // without the table: column 1 at the bottom
  };
  for (const Case& c : cases) {
    const BoxPlace p = place_statistics_box(c.height, c.with_table, c.visible_rows, c.right_edge, 13, 25);
    EXPECT_EQ(p.row, c.expected.row) << c.height << " " << c.visible_rows << " " << c.right_edge;
    EXPECT_EQ(p.column, c.expected.column) << c.height << " " << c.visible_rows << " " << c.right_edge;
  }
}

}  // namespace
}  // namespace qta
