// The character-cell canvas of the diagrams: a screen face of 25 x 80 cells
// (character and attribute) and a print face of 40 x 80 characters, one
// record, the mode flag choosing the face the operations draw into. Rows and
// columns are 1-based; cell (r, c) is stored at (c - 1) x rows + (r - 1),
// rows running fastest. Characters are code-page-437 bytes.
//
// Text overwrites; lines, boxes and corners fill only empty cells (on the
// print face a vertical box-drawing line crossing a 0xC4 becomes 0xC5).
// Cells outside the face are skipped.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qta {

constexpr int kScreenCanvasRows = 25;
constexpr int kPrintCanvasRows = 40;
constexpr int kCanvasColumns = 80;

struct DiagramCanvas {
  std::uint8_t screen_mode = 1;
  std::array<char, kPrintCanvasRows * kCanvasColumns> print_cells{};
  std::array<char, kScreenCanvasRows * kCanvasColumns> screen_chars{};
  std::array<std::uint8_t, kScreenCanvasRows * kCanvasColumns> screen_attrs{};
  std::uint8_t current_attr = 0x07;

  char& print_cell(int row, int column) {
    return print_cells.at(static_cast<std::size_t>((column - 1) * kPrintCanvasRows + (row - 1)));
  }
  char& screen_char(int row, int column) {
    return screen_chars.at(static_cast<std::size_t>((column - 1) * kScreenCanvasRows + (row - 1)));
  }
  std::uint8_t& screen_attr(int row, int column) {
    return screen_attrs.at(static_cast<std::size_t>((column - 1) * kScreenCanvasRows + (row - 1)));
  }
};

DiagramCanvas& diagram_canvas();

// The character of a face's cell (blank outside it), for tests and the printed values.
char canvas_char(int row, int column);

void clear_canvas();
void show_canvas();
void show_canvas_region(int row, int column, int rows, int columns);
void emit_canvas_cell(int row, int column);
void put_canvas_text(int row, int column, int length, std::string_view text);
void put_canvas_text_down(int row, int column, int length, std::string_view text);
void draw_canvas_hline(int row, int column, int length, char character);
void draw_canvas_vline(int row, int column, int length, char character);
void draw_canvas_box(int row, int column, int width, int height, int style);
// Rows 1 .. rows of the print face to the report, with no page break inside.
void print_canvas(int rows, int columns);

}  // namespace qta
