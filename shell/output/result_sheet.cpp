// The result sheet in the scrollsheet, plain or framed.
#include "shell/output/result_sheet.h"

#include <algorithm>
#include <cstring>

#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/output/result_table_sheet.h"

namespace qta {
namespace {

constexpr int kHeadingLength = 8;

// The values as the sheet reads them, at least ld x columns, the rest the code -3.
std::vector<std::byte> sheet_bytes(const ResultSheet& sheet, std::size_t ld, std::size_t second) {
  std::vector<std::byte> bytes;
  if (sheet.eight_byte) {
    std::vector<double> v = sheet.values8;
    v.resize(std::max(v.size(), ld * second), special_value8(-3));
    bytes.resize(v.size() * 8);
    std::memcpy(bytes.data(), v.data(), bytes.size());
  } else {
    std::vector<float> v = sheet.values4;
    v.resize(std::max(v.size(), ld * second), special_value4(-3));
    bytes.resize(v.size() * 4);
    std::memcpy(bytes.data(), v.data(), bytes.size());
  }
  return bytes;
}

int view_framed(ResultSheet& sheet, std::span<std::byte> values, std::span<char> cells, std::size_t columns) {
  std::vector<char> headings = pack_sheet_texts(sheet.heading_1, columns, kHeadingLength);
  const std::vector<char> line_2 = pack_sheet_texts(sheet.heading_2, columns, kHeadingLength);
  headings.insert(headings.end(), line_2.begin(), line_2.end());
  const std::vector<char> labels = pack_sheet_texts(sheet.row_labels, static_cast<std::size_t>(std::max(sheet.rows, 1)),
                                                    static_cast<std::size_t>(sheet.row_label_length));
  const std::vector<char> title = pack_sheet_texts(sheet.title, 3, kSheetTitleLineBytes);
  FramedSheetParams p;
  p.matrix = values;
  p.cell_texts = cells;
  p.column_formats = sheet.column_formats;
  p.column_headings = headings;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(sheet.ld);
  p.matrix_columns = static_cast<std::int16_t>(columns);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(sheet.columns);
  p.visible_rows = static_cast<std::int16_t>(sheet.visible_rows);
  p.visible_columns = static_cast<std::int16_t>(sheet.visible_columns);
  p.label_width = static_cast<std::int16_t>(sheet.label_width);
  p.column_width = static_cast<std::int16_t>(sheet.column_width);
  p.title_width = static_cast<std::int16_t>(sheet.title_width);
  // The destination as it stands when the sheet opens.
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  p.output_destination = &destination;
  p.label_length = static_cast<std::int16_t>(sheet.row_label_length);
  p.text_length = static_cast<std::int16_t>(sheet.cell_length);
  p.heading_length = kHeadingLength;
  p.flags = sheet.framed_flags;
  p.graph_mode = sheet.graph_mode;
  p.graph_hook = sheet.graph_hook;
  const int result = view_framed_scrollsheet(p);
  sheet.ending_key = p.ending_key;
  return result;
}

int view_in_scrollsheet(ResultSheet& sheet) {
  const auto columns = static_cast<std::size_t>(std::max(sheet.columns, 1));
  const auto ld = static_cast<std::size_t>(std::max(sheet.ld, 1));
  const std::size_t given = sheet.eight_byte ? sheet.values8.size() : sheet.values4.size();
  const std::size_t second = std::max(columns, given / ld);
  std::vector<std::byte> values = sheet_bytes(sheet, ld, second);
  const auto cell = static_cast<std::size_t>(std::max(sheet.cell_length, 1));
  std::vector<char> cells = pack_sheet_texts(sheet.cell_texts, ld * second, cell);
  if (sheet.framed) return view_framed(sheet, values, cells, columns);

  ResultTableSheet t;
  t.values = values;
  t.cell_texts = cells;
  t.column_formats = sheet.column_formats;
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
  t.label_rows = std::max({sheet.rows, sheet.ld, 1});
  t.visible_columns = sheet.visible_columns;
  t.label_width = sheet.label_width;
  t.column_width = sheet.column_width;
  t.title_width = sheet.title_width;
  t.row_label_length = sheet.row_label_length;
  t.cell_length = sheet.cell_length;
  t.flags = static_cast<std::int16_t>(sheet.options | (sheet.eight_byte ? sheet_flag::kEightByteValues : 0) |
                                      (sheet.column_formats.empty() ? 0 : sheet_flag::kColumnFormats));
  t.graph_mode = sheet.graph_mode;
  t.graph_hook = sheet.graph_hook;
  return view_result_table(t, sheet.ending_key);
}

}  // namespace

double ResultSheet::value(int row, int column) const {
  const std::size_t at = static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                         static_cast<std::size_t>(row - 1);
  if (eight_byte) return at < values8.size() ? values8[at] : special_value8(-1);
  return at < values4.size() ? widen_real4(values4[at]) : special_value8(-1);
}

std::function<int(ResultSheet&)>& result_sheet_viewer() {
  static std::function<int(ResultSheet&)> viewer;
  return viewer;
}

int show_result_sheet(ResultSheet& sheet) {
  if (result_sheet_viewer()) return result_sheet_viewer()(sheet);
  return view_in_scrollsheet(sheet);
}

}  // namespace qta
