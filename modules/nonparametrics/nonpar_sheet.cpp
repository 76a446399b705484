// The tests' tables in the scrollsheet.
#include "modules/nonparametrics/nonpar_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/number_special.h"
#include "shell/output/result_table_sheet.h"

namespace qta {
namespace {

int view_in_scrollsheet(NonparSheet& sheet) {
  const auto columns = static_cast<std::size_t>(std::max(sheet.columns, 1));
  const auto rows = static_cast<std::size_t>(std::max(sheet.rows, 1));
  const auto ld = static_cast<std::size_t>(std::max(sheet.ld, 1));
  std::vector<std::byte> values;
  if (sheet.eight_byte) {
    std::vector<double> v = sheet.values8;
    v.resize(ld * columns, special_value8(-3));
    values.resize(v.size() * 8);
    std::memcpy(values.data(), v.data(), values.size());
  } else {
    std::vector<float> v = build_sheet_values(sheet.values4);
    v.resize(ld * columns, special_value4(-3));
    values.resize(v.size() * 4);
    std::memcpy(values.data(), v.data(), values.size());
  }
  const auto cell = static_cast<std::size_t>(std::max(sheet.cell_length, 1));
  std::vector<char> cells = pack_sheet_texts(sheet.cell_texts, ld * columns, cell);
  const auto label_length = static_cast<std::size_t>(std::max(sheet.row_label_length, 1));
  std::vector<std::int8_t> formats(sheet.column_formats.begin(), sheet.column_formats.end());
  formats.resize(columns, 0);
  // The title carries its longest line.
  std::size_t title_width = 0;
  for (const std::string& line : sheet.title) {
    const std::size_t used = line.find_last_not_of(' ');
    if (used != std::string::npos) title_width = std::max(title_width, std::min<std::size_t>(used + 1, kSheetTitleLineBytes));
  }
  ResultTableSheet t;
  t.values = values;
  t.cell_texts = cells;
  t.column_formats = formats;
  t.heading_1 = sheet.heading_1;
  t.heading_2 = sheet.heading_2;
  t.graph_names = sheet.graph_names;
  t.row_labels = sheet.row_labels;
  t.title = sheet.title;
  t.label_heading_first = sheet.label_heading_1;
  t.label_heading = sheet.label_heading_2;
  t.ld = static_cast<int>(ld);
  t.second_dimension = static_cast<int>(columns);
  t.rows = sheet.rows;
  t.columns = sheet.columns;
  t.label_rows = static_cast<int>(std::max(rows, ld));
  t.visible_columns = 6;
  t.label_width = std::max<int>(sheet.label_width, sheet.row_label_length);
  t.column_width = std::max<int>(10, sheet.cell_length + 2);
  t.title_width = static_cast<int>(title_width);
  t.row_label_length = static_cast<int>(label_length);
  t.cell_length = static_cast<int>(cell);
  t.flags = static_cast<std::int16_t>(sheet.options | (sheet.eight_byte ? sheet_flag::kEightByteValues : 0));
  t.graph_mode = sheet.graph_mode;
  t.graph_hook = sheet.graph_hook;
  return view_result_table(t, sheet.ending_key);
}

}  // namespace

void NonparSheet::size4(int ld_rows, int column_count, float fill) {
  ld = std::max(ld_rows, 1);
  columns = column_count;
  values4.assign(static_cast<std::size_t>(ld) * static_cast<std::size_t>(std::max(column_count, 1)), fill);
}

float& NonparSheet::at4(int row, int column) {
  return values4.at(static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                    static_cast<std::size_t>(row - 1));
}

float NonparSheet::value4(int row, int column) const {
  const std::size_t at =
      static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) + static_cast<std::size_t>(row - 1);
  return at < values4.size() ? values4[at] : special_value4(-3);
}

double NonparSheet::value8(int row, int column) const {
  const std::size_t at =
      static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) + static_cast<std::size_t>(row - 1);
  return at < values8.size() ? values8[at] : special_value8(-3);
}

std::string& NonparSheet::text_at(int row, int column) {
  const std::size_t n = static_cast<std::size_t>(ld) * static_cast<std::size_t>(std::max(columns, 1));
  if (cell_texts.size() < n) cell_texts.resize(n, std::string(static_cast<std::size_t>(cell_length), ' '));
  return cell_texts.at(static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                       static_cast<std::size_t>(row - 1));
}

std::vector<float> build_sheet_values(const std::vector<float>& table) {
  std::vector<float> out(table.size());
  std::array<std::int8_t, 1> flags{};
  const int n = static_cast<int>(table.size());
  copy_results_to_sheet(table, out, n, n, 1, flags);
  return out;
}

std::function<int(NonparSheet&)>& nonpar_sheet_viewer() {
  static std::function<int(NonparSheet&)> viewer;
  return viewer;
}

int show_nonpar_sheet(NonparSheet& sheet) {
  if (nonpar_sheet_viewer()) return nonpar_sheet_viewer()(sheet);
  return view_in_scrollsheet(sheet);
}

}  // namespace qta
