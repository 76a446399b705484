// A table row or column as a graph: points, labels, ranges.
#include "shell/graphs/gblook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/number_special.h"
#include "shell/output/scrollsheet.h"

namespace qta {
namespace {

// A rows x columns table of 4-byte values, column-major with ld = rows.
std::vector<std::byte> table(int rows, int columns, float (*value)(int r, int c)) {
  std::vector<std::byte> bytes(static_cast<std::size_t>(rows * columns) * 4);
  for (int c = 1; c <= columns; ++c)
    for (int r = 1; r <= rows; ++r) {
      float v = value(r, c);
      std::memcpy(bytes.data() + static_cast<std::size_t>((c - 1) * rows + (r - 1)) * 4, &v, 4);
    }
  return bytes;
}

std::string headings(int columns) {
  std::string h;
  for (int c = 1; c <= columns; ++c) {
    std::string t = "COL" + std::to_string(c);
    t.resize(8, ' ');
    h += t;
  }
  return h;
}

// The block of a table with 8-character labels and headings.
SheetBlock block(std::string_view heading_line_1, std::string_view heading_line_2, std::string_view row_labels,
                 std::int16_t rows, std::int16_t columns, std::int16_t ld, std::vector<std::byte>& values,
                 std::int16_t flags = 0) {
  SheetBlock b;
  b.heading_line_1 = heading_line_1;
  b.heading_line_2 = heading_line_2;
  b.row_labels = row_labels;
  b.rows = rows;
  b.columns = columns;
  b.ld = ld;
  b.values = values;
  b.flags = flags;
  return b;
}

class GblookTest : public ::testing::Test {
 protected:
  void SetUp() override { sheet_layout() = SheetLayout{}; }
};

TEST_F(GblookTest, RowGraphOfThreePoints) {
  auto values = table(2, 3, [](int r, int c) { return static_cast<float>(10 * r + c); });
  const std::string h1 = headings(3), labels = "FIRST   SECOND  ";
  TableBlockGraph g = build_table_block_graph(-2, kGraphLine, block(h1, {}, labels, 2, 3, 2, values));
  EXPECT_EQ(g.point_count, 3);
  EXPECT_EQ(g.points.size(), 12u);  // max(n, 10) + 2
  EXPECT_EQ(g.series_name, "SECOND");
  EXPECT_FLOAT_EQ(g.points[0].x, 1);
  EXPECT_FLOAT_EQ(g.points[2].y, 23);
  EXPECT_TRUE(is_unset_point(g.points[3]));
  ASSERT_EQ(g.labels.size(), 3u);  // both ends first, then the middle
  EXPECT_EQ(g.labels[0].text.trimmed(), "COL1");
  EXPECT_EQ(g.labels[1].text.trimmed(), "COL3");
  EXPECT_EQ(g.labels[2].text.trimmed(), "COL2");
  EXPECT_FLOAT_EQ(g.x_max, 4);
  // LINE: the y axis starts a tenth of the range below the minimum.
  EXPECT_FLOAT_EQ(g.y_min, 21 - 0.2f);
  EXPECT_FLOAT_EQ(g.y_max, 23);
}

TEST_F(GblookTest, ColumnGraphBarStartsAtZeroAndCodesStayUnset) {
  auto values = table(4, 1, [](int r, int) { return r == 3 ? special_value4(-1) : static_cast<float>(r); });
  const std::string row_labels = "A       B       C       D       ";
  TableBlockGraph g = build_table_block_graph(1, kGraphBar, block(headings(1), {}, row_labels, 4, 1, 4, values));
  EXPECT_EQ(g.series_name, "COL1");
  EXPECT_FLOAT_EQ(g.y_min, 0);
  // The missing value's point keeps its x; only y stays unset.
  EXPECT_FLOAT_EQ(g.points[2].x, 3);
  EXPECT_TRUE(is_unset_bits(g.points[2].y));
  EXPECT_TRUE(is_unset_point(g.points[4]));
  EXPECT_FLOAT_EQ(g.points[3].y, 4);
  EXPECT_EQ(g.labels.size(), 4u);
}

TEST_F(GblookTest, FiftyColumnsGetThirtySixLabelsFromBothEnds) {
  auto values = table(1, 50, [](int, int c) { return static_cast<float>(c); });
  TableBlockGraph g = build_table_block_graph(-1, kGraphLine, block(headings(50), {}, "ROW     ", 1, 50, 1, values));
  ASSERT_EQ(g.labels.size(), 36u);
  EXPECT_FLOAT_EQ(g.labels[0].value, 1);
  EXPECT_FLOAT_EQ(g.labels[1].value, 50);
  std::vector<float> seen;
  for (const ClassLabel& l : g.labels) seen.push_back(l.value);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());  // each column once
}

TEST_F(GblookTest, RowNumberModeNumbersTheAxisWithoutLabels) {
  sheet_layout().row_number_mode = 1;
  sheet_layout().number_base = 100;
  auto values = table(3, 1, [](int r, int) { return static_cast<float>(r); });
  TableBlockGraph g =
      build_table_block_graph(1, kGraphLine, block(headings(1), {}, std::string(24, ' '), 3, 1, 3, values));
  EXPECT_TRUE(g.labels.empty());
  EXPECT_FLOAT_EQ(g.points[0].x, 101);
  // The axis runs from base + 1 to base + n.
  EXPECT_FLOAT_EQ(g.x_min, 101);
  EXPECT_FLOAT_EQ(g.x_max, 103);
  EXPECT_EQ(g.axis_caption, "   POINT");
  // A row graph in that mode is named by the caption (trimmed) and the row number, 9 wide.
  TableBlockGraph row =
      build_table_block_graph(-2, kGraphLine, block(headings(1), {}, std::string(24, ' '), 3, 1, 3, values));
  EXPECT_EQ(row.series_name, "POINT      102");
}

TEST_F(GblookTest, RowGraphLabelsComeFromOneHeadingLine) {
  // The series name of a column joins both heading lines; a label of a row
  // graph is heading line 1 alone, or line 2 when line 1 is not shown.
  auto values = table(1, 2, [](int, int c) { return static_cast<float>(c); });
  const std::string h1 = "Mean    Median  ", h2 = "Value   Value   ";
  struct Case {
    std::int16_t flags;
    const char* first;
  } cases[] = {{0, "Mean"}, {sheet_flag::kNoHeadingLine1, "Value"}};
  for (const Case& c : cases) {
    TableBlockGraph g = build_table_block_graph(-1, kGraphLine, block(h1, h2, "ROW     ", 1, 2, 1, values, c.flags));
    ASSERT_EQ(g.labels.size(), 2u);
    EXPECT_EQ(g.labels[0].text.trimmed(), c.first) << c.flags;
  }
  TableBlockGraph column = build_table_block_graph(1, kGraphLine, block(h1, h2, "ROW     ", 1, 2, 1, values));
  EXPECT_EQ(column.series_name, "Mean Value");
}

TEST_F(GblookTest, RowWithoutValuesGetsAUsableRange) {
  auto values = table(1, 3, [](int, int) { return special_value4(-1); });
  for (std::int16_t type : {kGraphBar, kGraphLine}) {
    TableBlockGraph g = build_table_block_graph(-1, type, block(headings(3), {}, "ROW     ", 1, 3, 1, values));
    EXPECT_LT(g.y_min, g.y_max) << type;
    EXPECT_LE(g.y_min, 0.0f) << type;
    EXPECT_GE(g.y_max, 1.0f) << type;
  }
}

}  // namespace
}  // namespace qta
