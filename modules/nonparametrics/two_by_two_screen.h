// The 2 x 2 table screen: the four frequencies typed into the grid, the
// margins, percentages and statistics shown, the printed report, and
// further tables until the user declines. Needs no data file.
#pragma once

#include "modules/nonparametrics/two_by_two_table.h"

namespace qta {

// The cells, kept from one table to the next (and from one run to the next).
struct TwoByTwoCells {
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};
TwoByTwoCells& two_by_two_cells();

// The grid of 21 columns from column 6: rules on rows 6, 9 and 12 with
// junctions at its columns 1, 11 and 21, bars on rows 7, 8, 10 and 11.
void draw_2x2_grid();
// The table and the statistics into the report (every table line through
// write_table_line).
void print_2x2_table(const TwoByTwoCells& cells, const TwoByTwoResults& results);
// "+", "|" and "-" of the first 24 report-line columns become the report's
// line characters; then the line is written.
void write_table_line();

// 0 (the caller ignores it).
int run_2x2_tables();

}  // namespace qta
