// The counting pass over the laid-out tables, case by case, without any
// screen: each case adds its weight to one cell of every table, or to the
// table's missing-data counter (cell base - 1).
//
// A value is missing when it equals the variable's missing-data value in all
// w bytes, or is a special code or another NaN; a code offset outside
// 0..range - 1 also counts the case as missing for the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

// The end of a pass: the weighted total's integral part becomes the case total.
void finish_pass_total(TableWorkSpace& ws);

}  // namespace qta
