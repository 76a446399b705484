// The framed scrollsheet of the later modules: a 4- or 8-byte matrix
// (column-major, element (q, r) at item ld (r - 1) + q - 1), 8-character
// text cells, per-column formats, column headings (the upper texts of all
// columns, then their lower texts), row labels and three title lines of 62,
// in the window of draw_title_grid. It runs the scrollsheet in its framed
// form: the layout and drawing are shared, the key lines, the cell line, the
// keys, the graph key and the printing (print_scrollsheet) are this form's.
//
// Rows and columns are 1-based; a current row or column of 0 starts at the
// top or the left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "shell/output/scrollsheet.h"

namespace qta {

namespace framed_flag {
constexpr std::int16_t kCellMarks = 0x0001;
constexpr std::int16_t kNoCellValue = 0x0002;
constexpr std::int16_t kNoGraphKey = 0x0004;
constexpr std::int16_t kTextCells = 0x0008;
constexpr std::int16_t kChooser = 0x0020;
constexpr std::int16_t kPrintAllAtOnce = 0x0100;
constexpr std::int16_t kOneStep = 0x0200;
constexpr std::int16_t kEightByteValues = 0x0400;
constexpr std::int16_t kNoKeyHint = 0x0800;
constexpr std::int16_t kColumnFormats = 0x2000;
constexpr std::int16_t kFunctionKeysEnd = 0x4000;
constexpr std::int16_t kUnhandledKeysEnd = static_cast<std::int16_t>(0x8000);
}  // namespace framed_flag

// Graph mode 31999: the graph key goes to the hook when the orientation chosen matches.
constexpr std::int16_t kGraphModeHookByOrientation = 31999;

struct FramedSheetParams {
  std::span<std::byte> matrix;
  std::span<char> cell_texts;                   // text length per element, ld per column
  std::span<const std::int8_t> column_formats;  // with kColumnFormats
  std::span<const char> column_headings;        // heading length x columns, twice
  std::span<const char> row_labels;             // label length per row
  std::span<const char> title;                  // 3 x 62
  std::int16_t ld = 1;
  std::int16_t matrix_columns = 1;
  std::int16_t rows = 1;
  std::int16_t columns = 1;
  std::int16_t visible_rows = 15;
  std::int16_t visible_columns = 6;
  std::int16_t label_width = 10;
  std::int16_t column_width = 9;
  std::int16_t title_width = 0;
  std::int16_t note_line_mode = 0;
  const std::int16_t* output_destination = nullptr;
  std::int16_t label_length = 8;
  std::int16_t text_length = 8;
  std::int16_t heading_length = 8;
  std::int16_t flags = 0;
  std::int16_t graph_mode = 0;
  SheetGraphHook graph_hook;
  std::function<void()> before_graph_or_print;  // with kFunctionKeysEnd
  SheetCellColourHook cell_mark;
  std::int16_t ending_key = 0;
  std::int16_t current_row = 0;
  std::int16_t current_column = 0;
};

// The minimum widths of the window: the short title's 8 characters, and a
// column number's 6.
constexpr std::int16_t kTitleGridLabelWidth = 8;
constexpr std::int16_t kTitleGridColumnWidth = 6;

// 1 when left with Escape (row and column 1, ending key 0); else 0 with the
// ending key and the cursor.
int view_framed_scrollsheet(FramedSheetParams& sheet);

}  // namespace qta
