// The tests' tables in the scrollsheet.
#include "modules/nonparametrics/nonpar_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

constexpr int kVisibleRows = 16;
constexpr int kHeadingLength = 8;

std::vector<char> packed_texts(const std::vector<std::string>& texts, std::size_t count, std::size_t length) {
  std::vector<char> out(count * length, ' ');
  for (std::size_t i = 0; i < count && i < texts.size(); ++i)
    std::memcpy(out.data() + i * length, texts[i].data(), std::min(length, texts[i].size()));
  return out;
}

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
  std::vector<char> cells = packed_texts(sheet.cell_texts, ld * columns, cell);
  std::vector<char> heading_1 = packed_texts(sheet.heading_1, columns, kHeadingLength);
  std::vector<char> heading_2 = packed_texts(sheet.heading_2, columns, kHeadingLength);
  const auto label_length = static_cast<std::size_t>(std::max(sheet.row_label_length, 1));
  std::vector<char> labels = packed_texts(sheet.row_labels, std::max(rows, ld), label_length);
  std::vector<char> title = packed_texts({sheet.title.begin(), sheet.title.end()}, 3, kSheetTitleLineBytes);
  std::vector<std::int8_t> formats(sheet.column_formats.begin(), sheet.column_formats.end());
  formats.resize(columns, 0);

  SharedSettings& settings = shared_settings();
  settings.label_heading_texts[0] = FixedText<64>{sheet.label_heading_1};
  settings.label_heading_texts[2] = FixedText<64>{sheet.label_heading_2};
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
  p.second_dimension = static_cast<std::int16_t>(columns);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(sheet.columns);
  p.visible_rows = kVisibleRows;
  p.visible_columns = 6;
  p.label_width = static_cast<std::int16_t>(std::max<int>(sheet.label_width, sheet.row_label_length));
  p.column_width = static_cast<std::int16_t>(std::max<int>(10, sheet.cell_length + 2));
  // The title carries its longest line.
  std::size_t title_width = 0;
  for (const std::string& line : sheet.title) {
    const std::size_t used = line.find_last_not_of(' ');
    if (used != std::string::npos) title_width = std::max(title_width, std::min<std::size_t>(used + 1, kSheetTitleLineBytes));
  }
  p.title_width = static_cast<std::int16_t>(title_width);
  p.label_heading = 1;
  p.row_label_length = static_cast<std::int16_t>(label_length);
  p.cell_length = static_cast<std::int16_t>(cell);
  p.heading_length = kHeadingLength;
  p.flags = static_cast<std::int16_t>(sheet.options | (sheet.eight_byte ? sheet_flag::kEightByteValues : 0));
  p.graph_mode = sheet.graph_mode;
  p.graph_hook = sheet.graph_hook;
  p.current_row = 1;
  p.current_column = 1;
  const int result = view_scrollsheet(p);
  sheet.ending_key = p.ending_key;
  return result;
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
