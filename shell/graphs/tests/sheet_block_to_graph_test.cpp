// The framed sheet's block to graph: label positions, special values left
// out of the range, rows and columns of 4- and 8-byte matrices.
#include "shell/graphs/sheet_block_to_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "shell/core/number_special.h"

namespace qta {
namespace {

// The block of a framed sheet with 8-character labels and headings.
SheetBlock block(std::string_view title, std::string_view headings, std::string_view row_labels, std::int16_t rows,
                 std::int16_t columns, std::int16_t ld, std::span<std::byte> values, std::int16_t flags) {
  SheetBlock b;
  b.title = title;
  b.heading_line_1 = headings;
  b.row_labels = row_labels;
  b.rows = rows;
  b.columns = columns;
  b.ld = ld;
  b.values = values;
  b.flags = flags;
  return b;
}

TEST(SheetBlockToGraph, LabelPositionsAreEvenlySpacedUpTo36) {
  const std::vector<int> ten = category_label_positions(10);
  EXPECT_EQ(ten, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(category_label_positions(36).size(), 36u);
  const std::vector<int> hundred = category_label_positions(100);
  ASSERT_EQ(hundred.size(), 36u);
  // Step 100 / 35.
  EXPECT_EQ(hundred[0], 1);
  EXPECT_EQ(hundred[1], 3);
  EXPECT_EQ(hundred[35], 100);
}

TEST(SheetBlockToGraph, SpecialValuesStayOutOfTheRange) {
  // A 3 x 2 four-byte matrix by columns; column 2 holds 5, a special code, -1.
  std::vector<float> m{1, 2, 3, 5, special_value4(-1), -1};
  const std::string headings = "AAAAAAAABBBBBBBB";
  const std::string labels = "r1      r2      r3      ";
  const SheetBlockGraph g = build_sheet_block_graph(
      2, block(std::string(186, ' '), headings, labels, 3, 2, 3, std::as_writable_bytes(std::span<float>(m)), 0));
  ASSERT_EQ(g.points.size(), 3u);
  EXPECT_EQ(g.points[0].y, 5);
  EXPECT_FALSE(is_graph_value(g.points[1].y));
  EXPECT_EQ(g.points[2].x, 3);
  EXPECT_EQ(g.y_min, -1);
  EXPECT_EQ(g.y_max, 5);
  EXPECT_EQ(g.titles[0].view().substr(0, 8), "BBBBBBBB");
  EXPECT_EQ(g.labels[1].name.view().substr(0, 2), "r2");
}

TEST(SheetBlockToGraph, ARowOfAnEightByteMatrix) {
  // 2 x 3 by columns: row 2 is 4, NaN, 6.
  std::vector<double> m{1, 4, 2, std::nan(""), 3, 6};
  const std::string headings = "c1      c2      c3      ";
  const std::string labels = "first   second  ";
  const SheetBlockGraph g =
      build_sheet_block_graph(-2, block(std::string(186, ' '), headings, labels, 2, 3, 2,
                                        std::as_writable_bytes(std::span<double>(m)), block_graph_flag::kEightByteValues));
  ASSERT_EQ(g.points.size(), 3u);
  EXPECT_EQ(g.points[0].y, 4);
  EXPECT_FALSE(is_graph_value(g.points[1].y));
  EXPECT_EQ(g.points[2].y, 6);
  EXPECT_EQ(g.y_min, 4);
  EXPECT_EQ(g.titles[0].view().substr(0, 6), "second");
  EXPECT_EQ(g.labels[2].name.view().substr(0, 2), "c3");
}

}  // namespace
}  // namespace qta
