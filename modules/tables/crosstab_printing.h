// Printing one content of a crosstabulation slice to the report: a window
// of rows and columns as a ruled grid with the report's line characters,
// the rows in blocks of whole tens that fit the page, each block under the
// module's short title, the slice's title lines and the two heading lines.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qta {

// The grid as the display lays it out, its texts in the current content.
struct CrosstabPrintGrid {
  std::vector<std::string> row_labels;     // NR, with their ":" where shown
  std::vector<std::string> column_labels;  // NC
  std::function<std::string(int i, int j)> cell;  // 0-based row and column
  std::vector<std::string> row_margins, column_margins;
  std::string total;                          // N
  std::array<std::string, 3> titles;          // line 1 with the content's heading
  std::array<std::string, 3> short_title;     // 8 characters each
  std::string row_name, column_name;          // 8 characters each
  int label_width = 13;    // L
  int column_width = 4;    // cw
  int count_width = 3;     // nw
  int text_width = 3;      // of the content's texts
  int category_width = 1;  // w
  bool column_rules = true;
  int title_width = 26;
};

// Rows per block: whole tens below the page length less 10, at least 10.
int crosstab_rows_per_block(int page_length);
// Columns of a whole-table block: (line width - L - 4) / cw, at least 1.
int crosstab_columns_per_block(int line_width, int label_width, int column_width);

// Kind 1 top, 2 under the headings, 3 bottom, over `columns` printed columns.
void print_crosstab_rule(const CrosstabPrintGrid& grid, int kind, int columns);
// Rows first_row.. (count rows) of columns first_column.. (count columns), 1-based.
void print_tables(const CrosstabPrintGrid& grid, int first_row, int rows, int first_column, int columns);
// The whole table, in column blocks that fit the report line.
void print_whole_crosstab(const CrosstabPrintGrid& grid, int nr, int nc);

}  // namespace qta
