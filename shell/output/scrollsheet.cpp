// The scrollsheet viewer: layout, drawing, keys, print menu, graph key.
#include "shell/output/scrollsheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_memory.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/output/report_destination.h"
#include "shell/core/report_state.h"
#include "shell/output/scrollsheet_format.h"
#include "shell/output/sheet_printing.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/menus.h"
#include "shell/screen/mouse_settings.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_lines.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Scan codes the sheet acts on itself.
constexpr int kScanF1 = scan_key::kF1, kScanF8 = scan_key::kF8, kScanF10 = scan_key::kF10, kScanPgDn = scan_key::kPgDn;

// Runs an interactive table on the text screen: lay_out works out the geometry, the draw routines
// paint it, and view_scrollsheet reads keys until one ends the sheet. The geometry lives in
// sheet_layout() and the cursor, offsets and show mode in sheet_memory(); both are shared, so
// drawing is valid only after lay_out. Keys go through act_on_scan and then the plain or framed
// character handler, which records an ending or asks for a restart in SheetRun. finish_scrollsheet
// turns the ending into the caller's result.
constexpr char kCross = '\xCE';
constexpr char kRuleLine = '\xC4';
constexpr char kPaintFree = '\xDC';
constexpr char kPaintTaken = '\x13';
// Negative values select a key line; draw_scrollsheet_frame takes modes from 0 up as output status
// codes, so these must stay below 0.
constexpr int kLineModeNormal = -1, kLineModePrintMenu = -2, kLineModeBusy = -3;

std::string_view as_view(std::span<const char> s) { return {s.data(), s.size()}; }

// The reference is looked up anew at each use and is indexed by corner, junction and line
// constants.
const FrameStyle& double_frame() { return frame_style(2); }

// Text at a screen position in an attribute, cut at the screen's right edge.
void put_cells(int row, int column, std::string_view text, std::uint8_t attribute) {
  // Rows off the screen draw nothing, so callers need not test rows themselves.
  if (row < 1 || row > screen_rows() || column > kScreenColumns) return;
  if (column < 1) {
    // A text starting left of the screen loses its hidden part: at column -1 "ABCDE" loses 2
    // characters and "CDE" is drawn from column 1.
    const std::size_t skip = static_cast<std::size_t>(1 - column);
    if (skip >= text.size()) return;
    text = text.substr(skip);
    column = 1;
  }
  text = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(kScreenColumns - column + 1)));
  set_output_position(row, column);
  set_text_attribute(attribute);
  put_text(static_cast<int>(text.size()), text);
}

void put_cell_char(int row, int column, char c, std::uint8_t attribute) { put_cells(row, column, {&c, 1}, attribute); }

// Asked again before each key is handled, so without an own pointer the sheet notices when the
// shared setting changes while it is open.
std::int16_t destination_of(const ScrollsheetParams& sheet) {
  return sheet.output_destination ? *sheet.output_destination : shared_settings().word(kOutputDestination);
}

bool auto_format(const ScrollsheetParams& sheet) { return !(sheet.flags & sheet_flag::kNoAutoFormat); }

bool framed_flag_set(const ScrollsheetParams& sheet, std::int16_t bit) {
  return sheet.framed && (sheet.framed_flags & bit) != 0;
}
// The framed form's cell line: the value under the cursor after every move.
bool framed_cell_line(const ScrollsheetParams& sheet) {
  return sheet.framed && !(sheet.framed_flags & framed_flag::kNoCellValue);
}

// Only these two adapters get the Lines key and the longer screen; on others the key line leaves
// the item out and the key does nothing.
bool long_screen_possible() {
  const DisplayAdapter a = display_adapter();
  return a == DisplayAdapter::kEga || a == DisplayAdapter::kVga;
}

// The current screen-rows byte (low) and the preferred one (high) of word 12.
void set_rows_bytes(int current, int preferred) {
  // Current 25 with preferred 50 gives 25 + 50 * 256 = 12825.
  shared_settings().word(kScreenRowsWord) = static_cast<std::int16_t>((current & 0xFF) | ((preferred & 0xFF) << 8));
}
// The mask removes the sign bits that the shift brings in when the high byte is 128 or more.
int preferred_rows() { return (shared_settings().word(kScreenRowsWord) >> 8) & 0xFF; }

// ---------------------------------------------------------------- key lines

using KeyLine = std::vector<std::string>;

// The pieces are joined with + because a hex escape takes in every hex digit after it: written
// directly before "Ctrl", the C would become part of the number.
const std::string kMoveKeys = std::string(" \x1B\x18\x19\x1A PgDn PgUp <") + "\x1B" + "Ctrl> <Ctrl" + "\x1A" + "> H E  ";

KeyLine framed_navigation_items() {
  KeyLine items{kMoveKeys};
  // Both wordings have 14 characters, so the key line keeps its place when the number of lines
  // changes.
  if (long_screen_possible()) items.push_back(screen_rows() <= 25 ? "l-Lines:43/50 " : "l-Lines:25    ");
  return items;
}

KeyLine framed_action_items(const ScrollsheetParams& sheet) {
  KeyLine items{" <esc> "};
  if (!(sheet.framed_flags & framed_flag::kNoKeyHint)) items.push_back(" s-Show ");
  // Selection mode adds the Enter item beside Print here, whereas the plain form shows it instead
  // of Print and Show.
  items.push_back((sheet.flags & sheet_flag::kSelectionMode) ? " p-Print  <cr> - OK " : " p-Print ");
  if (sheet.flags & sheet_flag::kEightByteValues) items.push_back(" F8-width ");
  items.push_back(" e-Edit ");
  if (!(sheet.flags & sheet_flag::kNoGraphKey)) items.push_back(" g-Graph ");
  return items;
}

KeyLine navigation_items(const ScrollsheetParams& sheet) {
  if (sheet.framed) return framed_navigation_items();
  KeyLine items;
  if (long_screen_possible()) items.push_back(screen_rows() <= 25 ? " l-Lines:43/50 " : " l-Lines: 25   ");
  items.push_back(kMoveKeys);
  return items;
}

KeyLine action_items(const ScrollsheetParams& sheet) {
  if (sheet.framed) return framed_action_items(sheet);
  KeyLine items;
  if (!(sheet.flags & sheet_flag::kNoGraphKey)) items.push_back(" g-Graph ");
  if (!(sheet.flags & sheet_flag::kNoEditItem)) items.push_back(" e-Edit ");
  if (sheet.flags & sheet_flag::kEightByteValues) items.push_back(" F8-width ");
  if (sheet.flags & sheet_flag::kSelectionMode) {
    items.push_back(" <cr> - OK ");
  } else {
    items.push_back(" p-Print ");
    // Show is offered only when none of the three flags is set, the same flags for which
    // view_scrollsheet switches show mode off.
    if (!(sheet.flags & (sheet_flag::kNoAutoFormat | sheet_flag::kFunctionKeysEnd | sheet_flag::kNoShowMode)))
      items.push_back(" s-Show ");
  }
  items.push_back(" <esc> ");
  return items;
}

// scroll_bits has 1 when rows and 2 when columns lie outside the window. With 0 everything is on
// the screen, so Enter is labelled Screen; the column item needs bit 2.
KeyLine print_menu_items(const ScrollsheetParams& sheet, int scroll_bits) {
  if (sheet.framed) return {" PRINT:  s-Screen  ", " c-Column ", " a-All  <cr>-All "};
  KeyLine items{" PRINT:  s-Screen  "};
  if (scroll_bits & 2) items.push_back(" c-Column ");
  items.push_back(scroll_bits ? " a-All  <cr>-All " : " <cr>-Screen ");
  items.push_back(" <esc> ");
  return items;
}

// Counts bytes, which equal screen columns here because each character takes one cell.
int line_length(const KeyLine& items) {
  int length = 0;
  for (const auto& i : items) length += static_cast<int>(i.size());
  return length;
}

// ---------------------------------------------------------------- layout

int cell_column(int k) {  // screen column where shown column k (1..C) starts
  const SheetLayout& l = sheet_layout();
  // With left column 10, label width 12 and pitch 11, shown column 1 starts at 23 and column 2 at
  // 34; columns 22 and 33 hold the separators.
  return l.left_column + l.label_width + 1 + (k - 1) * l.pitch;
}
// The seven rows between are three title rows, a rule, two heading rows and another rule.
int cell_row(int k) { return sheet_layout().top_row + 7 + k; }  // shown row k (1..R)

// Places one axis of the cursor: offset (first shown - 1) and the cursor.
void place_axis(int request, int total, int window, bool remembered_first, int& offset, int& cursor) {
  // Beyond this offset the window would run past the last item; it is 0 when everything fits.
  const int max_offset = std::max(0, total - window);
  if (request == 0) {
    const int at = std::clamp<int>(cursor, 1, std::max(1, total));
    // The offset moves only as far as needed to show the cursor: with 100 rows, a window of 16,
    // cursor 30 and offset 5, the limits are 14 and 29, so it becomes 14 and rows 15..30 show.
    offset = std::clamp(offset, std::max(0, at - window), std::min(at - 1, max_offset));
    cursor = at;
    return;
  }
  // A request outside the table is clamped to its ends, and an empty axis still gets cursor 1.
  const int at = std::clamp(request, 1, std::max(1, total));
  // For request 30 of 100 with a window of 16, remembered_first puts row 30 at the top (offset
  // 29); otherwise it goes to the bottom (offset 14).
  offset = remembered_first ? std::min(at - 1, max_offset) : std::max(0, at - window);
  cursor = at;
}

}  // namespace

// Gives the last nonblank column over the three title lines. Each scan stops at the best found so
// far, so lines of 20, 35 and 10 characters give 35; a title buffer that ends early ends the
// search.
int title_text_width(std::span<const char> title) {
  int last = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t at = static_cast<std::size_t>(k * kSheetTitleLineBytes);
    if (title.size() < at + kSheetTitleLineBytes) break;
    for (int c = kSheetTitleLineBytes; c > last; --c)
      if (title[at + static_cast<std::size_t>(c - 1)] != ' ') {
        last = c;
        break;
      }
  }
  return last;
}

namespace {

// Derives the whole sheet_layout() from the parameters and the current screen rows, in dependent
// steps: sizes, window, cursor, widening for the title, then position and frame. With place_cursor
// the requested cell is used; without it the remembered cursor is only pulled back into range, so
// a restart keeps the user's place.
void lay_out(ScrollsheetParams& sheet, bool place_cursor) {
  SheetLayout& l = sheet_layout();
  SheetMemory& m = sheet_memory();
  const int rows = std::max<int>(1, sheet.rows), columns = std::max<int>(1, sheet.columns);
  const int screen = screen_rows();
  l.row_label_length = sheet.row_label_length;
  l.cell_length = sheet.cell_length;
  l.heading_length = sheet.heading_length;
  // The label gets at least its text plus two blanks, and a column below at least its cell or
  // heading plus one, whatever smaller widths the caller gives.
  const int w_lab = std::max<int>(sheet.label_width, sheet.row_label_length + 2);
  int w_col = std::max({static_cast<int>(sheet.column_width), sheet.cell_length + 1, sheet.heading_length + 1});
  const int x0 = w_lab + 2;
  // visible_rows is meant for a 25-line screen and grows with extra lines: 16 on 50 lines becomes
  // 41, then the limit 50 - 10 gives 40. The same limit on 25 lines leaves 15 rows and keeps the
  // last screen row free for the cell line.
  int r = std::min({sheet.visible_rows + screen - 25, rows, screen - 10});
  r = std::max(1, r);
  // At least one column, however wide.
  const int c = std::max(1, std::min({static_cast<int>(sheet.visible_columns), columns, (80 - x0) / (w_col + 1)}));
  if (place_cursor) {
    place_axis(sheet.current_row, rows, r, sheet.framed || m.row == 1, m.row_offset, m.row);
    // The sign is dropped because finish_scrollsheet returns a negative column for a cell near the
    // lower right of the screen.
    place_axis(std::abs(sheet.current_column), columns, c, sheet.framed || m.column == 1, m.column_offset, m.column);
  } else {
    place_axis(0, rows, r, false, m.row_offset, m.row);
    place_axis(0, columns, c, false, m.column_offset, m.column);
  }
  // Bit 1 means rows and bit 2 columns beyond the window; the print menu chooses its items by
  // them.
  l.scroll_bits = static_cast<std::int16_t>((rows > r ? 1 : 0) | (columns > c ? 2 : 0));
  // Widen the columns to carry the title; the loop stops at the columns' own width.
  int wt = std::max(0, std::min<int>(sheet.title_width, 77 - x0));
  const int minimum = w_col;
  int width = std::max(minimum, (wt + 2) / c);
  // Shortens the title until the table fits. With 2 columns, label width 10 and wt 65, the width
  // is 67 / 2 = 33 and 34 * 2 + 10 = 78 is too wide; at wt 63 it is 32 and 76 fits.
  while ((width + 1) * c + w_lab >= 78 && width > minimum && wt > 0) {
    --wt;
    width = std::max(minimum, (wt + 2) / c);
  }
  w_col = width;
  l.label_width = static_cast<std::int16_t>(w_lab);
  l.column_width = static_cast<std::int16_t>(w_col);
  l.pitch = static_cast<std::int16_t>(w_col + 1);
  l.first_cell_column = static_cast<std::int16_t>(x0);
  // At a pitch of 6 or less the column separators are left out, and the right edge below moves out
  // by one.
  l.narrow = l.pitch <= 6;
  // Right-aligns the cell text with one blank after it: width 10 and cell length 8 give an offset
  // of 1.
  l.cell_offset = static_cast<std::int16_t>(std::max(0, w_col - sheet.cell_length - 1));
  l.heading_offset = static_cast<std::int16_t>(std::max(0, w_col - sheet.heading_length - 1));
  r = std::min(r, screen - 9);
  l.visible_rows = static_cast<std::int16_t>(r);
  l.visible_columns = static_cast<std::int16_t>(c);
  // Small tables move down towards the middle: 4 rows start at screen row 6, while 14 or more
  // start at row 1.
  l.top_row = static_cast<std::int16_t>(std::max(1, 8 - r / 2));
  l.left_column = static_cast<std::int16_t>(std::max(1, (77 - (l.pitch * c + w_lab)) / 2));
  // With left column 1, label width 10 and six columns of pitch 11 the edge falls on 1 + 10 + 66 =
  // 77.
  l.right_edge = static_cast<std::int16_t>(l.left_column + w_lab + c * l.pitch + (l.narrow ? 1 : 0));
  // A sheet narrower than its key lines gets a frame wide enough to hold
  // them, centred as a sheet of that width: the lines keep the centring
  // rule's columns and the frame's corners stay. The columns themselves,
  // and so the printed table, keep their widths. The print menu is counted
  // with its "All" item, which the Lines key can bring.
  const int longest = std::max({line_length(navigation_items(sheet)), line_length(action_items(sheet)),
                                line_length(print_menu_items(sheet, l.scroll_bits | 1))});
  if (l.right_edge - l.left_column + 1 < longest + 2) {
    l.left_column = static_cast<std::int16_t>(std::max(1, (78 - (longest + 2)) / 2));
    l.right_edge = static_cast<std::int16_t>(l.left_column + longest + 1);
  }
  const int area = c * l.pitch - 1;
  l.title_width = static_cast<std::int16_t>(std::min(wt, std::min(area, kSheetTitleLineBytes)));
  // area is the width of the data columns with their inner separators; the title is centred over
  // it, not over the whole frame.
  l.title_column = static_cast<std::int16_t>(cell_column(1) + std::max(0, (area - l.title_width) / 2));
  l.title_over_label = false;
  // The framed form: a title wider than the data columns takes room from the
  // label column, after the short title, and ends one blank before the frame.
  const int wanted = std::min<int>(sheet.title_width, title_text_width(sheet.title));
  if (sheet.framed && wanted > l.title_width) {
    // The short title in the label column has at most 8 characters. With left column 1 and label
    // width 20 it ends at column 10, and the long title may start at 12.
    const int after_short_title = l.left_column + 2 + std::clamp(w_lab - 2, 0, 8) + 1;
    const int last = l.right_edge - 2;
    const int width = std::min(wanted, last - after_short_title + 1);
    if (width > l.title_width) {
      const int separator = l.left_column + w_lab;
      int column = last - width + 1;
      // Not against the separator: over it, with the separator left out.
      if (column == separator + 1) column = separator;
      l.title_width = static_cast<std::int16_t>(width);
      l.title_column = static_cast<std::int16_t>(column);
      // The drawing routines read this flag to leave out the label separator beside the title
      // rows, which would otherwise cut through the text.
      l.title_over_label = column <= separator;
    }
  }
  // Counts how many columns fit on a report line after the label: width 120, x0 12 and pitch 11
  // give 108 / 11 = 9. At least one is kept so that print_all always advances.
  l.print_columns = static_cast<std::int16_t>(
      std::clamp((report_page_state().line_width - x0) / l.pitch, 1, columns));
  place_axis(0, rows, r, false, m.row_offset, m.row);
}

// ---------------------------------------------------------------- drawing

// One horizontal line of the frame with its junctions.
void draw_frame_row(int row, char left, char at_label, char at_column, char right) {
  const SheetLayout& l = sheet_layout();
  const std::uint8_t a = colour_attribute(4);
  const char h = double_frame()[kHorizontal];
  std::string line(static_cast<std::size_t>(l.right_edge - l.left_column + 1), h);
  line.front() = left;
  line.back() = right;
  // Index label_width is the separator's column because the string starts at the left edge. The
  // loop stops before the last shown column, whose right side is the frame edge.
  line[static_cast<std::size_t>(l.label_width)] = at_label;
  if (!l.narrow)
    for (int k = 1; k < l.visible_columns; ++k) line[static_cast<std::size_t>(l.label_width + k * l.pitch)] = at_column;
  put_cells(row, l.left_column, line, a);
}

// The verticals of one body row.
void draw_frame_bars(int row, bool columns, bool label = true) {
  const SheetLayout& l = sheet_layout();
  const std::uint8_t a = colour_attribute(4);
  const char v = double_frame()[kVertical];
  put_cell_char(row, l.left_column, v, a);
  if (label) put_cell_char(row, l.left_column + l.label_width, v, a);
  // The separators use the same offsets as the junctions in draw_frame_row, so the two must be
  // changed together.
  if (columns && !l.narrow)
    for (int k = 1; k < l.visible_columns; ++k) put_cell_char(row, l.left_column + l.label_width + k * l.pitch, v, a);
  put_cell_char(row, l.right_edge, v, a);
}

// The top frame row's character over the label separator.
char top_label_junction() {
  const FrameStyle& f = double_frame();
  // With the title over the separator no bar hangs below the top row, so a plain line is drawn
  // instead of a junction.
  return sheet_layout().title_over_label ? f[kHorizontal] : f[kTopJunction];
}

void draw_frame() {
  const SheetLayout& l = sheet_layout();
  const FrameStyle& f = double_frame();
  const int y = l.top_row;
  draw_frame_row(y, f[kTopLeft], top_label_junction(), f[kHorizontal], f[kTopRight]);
  for (int k = 1; k <= 3; ++k) draw_frame_bars(y + k, false, !l.title_over_label);
  // When the title runs over the separator, the bar begins under this rule, so the rule gets a
  // junction pointing down only instead of a cross.
  draw_frame_row(y + 4, f[kLeftJunction], l.title_over_label ? f[kTopJunction] : kCross, f[kTopJunction],
                 f[kRightJunction]);
  draw_frame_bars(y + 5, true);
  draw_frame_bars(y + 6, true);
  draw_frame_row(y + 7, f[kLeftJunction], kCross, kCross, f[kRightJunction]);
  for (int k = 1; k <= l.visible_rows; ++k) draw_frame_bars(y + 7 + k, true);
  // The bottom row lies at top_row + visible_rows + 8, a sum that draw_scrollsheet_frame and
  // draw_show_line repeat.
  draw_frame_row(y + l.visible_rows + 8, f[kBottomLeft], f[kBottomJunction], f[kBottomJunction], f[kBottomRight]);
}

void draw_titles(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SharedSettings& s = shared_settings();
  const std::uint8_t normal = colour_attribute(1);
  const int label_room = std::max(0, l.label_width - 2);
  const FixedText<8>* parts[3] = {&s.name_words.tag_lower, &s.name_words.first_upper, &s.name_words.second_upper};
  for (int k = 0; k < 3; ++k) {
    put_cells(l.top_row + 1 + k, l.left_column + 2, parts[k]->view().substr(0, std::min(8, label_room)), normal);
    const std::size_t at = static_cast<std::size_t>(k * kSheetTitleLineBytes);
    // A title line missing from the buffer is skipped, which leaves its row blank.
    if (sheet.title.size() >= at + static_cast<std::size_t>(l.title_width))
      put_cells(l.top_row + 1 + k, l.title_column, as_view(sheet.title.subspan(at, l.title_width)), normal);
  }
  // 0 shows no label heading; 1 takes the first shared text, any other positive value the second,
  // and the third always goes below.
  if (sheet.label_heading > 0) {
    const auto& texts = s.label_heading_texts;
    put_cells(l.top_row + 5, l.left_column + 2, texts[sheet.label_heading == 1 ? 0 : 1].view().substr(0, label_room),
              normal);
    put_cells(l.top_row + 6, l.left_column + 2, texts[2].view().substr(0, label_room), normal);
  }
}

void draw_headings(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  for (int k = 1; k <= l.visible_columns; ++k) {
    const int column = m.column_offset + k;
    if (column > sheet.columns) break;
    const std::uint8_t a = colour_attribute(column == m.column ? 6 : 1);
    const int at = cell_column(k);
    // Both heading rows are blanked over the full column first, so that a heading scrolled away or
    // a highlight that has moved on leaves nothing behind.
    put_cells(l.top_row + 5, at, std::string(static_cast<std::size_t>(l.column_width), ' '), colour_attribute(1));
    put_cells(l.top_row + 6, at, std::string(static_cast<std::size_t>(l.column_width), ' '), colour_attribute(1));
    if (l.column_number_mode) {
      const std::string number = std::to_string(l.number_base + column);
      std::string field(6, ' ');
      // Right-aligns the number in six places, so column 12 becomes four blanks and "12".
      field.replace(6 - std::min<std::size_t>(6, number.size()), std::min<std::size_t>(6, number.size()), number);
      // Width 10 gives an offset of 3, so the six places end one blank before the separator, as
      // the cell texts do.
      const int c = at + std::max(0, l.column_width - 7);
      put_cells(l.top_row + 5, c, field, a);
      put_cells(l.top_row + 6, c, field, a);
      continue;
    }
    if (!(sheet.flags & sheet_flag::kNoHeadingLine1))
      put_cells(l.top_row + 5, at + l.heading_offset, as_view(sheet_heading(sheet, 1, column)), a);
    put_cells(l.top_row + 6, at + l.heading_offset, as_view(sheet_heading(sheet, 2, column)), a);
  }
}

std::uint8_t cell_attribute(const ScrollsheetParams& sheet, int row, int column) {
  const SheetMemory& m = sheet_memory();
  // The cursor comes before the colour hook, so it stays visible on a cell the hook colours. In
  // the framed form the hook supplies marks instead, which draw_cell handles.
  if (row == m.row && column == m.column) return colour_attribute(6);
  if (!sheet.framed && (sheet.flags & sheet_flag::kCellColourHook) && sheet.cell_colour_hook)
    return sheet.cell_colour_hook(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), 0, 1);
  return colour_attribute(1);
}

void draw_cell(const ScrollsheetParams& sheet, int k_row, int k_column) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  const int row = m.row_offset + k_row, column = m.column_offset + k_column;
  const int at = cell_column(k_column), y = cell_row(k_row);
  const std::uint8_t a = cell_attribute(sheet, row, column);
  const std::span<const char> text = sheet_cell_text(sheet, row, column);
  // A rule cell fills the whole column width, including the leading blanks that a normal cell
  // keeps.
  if ((sheet.flags & sheet_flag::kRuleCells) && is_rule_cell(text)) {
    put_cells(y, at, std::string(static_cast<std::size_t>(l.column_width), kRuleLine), a);
    return;
  }
  put_cells(y, at, std::string(static_cast<std::size_t>(l.cell_offset), ' '), colour_attribute(1));
  // Text cells of the framed form: two leading blanks blank the whole cell.
  if (framed_flag_set(sheet, framed_flag::kTextCells) && text.size() >= 2 && text[0] == ' ' && text[1] == ' ')
    put_cells(y, at + l.cell_offset, std::string(text.size(), ' '), a);
  else
    put_cells(y, at + l.cell_offset, as_view(text), a);
  if (framed_flag_set(sheet, framed_flag::kCellMarks) && sheet.cell_colour_hook) {
    const char mark = static_cast<char>(
        sheet.cell_colour_hook(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), 0, 1));
    // The mark goes on the column's first position, after the blanks and the text have been drawn,
    // since either could overwrite it.
    if (mark != '\0' && mark != ' ') put_cell_char(y, at, mark, a);
  }
}

void draw_cells(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  int widest = 0;
  for (int k = 1; k <= l.visible_rows; ++k) widest = std::max(widest, l.number_base + m.row_offset + k);
  // All shown numbers share one width so that they line up: rows 990..1004 use 4 places because
  // the last one is above 999.
  const int number_width = widest > 999 ? 4 : 3;
  for (int k = 1; k <= l.visible_rows; ++k) {
    const int row = m.row_offset + k;
    if (row > sheet.rows) break;
    const std::uint8_t a = colour_attribute(row == m.row ? 2 : 1);
    const int y = cell_row(k);
    // Clears the label area between the frame and the separator, so a shorter label leaves no rest
    // of the one shown before.
    put_cells(y, l.left_column + 1, std::string(static_cast<std::size_t>(l.label_width - 1), ' '), colour_attribute(1));
    if (l.row_number_mode) {
      std::string number = std::to_string(l.number_base + row);
      if (static_cast<int>(number.size()) < number_width)
        number.insert(0, static_cast<std::size_t>(number_width) - number.size(), ' ');
      put_cells(y, l.left_column + 2, number, a);
    } else {
      const std::span<const char> label = sheet_row_label(sheet, row);
      put_cells(y, l.left_column + 2, as_view(label.first(std::min<std::size_t>(label.size(),
                                                                                static_cast<std::size_t>(std::max(0, l.label_width - 2))))),
                a);
    }
    for (int c = 1; c <= l.visible_columns && m.column_offset + c <= sheet.columns; ++c) draw_cell(sheet, k, c);
  }
}

// Integer columns are shown without decimals, and the expand keys leave them alone; with automatic
// formatting off no column counts as one.
bool integer_column(const ScrollsheetParams& sheet, int column) {
  return auto_format(sheet) && automatic_column_format(sheet, column).integer;
}

void draw_show_line(const ScrollsheetParams& sheet) {
  const SheetMemory& m = sheet_memory();
  const int bottom = screen_rows();
  // Rows cut after the Lines key can put the frame's bottom on this row.
  if (sheet_layout().top_row + sheet_layout().visible_rows + 8 >= bottom) return;
  clear_rows(bottom, 1);
  // The framed form shows the value after every move unless its flag forbids it; the plain form
  // needs show mode and automatic formatting.
  if (sheet.framed) {
    if (!framed_cell_line(sheet)) return;
  } else if (!m.show_mode || !auto_format(sheet)) {
    return;
  }
  if (m.show_mode) {
  set_output_position(bottom, 30);
  set_normal_colour();
  if (sheet.framed) put_text(10, "(expand:  ");
  else put_text(9, "(expand: ");
  put_hot_key_text(1, 7, "c-Cell ");
  put_hot_key_text(1, 8, "a-All;  ");
  set_normal_colour();
  put_text(3, "r-p");
  put_hot_key_text(1, 11, "Rint cell  ");
  put_hot_key_text(1, 13, "s-close Show)");
  }
  std::array<char, 22> value{};
  const bool integer = integer_column(sheet, m.column);
  // Integers are written 11 wide without decimals, other values 22 wide with up to 21, so this
  // line can show more than the cell does.
  format_value_into(sheet_value(sheet, m.row, m.column), value, integer ? 11 : 22, integer ? 0 : 21, integer, false,
                    sheet_significant_digits(sheet));
  put_cells(bottom, 1, "Cell: ", colour_attribute(1));
  put_cells(bottom, 7, as_view(value), colour_attribute(2));
}

// A key line centred on a frame row: each key name (the word just before a
// '-', as "g" in "g-Graph" or "F8" in "F8-width") in the prompt colour.
void put_key_line(int row, const KeyLine& items) {
  const SheetLayout& l = sheet_layout();
  const int length = line_length(items);
  // The line is centred on 78 columns but moves right until it ends just before the frame's
  // corner: length 60 and right edge 77 give max(9, 17) = 17.
  int column = std::max((78 - length) / 2, l.right_edge - length);
  for (const auto& item : items) {
    put_cells(row, column, item, colour_attribute(4));
    for (std::size_t j = 1; j < item.size(); ++j) {
      // A dash after a blank, as in "<cr> - OK", marks no key name and is skipped.
      if (item[j] != '-' || item[j - 1] == ' ') continue;
      std::size_t start = j - 1;
      while (start > 0 && item[start - 1] != ' ') --start;
      put_cells(row, column + static_cast<int>(start), std::string_view(item).substr(start, j - start),
                colour_attribute(3));
    }
    column += static_cast<int>(item.size());
  }
}

// The screen is cleared first, so nothing of a dialog or an earlier layout remains. The frame with
// its key lines comes last because the title grid also draws the frame rows, which would cover
// them.
void draw_full(const ScrollsheetParams& sheet) {
  clear_rows(1, screen_rows());
  draw_title_grid(sheet);
  if ((sheet.flags & sheet_flag::kFunctionKeysEnd) && sheet.shown_hook) sheet.shown_hook(true);
  draw_show_line(sheet);
  draw_headings(sheet);
  draw_cells(sheet);
  draw_scrollsheet_frame(sheet, kLineModeNormal);
  // Puts the cursor one row below the screen, where it is not seen.
  set_cursor_position(1, screen_rows() + 1);
}

// Enough after a cursor move: the highlighted heading, label and cell change and the window may
// scroll, but the frame and the titles stay.
void draw_after_move(const ScrollsheetParams& sheet) {
  draw_show_line(sheet);
  draw_headings(sheet);
  draw_cells(sheet);
}

// ---------------------------------------------------------------- actions

int scan_of(int key) { return key > 0xFF ? key >> 8 : key; }

// The C and A keys: small values in exponent form with L_cell - 1 decimals.
void expand_cell(const ScrollsheetParams& sheet, int row, int column) {
  // Text columns have no number to expand, so their texts are left as they are.
  if (sheet_text_column(sheet, column)) return;
  // Writes into the sheet's own cell text, so the expanded form lasts beyond the next redraw; the
  // value itself is not changed.
  format_value_into(sheet_value(sheet, row, column), sheet_cell_text(sheet, row, column), sheet.cell_length,
                    sheet.cell_length - 1, false, true, sheet_significant_digits(sheet));
}

// The R key: one report line with the cell's place and value.
void print_cell_line(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  clear_report_line();
  // This is a reference to the shared output position, so the numbers and the texts appended after
  // them follow one another on the line.
  std::int16_t& position = output_field().position;
  position = 1;
  if (sheet.framed) {
    if (l.row_number_mode)
      put_int2_at(static_cast<std::int16_t>(l.number_base + m.row), 6, output_field().count, position,
                  field_flag::kIntoReportLine);
    else
      append_text_to_line(as_view(sheet_row_label(sheet, m.row)), sheet.row_label_length);
    append_text_to_line(" / ", 3);
    if (l.column_number_mode)
      put_int2_at(static_cast<std::int16_t>(l.number_base + m.column), 6, output_field().count, position,
                  field_flag::kIntoReportLine);
    else
      append_text_to_line(as_view(sheet_heading(sheet, 2, m.column)), sheet.heading_length);
  } else if (l.row_number_mode) {
    append_text_to_line(l.row_caption.view().substr(2), 6);
    put_int2_at(static_cast<std::int16_t>(l.number_base + m.row), 6, output_field().count, position,
                field_flag::kIntoReportLine);
  } else {
    append_text_to_line(as_view(sheet_row_label(sheet, m.row)), sheet.row_label_length);
  }
  append_text_to_line(" / ", 3);
  if (l.column_number_mode) {
    append_text_to_line(l.column_caption.view().substr(2), 6);
    put_int2_at(static_cast<std::int16_t>(l.number_base + m.column), 6, output_field().count, position,
                field_flag::kIntoReportLine);
  } else {
    const std::span<const char> h1 = sheet_heading(sheet, 1, m.column);
    if (!(sheet.flags & sheet_flag::kNoHeadingLine1) && used_length(h1) > 0) {
      append_text_to_line(as_view(h1), sheet.heading_length);
      append_text_to_line(" ", 1);
    }
    append_text_to_line(as_view(sheet_heading(sheet, 2, m.column)), sheet.heading_length);
  }
  append_text_to_line(" : ", 3);
  std::array<char, 22> value{};
  const bool integer = integer_column(sheet, m.column);
  // Uses the same widths and decimals as draw_show_line, so the printed value matches the one on
  // the cell line.
  format_value_into(sheet_value(sheet, m.row, m.column), value, integer ? 11 : 22, integer ? 0 : 21, integer, false,
                    sheet_significant_digits(sheet));
  append_text_to_line(as_view(value), integer ? 11 : 22);
  end_report_line();
}

void print_block(int first_row_offset, int first_column_offset, int rows, int columns,
                 const ScrollsheetParams& sheet) {
  if (sheet.framed) print_scrollsheet(first_row_offset, first_column_offset, rows, columns, sheet);
  else print_scrollsheet_table(first_row_offset, first_column_offset, rows, columns, sheet);
}

void print_all(const ScrollsheetParams& sheet) {
  const int per_block = sheet_layout().print_columns;
  // Wide tables are printed in strips: 20 columns at 9 per strip give 9, 9 and 2. A table without
  // columns prints nothing.
  for (int first = 0; first < sheet.columns; first += per_block)
    print_block(0, first, sheet.rows, std::min(per_block, sheet.columns - first), sheet);
}

// The print menu after P: false when left with Escape.
void run_print_menu(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  draw_scrollsheet_frame(sheet, kLineModePrintMenu);
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind == 1) continue;
    // Setting this bit makes letters lower case but turns Enter from 13 into 45, so Enter is
    // compared with the unchanged key below.
    const char c = static_cast<char>(key | 0x20);
    // The window can reach past the end of the table, so the counts are limited to the rows and
    // columns that exist.
    const int shown_rows = std::min<int>(l.visible_rows, sheet.rows - m.row_offset);
    const int shown_columns = std::min<int>(l.visible_columns, sheet.columns - m.column_offset);
    if (c == 's') {
      print_block(m.row_offset, m.column_offset, shown_rows, shown_columns, sheet);
    } else if (c == 'c' && sheet.framed) {
      // The framed form prints the cursor's column alone, the plain form all rows of the columns
      // now on the screen.
      print_block(0, m.column - 1, sheet.rows, 1, sheet);
    } else if (c == 'c') {
      print_block(0, m.column_offset, sheet.rows, shown_columns, sheet);
    } else if (c == 'a' || key == key_code::kEnter) {
      print_all(sheet);
    } else {
      continue;
    }
    break;
  }
  draw_scrollsheet_frame(sheet, kLineModeNormal);
  if (!sheet.framed && (sheet.flags & sheet_flag::kFunctionKeysEnd) && sheet.shown_hook) sheet.shown_hook(true);
}

void edit_cell(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  const int bottom = screen_rows();
  // The bottom row is saved before the prompt covers it; every path must reach the matching
  // pop_screen_area.
  push_screen_area(bottom, 1, 80, 1);
  clear_rows(bottom, 1);
  put_cells(bottom, 21, " Enter text into current cell (or <esc>) ", colour_attribute(6));
  const std::span<char> cell = sheet_cell_text(sheet, m.row, m.column);
  // Editing works on a blank-filled copy, so leaving without Enter keeps the old text. Only the
  // cell text changes, not the number in the value matrix.
  std::array<char, kWorkLineColumns> work{};
  work.fill(' ');
  const int n = std::min<int>(static_cast<int>(cell.size()), kWorkLineColumns);
  std::copy_n(cell.begin(), n, work.begin());
  // The used length is taken without trailing blanks, plus one, so that typing can go on after the
  // text.
  int ending = 0, cursor = 1, used = static_cast<int>(used_length(std::span<const char>(work.data(), n))) + 1;
  edit_line(0, ending, cell_row(m.row - m.row_offset), cell_column(m.column - m.column_offset) + l.cell_offset,
            std::span<char>(work.data(), n), n, n, cursor, used);
  if (ending == 13) std::copy_n(work.begin(), n, cell.begin());
  pop_screen_area();
  set_cursor_position(1, screen_rows() + 1);
}

void paint_selection(const ScrollsheetParams& sheet) {
  const SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  std::uint8_t answer = colour_attribute(1);
  if (sheet.cell_colour_hook)
    answer = sheet.cell_colour_hook(static_cast<std::int16_t>(m.row), static_cast<std::int16_t>(m.column), 0, 1);
  // The hook's answer is compared with the normal colour: the same means free, any other colour
  // taken. Only the screen is painted, so the next redraw of the cells removes the mark.
  const char mark = answer == colour_attribute(1) ? kPaintFree : kPaintTaken;
  put_cells(cell_row(m.row - m.row_offset), cell_column(m.column - m.column_offset) + l.cell_offset,
            std::string(static_cast<std::size_t>(sheet.cell_length), mark),
            set_blink_bit(reverse_attribute(colour_attribute(2))));
}

// The framed form's graph key: the hook for 32000, else the type dialog and
// the hook for 31999 by column, else the series at the cursor to the block
// routine. 1 when the sheet must be set up again, 0 to redraw, -1 cancelled.
int framed_graph_key(ScrollsheetParams& sheet) {
  SheetMemory& m = sheet_memory();
  draw_scrollsheet_frame(sheet, kLineModeBusy);
  if ((sheet.flags & sheet_flag::kFunctionKeysEnd) && sheet.shown_hook) sheet.shown_hook(false);
  if (sheet.graph_mode == kGraphModeHookOnly) {
    // The hook gets copies, so whatever it writes to them does not move the sheet's cursor.
    std::int16_t row = static_cast<std::int16_t>(m.row), column = static_cast<std::int16_t>(m.column);
    std::int16_t mode = sheet.graph_mode, work = 0;
    if (sheet.graph_hook) sheet.graph_hook(sheet.values, sheet.ld, sheet.second_dimension, row, column, mode, work);
    return 0;
  }
  std::int16_t orientation = sheet.graph_mode, type = m.graph_type;
  if (choose_graph_type(orientation, type, screen_rows() - 4, 53) != 0) {
    draw_scrollsheet_frame(sheet, kLineModeNormal);
    return -1;
  }
  m.graph_type = type;
  if (sheet.graph_mode == kGraphModeHookByOrientation && orientation > 0) {
    // In this mode the hook gets the table's size, not the cursor's place as in the hook-only mode
    // above.
    std::int16_t rows = sheet.rows, columns = sheet.columns, mode = sheet.graph_mode;
    if (sheet.graph_hook) sheet.graph_hook(sheet.values, sheet.ld, sheet.second_dimension, rows, columns, mode, type);
    return 0;
  }
  // The sign tells the direction and the amount the series: cursor row 3, column 5 gives 5 by
  // column and -3 by row.
  m.graph_orientation = static_cast<std::int16_t>(orientation > 0 ? m.column : -m.row);
  if (sheet.block_graph) return sheet.block_graph(m.graph_orientation, m.graph_type) ? 1 : 0;
  return 0;
}

// The graph key: 1 when the layout must be made again, 0 to redraw.
int graph_key(ScrollsheetParams& sheet) {
  if (sheet.framed) return framed_graph_key(sheet);
  SheetMemory& m = sheet_memory();
  const bool hooks = sheet.flags & sheet_flag::kFunctionKeysEnd;
  draw_scrollsheet_frame(sheet, kLineModeBusy);
  if (hooks && sheet.shown_hook) sheet.shown_hook(false);
  std::int16_t row = static_cast<std::int16_t>(m.row), column = static_cast<std::int16_t>(m.column);
  if (sheet.graph_mode == kGraphModeHookOnly) {
    m.graph_type = 0;
    if (sheet.graph_hook)
      sheet.graph_hook(sheet.values, sheet.ld, sheet.second_dimension, row, column, m.graph_orientation, m.graph_type);
    return 0;
  }
  std::int16_t orientation = sheet.graph_mode, type = m.graph_type;
  if (choose_graph_type(orientation, type, screen_rows() - 4, 53) != 0) {
    draw_scrollsheet_frame(sheet, kLineModeNormal);
    if (hooks && sheet.shown_hook) sheet.shown_hook(true);
    return -1;
  }
  m.graph_type = type;
  m.graph_orientation = static_cast<std::int16_t>(orientation > 0 ? m.column : -m.row);
  // Equal signs give the series to the caller's hook: mode 1 with column 4 gives 4 and calls it,
  // mode 1 with row 3 gives -3 and goes on to the block routines. Mode 0 gives 0 and so never
  // calls it.
  if (static_cast<long>(sheet.graph_mode) * m.graph_orientation > 0) {
    if (sheet.graph_hook)
      sheet.graph_hook(sheet.values, sheet.ld, sheet.second_dimension, row, column, m.graph_orientation, m.graph_type);
    return 0;
  }
  // An own block_graph comes before the shell's hook; this is how a table with graph names puts
  // them in place of its headings.
  if (sheet.block_graph) return sheet.block_graph(m.graph_orientation, m.graph_type) ? 1 : 0;
  return shell_hooks().graph_from_sheet(m.graph_orientation, m.graph_type, sheet_block_of(sheet)) ? 1 : 0;
}

void switch_lines(const ScrollsheetParams& sheet) {
  SheetLayout& l = sheet_layout();
  SheetMemory& m = sheet_memory();
  set_screen_lines(screen_rows() <= 25);
  const int now = screen_rows();
  // Both bytes are set, so the choice is remembered: leaving the sheet resets only the current
  // byte, and the next sheet opens with the preferred rows.
  set_rows_bytes(now, now);
  const int r = std::max(1, std::min({now - 9, sheet.visible_rows + now - 25, static_cast<int>(sheet.rows)}));
  l.visible_rows = static_cast<std::int16_t>(r);
  l.top_row = static_cast<std::int16_t>(std::max(1, 8 - r / 2));
  // Only the row bit is worked out again, since the columns do not depend on the number of lines.
  l.scroll_bits = static_cast<std::int16_t>((sheet.rows > r ? 1 : 0) | (l.scroll_bits & 2));
  // Puts the cursor row at the bottom of the new window: row 30 with 16 rows gives offset 14 and
  // rows 15..30, and a row within the first window gives 0.
  m.row_offset = std::max(0, m.row - r);
}

enum class Ending { kNone, kEscape, kSelect, kKey };

// Lists the keys that stay cursor moves even when keys the sheet does not handle end it.
bool is_move_scan(int scan) {
  using namespace scan_key;
  return scan == kHome || scan == kEnd || scan == kUp || scan == kDown || scan == kPgUp || scan == kPgDn ||
         scan == kLeft || scan == kRight || scan == kCtrlLeft || scan == kCtrlRight;
}

// One call of the sheet: its switches, and how and with which key it ends.
struct SheetRun {
  ScrollsheetParams& sheet;
  std::int16_t flags = 0;
  bool one_step = flags & sheet_flag::kOneStep;
  bool selection = flags & sheet_flag::kSelectionMode;
  bool framed = sheet.framed;
  // The framed form always wraps; the plain form does so unless its flag asks for a move past the
  // edge to end the sheet.
  bool wrap = framed || !(flags & sheet_flag::kEndAtEdges);
  bool unhandled_keys_end = framed && (sheet.framed_flags & framed_flag::kUnhandledKeysEnd);
  Ending ending = Ending::kNone;
  int ending_scan = 0;
  bool restart = false;  // lay the sheet out and draw it again
  void end_with(Ending how, int scan = 0) {
    ending = how;
    ending_scan = scan;
  }
};

// A key as the sheet reads it: a character, or an extended key's scan code.
struct SheetKey {
  // -1 means that no character was read, so scan decides; act_on_scan can fill the character in
  // later.
  int character = -1;
  int scan = 0;
};

// The next key; a mouse's page-down shows the cell line, its click edits
// the cell and its space bar is the graph key (not while selecting).
SheetKey read_sheet_key(bool selection) {
  SheetKey key;
  std::uint8_t byte = 0;
  read_key(byte);
  // An extended key arrives as a zero byte followed by its scan code, so a second read is needed
  // before the key is complete.
  if (byte == 0) {
    read_key(byte);
    key.scan = byte;
  } else {
    key.character = byte;
  }
  if (mouse_settings().came_from_mouse) {
    // F10 is used because act_on_scan turns it into 's', the key that shows or hides the cell
    // line.
    if (key.scan == kScanPgDn) key.scan = kScanF10;
    else if (!selection && key.character == key_code::kEnter) {
      key.character = 'e';
      mouse_settings().came_from_mouse = 0;
    } else if (!selection && key.character == ' ') {
      key.character = 'g';
    }
  }
  return key;
}

// The cursor key the sheet was called with in one-step mode moves the cursor
// first; false when that move ends the sheet at an edge.
bool take_arriving_key(SheetRun& run, int& pending_scan) {
  SheetLayout& l = sheet_layout();
  SheetMemory& m = sheet_memory();
  int key = last_key();
  // Values up to 256 hold no scan code to act on, so the sheet simply waits for its first key.
  if (key <= 256) return true;
  key /= 256;
  const int edge = move_grid_cursor(key, m.row, m.column, m.row_offset, m.column_offset, l.visible_rows,
                                    l.visible_columns, run.sheet.rows, run.sheet.columns, run.wrap);
  draw_after_move(run.sheet);
  if (edge && !run.wrap) {
    run.end_with(Ending::kKey, key);
    return false;
  }
  // After a normal step F10 is queued as the next key, which goes through act_on_scan and switches
  // the show line on.
  if (!edge) pending_scan = kScanF10;
  return true;
}

// An extended key: the keys that end the sheet, F10 as the show key, the
// cursor moves. F10 turns into the character 's'.
void act_on_scan(SheetRun& run, SheetKey& key) {
  SheetLayout& l = sheet_layout();
  SheetMemory& m = sheet_memory();
  const int scan = key.scan;
  const bool function_key = scan >= kScanF1 && scan <= kScanF10;
  if (function_key && (run.flags & sheet_flag::kFunctionKeysEnd)) {
    run.end_with(Ending::kKey, scan);
  } else if (scan == kScanF8 && (run.flags & sheet_flag::kEightByteValues)) {
    run.end_with(Ending::kKey, scan);
  } else if (scan == kScanF10) {
    key.character = 's';
  } else if (run.unhandled_keys_end && !is_move_scan(scan)) {
    run.end_with(Ending::kKey, scan);
  } else if (!function_key) {
    const int edge = move_grid_cursor(scan, m.row, m.column, m.row_offset, m.column_offset, l.visible_rows,
                                      l.visible_columns, run.sheet.rows, run.sheet.columns, run.wrap);
    draw_after_move(run.sheet);
    if (edge && !run.wrap) run.end_with(Ending::kKey, scan);
  }
}

char lower_case(int character) {
  // Only A..Z change; setting the bit on every character would also turn Enter into 45.
  return static_cast<char>(character >= 'A' && character <= 'Z' ? character | 0x20 : character);
}

// A character key of the framed form: Enter edits (selects in selection
// mode), the space bar is the graph key, and with kUnhandledKeysEnd any key
// it does not take ends the sheet.
void act_on_framed_key(SheetRun& run, int character) {
  ScrollsheetParams& sheet = run.sheet;
  SheetMemory& m = sheet_memory();
  char c = lower_case(character);
  // Outside selection mode Enter becomes 'e', so the branches below need no Enter case of their
  // own for editing.
  if (character == key_code::kEnter && !run.selection) c = 'e';
  if (character == ' ') c = 'g';
  const bool no_value = sheet.framed_flags & framed_flag::kNoCellValue;
  bool handled = true;
  if (character == key_code::kEscape) {
    run.end_with(Ending::kEscape);
  } else if (character == key_code::kEnter && run.selection) {
    run.end_with(Ending::kSelect);
  } else if (c == 'g') {
    // With the graph key switched off the key still counts as handled, so it does nothing rather
    // than end the sheet.
    if (!(run.flags & sheet_flag::kNoGraphKey)) {
      const int outcome = graph_key(sheet);
      // Outcome 1 asks for a new layout, which view_scrollsheet makes; 0 and a cancelled dialog
      // only need a redraw.
      if (outcome == 1) run.restart = true;
      else draw_full(sheet);
    }
  } else if (c == 'e') {
    edit_cell(sheet);
    draw_after_move(sheet);
  } else if (c == 's' && !(sheet.framed_flags & framed_flag::kNoKeyHint)) {
    // The cell line of the framed form stays on either way, so only the bottom row is redrawn with
    // or without the expand keys.
    m.show_mode = !m.show_mode;
    draw_show_line(sheet);
  } else if ((c == 'c' || c == 'a') && !no_value && !integer_column(sheet, m.column)) {
    if (c == 'c') expand_cell(sheet, m.row, m.column);
    else
      for (int r = 1; r <= sheet.rows; ++r) expand_cell(sheet, r, m.column);
    draw_after_move(sheet);
  } else if (c == 'r' && m.show_mode && !no_value) {
    if (require_printed_output()) print_cell_line(sheet);
    draw_full(sheet);
  } else if (c == 'p') {
    if (require_printed_output()) {
      draw_full(sheet);
      if ((run.flags & sheet_flag::kFunctionKeysEnd) && sheet.shown_hook) sheet.shown_hook(false);
      run_print_menu(sheet);
    } else {
      draw_full(sheet);
    }
  } else if (c == 'l' && long_screen_possible()) {
    // The new window size changes the frame as well, so a full redraw must follow.
    switch_lines(sheet);
    draw_full(sheet);
  } else {
    handled = false;
  }
  if (!handled && run.unhandled_keys_end) run.end_with(Ending::kKey, character);
}

// A character key of the plain form; the space bar paints in selection mode.
void act_on_key(SheetRun& run, int character) {
  ScrollsheetParams& sheet = run.sheet;
  SheetMemory& m = sheet_memory();
  const char c = lower_case(character);
  if (character == key_code::kEscape) {
    run.end_with(Ending::kEscape);
  } else if (character == key_code::kEnter && run.selection) {
    run.end_with(Ending::kSelect);
  } else if (character == ' ' && run.selection) {
    paint_selection(sheet);
  } else if (c == 'g' && !(run.flags & sheet_flag::kNoGraphKey)) {
    const int outcome = graph_key(sheet);
    if (outcome == 1) run.restart = true;
    else if (outcome == 0) draw_full(sheet);
  } else if (c == 'e') {
    edit_cell(sheet);
    draw_after_move(sheet);
  } else if (c == 's' && !(run.flags & (sheet_flag::kNoShowMode | sheet_flag::kNoAutoFormat))) {
    m.show_mode = !m.show_mode;
    // The plain form has no line to show outside show mode, and the full redraw also renews the
    // key lines.
    draw_full(sheet);
  } else if ((c == 'c' || c == 'a') && auto_format(sheet) && !integer_column(sheet, m.column)) {
    if (c == 'c') expand_cell(sheet, m.row, m.column);
    else
      for (int r = 1; r <= sheet.rows; ++r) expand_cell(sheet, r, m.column);
    draw_after_move(sheet);
  } else if (c == 'r' && m.show_mode && auto_format(sheet)) {
    if (require_printed_output()) print_cell_line(sheet);
    draw_full(sheet);
  } else if (c == 'p') {
    if (require_printed_output()) {
      draw_full(sheet);
      run_print_menu(sheet);
    } else {
      draw_full(sheet);
    }
  } else if (c == 'l' && long_screen_possible()) {
    switch_lines(sheet);
    draw_full(sheet);
  }
}

// What the caller gets back: the ending key and the cursor's place, the
// screen back to 25 rows where the sheet is left.
int finish_scrollsheet(SheetRun& run) {
  ScrollsheetParams& sheet = run.sheet;
  SheetLayout& l = sheet_layout();
  const SheetMemory& m = sheet_memory();
  switch (run.ending) {
    case Ending::kEscape:
      // Both number modes are shared and end with the sheet, so a caller that wants numbers must
      // set them again before the next one.
      l.column_number_mode = 0;
      l.row_number_mode = 0;
      sheet.ending_key = 0;
      sheet.current_row = 1;
      sheet.current_column = 1;
      draw_scrollsheet_frame(sheet, kLineModeBusy);
      set_screen_lines(false);
      // Only the current-rows byte goes back to 25; the preferred byte keeps the user's choice for
      // the next sheet.
      set_rows_bytes(25, preferred_rows());
      return 1;
    case Ending::kSelect:
      // Plain selection returns key 0 and leaves the cursor fields as the caller set them, while
      // the framed form returns Enter and the cell chosen.
      sheet.ending_key = run.framed ? static_cast<std::int16_t>(key_code::kEnter) : std::int16_t{0};
      if (run.framed) {
        sheet.current_row = static_cast<std::int16_t>(m.row);
        sheet.current_column = static_cast<std::int16_t>(m.column);
      }
      set_screen_lines(false);
      set_rows_bytes(25, preferred_rows());
      return 0;
    // The sheet ended by a key stays on the screen with its number of lines unchanged, and its
    // place is returned so that the caller can open it again there.
    default: {
      draw_scrollsheet_frame(sheet, kLineModeBusy);
      sheet.ending_key = static_cast<std::int16_t>(scan_of(run.ending_scan));
      sheet.current_row = static_cast<std::int16_t>(m.row);
      const int text_column = cell_column(m.column - m.column_offset) + l.cell_offset;
      // The corner test holds when the cell lies in the last rows and its end reaches column 45:
      // on 25 lines, row 17 with text column 40 and length 8 gives 48, so the column is returned
      // negative.
      const bool corner = cell_row(m.row - m.row_offset) >= screen_rows() - 8 && l.cell_length + text_column >= 45;
      sheet.current_column = static_cast<std::int16_t>(corner ? -m.column : m.column);
      // Clears the stored key so that a following one-step call does not take the same move again.
      last_key() = 0;
      return 0;
    }
  }
}

}  // namespace

// One layout serves the whole program: lay_out fills the sizes, while callers set the number modes
// beforehand, so opening a second sheet overwrites the first one's geometry.
SheetLayout& sheet_layout() {
  static SheetLayout layout;
  return layout;
}

// The cursor, offsets and last graph choice outlive a call, which lets a plain sheet reopen where
// it stood; view_scrollsheet resets them for the framed form.
SheetMemory& sheet_memory() {
  static SheetMemory memory;
  return memory;
}

// Describes the whole table for a graph routine without the cursor or window. The title and the
// other texts are those of the sheet itself, so the block must not outlive the sheet's buffers.
SheetBlock sheet_block_of(const ScrollsheetParams& sheet) {
  return SheetBlock{.title = sheet.title,
                    .heading_line_1 = sheet.heading_line_1,
                    .heading_line_2 = sheet.heading_line_2,
                    .row_labels = sheet.row_labels,
                    .rows = sheet.rows,
                    .columns = sheet.columns,
                    .row_label_length = sheet.row_label_length,
                    .heading_length = sheet.heading_length,
                    .ld = sheet.ld,
                    .second_dimension = sheet.second_dimension,
                    .values = sheet.values,
                    .cell_texts = sheet.cell_texts,
                    .flags = sheet.flags};
}

// Needs lay_out to have run; the titles come second because the frame's bars are drawn in the same
// rows.
void draw_title_grid(const ScrollsheetParams& sheet) {
  draw_frame();
  draw_titles(sheet);
}

void draw_scrollsheet_frame(const ScrollsheetParams& sheet, int mode) {
  const SheetLayout& l = sheet_layout();
  const FrameStyle& f = double_frame();
  const int bottom = l.top_row + l.visible_rows + 8;
  // The frame rows alone first: the lines are drawn over them.
  draw_frame_row(l.top_row, f[kTopLeft], top_label_junction(), f[kHorizontal], f[kTopRight]);
  draw_frame_row(bottom, f[kBottomLeft], f[kBottomJunction], f[kBottomJunction], f[kBottomRight]);
  put_key_line(l.top_row, navigation_items(sheet));
  if (mode >= 0) {
    // An output status takes the place of the bottom key line, in a field 30 wide: centred at
    // column 24, or further right so that it ends before the frame's edge.
    show_output_status(bottom, std::max((78 - 30) / 2, l.right_edge - 30), mode);
    return;
  }
  // While busy the bottom row stays a plain line, showing that no action key is being read.
  if (mode == kLineModeBusy) return;
  put_key_line(bottom, mode == kLineModePrintMenu ? print_menu_items(sheet, l.scroll_bits) : action_items(sheet));
}

// Lets the user choose row or column data and a graph type. The sign of the incoming orientation
// marks the direction that the caller's hook draws: there the type is hidden and its key does
// nothing. Both arguments are written only on Enter; Escape returns 1 and leaves them unchanged.
int choose_graph_type(std::int16_t& orientation, std::int16_t& graph_type, int row, int column) {
  static constexpr std::array<std::string_view, 4> kTypeNames{"BAR   ", "LINE  ", "POINTS", "STEP  "};
  static constexpr std::array<std::int16_t, 4> kTypeCodes{kGraphBar, kGraphLine, kGraphPoints, kGraphStep};
  const int incoming = orientation;
  bool by_row = incoming < 0;
  // Starts at BAR for a negative orientation and at LINE otherwise; the incoming graph_type is not
  // used.
  int type = incoming < 0 ? 0 : 1;
  open_window(row, column, 28, 5, 1);
  put_cells(row, column + (28 - 17) / 2, " QTA:  G R A P H ", colour_attribute(4));
  int result = 1;
  for (;;) {
    const int sign = by_row ? -1 : 1;
    // An orientation of 0 matches neither sign, so the type can then be chosen in both directions.
    const bool same_sign = (incoming > 0 && sign > 0) || (incoming < 0 && sign < 0);
    const std::uint8_t box = colour_attribute(1);
    put_cells(row + 1, column + 2, "d - Data:", box);
    put_cells(row + 1, column + 12, by_row ? "ROW   " : "COLUMN", colour_attribute(6));
    put_cells(row + 2, column + 2, same_sign ? "                " : "t - Type:", box);
    put_cells(row + 2, column + 12, same_sign ? "      " : kTypeNames[static_cast<std::size_t>(type)],
              colour_attribute(6));
    put_cells(row + 3, column + 2, "<cr> OK    <esc>", box);
    set_cursor_position(1, screen_rows() + 1);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind == 1) continue;
    if (key == key_code::kEnter) {
      orientation = static_cast<std::int16_t>(by_row ? -1 : 1);
      graph_type = kTypeCodes[static_cast<std::size_t>(type)];
      result = 0;
      break;
    }
    const char c = static_cast<char>(key | 0x20);
    if (c == 'd') by_row = !by_row;
    else if (c == 't' && !same_sign) type = (type + 1) % 4;
  }
  // Both ways out of the loop pass here, so the window is taken off the screen once in each case.
  pop_screen_area();
  return result;
}

int view_scrollsheet(ScrollsheetParams& sheet) {
  SheetMemory& m = sheet_memory();
  // The other switches are worked out from these two values, so a flag changed in the sheet later
  // does not affect this run.
  SheetRun run{sheet, sheet.flags};
  // The framed form keeps nothing from one call to the next.
  if (run.framed) m = SheetMemory{};
  if (run.flags & (sheet_flag::kFunctionKeysEnd | sheet_flag::kNoShowMode | sheet_flag::kNoAutoFormat))
    m.show_mode = false;
  // In one-step mode the screen keeps the rows it has; otherwise the remembered preference
  // decides, if the adapter allows more than 25.
  if (!run.one_step) {
    const int preferred = preferred_rows();
    set_screen_lines(preferred > 25 && long_screen_possible());
  }
  mouse_settings().second_flag = mouse_settings().in_use;
  m.last_destination = destination_of(sheet);

  bool place = true;
  // Kept outside the loop so that the arriving key moves the cursor only once, even when a graph
  // makes the sheet start again.
  bool step_pending = run.one_step;
  for (bool restart = true; restart && run.ending == Ending::kNone;) {
    run.restart = false;
    // The requested cell is used on the first pass only; after a graph the cursor stays where the
    // user left it.
    lay_out(sheet, place);
    place = false;
    // Formatting comes after the layout but before drawing, since the cells are drawn from their
    // texts.
    if (auto_format(sheet)) format_sheet_columns(sheet);
    draw_full(sheet);
    // Printing without a dialogue ends like Escape, so the caller gets 1 and key 0.
    if (run.flags & sheet_flag::kPrintAllAtOnce) {
      print_all(sheet);
      run.end_with(Ending::kEscape);
      break;
    }
    int pending_scan = 0;  // a key taken as an extended key without reading it
    // A scan code from 128 up makes the 16-bit key negative; read without a sign, -31488 becomes
    // 34048, and 34048 / 256 = 133.
    const auto arriving = static_cast<std::uint16_t>(sheet.ending_key);
    if (run.framed && (sheet.framed_flags & framed_flag::kOneStep) && arriving > 256) {
      // The framed one-step sheet is only drawn: a key passed in ends it at once and is handed
      // back as its scan code.
      run.end_with(Ending::kKey, arriving / 256);
      break;
    }
    if (step_pending) {
      step_pending = false;
      if (!take_arriving_key(run, pending_scan)) break;
    }
    while (run.ending == Ending::kNone && !run.restart) {
      SheetKey key;
      if (pending_scan) {
        key.scan = pending_scan;
        pending_scan = 0;
      } else {
        key = read_sheet_key(run.selection);
      }
      // The comparison comes before the key is acted on, so the frame is already renewed when a
      // print key follows a change of destination.
      if (destination_of(sheet) != m.last_destination) {
        m.last_destination = destination_of(sheet);
        draw_scrollsheet_frame(sheet, kLineModeNormal);
      }
      if (key.scan != 0) {
        act_on_scan(run, key);
        // Only a scan code that act_on_scan turned into a character, as F10 into 's', goes on to
        // the character handler.
        if (key.character < 0) continue;
      }
      if (run.framed) act_on_framed_key(run, key.character);
      else act_on_key(run, key.character);
    }
    // An ending also stops the outer loop, so every way out reaches finish_scrollsheet.
    restart = run.restart;
  }
  return finish_scrollsheet(run);
}

}  // namespace qta
