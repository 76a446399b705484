// The statistics box of one two-way slice: the switched-on statistics'
// lines in a 42-column box over the crosstabulation or under the list of
// slices, their printing, and where the box goes on the screen.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "modules/tables/table_slices.h"
#include "modules/tables/two_way_statistics.h"

namespace qta {

constexpr int kStatisticsBoxWidth = 42;

// What the box needs of the slice besides its counts.
struct StatisticsBoxSlice {
  const SliceCounts* counts = nullptr;
  std::string_view x_name, y_name;       // 8 characters each
  std::array<std::string, 3> titles;     // the slice's three title lines
};

// 3 plus the lines of the switched-on statistics; 0 with none on.
int statistics_box_height();

// Where the box goes: the top row and the left column.
struct BoxPlace {
  int row = 1, column = 1;
};
BoxPlace place_statistics_box(int height, bool with_table, int visible_rows, int right_edge, int label_width,
                              int screen_rows);

// Opens the box, shows the lines and runs its keys. Results: 3 Enter (next
// slice, without the table), 4 Escape without the table, 0 Escape with the
// table, 2 done in print-all mode (the lines are printed at once).
int two_way_statistics(int top, int left, int height, const StatisticsBoxSlice& slice, bool with_table,
                       bool print_all);

// The lines as printed: the title lines when not with the table, each line
// with the printer's characters, then a rule of 79.
void print_statistics_lines(const StatisticsLines& lines, int height, const StatisticsBoxSlice& slice,
                            bool with_table);

// The statistics of the slice with the current switches.
StatisticsLines statistics_lines_of(const StatisticsBoxSlice& slice);

}  // namespace qta
