// run_menu, the grid cursor, scroll_list and the option panel.
//
// A non-current item is drawn as one blank, its text and two blanks: the
// same cells as the highlighted form, so the text does not move.
#include "shell/screen/menus.h"

#include <algorithm>

#include "platform/video_memory.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

using scan_key::kCtrlLeft;
using scan_key::kCtrlRight;
using scan_key::kDown;
using scan_key::kEnd;
using scan_key::kHome;
using scan_key::kLeft;
using scan_key::kPgDn;
using scan_key::kPgUp;
using scan_key::kRight;
using scan_key::kUp;

// Draws menus and lists on the text screen and turns keys into cursor moves, picks and outcome
// codes. A menu travels as the byte string that make_menu_definition packs and parse_menu unpacks
// into MenuItem records; nothing is kept between calls, so the caller holds the cursor, the
// selection mask and the current item. run_menu steps over a grid of item numbers with
// move_grid_cursor and ends by redrawing the items. scroll_list uses the same cursor code but runs
// its own key loop until a choice is made, while run_option_panel hands a fixed four-row menu to
// run_menu.
struct MenuItem {
  int row = 0;
  int column = 0;
  std::string_view text;
  int code = -1;       // hot letter (upper case) or F-key scan code
  bool f_key = false;  // text begins with "F" and a digit
};

// The items of a definition, 1-based by item number (index 0 unused).
std::vector<MenuItem> parse_menu(std::span<const std::uint8_t> d) {
  // Item 0 is a dummy so that an item number indexes the vector directly. A definition shorter
  // than its header or its tables yields only the dummy, so nothing is drawn or matched.
  std::vector<MenuItem> items(1);
  if (d.size() < 4) return items;
  const int first_row = d[0], step = d[1], n = d[2], c = d[3];
  const std::size_t lengths_at = 4 + 2 * static_cast<std::size_t>(c);
  // With c = 2 columns and n = 5 items the lengths start at byte 4 + 2 x 2 = 8 and the texts at 8
  // + 5 = 13.
  std::size_t text_at = lengths_at + static_cast<std::size_t>(n);
  if (d.size() < text_at) return items;
  int k = 0;
  for (int j = 0; j < c; ++j) {
    const int screen_column = d[4 + static_cast<std::size_t>(j)];
    const int count = d[4 + static_cast<std::size_t>(c + j)];
    // k runs on across the columns, so numbering goes down one column and then down the next; it
    // stops at n even if the column counts add up to more.
    for (int i = 0; i < count && k < n; ++i, ++k) {
      MenuItem item;
      item.row = first_row + i * step;
      item.column = screen_column - 1;
      const std::size_t len = d[lengths_at + static_cast<std::size_t>(k)];
      // A text that would run past the end of the bytes stays empty, but its item is still pushed,
      // so the numbers of later items do not shift.
      if (text_at + len <= d.size()) {
        item.text = std::string_view(reinterpret_cast<const char*>(d.data() + text_at), len);
        text_at += len;
      }
      if (!item.text.empty()) {
        const std::string_view t = item.text;
        if (t.size() >= 2 && t[0] == 'F' && t[1] >= '0' && t[1] <= '9') {
          item.f_key = true;
          // The digit character plus 10 is the scan code: '1' is 49 and gives 59 = 0x3B for F1.
          // F10 also has '1' there, so its '0' must be tested first.
          item.code = t.size() >= 3 && t[2] == '0' ? 0x44 : t[1] + 10;
        } else {
          item.code = static_cast<unsigned char>(t[0] >= 'a' && t[0] <= 'z' ? t[0] - 32 : t[0]);
        }
      }
      items.push_back(item);
    }
  }
  return items;
}

// A negative index turns into a huge unsigned one, so a single comparison catches both ends and
// gives 0, no item. Only the flat index is tested: a column past the end of a row reads from the
// next row, so callers keep column within 1..columns.
int grid_at(std::span<const std::int16_t> grid, int columns, int row, int column) {
  const std::size_t i = static_cast<std::size_t>((row - 1) * columns + (column - 1));
  return i < grid.size() ? grid[i] : 0;
}

// Row and column are written only on a match, so a failed search leaves the cursor where it was.
bool find_item_place(std::span<const std::int16_t> grid, int rows, int columns, int item, int& row, int& column) {
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c)
      if (grid_at(grid, columns, r, c) == item) {
        row = r;
        column = c;
        return true;
      }
  return false;
}

// Chooses the outcome for a move that reached no item. Mode 0 hands the key back. In the other
// modes Left and Right count as used, except in mode 3, where they stand for Up and Down and so
// leave the menu.
int edge_outcome(int mode, int key) {
  if (mode == 0) return kMenuKeyNotHandled;
  if (mode == 3) {
    if (key == kRight) key = kDown;
    if (key == kLeft) key = kUp;
  }
  if (key == kUp || key == kHome || key == kPgUp) return kMenuLeftUp;
  if (key == kDown || key == kEnd || key == kPgDn) return kMenuLeftDown;
  return kMenuKeyUsed;
}

}  // namespace

// Each number is stored in one byte, so positions, counts and text lengths must lie within 0 to
// 255. column_counts needs one entry per screen column, because parse_menu locates the lengths
// from the column count alone.
std::vector<std::uint8_t> make_menu_definition(int first_row, int row_step, std::span<const int> screen_columns,
                                               std::span<const int> column_counts,
                                               std::span<const std::string_view> texts) {
  std::vector<std::uint8_t> d{static_cast<std::uint8_t>(first_row), static_cast<std::uint8_t>(row_step),
                              static_cast<std::uint8_t>(texts.size()),
                              static_cast<std::uint8_t>(screen_columns.size())};
  for (int c : screen_columns) d.push_back(static_cast<std::uint8_t>(c));
  for (int n : column_counts) d.push_back(static_cast<std::uint8_t>(n));
  for (std::string_view t : texts) d.push_back(static_cast<std::uint8_t>(t.size()));
  for (std::string_view t : texts) d.insert(d.end(), t.begin(), t.end());
  return d;
}

// Moves a 1-based cursor and keeps it inside a window; the offsets are the rows and columns
// scrolled off before it. Returns 1 when the key met the edge and 0 otherwise, also for an unknown
// key, which changes nothing.
int move_grid_cursor(int key, int& row, int& column, int& row_offset, int& column_offset, int window_rows,
                     int window_columns, int total_rows, int total_columns, bool wrap) {
  // Takes a key either as scan code x 256 or as the bare scan code: 0x4800 becomes 0x48.
  if (key > 0xFF) key >>= 8;
  const int wr = std::max(1, window_rows), wc = std::max(1, window_columns);
  int edge = 0;
  // With Scroll Lock on, these keys move the window and the cursor is only dragged along to stay
  // in view. For a 5-row window over 20 rows at offset 0 with the cursor on row 1, PgDn sets the
  // offset to 5 and the clamp puts the cursor on row 6. The edge is then a window that could not
  // move.
  if (shared_settings().scroll_lock && !wrap &&
      (key == kPgUp || key == kPgDn || key == kUp || key == kDown || key == kLeft || key == kRight)) {
    const int max_row_offset = std::max(0, total_rows - wr), max_column_offset = std::max(0, total_columns - wc);
    int ro = row_offset, co = column_offset;
    if (key == kUp) --ro;
    if (key == kDown) ++ro;
    if (key == kPgUp) ro -= wr;
    if (key == kPgDn) ro += wr;
    if (key == kLeft) --co;
    if (key == kRight) ++co;
    ro = std::clamp(ro, 0, max_row_offset);
    co = std::clamp(co, 0, max_column_offset);
    if (ro == row_offset && co == column_offset) edge = 1;
    row_offset = ro;
    column_offset = co;
    row = std::clamp(row, row_offset + 1, row_offset + wr);
    column = std::clamp(column, column_offset + 1, column_offset + wc);
    return edge;
  }
  switch (key) {
    case kHome:
      if (row == 1 && column == 1) edge = 1;
      row = column = 1;
      break;
    case kEnd:
      if (row == total_rows && column == total_columns) edge = 1;
      row = total_rows;
      column = total_columns;
      break;
    case kUp:
      if (row > 1) --row;
      else if (wrap) row = total_rows;
      else edge = 1;
      break;
    case kDown:
      if (row < total_rows) ++row;
      else if (wrap) row = 1;
      else edge = 1;
      break;
    case kLeft:
      if (column > 1) --column;
      else if (wrap) {
        // A wrapping Left goes on at the end of the row above, and from row 1 at the end of the
        // last row.
        column = total_columns;
        row = row > 1 ? row - 1 : total_rows;
      } else edge = 1;
      break;
    case kRight:
      if (column < total_columns) ++column;
      else if (wrap) {
        column = 1;
        row = row < total_rows ? row + 1 : 1;
      } else edge = 1;
      break;
    case kPgUp:
      if (row > 1) row = std::max(1, row - wr);
      else edge = 1;
      break;
    case kPgDn:
      if (row < total_rows) row = std::min(total_rows, row + wr);
      else edge = 1;
      break;
    case kCtrlLeft:
      if (column > 1) column = std::max(1, column - wc);
      else edge = 1;
      break;
    case kCtrlRight:
      if (column < total_columns) column = std::min(total_columns, column + wc);
      else edge = 1;
      break;
    default: return 0;
  }
  // Scrolls by the least that shows the cursor: with a 5-row window at offset 0, row 7 gives
  // offset 2, so rows 3 to 7 are in view.
  if (row <= row_offset) row_offset = row - 1;
  if (row > row_offset + wr) row_offset = row - wr;
  if (column <= column_offset) column_offset = column - 1;
  if (column > column_offset + wc) column_offset = column - wc;
  return edge;
}

void draw_menu_items(int current_item, std::uint32_t selection_mask, std::span<const std::uint8_t> definition,
                     std::uint8_t selected_colour, std::uint8_t marked_colour) {
  const std::vector<MenuItem> items = parse_menu(definition);
  for (std::size_t k = 1; k < items.size(); ++k) {
    const MenuItem& item = items[k];
    if (item.text.empty()) continue;
    const int len = static_cast<int>(item.text.size());
    const bool current = static_cast<int>(k) == current_item;
    // Item k has bit k - 1 of the 32-bit mask. The test of k comes first because a shift by 32 or
    // more is undefined.
    const bool marked = k <= 32 && (selection_mask >> (k - 1)) & 1u;
    set_output_position(item.row, item.column);
    if (current || marked) {
      // An item that is both current and marked takes the colour of the current one.
      set_text_attribute(current ? selected_colour : marked_colour);
      put_char(' ');
      put_text(len, item.text);
      put_text(2, "  ");
    } else {
      set_normal_colour();
      put_char(' ');
      put_hot_key_text(item.f_key ? std::min(3, len) : 1, len, item.text);
      set_normal_colour();
      put_text(2, "  ");
    }
  }
  set_normal_colour();
}

// Handles one key, or none with draw_only, and redraws in either case. Row and column change only
// when a move or a hot key reaches an item.
void run_menu(int mode, bool draw_only, bool extended, int key, int& row, int& column, int rows, int columns,
              bool multi_choice, std::span<const std::uint8_t> definition, std::span<const std::int16_t> grid,
              std::uint32_t& selection_mask, int& current_item, int& outcome) {
  outcome = kMenuKeyUsed;
  if (!draw_only) {
    const std::vector<MenuItem> items = parse_menu(definition);
    if (extended && key > 0xFF) key >>= 8;
    // Character and scan codes overlap: 'D' is 0x44, the same as F10. A key is therefore an F-key
    // only if extended, and the search below compares f_key as well as the code.
    const bool f_key = extended && key >= 0x3B && key <= 0x44;
    const bool move_key = key == kHome || key == kUp || key == kPgUp || key == kLeft || key == kRight ||
                          key == kEnd || key == kDown || key == kPgDn || key == kCtrlLeft || key == kCtrlRight;
    if (extended && !f_key && !move_key) {
      outcome = kMenuKeyNotHandled;
    } else if (extended && !f_key) {
      int direction = key == kCtrlLeft ? kLeft : key == kCtrlRight ? kRight : key;
      // The search runs on copies, so a move that ends at the edge leaves the caller's cursor
      // alone. The window is as large as the grid, so the offsets stay 0.
      int r = row, c = column, ro = 0, co = 0;
      int edge = move_grid_cursor(direction, r, c, ro, co, rows, columns, rows, columns, false);
      // Empty places are stepped over until an item or the edge is met. With Scroll Lock off and a
      // single item in row 3 of four, Home jumps to row 1, turns to Down and stops on row 3.
      while (!edge && grid_at(grid, columns, r, c) == 0) {
        if (direction == kLeft && c == 1) direction = kUp;
        else if (direction == kRight && c == columns) direction = kDown;
        else if (direction == kPgUp || direction == kEnd) direction = kUp;
        else if (direction == kPgDn || direction == kHome) direction = kDown;
        edge = move_grid_cursor(direction, r, c, ro, co, rows, columns, rows, columns, false);
      }
      if (!edge && grid_at(grid, columns, r, c) != 0) {
        row = r;
        column = c;
      } else {
        outcome = edge_outcome(mode, key == kCtrlLeft ? kLeft : key == kCtrlRight ? kRight : key);
      }
    } else if (!extended && key == ' ' && multi_choice) {
      const int item = grid_at(grid, columns, row, column);
      // Item 3 flips bit value 4. On an empty place or an item above 32 nothing changes, yet the
      // key counts as used.
      if (item >= 1 && item <= 32) selection_mask ^= 1u << (item - 1);
    } else {
      int wanted = key;
      if (!extended && wanted >= 'a' && wanted <= 'z') wanted -= 32;
      int picked = 0;
      // The first item wins when two share a hot letter.
      for (std::size_t k = 1; k < items.size() && !picked; ++k)
        if (!items[k].text.empty() && items[k].f_key == f_key && items[k].code == wanted) picked = static_cast<int>(k);
      if (picked == 0 || !find_item_place(grid, rows, columns, picked, row, column)) outcome = kMenuKeyNotHandled;
    }
  }
  // An empty place gives 0, and then no item is drawn as current.
  current_item = grid_at(grid, columns, row, column);
  draw_menu_items(current_item, selection_mask, definition, colour_attribute(6), colour_attribute(2));
}

// Entries fill the list down each column and then across. Each pass redraws the window and waits
// for one key. An empty list returns 0 at once, the same value as Esc, without reading a key.
void scroll_list(int top_row, int first_column, int width, int rows, std::span<const char> entries, int entry_width,
                 int entry_count, int& choice) {
  const bool delete_allowed = choice < 0;
  // Only whole entries held by the buffer count: 100 characters at width 12 give 8, whatever
  // entry_count says.
  const int count = std::max(0, std::min(entry_count, static_cast<int>(entries.size()) / std::max(1, entry_width)));
  if (count == 0) {
    choice = 0;
    return;
  }
  const int list_rows = std::max(1, rows - 2);
  const int cell = entry_width + 1;
  // One blank column follows each entry: width 80 and entry width 12 give 78 / 13 = 6 columns.
  const int window_columns = std::max(1, (width - 2) / cell);
  const int total_columns = (count + list_rows - 1) / list_rows;
  // A start of 0 becomes entry 1. With 10 list rows, entry 13 sits in row 3 of column 2.
  int current = std::clamp(choice < 0 ? -choice : choice, 1, count);
  int row = (current - 1) % list_rows + 1, column = (current - 1) / list_rows + 1;
  int row_offset = 0, column_offset = std::max(0, column - window_columns);
  const std::uint8_t box = colour_attribute(5), inverse = inverse_colour_attribute(5);
  for (;;) {
    for (int r = 1; r <= list_rows; ++r) {
      for (int c = 1; c <= window_columns; ++c) {
        const int k = (column_offset + c - 1) * list_rows + r;
        set_output_position(top_row + r, first_column + 1 + (c - 1) * cell);
        // The last column may be short; its unused cells are blanked so that text from before a
        // scroll does not remain.
        if (k > count || column_offset + c > total_columns) {
          fill_cells(entry_width, ' ', box);
          continue;
        }
        set_text_attribute(k == current ? inverse : box);
        put_text(entry_width, std::string_view(entries.data() + static_cast<std::size_t>((k - 1) * entry_width),
                                               static_cast<std::size_t>(entry_width)));
      }
    }
    set_normal_colour();
    PcKey key = 0;
    read_raw_key(key);
    const int c = key & 0xFF, scan = key >> 8;
    if (c == key_code::kEnter) {
      choice = current;
      break;
    }
    if (c == ' ') {
      choice = -current;
      break;
    }
    if (c == key_code::kEscape) {
      choice = 0;
      break;
    }
    if (c == 0 && scan == scan_key::kDel && delete_allowed) {
      choice = kListDeleteChoice;
      break;
    }
    if (c == 0 && scan != 0) {
      move_grid_cursor(scan, row, column, row_offset, column_offset, list_rows, window_columns, list_rows,
                       total_columns, false);
      int k = (column - 1) * list_rows + row;
      // With 25 entries in 10 rows, End reaches row 10 of column 3, which would be entry 30; it is
      // pulled back to 25, row 5.
      if (k > count) {
        k = count;
        row = (k - 1) % list_rows + 1;
        column = (k - 1) / list_rows + 1;
      }
      current = k;
      if (column <= column_offset) column_offset = column - 1;
      if (column > column_offset + window_columns) column_offset = column - window_columns;
    }
  }
  flush_keyboard();
}

// A k outside the texts draws nothing and leaves the cells as they are.
void show_list_item(int row, int column, int current_row, int k, std::span<const std::string_view> texts) {
  if (k < 1 || k > static_cast<int>(texts.size())) return;
  if (row == current_row) set_input_field_colour();
  else set_highlight_colour();
  const std::string_view t = texts[static_cast<std::size_t>(k - 1)];
  put_text_at(row, column, static_cast<int>(t.size()), t);
  set_normal_colour();
}

void run_option_panel(int first_row, std::uint16_t flags, bool extended, int key, int& row, int& current_item,
                      int& outcome) {
  // An option that is switched off stays as an empty place, so each option keeps its row and item
  // number: F8 is item 4 at first_row + 3 under any flags.
  const std::string_view texts[4] = {
      flags & 0x01 ? "F1 - data file:" : "",
      flags & 0x02 ? "F2 - weight:" : "",
      "F4 - printer:",
      flags & 0x80 ? "F8 - select:" : "",
  };
  const int screen_columns[1] = {4};
  const int counts[1] = {4};
  const std::vector<std::uint8_t> d = make_menu_definition(first_row, 1, screen_columns, counts, texts);
  std::int16_t grid[4];
  for (int k = 0; k < 4; ++k) grid[k] = texts[k].empty() ? 0 : static_cast<std::int16_t>(k + 1);
  int column = 1;
  row = std::clamp(row, 1, 4);
  // Row 3, the printer, is the one option present under any flags.
  if (grid[row - 1] == 0) row = 3;
  std::uint32_t mask = 0;
  // draw_menu_items skips empty places, so a text left from earlier flags has to be cleared here.
  // The 18 cells are one blank, the 15 characters of the longest text and two blanks.
  for (int r = 0; r < 4; ++r)
    if (texts[r].empty()) clear_span_at(first_row + r, 3, 18);
  run_menu(0, false, extended, key, row, column, 4, 1, false, d, grid, mask, current_item, outcome);
}

// Both texts are 30 characters long, so either one fully covers the other.
void show_page_keys_hint(int row, bool up) {
  set_input_field_colour();
  put_text_at(row, 50, 30, up ? " PgUp; F9-help/options; <esc> " : " PgDn; F9-help/options; <esc> ");
  set_normal_colour();
}

}  // namespace qta
