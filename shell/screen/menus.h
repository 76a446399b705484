// Menus of options laid out in a grid, the grid cursor, scrolling lists and
// the common option panel of the input files.
//
// A menu definition is a byte string: first row, row step, item count n,
// column count c, the c screen columns, the c item counts, the n text
// lengths (0 = an empty place), then the texts back to back. Item k of a
// menu column is drawn at row first + (k - 1) x step, at the column's
// screen column - 1. The grid is rows x columns item numbers, row by row
// (0 = no item); rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qta {

enum MenuOutcome : int {
  kMenuKeyUsed = 0,
  kMenuLeftDown = 1,
  kMenuLeftUp = 2,
  kMenuKeyNotHandled = 3,
};

// Builds a definition from its parts (texts of length 0 are empty places).
std::vector<std::uint8_t> make_menu_definition(int first_row, int row_step, std::span<const int> screen_columns,
                                               std::span<const int> column_counts,
                                               std::span<const std::string_view> texts);

void run_menu(int mode, bool draw_only, bool extended, int key, int& row, int& column, int rows, int columns,
              bool multi_choice, std::span<const std::uint8_t> definition, std::span<const std::int16_t> grid,
              std::uint32_t& selection_mask, int& current_item, int& outcome);
void draw_menu_items(int current_item, std::uint32_t selection_mask, std::span<const std::uint8_t> definition,
                     std::uint8_t selected_colour, std::uint8_t marked_colour);
int move_grid_cursor(int key, int& row, int& column, int& row_offset, int& column_offset, int window_rows,
                     int window_columns, int total_rows, int total_columns, bool wrap);

// Choice in: the entry to start on (negative: Del may end the list).
// Choice out: Enter +k, Space -k, Esc 0, Del kListDeleteChoice.
constexpr int kListDeleteChoice = -32768;
void scroll_list(int top_row, int first_column, int width, int rows, std::span<const char> entries,
                 int entry_width, int entry_count, int& choice);
void show_list_item(int row, int column, int current_row, int k, std::span<const std::string_view> texts);

// The option panel: F1 data file (flag bit 0), F2 weight (bit 1), F4
// printer (always), F8 select (bit 7), one column from the first row.
void run_option_panel(int first_row, std::uint16_t flags, bool extended, int key, int& row, int& current_item,
                      int& outcome);
void show_page_keys_hint(int row, bool up);

}  // namespace qta
