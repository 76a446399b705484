// The tables module's work space: the list of tables, the used variables
// with their ranges, the cell layout, and the count cells.
//
// Every index is 1-based as the list counts: element 0 of each array is
// unused. Tables t = 1..T have 2..6 dimensions (negative: deleted until the
// list is compacted); their slots lie back to back from slot start[t] + 1.
// A slot holds a data-file variable number until the counting pass turns it
// into the position k of that variable in the used-variable list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kMaxTables = 300;
constexpr int kMaxDimensions = 6;
constexpr int kMaxSlots = kMaxTables * kMaxDimensions;  // 1,800
constexpr int kMaxUsedVariables = 300;
constexpr int kTitleBytes = 70;
constexpr int kCountCellLimit = 16384;
constexpr int kBannerCellLimit = 2503;
constexpr int kTwoWayCellLimit = 2500;
constexpr int kRangeLimit = 1250;
constexpr int kReviewLeadingDimension = 300;

struct TableWorkSpace {
  std::uint8_t banner = 0;
  // A banner list: its COLUMN and ROW list lengths (table (c - 1) nROW + r).
  std::int16_t banner_columns = 0;
  std::int16_t banner_rows = 0;
  std::int16_t used_count = 0;   // K
  std::int16_t table_count = 0;  // T
  // Sum of the weights of the last pass; its integral part once the pass ends.
  double weighted_total = 0.0;
  std::int32_t case_total = 0;
  std::array<std::int16_t, kMaxTables + 1> dimensions{};
  std::array<std::int16_t, kMaxTables + 2> slot_start{};
  std::array<std::int16_t, kMaxTables + 2> cell_base{};
  std::array<std::int16_t, kMaxSlots + 1> slot_variable{};
  std::array<std::int16_t, kMaxSlots + 1> slot_stride{};
  std::array<std::int16_t, kMaxUsedVariables + 1> used_variables{};
  std::array<FixedText<8>, kMaxUsedVariables + 1> used_names{};
  std::array<float, kMaxUsedVariables + 1> minimum{};
  std::array<float, kMaxUsedVariables + 1> maximum{};
  std::array<std::int16_t, kMaxUsedVariables + 1> range{};
  std::array<std::array<std::byte, 8>, kMaxUsedVariables + 1> missing_value{};
  std::array<std::uint8_t, kMaxUsedVariables + 1> used_flag{};
  std::array<FixedText<kTitleBytes>, kMaxTables + 1> titles{};
  std::array<std::int16_t, kMaxUsedVariables + 1> variable_index{};
  std::array<float, 3 * kReviewLeadingDimension> review{};
  bool ranges_normalised = false;
  bool variables_marked = false;
  bool range_pass_requested = false;
};

TableWorkSpace& table_work_space();

// Weighted counts, accumulated in 8-byte reals; cell 0 is unused.
using CountCells = std::array<double, kCountCellLimit + 1>;
CountCells& count_cells();

// The last slot of the list: slot start[T] + dimensions[T] (0 for no table).
int last_slot(const TableWorkSpace& ws);

// Empties the list (T, K, the banner flag and the marks).
void clear_table_list(TableWorkSpace& ws);

// Appends a table of the given data-file variables; false when the list is
// full or the count is not 2..6.
bool append_table(TableWorkSpace& ws, const std::int16_t* variables, int count);

}  // namespace qta
