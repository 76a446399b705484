// Text and blanking routines over direct output, in the colours of the
// colour settings.
#include "shell/screen/screen_text.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/video_memory.h"
#include "shell/core/number_fields.h"
#include "shell/screen/screen_colours.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Writes text, blanks and notices at 1-based positions, and keeps the bottom row's contents while
// a message covers it. Writers that switch to another colour preset go back to the normal one
// before they return. Opening and restoring the message line work as a nested pair on one shared
// save area, so each open needs its own restore, with the number of screen rows unchanged in
// between.
struct SavedCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
};
// A message shown while another one waits for its key (a hot key's message
// inside a key wait) must not overwrite the row saved by the outer one, so
// the save area holds a few rows, innermost last.
constexpr std::size_t kMessageRowLevels = 4;
struct MessageRowSaveArea {
  std::array<std::array<SavedCell, 80>, kMessageRowLevels> rows;
  std::size_t depth = 0;
};
MessageRowSaveArea& message_row_save_area() {
  static MessageRowSaveArea area;
  return area;
}

// Left arrow, E(nd), H(ome), right arrow, clear field, cancel, accept.
constexpr std::string_view kEditKeysHint = " \x1B E H \x1A  <Ctrl><Bksp>  <esc>  <cr>-OK  ";
// show_edit_keys_hint writes exactly 40 cells, so a hint edited to another size stops the build.
static_assert(kEditKeysHint.size() == 40);

}  // namespace

int module_screen_rows() {
  // Only the low byte holds the row count; a value other than 25, 43 or 50, such as 0, counts as
  // 25.
  int rows = shared_settings().word(kScreenRowsWord) & 0xFF;
  return rows == 25 || rows == 43 || rows == 50 ? rows : 25;
}

int rows_from_bottom(int k) { return module_screen_rows() - k; }

void put_char_at(int row, int column, char character) {
  set_output_position(row, column);
  put_char(character);
}

void put_text_at(int row, int column, int length, std::string_view text) {
  set_output_position(row, column);
  put_text(length, text);
}

void put_blanks(int count) {
  if (count <= 0) return;
  set_normal_colour();
  for (int i = 0; i < count; ++i) put_char(' ');
}

void clear_span_at(int row, int column, int count) {
  if (count <= 0) return;
  set_output_position(row, column);
  fill_cells(count, ' ', colour_attribute(1));
}

void clear_rows(int row, int count) {
  set_output_position(row, 1);
  // One fill runs on from row to row: 3 rows are 240 cells from column 1.
  if (count > 0) fill_cells(count * 80, ' ', colour_attribute(1));
}

void clear_rows_here(int count) {
  // Starts at the current output position, so whole rows are cleared only if that is column 1.
  if (count > 0) fill_cells(count * 80, ' ', colour_attribute(1));
  set_normal_colour();
}

void clear_rectangle(int row, int column, int width, int height) {
  for (int r = 0; r < height; ++r) clear_span_at(row + r, column, width);
}

// The + 1 includes the starting row: from row 23 of 25, three rows are cleared. A row below the
// last gives no count and clears nothing.
void clear_to_bottom(int row) { clear_rows(row, module_screen_rows() - row + 1); }

void clear_bottom_line() { clear_rows(module_screen_rows(), 1); }

// Covers columns 3 to 78, which leaves a frame's borders at columns 1 and 80 intact.
void clear_panel_line(int row) { clear_span_at(row, 3, 76); }

void put_hot_key_text(int n, int length, std::string_view text) {
  set_prompt_colour();
  put_text(std::min(n, length), text);
  set_normal_colour();
  // The size test keeps substr from starting beyond the text. With n = 2 and length 12, "F9 -
  // help" shows F9 in the prompt colour and the rest in a field of 10.
  if (length > n && static_cast<int>(text.size()) > n) put_text(length - n, text.substr(static_cast<std::size_t>(n)));
}

void put_hot_letter_text(int length, std::string_view text) { put_hot_key_text(1, length, text); }

void put_hot_key_text_at(int row, int column, int n, int length, std::string_view text) {
  set_output_position(row, column);
  put_hot_key_text(n, length, text);
}

void show_wait_notice(int row, int column, int length, std::string_view text) {
  std::string notice = " WAIT: ";
  std::string body(text.substr(0, std::min<std::size_t>(40, text.size())));
  // Padding to 40 lets a length greater than the text still blank its whole field; the prefix adds
  // the 7 cells counted below.
  body.resize(40, ' ');
  notice += body;
  set_input_field_colour();
  put_text_at(row, column, std::min(length + 7, static_cast<int>(notice.size())), notice);
  set_normal_colour();
}

void show_computing_box(int row, int column) { show_wait_notice(row, column, 14, "computing ... "); }

void show_output_status(int row, int column, int destination) {
  show_wait_notice(row, column, 23, destination == 3 ? "printing ..." : "data transmitting ...");
}

void show_edit_keys_hint(int row, int column) {
  set_input_field_colour();
  put_text_at(row, column, 40, kEditKeysHint);
  set_normal_colour();
}

void show_case_and_variable_counts(std::int32_t cases, int variables) {
  set_highlight_colour();
  show_count(cases);
  // The separating blank is given up once the case count needs six digits.
  if (cases <= 99999) put_char(' ');
  std::string v = std::to_string(variables) + "v";
  put_text(static_cast<int>(v.size()), v);
  set_normal_colour();
}

void show_precision_mark(int value_width) {
  static constexpr std::array<std::string_view, 3> kMarks{"  ", "/N", "/E"};
  // Widths below 4 give the blank mark, 4 to 7 give /N, and 8 or more give /E.
  int k = std::clamp(value_width / 4, 0, 2);
  set_highlight_colour();
  put_text(2, kMarks[static_cast<std::size_t>(k)]);
  set_normal_colour();
}

void open_message_line() {
  const int row = module_screen_rows();
  MessageRowSaveArea& area = message_row_save_area();
  auto& save = area.rows[std::min(area.depth, kMessageRowLevels - 1)];
  if (area.depth < kMessageRowLevels) ++area.depth;
  // The row must be read before the fill below blanks it.
  for (int c = 1; c <= 80; ++c) save[static_cast<std::size_t>(c - 1)] = {cell_char(row, c), cell_attribute(row, c)};
  set_output_position(row, 1);
  fill_cells(80, ' ', inverse_colour_attribute(3));
}

void restore_message_line() {
  const int row = module_screen_rows();
  MessageRowSaveArea& area = message_row_save_area();
  // depth counts the saved rows, so the innermost one is at depth - 1: at depth 2 it is rows[1].
  const auto& save = area.rows[area.depth > 0 ? area.depth - 1 : 0];
  if (area.depth > 0) --area.depth;
  for (int c = 1; c <= 80; ++c) {
    set_output_position(row, c);
    const SavedCell& cell = save[static_cast<std::size_t>(c - 1)];
    // Neighbouring cells can differ in attribute, so each is written back singly with its own.
    fill_cells(1, static_cast<char>(cell.character), cell.attribute);
  }
}

}  // namespace qta
