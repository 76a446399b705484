// The scrollsheet: the one viewer of result tables. A matrix of 4- or 8-byte
// reals (column-major, element (r, c) at item ld (c - 1) + r) with a text of
// L_cell characters per element, row labels, two heading lines per column
// and a three-line title, shown in a double-line frame that scrolls over
// rows and columns.
//
// Rows, columns and screen positions are 1-based. Everything the caller owns
// is lent for one call; the sheet's own memory (position, show mode, last
// graph choice) and its geometry (SheetLayout, which the table printer reads)
// outlive the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/fixed_text.h"
#include "shell/core/sheet_block.h"

namespace qta {

namespace sheet_flag {
constexpr std::int16_t kCellColourHook = 0x0001;
constexpr std::int16_t kNoAutoFormat = 0x0002;
constexpr std::int16_t kNoGraphKey = 0x0004;
constexpr std::int16_t kRuleCells = 0x0008;
constexpr std::int16_t kNoEditItem = 0x0010;
constexpr std::int16_t kSelectionMode = 0x0020;
constexpr std::int16_t kDoubleHeadings = 0x0040;
constexpr std::int16_t kNoHeadingLine1 = 0x0080;
constexpr std::int16_t kPrintAllAtOnce = 0x0100;
constexpr std::int16_t kOneStep = 0x0200;
constexpr std::int16_t kEightByteValues = 0x0400;
constexpr std::int16_t kNoShowMode = 0x0800;
constexpr std::int16_t kColumnFormats = 0x2000;
constexpr std::int16_t kFunctionKeysEnd = 0x4000;
constexpr std::int16_t kEndAtEdges = static_cast<std::int16_t>(0x8000);
}  // namespace sheet_flag

// The types the graph key offers.
enum GraphTypeCode : std::int16_t { kGraphPoints = 0, kGraphLine = 1, kGraphStep = 2, kGraphBar = 9 };

// Graph mode 32000: the graph key always goes to the graph hook.
constexpr std::int16_t kGraphModeHookOnly = 32000;

// The rule marks: a rule row's cells hold the code shown as a field of
// dashes, its label a line of box-drawing characters (C4h). A cell text with
// the mark in its 2nd and 3rd character, or a label with it in its 2nd, is a
// separator.
constexpr char kRuleMark = '-';
constexpr char kRuleLabelMark = '\xC4';

// Values, ld, second dimension, current row, current column, orientation
// (column > 0, minus the row for a row graph), graph type.
using SheetGraphHook = std::function<void(std::span<std::byte> values, std::int16_t& ld,
                                          std::int16_t& second_dimension, std::int16_t& row, std::int16_t& column,
                                          std::int16_t& orientation, std::int16_t& graph_type)>;
using SheetShownHook = std::function<void(bool shown)>;
// Row, column, 0, 1: the attribute of that cell.
using SheetCellColourHook = std::function<std::uint8_t(std::int16_t row, std::int16_t column, std::int16_t zero,
                                                       std::int16_t one)>;

// The arguments of view_scrollsheet, in their order. An empty hook does nothing
// (the colour hook then answers the normal colour).
struct ScrollsheetParams {
  std::span<std::byte> values;               // 4-byte reals, or 8-byte with kEightByteValues
  std::span<char> cell_texts;                // L_cell characters per element, same shape
  std::span<const std::int8_t> column_formats;  // with kColumnFormats, one per column
  std::span<const char> heading_line_1;      // L_head per column (2 L_head with kDoubleHeadings)
  std::span<const char> heading_line_2;
  std::span<const char> row_labels;          // L_row per row
  std::span<const char> title;               // three lines of 62
  std::int16_t ld = 1;
  std::int16_t second_dimension = 1;
  std::int16_t rows = 1;
  std::int16_t columns = 1;
  std::int16_t visible_rows = 16;    // on a 25-line screen
  std::int16_t visible_columns = 6;
  std::int16_t label_width = 10;     // minimum width of the row-label column
  std::int16_t column_width = 10;    // minimum width of a column
  std::int16_t title_width = 0;
  std::int16_t label_heading = 0;    // <= 0 none; 1 or 2: the shared settings' heading text shown
  const std::int16_t* output_destination = nullptr;  // watched; null: the shared settings' word
  std::int16_t row_label_length = 8;   // L_row
  std::int16_t cell_length = 8;        // L_cell
  std::int16_t heading_length = 8;     // L_head
  std::int16_t flags = 0;
  std::int16_t graph_mode = 0;
  SheetGraphHook graph_hook;
  SheetShownHook shown_hook;
  SheetCellColourHook cell_colour_hook;
  // The series at the cursor to a graph when the graph hook does not take
  // it; empty: gblook over the sheet's arrays. True when the sheet must be
  // set up again.
  std::function<bool(std::int16_t orientation, std::int16_t graph_type)> block_graph;
  // The framed form of the later modules (view_framed_scrollsheet): its key
  // lines, cell line, keys and printing, with the flags word of that form.
  bool framed = false;
  std::int16_t framed_flags = 0;
  std::int16_t ending_key = 0;       // out
  std::int16_t current_row = 1;      // in/out; 0 keeps the previous call's place
  std::int16_t current_column = 1;   // in/out; negated on return in the bottom-right area
};

constexpr int kSheetTitleLineBytes = 62;
constexpr int kLabelHeadingBytes = 64;

// The sheet's geometry, kept for the table printer. The mode bytes and the
// captions are set by callers; the rest by the layout of the last sheet.
struct SheetLayout {
  std::uint8_t column_number_mode = 0;  // headings replaced by column numbers
  std::uint8_t row_number_mode = 0;     // row labels replaced by row numbers
  std::int16_t number_base = 0;         // row and column numbers are base + k
  FixedText<8> row_caption{"   POINT"};
  FixedText<8> column_caption{"    CASE"};
  std::int16_t first_cell_column = 12;  // x0 = label width + 2 (frame at column 1)
  std::int16_t title_column = 0;        // screen column of the title lines
  std::int16_t cell_offset = 1;         // cell text within its column
  std::int16_t heading_offset = 1;      // heading within its column
  std::int16_t pitch = 11;              // column width + 1
  std::int16_t row_label_length = 8;
  std::int16_t cell_length = 8;
  std::int16_t heading_length = 8;
  std::int16_t right_edge = 0;          // screen column of the frame's right side
  std::int16_t label_width = 10;        // W_lab
  std::int16_t column_width = 10;       // W_col
  std::int16_t title_width = 0;         // Wt
  std::int16_t left_column = 1;         // x: the frame's left side
  std::int16_t top_row = 1;             // y: the frame's top
  std::int16_t visible_rows = 1;        // R
  std::int16_t visible_columns = 1;     // C
  std::int16_t scroll_bits = 0;         // 1 more rows, 2 more columns than shown
  std::int16_t print_columns = 1;       // columns of one printed block
  bool narrow = false;                  // no separators between the columns
  bool title_over_label = false;        // framed: the title runs over the label separator
};
SheetLayout& sheet_layout();

// What the sheet remembers from one call to the next.
struct SheetMemory {
  int row_offset = 0;     // first shown row - 1
  int row = 1;            // cursor row (of the table)
  int column_offset = 0;  // first shown column - 1
  int column = 1;
  bool show_mode = false;
  std::int16_t last_destination = -1;
  std::int16_t graph_orientation = 1;
  std::int16_t graph_type = kGraphLine;
};
SheetMemory& sheet_memory();

// 1 when left with Escape (ending key 0, position 1, 1), else 0 with the
// ending key (0 for Enter in selection mode, else a scan code).
int view_scrollsheet(ScrollsheetParams& sheet);

// The graph type window at the row and column: 1 cancelled, else 0 with the
// orientation -1 (ROW) or 1 (COLUMN) and the type's code.
int choose_graph_type(std::int16_t& orientation, std::int16_t& graph_type, int row, int column);

// The sheet's key lines: the navigation line on the frame's top and the
// action line at its bottom. Mode -1: normal; -2: the print menu; -3 busy
// (the frame alone); 0 or more: busy with the output status of the destination.
void draw_scrollsheet_frame(const ScrollsheetParams& sheet, int mode);

// The sheet's window as the last layout placed it: the double-line frame
// with its rules and the divider between the row labels and the columns, the
// module's three-line short title, the title lines and the note lines.
void draw_title_grid(const ScrollsheetParams& sheet);
// The last column that is not blank in any of the three title lines of 62.
int title_text_width(std::span<const char> title);

// The sheet's arrays, sizes and flags as the graph of a row or column takes them.
SheetBlock sheet_block_of(const ScrollsheetParams& sheet);

// Value (r, c) of the matrix widened to 8 bytes (codes keep their code).
double sheet_value(const ScrollsheetParams& sheet, int row, int column);
// The text of cell (r, c): L_cell characters.
std::span<char> sheet_cell_text(const ScrollsheetParams& sheet, int row, int column);
// Heading line 1 or 2 of column c, and the row label of row r.
std::span<const char> sheet_heading(const ScrollsheetParams& sheet, int line, int column);
std::span<const char> sheet_row_label(const ScrollsheetParams& sheet, int row);
// A row label or cell text that marks a separator (with kRuleCells).
bool is_rule_label(std::span<const char> label);
bool is_rule_cell(std::span<const char> text);

}  // namespace qta
