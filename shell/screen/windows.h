// Framed boxes and windows in six frame styles, lines, dividers and the
// module's main screen. Rows and columns are 1-based.
#pragma once

#include <array>
#include <cstdint>

namespace qta {

// Pieces of a frame style, in table order.
enum FramePiece : int {
  kTopLeft,
  kHorizontal,
  kTopRight,
  kVertical,
  kBottomLeft,
  kBottomRight,
  kLeftJunction,
  kRightJunction,
  kTopJunction,
  kBottomJunction,
};

using FrameStyle = std::array<char, 10>;
// Style s (1..6); a style outside the table is taken as 1.
const FrameStyle& frame_style(int style);

void draw_frame(int row, int column, int width, int height, int style);
void fill_rectangle(int row, int column, int width, int height, std::uint8_t attribute);
void draw_box(int row, int column, int width, int height, int style);
void open_box(int row, int column, int width, int height, int style);
void open_window(int row, int column, int width, int height, int style);
void draw_divided_frame(int row, int column, int width, int height, int header_rows, int footer_rows, int style);
void draw_module_screen(int row, int height, int style);

void draw_horizontal_line(char left, char middle, char right, int row, int column, int length);
void draw_vertical_line(char top, char middle, char bottom, int row, int column, int length);
void draw_colored_line(char left, char middle, char right, int row, int column, int length, std::uint8_t attribute);
void draw_separator_line(int row);
void draw_single_divider(int row, int column, int style);
void draw_double_divider(int row, int column, int style);
void draw_arrow_keys_hint(int row, int column, int style);

}  // namespace qta
