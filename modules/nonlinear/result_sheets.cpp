// The result tables on the screen. Until the scrollsheet viewer is part of
// the shell, a table is drawn read-only in one frame (the first 16 rows and
// the visible columns) and left with Escape or a function key.
#include "modules/nonlinear/result_sheets.h"

#include <algorithm>

#include "modules/nonlinear/nonlinear_fields.h"
#include "shell/output/number_special.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

constexpr int kVisibleRows = 16;

void put(int row, int column, const std::string& text, int length) {
  std::string t = text.substr(0, static_cast<std::size_t>(std::max(0, length)));
  put_text_at(row, column, static_cast<int>(t.size()), t);
}

int draw_and_wait(ResultSheet& sheet) {
  save_whole_screen();
  clear_rows(1, module_screen_rows());
  set_frame_colour();
  draw_frame(1, 1, 80, 24, 2);
  set_normal_colour();
  for (int line = 0; line < 3; ++line) put(2 + line, 4, sheet.title[static_cast<std::size_t>(line)], 62);
  put(6, 2, sheet.label_heading, 8);
  const int columns = std::min({sheet.columns, sheet.visible_columns, 6});
  const int pitch = std::max(sheet.column_width, sheet.cell_length + 2) + 1;
  const int first_column = sheet.label_width + 3;
  for (int c = 1; c <= columns; ++c) {
    const int x = first_column + (c - 1) * pitch;
    const auto i = static_cast<std::size_t>(c - 1);
    if (i < sheet.heading_1.size()) put(5, x, sheet.heading_1[i], sheet.cell_length);
    if (i < sheet.heading_2.size()) put(6, x, sheet.heading_2[i], sheet.cell_length);
  }
  const int rows = std::min(sheet.rows, kVisibleRows);
  for (int r = 1; r <= rows; ++r) {
    const int y = 7 + r;
    const auto i = static_cast<std::size_t>(r - 1);
    if (i < sheet.row_labels.size()) put(y, 3, sheet.row_labels[i], sheet.label_width);
    for (int c = 1; c <= columns; ++c) {
      const int x = first_column + (c - 1) * pitch;
      const double v = sheet.value(r, c);
      const bool integer = static_cast<std::size_t>(c - 1) < sheet.column_formats.size() &&
                           sheet.column_formats[static_cast<std::size_t>(c - 1)] < 0;
      if (integer && special_value_kind(v) == 0) show_real_at(y, x, v, sheet.cell_length, 0);
      else show_real_auto_decimals_at(y, x, static_cast<float>(v), sheet.cell_length);
    }
  }
  int result = 1;
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) {
      sheet.ending_key = 0;
      break;
    }
    if (kind == 1) {
      sheet.ending_key = key;
      result = 0;
      break;
    }
  }
  pop_screen_area();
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
  static std::function<int(ResultSheet&)> viewer = draw_and_wait;
  return viewer;
}

int show_result_sheet(ResultSheet& sheet) { return result_sheet_viewer()(sheet); }

}  // namespace qta
