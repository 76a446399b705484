// The result tables in the scrollsheet.
#include "modules/nonlinear/result_sheets.h"

#include <algorithm>
#include <cstring>

#include "shell/core/number_special.h"
#include "shell/output/scrollsheet.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

constexpr int kVisibleRows = 16;
constexpr int kHeadingLength = 8;

// Texts of the given length, one after the other.
std::vector<char> packed_texts(const std::vector<std::string>& texts, std::size_t count, std::size_t length) {
  std::vector<char> out(count * length, ' ');
  for (std::size_t i = 0; i < count && i < texts.size(); ++i) {
    std::memcpy(out.data() + i * length, texts[i].data(), std::min(length, texts[i].size()));
  }
  return out;
}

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
  std::vector<char> heading_1 = packed_texts(sheet.heading_1, columns, kHeadingLength);
  std::vector<char> heading_2 = packed_texts(sheet.heading_2, columns, kHeadingLength);
  const auto label_length = static_cast<std::size_t>(sheet.row_label_length);
  std::vector<char> labels = packed_texts(sheet.row_labels, rows, label_length);
  std::vector<char> title = packed_texts({sheet.title.begin(), sheet.title.end()}, 3, kSheetTitleLineBytes);
  std::vector<std::int8_t> formats(sheet.column_formats.begin(), sheet.column_formats.end());

  SharedSettings& settings = shared_settings();
  settings.label_heading_texts[0] = FixedText<64>{sheet.label_heading_first};
  settings.label_heading_texts[2] = FixedText<64>{sheet.label_heading};
  sheet_layout().row_number_mode = 0;

  ScrollsheetParams p;
  p.values = values;
  p.cell_texts = cells;
  p.column_formats = formats;
  p.heading_line_1 = heading_1;
  p.heading_line_2 = heading_2;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(ld);
  p.second_dimension = static_cast<std::int16_t>(second);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(sheet.columns);
  p.visible_rows = kVisibleRows;
  p.visible_columns = static_cast<std::int16_t>(sheet.visible_columns);
  p.label_width = static_cast<std::int16_t>(sheet.label_width);
  p.column_width = static_cast<std::int16_t>(sheet.column_width);
  p.title_width = static_cast<std::int16_t>(sheet.title_width);
  p.label_heading = 1;
  p.row_label_length = static_cast<std::int16_t>(label_length);
  p.cell_length = static_cast<std::int16_t>(sheet.cell_length);
  p.heading_length = kHeadingLength;
  p.flags = static_cast<std::int16_t>((sheet.eight_byte ? sheet_flag::kEightByteValues : 0) |
                                      (formats.empty() ? 0 : sheet_flag::kColumnFormats));
  p.graph_mode = sheet.graph_mode;
  p.graph_hook = sheet.graph_hook;
  p.current_row = 1;
  p.current_column = 1;
  const int result = view_scrollsheet(p);
  sheet.ending_key = p.ending_key;
  return result;
}

}  // namespace

double ResultSheet::value(int row, int column) const {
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
  if (!result_sheet_viewer()) return view_in_scrollsheet(sheet);
  return result_sheet_viewer()(sheet);
}

}  // namespace qta
