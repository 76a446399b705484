// Printing of crosstabulations; see the header.
#include "modules/tables/crosstab_printing.h"

#include <algorithm>

#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {
namespace {

// Prints a table grid to the report line by line: each line is cleared, filled with texts, crossed
// by vertical bars and ended. print_whole_crosstab() cuts the columns into blocks that fit the
// line, print_tables() cuts the rows of a block into pieces that fit the page, and each piece gets
// its own titles, headings and rules. The divider and right edge come from geometry(), so rules,
// headings and rows line up only when they are given the same column count. Callers count rows and
// columns from 1, while the grid's vectors count from 0.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

struct Geometry {
  int divider = 0;     // column of the rule after the labels
  int first_cell = 0;  // first column of cell 1
  int right = 0;       // the right edge
};

// The right edge follows the cells unless the title needs more room. With the default widths and 5
// columns the divider is at 15 and the cells end at 35, but the title needs 15 + 2 + 26 + 1 = 44,
// so the edge is 44.
Geometry geometry(const CrosstabPrintGrid& g, int columns) {
  Geometry x;
  x.divider = g.label_width + 2;
  x.first_cell = x.divider + 1;
  const int cells_end = x.divider + columns * g.column_width + (g.column_rules ? 0 : 2);
  x.right = std::max(cells_end, x.divider + 2 + g.title_width + 1);
  x.right = std::max(x.right, g.title_width + 5);
  return x;
}

// Text start of printed column k (1-based) of the block.
int cell_column(const CrosstabPrintGrid& g, const Geometry& x, int k) {
  // With the default widths cell 1 starts at 16 and cell 2 at 20, which leaves column 19 for the
  // bar between them.
  return x.first_cell + (k - 1) * g.column_width + (g.column_width - g.count_width) / 2 + (g.column_rules ? 0 : 1);
}

void put(int column, const std::string& text) { put_text_in_line(column, static_cast<int>(text.size()), text); }

void put_right(int last_column, const std::string& text) {
  put_text_in_line(last_column + 1 - static_cast<int>(text.size()), static_cast<int>(text.size()), text);
}

void set_char(int column, char c) { put_text_in_line(column, 1, std::string_view(&c, 1)); }

void put_bars(const CrosstabPrintGrid& g, const Geometry& x, int columns) {
  const char bar = report_line_char(line_char::kVertical);
  set_char(1, bar);
  set_char(x.divider, bar);
  if (g.column_rules)
    for (int k = 1; k < columns; ++k) set_char(x.divider + k * g.column_width, bar);
  set_char(x.right, bar);
}

void print_headings(const CrosstabPrintGrid& g, const Geometry& x, int first_column, int columns) {
  const int w = g.category_width;
  clear_report_line();
  put(3, g.column_name);
  for (int k = 1; k <= columns; ++k) {
    // Both numbers count from 1, hence the - 2: first_column 6 with k = 1 reads index 5.
    const std::string& label = g.column_labels[at(first_column + k - 2)];
    put(cell_column(g, x, k) + (g.text_width - w - 1) / 2, label);
  }
  put_bars(g, x, columns);
  end_report_line();
  clear_report_line();
  put(3, g.row_name);
  put_right(g.label_width, g.total);
  for (int k = 1; k <= columns; ++k) put(cell_column(g, x, k), g.column_margins[at(first_column + k - 2)]);
  put_bars(g, x, columns);
  end_report_line();
}

void print_block_header(const CrosstabPrintGrid& g, const Geometry& x, int first_column, int columns) {
  ReportPageState& page = report_page_state();
  // The header lines take their columns from the shared page state, so the grid's own are lent to
  // it and just these three fields are put back. Restoring the whole copy would also undo other
  // changes made to the state while printing.
  const auto saved = page;
  page.separator_column = static_cast<std::int16_t>(x.divider);
  page.text_column = static_cast<std::int16_t>(x.divider + 2);
  page.right_edge_column = static_cast<std::int16_t>(x.right);
  for (int k = 0; k < 3; ++k) {
    std::string title = g.titles[at(k)];
    title.resize(at(std::clamp(x.right - x.divider - 3, 0, 62)), ' ');
    print_header_line(8, g.short_title[at(k)], static_cast<int>(title.size()), title);
  }
  page.separator_column = saved.separator_column;
  page.text_column = saved.text_column;
  page.right_edge_column = saved.right_edge_column;
  print_crosstab_rule(g, 1, columns);
  print_headings(g, x, first_column, columns);
  print_crosstab_rule(g, 2, columns);
}

}  // namespace

int crosstab_rows_per_block(int page_length) { return std::max(10, ((page_length - 10) / 10) * 10); }

int crosstab_columns_per_block(int line_width, int label_width, int column_width) {
  return std::max(1, (line_width - label_width - 4) / std::max(1, column_width));
}

void print_crosstab_rule(const CrosstabPrintGrid& g, int kind, int columns) {
  static constexpr std::array<std::array<int, 3>, 3> kEnds{{{1, 7, 4}, {2, 9, 5}, {3, 8, 6}}};
  // Each entry holds the characters for the left end, the divider and the right end; a kind
  // outside 1 to 3 takes the nearest one.
  const auto& e = kEnds[at(std::clamp(kind, 1, 3) - 1)];
  const Geometry x = geometry(g, columns);
  fill_output_line_with_rule(x.right);
  set_char(1, report_line_char(e[0]));
  set_char(x.divider, report_line_char(e[1]));
  const char inner = g.column_rules ? report_line_char(e[1])
                                    : report_line_char(report_line_chars().code_page_in_use ? 11 : 9);
  for (int k = 1; k < columns; ++k) set_char(x.divider + k * g.column_width, inner);
  set_char(x.right, report_line_char(e[2]));
  end_report_line();
}

void print_tables(const CrosstabPrintGrid& g, int first_row, int rows, int first_column, int columns) {
  ReportPageState& page = report_page_state();
  const int block = crosstab_rows_per_block(page.page_length);
  const Geometry x = geometry(g, columns);
  for (int r = 1; r <= rows; ++r) {
    if ((r - 1) % block == 0) {
      if (r > 1) print_crosstab_rule(g, 3, columns);
      if (page.current_line + std::min(rows, block) + 10 > page.page_length && page.current_line > 4)
        start_report_page();
      print_block_header(g, x, first_column, columns);
    }
    const int i = first_row + r - 2;
    clear_report_line();
    put(3, g.row_labels[at(i)]);
    put_right(g.label_width, g.row_margins[at(i)]);
    for (int k = 1; k <= columns; ++k) put(cell_column(g, x, k), g.cell(i, first_column + k - 2));
    put_bars(g, x, columns);
    end_report_line();
  }
  print_crosstab_rule(g, 3, columns);
  clear_report_line();
  end_report_line();
}

void print_whole_crosstab(const CrosstabPrintGrid& g, int nr, int nc) {
  const int per_block = crosstab_columns_per_block(report_page_state().line_width, g.label_width, g.column_width);
  // With 40 columns and 15 to a block this prints 1-15, 16-30 and 31-40; the minimum shortens the
  // last block.
  for (int first = 1; first <= nc; first += per_block)
    print_tables(g, 1, nr, first, std::min(per_block, nc - first + 1));
}

}  // namespace qta
