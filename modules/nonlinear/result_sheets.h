// The result tables of the nonlinear estimation as the scrollsheet shows
// them: a matrix of 4- or 8-byte reals, column by column (element (r, c),
// 1-based, at ld (c - 1) + r - 1), row labels, two heading lines per column,
// a title of up to three lines and the label-heading text. Cells without a
// value hold the missing code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/output/scrollsheet.h"

namespace qta {

struct ResultSheet {
  bool eight_byte = false;
  std::vector<double> values8;  // with eight_byte
  std::vector<float> values4;
  int ld = 1;
  int rows = 0;
  int columns = 0;
  std::vector<std::string> row_labels;    // one per row (L_row characters)
  std::vector<std::string> heading_1;     // one per column
  std::vector<std::string> heading_2;
  std::array<std::string, 3> title;
  int title_width = 0;
  std::string label_heading_first;        // the first label-heading text
  std::string label_heading;              // the third label-heading text
  int cell_length = 8;
  int row_label_length = 8;
  int label_width = 10;
  int column_width = 10;
  int visible_columns = 6;
  std::vector<std::int8_t> column_formats;  // -8: integer columns 8 wide; empty: automatic
  std::int16_t graph_mode = 0;              // 32000: the graph key calls graph_hook
  SheetGraphHook graph_hook;                // empty: nothing
  std::int16_t ending_key = 0;              // out: 0 Escape, else the scan code

  double value(int row, int column) const;
};

// Shows the sheet in the scrollsheet (its print key prints it): 1 when left
// with Escape, else 0 with the ending key.
int show_result_sheet(ResultSheet& sheet);
// What show_result_sheet runs; tests put a recorder here.
std::function<int(ResultSheet&)>& result_sheet_viewer();

}  // namespace qta
