// Slices: rounding adjustment, odometer, widths, code labels, title lines,
// and the banner's block percentages.
#include "modules/tables/table_slices.h"

#include <gtest/gtest.h>

#include <vector>

#include "modules/tables/banner_table.h"
#include "modules/tables/table_layout.h"

namespace qta {
namespace {

struct AdjustCase {
  const char* name;
  std::vector<double> reals;
  std::vector<std::int32_t> expected;
  int beeps;
};

class AdjustCases : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustCases, MovesOneUnitPerBeepOntoTheRoundedTotal) {
  const AdjustCase& c = GetParam();
  std::vector<std::int32_t> counts;
  for (double r : c.reals) counts.push_back(round_real_to_long(r));
  int beeps = 0;
  EXPECT_EQ(adjust_slice_counts(counts, c.reals, [&] { ++beeps; }), c.beeps);
  EXPECT_EQ(beeps, c.beeps);
  EXPECT_EQ(counts, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, AdjustCases,
    ::testing::Values(
        // 1 + 1 + 1 = 3, but 1.5 rounds to 2: the first largest difference loses.
        AdjustCase{"three_halves", {0.5, 0.5, 0.5}, {0, 1, 1}, 1},
        // Two units: with the differences recomputed the second unit goes to
        // the next cell; a stale difference would take cell 1 twice, to -1.
        AdjustCase{"two_units_recomputed", {0.5, 0.5, 0.5, 0.5, 0.6}, {0, 0, 1, 1, 1}, 2},
        // 0 + 0 + 0 = 0 but 1.2 rounds to 1: the most negative difference gains.
        AdjustCase{"gains", {0.4, 0.4, 0.4}, {1, 0, 0}, 1},
        AdjustCase{"integers_unchanged", {2.0, 0.0, 7.0}, {2, 0, 7}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slices, RoundingHalvesAwayFromZero) {
  EXPECT_EQ(round_real_to_long(2.5f), 3);
  EXPECT_EQ(round_real_to_long(-2.5f), -3);
  EXPECT_EQ(round_real_to_long(2.49f), 2);
}

TEST(Slices, CountFieldWidth) {
  EXPECT_EQ(count_field_width(0), 3);
  EXPECT_EQ(count_field_width(99), 3);
  EXPECT_EQ(count_field_width(100), 3);
  EXPECT_EQ(count_field_width(1000), 4);
  EXPECT_EQ(count_field_width(12345678), 7);
}

TEST(Slices, OdometerRunsTheLastControlFastest) {
  std::vector<int> offsets{0, 0};
  const std::vector<int> ranges{3, 2};
  std::vector<std::pair<int, int>> seen{{1, 1}};
  while (advance_odometer(offsets, ranges)) seen.emplace_back(offsets[0] + 1, offsets[1] + 1);
  const std::vector<std::pair<int, int>> expected{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(offsets, (std::vector<int>{0, 0}));
}

TEST(Slices, CodeWidthsAndCompactCodes) {
  EXPECT_EQ(measure_code_width(1, 9, 12).width, 1);
  EXPECT_EQ(measure_code_width(-9, 10, 12).width, 2);  // -9 counts as 90
  EXPECT_EQ(measure_code_width(1, 999, 1000).width, 3);
  const CodeWidth four = measure_code_width(1000, 10, 20);
  EXPECT_EQ(four.width, 4);
  EXPECT_FALSE(four.compact);
  const CodeWidth crowded = measure_code_width(1000, 10, 939);
  EXPECT_TRUE(crowded.compact);
  EXPECT_EQ(crowded.width, 3);
  EXPECT_TRUE(measure_code_width(12340, 10, 20).compact);

  EXPECT_EQ(format_code_label(-99, 3, true, false), "-99");
  EXPECT_EQ(format_code_label(999, 3, true, false), "999");
  EXPECT_EQ(format_code_label(12345, 3, true, false), "*45");
  EXPECT_EQ(format_code_label(-12345, 3, true, false), "*-5");
  EXPECT_EQ(format_code_label(7, 3, false, false), "  7");
  // A code among labelled categories (width 8) keeps room for ":".
  EXPECT_EQ(format_code_label(7, 8, false, false), "      7:");
  EXPECT_EQ(format_code_label(7, 8, false, true), "     7: ");
}

TEST(Slices, CategoryLabelsCentreShortLabelsInHeadingsOnly) {
  TableWorkSpace ws;
  ws.used_count = 2;
  ws.minimum[1] = 1.0f;
  ws.range[1] = 2;
  ws.minimum[2] = 0.0f;
  ws.range[2] = 2;
  int width = 0;
  auto labels = build_category_labels(ws, 1, 2, 2, 2,
                                      [](int k, std::int32_t code) -> std::optional<std::string> {
                                        if (k == 2 && code == 1) return "Yes";
                                        return std::nullopt;
                                      },
                                      width);
  EXPECT_EQ(width, 8);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0], "      1:");
  EXPECT_EQ(labels[2], "     0: ");
  EXPECT_EQ(labels[3], "   Yes  ");  // (9 - 3) / 2 blanks in front
}

TEST(Slices, ForLineAndBracket) {
  std::string line2, line3;
  build_slice_title_lines({}, 3, 4, false, 0, 0, line2, line3);
  EXPECT_EQ(line2, std::string(62, ' '));  // a two-way table: no "For:" line
  const std::vector<ControlValue> controls{{"SEX", "       1"}, {"AGE", "Young"}};
  build_slice_title_lines(controls, 3, 4, true, 120, 3, line2, line3);
  EXPECT_EQ(line2.substr(0, 34), "For:  SEX=       1&  AGE=Young    ");
  EXPECT_EQ(line3.substr(0, 28), "[120 selected, 3 MD cases]  ");
  build_slice_title_lines({}, 3, 4, false, 0, 1, line2, line3);
  EXPECT_EQ(line3.substr(0, 10), "[1 MD case");
  // Long control lists break before the first entry that ends beyond L:
  // max(30, 56 / 2, min(60, (3 + 3) x 6)) = 36.
  const std::vector<ControlValue> many{{"REGION", "NorthEst"}, {"SEX", "  Female"}, {"AGEGROUP", "   65+  "}};
  build_slice_title_lines(many, 3, 6, false, 0, 0, line2, line3);
  EXPECT_EQ(line2.substr(0, 36), "For:  REGION=NorthEst&  SEX=  Female");
  EXPECT_EQ(line3.substr(0, 22), "&  AGEGROUP=   65+    ");
}

TEST(Banner, PercentagesStayWithinEachPairBlock) {
  // Block 2 x 3 by columns: rows r1 = (1, 3, 0), r2 = (3, 1, 0).
  const std::vector<float> block{1, 3, 3, 1, 0, 0};
  std::vector<float> out(6);
  compute_block_percentages(1, block, out, 2, 3);
  EXPECT_FLOAT_EQ(out[0], 25.0f);
  EXPECT_FLOAT_EQ(out[1], 75.0f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);  // an empty column shows zeros
  compute_block_percentages(2, block, out, 2, 3);
  EXPECT_FLOAT_EQ(out[0], 25.0f);
  EXPECT_FLOAT_EQ(out[2], 75.0f);
  compute_block_percentages(3, block, out, 2, 3);
  EXPECT_FLOAT_EQ(out[1], 37.5f);
}

TEST(Banner, MatrixPlacesEachPairInItsBlock) {
  // COLUMN variables A(2), B(3) by ROW variables C(2): tables A by C, B by C.
  TableWorkSpace ws;
  ws.banner = 1;
  ws.banner_columns = 2;
  ws.banner_rows = 1;
  ws.used_count = 3;
  const float ranges[] = {2, 3, 2};
  for (int k = 1; k <= 3; ++k) {
    ws.used_variables[k] = static_cast<std::int16_t>(k);
    ws.variable_index[k] = static_cast<std::int16_t>(k);
    ws.minimum[k] = 1.0f;
    ws.maximum[k] = ranges[k - 1];
  }
  ws.used_names[1] = "A";
  ws.used_names[2] = "____BBBB";
  ws.used_names[3] = "C";
  const std::int16_t ac[] = {1, 3}, bc[] = {2, 3};
  append_table(ws, ac, 2);
  append_table(ws, bc, 2);
  ASSERT_EQ(settle_table_layout(ws, [](int) {}), 1);
  CountCells cells{};
  // A by C at base 3: (a, c) at 3 + (a - 1) + 2 (c - 1); B by C at base 9.
  cells[3] = 4; cells[4] = 1; cells[5] = 2; cells[6] = 3;
  cells[9] = 1; cells[10] = 2; cells[11] = 3; cells[12] = 4; cells[13] = 5; cells[14] = 6;
  const BannerShape shape = banner_shape(ws);
  ASSERT_EQ(shape.rows, 2);
  ASSERT_EQ(shape.columns, 5);
  const auto counts = build_banner_matrix(ws, cells, shape, BannerContent::kCount);
  // Rows C=1, C=2; columns A1 A2 B1 B2 B3.
  const std::vector<float> expected{4, 2, 1, 3, 1, 4, 2, 5, 3, 6};
  EXPECT_EQ(counts, expected);
  const auto row_percent = build_banner_matrix(ws, cells, shape, BannerContent::kRowPercent);
  EXPECT_FLOAT_EQ(row_percent[0], 80.0f);        // 4 of A's row C=1 (4 + 1)
  EXPECT_FLOAT_EQ(row_percent[2 * 2], 100.0f / 6);  // 1 of B's row C=1 (1 + 2 + 3)
  const BannerTexts spread = build_banner_headings_spread(ws, shape, nullptr);
  EXPECT_EQ(spread.headings.substr(0, 16), "A       A       ");
  EXPECT_EQ(spread.headings.substr(40, 16), "       1       2");
  EXPECT_EQ(spread.row_labels.substr(0, 17), "C       :       1");
  const BannerTexts compressed = build_banner_headings_compressed(ws, shape, nullptr);
  EXPECT_EQ(compressed.headings.substr(0, 12), "V001V001BBBB");
  EXPECT_EQ(compressed.row_labels.substr(0, 9), "V003:   1");
}

TEST(Banner, WholeCountsShowAsIntegersFractionsKeepTheirDecimals) {
  BannerShape shape;
  shape.rows = 2;
  shape.columns = 3;
  // Column 1 whole, column 2 has a weighted 2.5, column 3 whole zeros.
  const std::vector<float> matrix{8, 1, 2.5f, 1, 0, 0};
  EXPECT_EQ(banner_column_formats(matrix, shape, BannerContent::kCount, 8), (std::vector<std::int8_t>{-8, 0, -8}));
  EXPECT_EQ(banner_column_formats(matrix, shape, BannerContent::kCount, 5), (std::vector<std::int8_t>{-5, 0, -5}));
  EXPECT_EQ(banner_column_formats(matrix, shape, BannerContent::kColumnPercent, 8),
            (std::vector<std::int8_t>{1, 1, 1}));
}

}  // namespace
}  // namespace qta
