// The crosstabulation display of one two-way slice: a code-page-437 grid of
// the row variable's categories down the left and the column variable's
// across the top, with one of four contents in the cells and the margins.
//
// Screen rows and columns are 1-based; the grid's corner is row 1, column 1
// and the double line under the headings is row 8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/tables/table_slices.h"

namespace qta {

enum class CrosstabContent { kCount = 1, kTotalPercent = 2, kColumnPercent = 3, kRowPercent = 4 };

struct CrosstabView {
  std::array<std::uint8_t, 6> statistics{1, 1, 1, 1, 1, 0};  // entropy .. Spearman, and a spare
  std::array<std::uint8_t, 5> contents{1, 1, 1, 1, 0};  // count, % total, % column, % row
  bool slice_mode = false;                           // Enter goes on to the next slice
  bool print_all = false;                            // print every content and the statistics, no keys
  bool with_table = true;                            // some content is on: the grid is shown
  int content = 1;                                   // current content kind
};
CrosstabView& crosstab_view();

// The layout of one slice on a screen of the given rows.
struct CrosstabLayout {
  int label_width = 13;      // L
  int visible_rows = 1;      // h
  int column_width = 4;      // cw
  int visible_columns = 1;   // v
  bool column_rules = true;  // no extra margin
  int grid_width = 0;
  int right_edge = 0;
};
CrosstabLayout lay_out_crosstab(int rows, int columns, int category_width, int count_width, int title_width,
                                int screen_rows);

// One cell or margin text of a content: the count in the count width, or
// the percentage with one decimal in the percent width, with the "100.0"
// guard (limit 99.5, or 99.9 for % row).
std::string format_percent_text(double percent, int width, bool row_percent);
std::string format_count_text(std::int32_t count, int width);

// What the slice shows: labels (NR row labels then NC headings of the
// category width), the variables' names and the title lines 2 and 3.
struct CrosstabSlice {
  const SliceCounts* counts = nullptr;
  std::vector<std::string> labels;
  int category_width = 1;
  std::string row_name, column_name;  // 8 characters each
  std::string title2, title3;         // 62 characters each
};

// The first title line without a grid: "Crosstabulation", the names and N.
std::string crosstab_names_title(const CrosstabSlice& slice);

// 1 back to the list, 2 the list was asked for (Esc), 0 go on.
int show_crosstabulation(const CrosstabSlice& slice);

}  // namespace qta
