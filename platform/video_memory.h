// The text video memory of the PC and direct output into it.
//
// 16,384 cells (the 32 KB colour segment), each a code-page-437 byte and an
// attribute byte; the screen shows the first rows x 80 of them. Rows and
// columns are 1-based. Output never checks the screen's edges (text written
// past column 80 goes on in the next row), but a write past the end of the
// video memory is dropped. The hardware cursor is virtual: a row beyond the
// last screen row hides it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/memory_arena.h"

namespace qta {

constexpr int kScreenColumns = 80;
constexpr int kVideoCells = 16384;
constexpr int kMaxScreenRows = 50;

enum class DisplayAdapter { kMonochrome, kCga, kEga, kVga };

struct DisplayOutputState {
  std::uint16_t video_segment = 0xB800;  // B000h monochrome, B800h colour
  std::int32_t output_position = 0;      // byte offset of the current cell
  std::uint8_t attribute = 0x07;
};

DisplayOutputState& display_output_state();

// Raw cells: byte 2k is the character of cell k, byte 2k+1 its attribute.
std::span<std::uint8_t, 2 * kVideoCells> video_memory();
std::uint8_t cell_char(int row, int column);
std::uint8_t cell_attribute(int row, int column);

// The adapter the console claims (set by the back end at start-up).
DisplayAdapter display_adapter();
void set_display_adapter(DisplayAdapter adapter);
// Rows the display shows now: 25, 43 or 50.
int screen_rows();
void set_screen_rows(int rows);

int detect_display();
void set_text_attribute(std::uint8_t attribute);
void set_output_position(int row, int column);
void set_output_position_xy(int column, int row);
void put_char(char character);
void put_text(int count, std::string_view text);
void fill_cells(int count, char character, std::uint8_t attribute);
void fill_chars_keep_colour(int count, char character);
void save_and_clear_rect(LinearAddress buffer, int column, int row, int width, int height);
void restore_rect(LinearAddress buffer, int column, int row, int width, int height);

struct CursorState {
  int column = 1;
  int row = 1;
  int start_line = 6;
  int end_line = 7;
};
void set_cursor_position(int column, int row);
void get_cursor(int& column, int& row, int& start_line, int& end_line);
void set_cursor_shape(int start_line, int end_line);
const CursorState& cursor_state();
// Visible: on the screen and with a shape (start line above 31 hides it too).
bool cursor_visible();

int query_ega_last_row();
int current_screen_rows();
int long_screen_rows();
int toggle_screen_lines();

}  // namespace qta
