// The character-cell canvas.
#include "modules/diagrams/diagram_canvas.h"

#include <cassert>

#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "platform/video_memory.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// Buffers a diagram as character cells before it reaches the screen or the report. One shared
// canvas holds both faces, and screen_mode decides which of them clearing and drawing work on, so
// the mode has to be set before drawing begins. Afterwards show_canvas_region copies out the
// screen face and print_canvas the print face, both without regard to the mode. Since lines give
// way to occupied cells, the order of the drawing calls shapes the result.
constexpr char kBoxHorizontal = '\xC4';
constexpr char kBoxCross = '\xC5';

int face_rows() { return diagram_canvas().screen_mode ? kScreenCanvasRows : kPrintCanvasRows; }

// With assertions enabled a cell outside the face stops the program; with them compiled out the
// caller gets false and skips the cell. The test must precede cell access, because a row past the
// face lands in the next column: print row 41 of column 1 has the index of row 1 of column 2.
bool inside(int row, int column) {
  const bool ok = row >= 1 && row <= face_rows() && column >= 1 && column <= kCanvasColumns;
  assert(ok && "canvas cell outside its face");
  return ok;
}

std::uint8_t normal_colour() { return colour_settings().colour(1); }

bool empty_cell(int row, int column) {
  DiagramCanvas& c = diagram_canvas();
  // On the screen face a blank in another colour counts as occupied, so lines do not run through
  // coloured fields.
  if (c.screen_mode) return c.screen_char(row, column) == ' ' && c.screen_attr(row, column) == normal_colour();
  return c.print_cell(row, column) == ' ';
}

void set_cell(int row, int column, char character) {
  DiagramCanvas& c = diagram_canvas();
  if (c.screen_mode) {
    c.screen_char(row, column) = character;
    c.screen_attr(row, column) = c.current_attr;
  } else {
    c.print_cell(row, column) = character;
  }
}

void fill_empty(int row, int column, char character) {
  if (inside(row, column) && empty_cell(row, column)) set_cell(row, column, character);
}

}  // namespace

DiagramCanvas& diagram_canvas() {
  static DiagramCanvas canvas;
  return canvas;
}

char canvas_char(int row, int column) {
  DiagramCanvas& c = diagram_canvas();
  if (column < 1 || column > kCanvasColumns || row < 1) return ' ';
  if (c.screen_mode) return row <= kScreenCanvasRows ? c.screen_char(row, column) : ' ';
  return row <= kPrintCanvasRows ? c.print_cell(row, column) : ' ';
}

void clear_canvas() {
  DiagramCanvas& c = diagram_canvas();
  if (c.screen_mode) {
    c.screen_chars.fill(' ');
    c.screen_attrs.fill(normal_colour());
  } else {
    c.print_cells.fill(' ');
  }
}

void show_canvas() { show_canvas_region(1, 1, kScreenCanvasRows, kCanvasColumns); }

void show_canvas_region(int row, int column, int rows, int columns) {
  DiagramCanvas& c = diagram_canvas();
  for (int r = row; r < row + rows && r <= kScreenCanvasRows; ++r)
    for (int col = column; col < column + columns && col <= kCanvasColumns; ++col) {
      if (r < 1 || col < 1) continue;
      set_output_position(r, col);
      fill_cells(1, c.screen_char(r, col), c.screen_attr(r, col));
    }
}

void emit_canvas_cell(int row, int column) {
  DiagramCanvas& c = diagram_canvas();
  if (!inside(row, column)) return;
  if (c.screen_mode) {
    set_output_position(row, column);
    fill_cells(1, c.screen_char(row, column), c.screen_attr(row, column));
  } else {
    // The report is built one line at a time, so the row is not kept: the cells of one row must be
    // emitted, and the line ended, before the next row starts.
    text_work_buffer().at(column) = c.print_cell(row, column);
  }
}

void put_canvas_text(int row, int column, int length, std::string_view text) {
  // The shorter of length and text wins; cells beyond the text keep their content instead of being
  // blanked.
  for (int k = 0; k < length && k < static_cast<int>(text.size()); ++k)
    if (inside(row, column + k)) set_cell(row, column + k, text[static_cast<std::size_t>(k)]);
}

void put_canvas_text_down(int row, int column, int length, std::string_view text) {
  for (int k = 0; k < length && k < static_cast<int>(text.size()); ++k)
    if (inside(row + k, column)) set_cell(row + k, column, text[static_cast<std::size_t>(k)]);
}

void draw_canvas_hline(int row, int column, int length, char character) {
  for (int k = 0; k < length; ++k) fill_empty(row, column + k, character);
}

void draw_canvas_vline(int row, int column, int length, char character) {
  DiagramCanvas& c = diagram_canvas();
  for (int k = 0; k < length; ++k) {
    const int r = row + k;
    if (!inside(r, column)) continue;
    if (empty_cell(r, column)) {
      // Crossing works in one order only: the horizontal line must already stand when the vertical
      // is drawn, as draw_canvas_hline leaves an occupied cell unchanged.
      set_cell(r, column, character);
    } else if (!c.screen_mode && character == report_line_char(10) && c.print_cell(r, column) == kBoxHorizontal) {
      c.print_cell(r, column) = kBoxCross;
    }
  }
}

void draw_canvas_box(int row, int column, int width, int height, int style) {
  DiagramCanvas& c = diagram_canvas();
  // Both ends belong to the box: row 2 with height 4 ends at row 5.
  const int last_row = row + height - 1;
  const int last_column = column + width - 1;
  char horizontal = '-';
  char vertical = '|';
  if (c.screen_mode) {
    const FrameStyle& f = frame_style(style);
    horizontal = f[kHorizontal];
    vertical = f[kVertical];
    // Corners go in before the sides, whose lines span the full width and height and would
    // otherwise fill the corner cells.
    fill_empty(row, column, f[kTopLeft]);
    fill_empty(row, last_column, f[kTopRight]);
    fill_empty(last_row, column, f[kBottomLeft]);
    fill_empty(last_row, last_column, f[kBottomRight]);
  } else if (report_line_chars().code_page_in_use == 1) {
    horizontal = report_line_char(11);
    vertical = report_line_char(10);
    if (width > 1 && height > 1) {
      const std::array<std::array<int, 3>, 4> corners{
          {{row, column, 1}, {row, last_column, 4}, {last_row, column, 3}, {last_row, last_column, 6}}};
      // These corners replace whatever the cells hold, unlike those of the other two branches,
      // which fill empty cells only.
      for (const auto& k : corners)
        if (inside(k[0], k[1])) c.print_cell(k[0], k[1]) = report_line_char(k[2]);
    }
  } else {
    char corner = '+';
    if (style != 2) {
      horizontal = '=';
      vertical = 'I';
      corner = '=';
    }
    fill_empty(row, column, corner);
    fill_empty(row, last_column, corner);
    fill_empty(last_row, column, corner);
    fill_empty(last_row, last_column, corner);
  }
  if (width > 1) {
    draw_canvas_hline(row, column, width, horizontal);
    draw_canvas_hline(last_row, column, width, horizontal);
  }
  if (height > 1) {
    draw_canvas_vline(row, column, height, vertical);
    draw_canvas_vline(row, last_column, height, vertical);
  }
}

void print_canvas(int rows, int columns) {
  DiagramCanvas& c = diagram_canvas();
  ReportPageState& page = report_page_state();
  const std::int16_t saved = page.current_line;
  for (int r = 1; r <= rows && r <= kPrintCanvasRows; ++r) {
    clear_report_line();
    for (int col = 1; col <= columns && col <= kCanvasColumns; ++col) text_work_buffer().at(col) = c.print_cell(r, col);
    page.current_line = 1;
    end_report_line();
  }
  page.current_line = static_cast<std::int16_t>(saved + rows);
}

}  // namespace qta
