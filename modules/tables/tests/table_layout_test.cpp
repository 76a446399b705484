// The range check and the cell layout over the list of tables.
#include "modules/tables/table_layout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qta {
namespace {

// Variables 1..n with raw minimum and maximum; tables of variable numbers.
TableWorkSpace make_work_space(const std::vector<std::pair<float, float>>& ranges,
                               const std::vector<std::vector<std::int16_t>>& tables, bool banner = false) {
  // The lists are filled from element 1, because the tables name their variables by numbers from
  // 1, so ranges[k - 1] feeds entry k. Position and variable number start out equal here; they
  // part once a variable is removed.
  TableWorkSpace ws;
  ws.banner = banner ? 1 : 0;
  ws.used_count = static_cast<std::int16_t>(ranges.size());
  for (std::size_t k = 1; k <= ranges.size(); ++k) {
    ws.used_variables[k] = static_cast<std::int16_t>(k);
    ws.variable_index[k] = static_cast<std::int16_t>(k);
    ws.minimum[k] = ranges[k - 1].first;
    ws.maximum[k] = ranges[k - 1].second;
  }
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
  // in a function that returns a work space.
  for (const auto& t : tables) EXPECT_TRUE(append_table(ws, t.data(), static_cast<int>(t.size())));
  return ws;
}

// A variable of codes 1..n.
std::pair<float, float> codes(int n) { return {1.0f, static_cast<float>(n)}; }

// In the cases below, result is 1 when every table stays and 2 when something is removed. A reason
// is reported once per cause, not per table: running_total_one_over_drops_later_tables loses two
// tables but expects kTotalCells once.
struct LayoutCase {
  const char* name;
  std::vector<std::pair<float, float>> variables;
  std::vector<std::vector<std::int16_t>> tables;
  bool banner;
  int result;
  std::vector<int> reported;  // reasons, in the order the user is told
  int tables_left;
};

class LayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCases, RemovesWhatCannotBeTabulated) {
  const LayoutCase& c = GetParam();
  TableWorkSpace ws = make_work_space(c.variables, c.tables, c.banner);
  std::vector<int> reported;
  // The callback records each report as it comes, so comparing the whole vectors checks the number
  // and order of the reports as well as the reasons.
  EXPECT_EQ(settle_table_layout(ws, [&](int reasons) { reported.push_back(reasons); }), c.result);
  EXPECT_EQ(reported, c.reported);
  EXPECT_EQ(ws.table_count, c.tables_left);
}

// Several cases sit in pairs around a limit. Codes 0 to 1250 make 1,251 categories, one more than
// 1 to 1250; 50 x 51 is 2,550 cells against 2,500; 40 x 40 x 11 is 17,600 against 16,000. A
// minimum of 1.0E30 with a maximum of -1.0E30 describes a variable without any value, and the
// table that does not use it survives. In a banner one removal empties the whole list, even of
// tables that fit, such as 50 x 3.
INSTANTIATE_TEST_SUITE_P(
    Limits, LayoutCases,
    ::testing::Values(
        LayoutCase{"codes_1_to_1250_kept", {{1.0f, 1250.0f}, codes(2)}, {{1, 2}}, false, 1, {}, 1},
        LayoutCase{"codes_0_to_1250_removed", {{0.0f, 1250.0f}, codes(2)}, {{1, 2}}, false, 2,
                   {removal::kWideRange}, 0},
        LayoutCase{"missing_in_every_case", {{1.0E30f, -1.0E30f}, codes(2)}, {{1, 2}, {2, 2}}, false, 2,
                   {removal::kAllMissing}, 1},
        LayoutCase{"too_large_values", {{1.0E9f, 1.0E9f}, codes(2)}, {{1, 2}}, false, 2, {removal::kTooLarge}, 0},
        LayoutCase{"two_way_50_by_50_kept", {codes(50), codes(50)}, {{1, 2}}, false, 1, {}, 1},
        LayoutCase{"two_way_50_by_51_removed", {codes(50), codes(51), codes(3)}, {{1, 2}, {1, 3}}, false, 2,
                   {removal::kTwoWayCells}, 1},
        LayoutCase{"three_way_40_40_10_kept", {codes(40), codes(10)}, {{1, 1, 2}}, false, 1, {}, 1},
        LayoutCase{"three_way_40_40_11_removed", {codes(40), codes(11)}, {{1, 1, 2}}, false, 2,
                   {removal::kTableCells}, 0},
        // 3 + 15,000 + 2 + 1,377 + 2 = 16,384 exactly.
        LayoutCase{"running_total_exactly_at_the_limit", {codes(50), codes(6), codes(27), codes(51)},
                   {{1, 1, 2}, {3, 4}}, false, 1, {}, 2},
        // One cell more pushes the second table, and every later one, out.
        LayoutCase{"running_total_one_over_drops_later_tables", {codes(50), codes(6), codes(26), codes(53)},
                   {{1, 1, 2}, {3, 4}, {2, 2}}, false, 2, {removal::kTotalCells}, 1},
        // 45 x 52 x 7 = 16,380 passes the per-table limit but not the total.
        LayoutCase{"single_table_of_16380_cells", {codes(45), codes(52), codes(7)}, {{1, 2, 3}}, false, 2,
                   {removal::kTotalCells}, 0},
        LayoutCase{"banner_within_2503", {codes(30), codes(40), codes(20)}, {{1, 2}, {1, 3}}, true, 1, {}, 2},
        LayoutCase{"banner_cleared_by_one_removal", {codes(50), codes(51), codes(3)}, {{1, 3}, {2, 3}, {1, 2}},
                   true, 2, {removal::kTwoWayCells}, 0},
        LayoutCase{"banner_cleared_by_a_variable", {{0.0f, 1250.0f}, codes(3)}, {{1, 2}}, true, 2,
                   {removal::kWideRange}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The range -0.5 to 2.5 floors to -1 to 2, hence 2 - (-1) + 1 = 4 categories; cutting toward zero
// would give 0 to 2 and only 3. The stored minimum has to move to -1 as well, while a whole
// negative such as -2 must not drop further.
TEST(TableLayout, NegativeHalvesFloorDownAndFixTheMinimum) {
  TableWorkSpace ws = make_work_space({{-0.5f, 2.5f}, codes(2)}, {{1, 2}});
  EXPECT_EQ(settle_table_layout(ws, [](int) {}), 1);
  EXPECT_EQ(ws.range[1], 4);
  EXPECT_FLOAT_EQ(ws.minimum[1], -1.0f);
  EXPECT_EQ(floor_real(-0.5f), -1.0f);
  EXPECT_EQ(floor_real(-2.0f), -2.0f);
  EXPECT_EQ(floor_real(2.5f), 2.0f);
}

TEST(TableLayout, BasesAndStridesFollowTheDimensions) {
  // A(3) by B(4), then A by B by C(2): bases 3 and 3 + 12 + 2.
  TableWorkSpace ws = make_work_space({codes(3), codes(4), codes(2)}, {{1, 2}, {1, 2, 3}});
  ASSERT_EQ(settle_table_layout(ws, [](int) {}), 1);
  EXPECT_EQ(ws.cell_base[1], 3);
  EXPECT_EQ(ws.cell_base[2], 17);
  // The entry after the last table is filled too: 43 is where a third table would begin.
  EXPECT_EQ(ws.cell_base[3], 17 + 24 + 2);
  // A stride is the product of the ranges before that slot within its own table, so it restarts at
  // 1. Slots 1 and 2 belong to the first table and 3 to 5 to the second, where C steps by 3 x 4 =
  // 12.
  EXPECT_EQ(ws.slot_stride[1], 1);
  EXPECT_EQ(ws.slot_stride[2], 3);
  EXPECT_EQ(ws.slot_stride[3], 1);
  EXPECT_EQ(ws.slot_stride[4], 3);
  EXPECT_EQ(ws.slot_stride[5], 12);
  EXPECT_EQ(ws.slot_start[3], 5);
}

TEST(TableLayout, RemovingAVariableCompactsTheListsAndKeepsTheOrder) {
  // Variable 2 is missing everywhere: tables 1 and 3 go, 2 and 4 move up.
  TableWorkSpace ws = make_work_space({codes(3), {1.0E30f, -1.0E30f}, codes(4)}, {{1, 2}, {1, 3}, {2, 3}, {3, 1}});
  // Titles go to the two tables that survive, to show that each title moves up with its table.
  ws.titles[2] = "A by C";
  ws.titles[4] = "C by A";
  EXPECT_EQ(settle_table_layout(ws, [](int) {}), 2);
  ASSERT_EQ(ws.table_count, 2);
  EXPECT_EQ(ws.titles[1].trimmed(), "A by C");
  EXPECT_EQ(ws.titles[2].trimmed(), "C by A");
  EXPECT_EQ(ws.used_count, 2);
  EXPECT_EQ(ws.used_variables[2], 3);
  EXPECT_EQ(ws.variable_index[3], 2);
  EXPECT_EQ(ws.variable_index[2], 0);
  // Slots keep the variable number, not its new position: variable 3 now stands second in
  // used_variables but is still 3 here.
  EXPECT_EQ(ws.slot_variable[3], 3);
  EXPECT_EQ(ws.slot_variable[4], 1);
  EXPECT_EQ(ws.cell_base[2], 3 + 12 + 2);
}

}  // namespace
}  // namespace qta
