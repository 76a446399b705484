// The list of computed tables: choosing a table, the variables that form
// the rows and the columns of its two-way slices, which slices, and the
// statistics and cell contents shown (the switches of crosstab_view()).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "modules/tables/table_work_space.h"

namespace qta {

// What the list hands to the results driver. The table, the roles and the
// control offsets (index 1..6, 0 = the first category) persist between
// calls for the whole results stage; the four mode flags are cleared at
// every call.
struct SliceChoice {
  int table = 1;
  int row_dimension = 2;
  int column_dimension = 1;
  std::array<int, kMaxDimensions + 1> offsets{};
  bool print_all_tables = false;
  bool display_one_by_one = false;
  bool all_slices = false;
  bool print_all_slices = false;
  int last_table = 0;  // the table of the previous call (offsets reset on a change)
};

// 1 Escape (leave the results), 0 a choice was made.
int computed_tables_list(SliceChoice& choice);

// The statistics and contents selection in a box from the row: 1 Escape,
// 0 accepted (then the roles are 2 and 1 again).
int select_statistics_output(int row, SliceChoice& choice);

// Title t cut to 12 x dimensions - 2 columns.
std::string computed_table_title(const TableWorkSpace& ws, int t);

// Height of the list window for T tables from the top row.
int computed_list_height(int tables, int top_row, int screen_rows);

}  // namespace qta
