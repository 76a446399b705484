// A module's result table, owned, and the one routine that shows it in the
// scrollsheet: a matrix of 4- or 8-byte reals column by column (element
// (r, c), 1-based, at ld (c - 1) + r - 1), a text per element for text
// columns, row labels, two heading lines of 8 characters per column, three
// title lines of 62 and the label-heading texts. The plain form is the
// scrollsheet of the earlier modules; the framed form that of the later ones
// (its key lines, cell line and printing).
//
// Values beyond the ones given show as the code -3; texts are cut or padded
// to their lengths.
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
  std::vector<float> values4;   // ld x columns
  std::vector<double> values8;  // with eight_byte
  int ld = 1;
  int rows = 0;
  int columns = 0;
  std::vector<std::string> cell_texts;  // ld x columns, for text columns; empty: blank cells
  int cell_length = 8;
  std::vector<std::string> row_labels;  // one per row
  int row_label_length = 8;
  std::vector<std::string> heading_1;   // one per column
  std::vector<std::string> heading_2;
  // Plain form: the columns' names in graphs, in place of the two heading
  // lines; empty: the graphs take the headings.
  std::vector<std::string> graph_names;
  std::array<std::string, 3> title;
  int title_width = 0;
  std::string label_heading_first;      // plain form: the first label-heading text
  std::string label_heading;            // plain form: the third label-heading text
  std::int16_t label_heading_line = 1;  // plain form: the label heading shown (0 none, 1 the texts above)
  int label_width = 10;
  int column_width = 10;
  int visible_rows = 16;                // framed form; the plain form shows 16
  int visible_columns = 6;
  std::vector<std::int8_t> column_formats;  // one per column (-8: integers 8 wide); empty: automatic
  std::int16_t options = 0;     // the sheet's flags (sheet_flag); 8-byte values and column formats follow the fields
  bool framed = false;
  std::int16_t framed_flags = 0;  // framed form: its flags (framed_flag)
  std::int16_t graph_mode = 0;    // 32000: the graph key calls graph_hook
  SheetGraphHook graph_hook;      // empty: nothing
  std::int16_t ending_key = 0;    // out: 0 Escape, else the scan code

  // Value (r, c) widened to 8 bytes; the code -1 outside the matrix.
  double value(int row, int column) const;

  // The 4-byte matrix ld_rows x column_count with every element the fill.
  void size4(int ld_rows, int column_count, float fill);
  float& at4(int row, int column);
  float at4(int row, int column) const;
  // Text (r, c); the texts become ld x columns blanks of cell_length first.
  std::string& text_at(int row, int column);
};

// Shows the sheet (its print key prints it): 1 when left with Escape, else
// 0 with the ending key.
int show_result_sheet(ResultSheet& sheet);
// What show_result_sheet runs; tests put a recorder here (empty: the sheet).
std::function<int(ResultSheet&)>& result_sheet_viewer();

}  // namespace qta
