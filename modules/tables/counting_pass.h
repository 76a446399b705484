// The counting pass over the laid-out tables, case by case, without any
// screen: each case adds its weight to one cell of every table, or to the
// table's missing-data counter (cell base - 1).
//
// A value is missing when it equals the variable's missing-data value in all
// w bytes, or is a special code or another NaN; a code offset outside
// 0..range - 1 also counts the case as missing for the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "modules/tables/case_values.h"
#include "modules/tables/table_work_space.h"

namespace qta {

// True when the w-byte value equals the missing-data value or is no number.
bool is_missing_value(std::span<const std::byte> value, std::span<const std::byte> missing_value);
bool is_not_missing_value(std::span<const std::byte> value, std::span<const std::byte> missing_value);

// The value of w bytes as a 4-byte real (an 8-byte value is narrowed).
float value_as_real4(std::span<const std::byte> value);

// Turns every slot's data-file variable into its used-list position k.
void convert_slots_to_positions(TableWorkSpace& ws);

// Clears the cells of all tables and the weighted total.
void clear_count_cells(TableWorkSpace& ws, CountCells& cells);

// trunc(value - minimum[k]) as a category offset, -1 for a missing value or
// one outside the variable's range.
int category_offset(const TableWorkSpace& ws, int k, std::span<const std::byte> value);

// Adds one case: offsets[k] (k = 1..K, -1 missing) of the used variables.
void add_case_to_tables(const TableWorkSpace& ws, CountCells& cells, std::span<const int> offsets, double weight);

// The laid-out tables as the counting loop reads them, made once a pass
// (after convert_slots_to_positions): the used variables' values, minima and
// ranges, and each table's first cell with the (position k, stride) pair of
// each dimension, the two-way tables apart. Cases are counted a block at a
// time, table by table: each cell still takes its weights in case order and
// the tables' cells do not overlap, so the cells come out as category_offset
// and add_case_to_tables make them. While every weight is 1 the cells
// (cleared before the pass) hold whole numbers, so they are counted as
// integers and added when the pass ends or a weight other than 1 comes.
struct CountPlan {
  static constexpr std::size_t kBlockCases = 256;
  CaseValues values;
  std::array<float, kMaxUsedVariables> minimum{}, range{};
  std::array<std::int32_t, kMaxUsedVariables> case_offsets{};
  // k 0 stands for a slot without a used variable: always missing.
  struct TwoWay {
    std::int32_t base = 0;
    std::int32_t k1 = 0, stride1 = 0, k2 = 0, stride2 = 0;
  };
  std::vector<TwoWay> two_way;
  struct Dimension {
    std::int32_t k = 0;
    std::int32_t stride = 0;
  };
  struct Table {
    std::int32_t base = 0;
    std::int32_t first = 0, end = 0;  // its dimensions in `dimensions`
  };
  std::vector<Table> tables;
  std::vector<Dimension> dimensions;
  // The block: the offset of variable k in case b at k * kBlockCases + b
  // (row 0 all -1; offsets and cell numbers stay below 2^15), each case's
  // weight, and a table's cell of each case while it is counted.
  std::vector<std::int16_t> offsets;
  std::vector<double> weights;
  std::vector<std::int16_t> cell_of_case;
  std::size_t pending = 0;
  bool unit_weights = true;
  // Whole counts of the cells, even and odd cases apart.
  std::vector<std::int32_t> even_counts, odd_counts;
};

// positions[k]: the byte offset of used variable k in the case record.
std::unique_ptr<CountPlan> make_count_plan(const TableWorkSpace& ws, std::span<const std::size_t> positions, int width);
// Counts one case (in the cells at the latest when its block is full).
void count_case(CountPlan& plan, std::span<const std::byte> record, CountCells& cells, double weight);
// Counts the cases still held.
void finish_counting(CountPlan& plan, CountCells& cells);

// The end of a pass: the weighted total's integral part becomes the case total.
void finish_pass_total(TableWorkSpace& ws);

}  // namespace qta
