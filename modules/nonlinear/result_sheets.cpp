// The result tables in the scrollsheet.
#include "modules/nonlinear/result_sheets.h"

#include <algorithm>
#include <cstring>

#include "shell/core/number_special.h"
#include "shell/output/scrollsheet.h"
#include "shell/output/result_table_sheet.h"

namespace qta {
namespace {

// Passes a result table to the scrollsheet viewer and reads single cells back from it. The typed
// matrix is copied into a byte buffer, joined by blank cell texts and a format list, and described
// to the viewer by dimensions and flags; these buffers are local and must last until the viewer
// returns. The viewer leaves the ending key in the sheet. Callers go through a replaceable
// function object, so the display can be exchanged without touching the code that builds the
// tables.
int view_in_scrollsheet(ResultSheet& sheet) {
  const auto columns = static_cast<std::size_t>(std::max(sheet.columns, 1));
  const auto rows = static_cast<std::size_t>(std::max(sheet.rows, 1));
  const auto ld = static_cast<std::size_t>(std::max(sheet.ld, 1));
  std::vector<std::byte> values;
  if (sheet.eight_byte) {
    values.resize(sheet.values8.size() * 8);
    std::memcpy(values.data(), sheet.values8.data(), values.size());
  } else {
    values.resize(sheet.values4.size() * 4);
    std::memcpy(values.data(), sheet.values4.data(), values.size());
  }
  const std::size_t second = std::max(columns, values.size() / (ld * (sheet.eight_byte ? 8 : 4)));
  const auto cell = static_cast<std::size_t>(sheet.cell_length);
  std::vector<char> cells(ld * second * cell, ' ');
  std::vector<std::int8_t> formats(sheet.column_formats.begin(), sheet.column_formats.end());
  ResultTableSheet t;
  t.values = values;
  t.cell_texts = cells;
  t.column_formats = formats;
  t.heading_1 = sheet.heading_1;
  t.heading_2 = sheet.heading_2;
  t.row_labels = sheet.row_labels;
  t.title = sheet.title;
  t.label_heading_first = sheet.label_heading_first;
  t.label_heading = sheet.label_heading;
  t.ld = static_cast<int>(ld);
  t.second_dimension = static_cast<int>(second);
  t.rows = sheet.rows;
  t.columns = sheet.columns;
  t.label_rows = static_cast<int>(rows);
  t.visible_columns = sheet.visible_columns;
  t.label_width = sheet.label_width;
  t.column_width = sheet.column_width;
  t.title_width = sheet.title_width;
  t.row_label_length = sheet.row_label_length;
  t.cell_length = sheet.cell_length;
  t.flags = static_cast<std::int16_t>((sheet.eight_byte ? sheet_flag::kEightByteValues : 0) |
                                      (formats.empty() ? 0 : sheet_flag::kColumnFormats));
  t.graph_mode = sheet.graph_mode;
  t.graph_hook = sheet.graph_hook;
  return view_result_table(t, sheet.ending_key);
}

}  // namespace

double ResultSheet::value(int row, int column) const {
  // Storage is by column and the arguments are 1-based: with ld = 3, row 2 of column 3 is at 3 * 2
  // + 1 = 7. An index past the end yields the missing code rather than a read outside the vector.
  const std::size_t at = static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                         static_cast<std::size_t>(row - 1);
  if (eight_byte) return at < values8.size() ? values8[at] : special_value8(-1);
  return at < values4.size() ? widen_real4(values4[at]) : special_value8(-1);
}

std::function<int(ResultSheet&)>& result_sheet_viewer() {
  static std::function<int(ResultSheet&)> viewer = view_in_scrollsheet;
  return viewer;
}

int show_result_sheet(ResultSheet& sheet) {
  // Calling an empty std::function would throw, so a cleared viewer falls back to the scrollsheet.
  if (!result_sheet_viewer()) return view_in_scrollsheet(sheet);
  return result_sheet_viewer()(sheet);
}

}  // namespace qta
