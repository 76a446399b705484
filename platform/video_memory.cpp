// Virtual video memory, direct output and the virtual hardware cursor.
#include "platform/video_memory.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qta {
namespace {

// Keeps the text screen as character and attribute byte pairs in one process-wide object, together
// with the output state, the cursor, the adapter and the row count. Callers set a position and an
// attribute first; 1-based rows and columns become a byte offset, and output starts there. Putting
// characters moves that offset on, while the fills leave it where it was. Rectangles are saved to
// and restored from the DOS arena through linear addresses.
struct Video {
  std::array<std::uint8_t, 2 * kVideoCells> cells{};
  DisplayOutputState output;
  CursorState cursor;
  DisplayAdapter adapter = DisplayAdapter::kVga;
  int rows = 25;
  Video() {
    for (int i = 0; i < kVideoCells; ++i) {
      cells[2 * i] = ' ';
      cells[2 * i + 1] = 0x07;
    }
  }
};

// Built on the first call, so code that runs during static initialization already finds blank
// cells.
Video& video() {
  static Video v;
  return v;
}

// Writes one cell at a byte offset; a cell past the end is dropped.
void store_cell(std::int32_t offset, std::uint8_t ch, std::uint8_t attr, bool keep_attr) {
  // Both bytes of the cell must fit, so the last offset accepted is 32766; negative offsets are
  // dropped too.
  if (offset < 0 || offset + 1 >= 2 * kVideoCells) return;
  auto& c = video().cells;
  c[offset] = ch;
  if (!keep_attr) c[offset + 1] = attr;
}

// Row 2, column 1 gives (80 + 0) * 2 = 160, and so does row 1, column 81. Nothing is range-checked
// here; the users of the offset do that.
std::int32_t cell_offset(int row, int column) { return ((row - 1) * kScreenColumns + column - 1) * 2; }

}  // namespace

// Hands out the live state: a caller that changes the position or attribute through it steers the
// next output.
DisplayOutputState& display_output_state() { return video().output; }
std::span<std::uint8_t, 2 * kVideoCells> video_memory() { return video().cells; }

std::uint8_t cell_char(int row, int column) {
  std::int32_t o = cell_offset(row, column);
  return o >= 0 && o + 1 < 2 * kVideoCells ? video().cells[o] : 0;
}
std::uint8_t cell_attribute(int row, int column) {
  std::int32_t o = cell_offset(row, column);
  return o >= 0 && o + 1 < 2 * kVideoCells ? video().cells[o + 1] : 0;
}

DisplayAdapter display_adapter() { return video().adapter; }
void set_display_adapter(DisplayAdapter adapter) { video().adapter = adapter; }
int screen_rows() { return video().rows; }
void set_screen_rows(int rows) { video().rows = rows; }

int detect_display() {
  // Bits 4-5 of the equipment word: 3 = monochrome 80x25, 2 = colour 80x25.
  int type = display_adapter() == DisplayAdapter::kMonochrome ? 3 : 2;
  video().output.video_segment = type == 3 ? 0xB000 : 0xB800;
  return type;
}

void set_text_attribute(std::uint8_t attribute) { video().output.attribute = attribute; }
void set_output_position(int row, int column) { video().output.output_position = cell_offset(row, column); }
void set_output_position_xy(int column, int row) { set_output_position(row, column); }

void put_char(char character) {
  auto& o = video().output;
  store_cell(o.output_position, static_cast<std::uint8_t>(character), o.attribute, false);
  // Moves on even when the cell was dropped, so text that starts before video memory still enters
  // it at the right character.
  o.output_position += 2;
}

void put_text(int count, std::string_view text) {
  for (int i = 0; i < count && i < static_cast<int>(text.size()); ++i) put_char(text[i]);
}

void fill_cells(int count, char character, std::uint8_t attribute) {
  // The part of the run inside video memory, in one pass: clearing screens
  // is the commonest drawing there is.
  std::int64_t at = video().output.output_position;
  std::int64_t cells = count;
  if (at < 0) {
    // Rounds up to whole cells and keeps an odd offset odd. From -4, two cells are skipped and the
    // run starts at 0; from -3, also two, and it starts at 1.
    const std::int64_t skipped = (1 - at) / 2;
    at += 2 * skipped;
    cells -= skipped;
  }
  // Rounds down, so a cell with only one byte left is not written. From offset 32762, (32768 -
  // 32762) / 2 = 3 cells remain.
  cells = std::min<std::int64_t>(cells, (2 * std::int64_t{kVideoCells} - at) / 2);
  // Catches zero and negative counts as well as runs wholly outside, before a pointer is formed
  // from the offset.
  if (cells <= 0) return;
  std::uint8_t* run = video().cells.data() + at;
  run[0] = static_cast<std::uint8_t>(character);
  run[1] = attribute;
  const auto bytes = static_cast<std::size_t>(2 * cells);
  // Each pass copies what is already filled, doubling it: 80 cells (160 bytes) grow 2, 4, 8, 16,
  // 32, 64, 128, 160. Since n never exceeds done, source and target do not overlap, as memcpy
  // requires.
  for (std::size_t done = 2; done < bytes;) {
    const std::size_t n = std::min(done, bytes - done);
    std::memcpy(run + done, run, n);
    done += n;
  }
}

void fill_chars_keep_colour(int count, char character) {
  std::int32_t p = video().output.output_position;
  for (int i = 0; i < count; ++i, p += 2) store_cell(p, static_cast<std::uint8_t>(character), 0, true);
}

void save_and_clear_rect(LinearAddress buffer, int column, int row, int width, int height) {
  // An empty rectangle returns before the output position is touched.
  if (width <= 0 || height <= 0) return;
  auto save = linear_span(buffer, static_cast<std::size_t>(width) * height * 2);
  auto& cells = video().cells;
  std::size_t k = 0;
  for (int r = 0; r < height; ++r) {
    std::int32_t p = cell_offset(row + r, column);
    for (int c = 0; c < width; ++c, p += 2) {
      // Cells outside video memory are saved as grey blanks, so the buffer has width * height * 2
      // bytes in row order wherever the rectangle lies.
      bool inside = p >= 0 && p + 1 < 2 * kVideoCells;
      save[k++] = std::byte{inside ? cells[p] : std::uint8_t{' '}};
      save[k++] = std::byte{inside ? cells[p + 1] : std::uint8_t{0x07}};
      store_cell(p, ' ', video().output.attribute, false);
    }
  }
  set_output_position(row, column);
}

void restore_rect(LinearAddress buffer, int column, int row, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Width and height must match those of the save, since the buffer holds no dimensions of its
  // own.
  auto save = linear_span(buffer, static_cast<std::size_t>(width) * height * 2);
  std::size_t k = 0;
  for (int r = 0; r < height; ++r) {
    std::int32_t p = cell_offset(row + r, column);
    // The buffer index advances even for cells that store_cell drops, which keeps the later cells
    // in step.
    for (int c = 0; c < width; ++c, p += 2, k += 2)
      store_cell(p, std::to_integer<std::uint8_t>(save[k]), std::to_integer<std::uint8_t>(save[k + 1]), false);
  }
  set_output_position(row, column);
}

// Stored without clamping: with 25 rows, a cursor on row 26 is hidden, but shows once the screen
// has 43 or 50.
void set_cursor_position(int column, int row) {
  video().cursor.column = column;
  video().cursor.row = row;
}

void get_cursor(int& column, int& row, int& start_line, int& end_line) {
  const CursorState& c = video().cursor;
  column = c.column;
  row = c.row;
  start_line = c.start_line;
  end_line = c.end_line;
}

void set_cursor_shape(int start_line, int end_line) {
  video().cursor.start_line = start_line;
  video().cursor.end_line = end_line;
}

const CursorState& cursor_state() { return video().cursor; }

bool cursor_visible() {
  const CursorState& c = video().cursor;
  // Bit 5 of the start line (20h) switches the BIOS cursor off.
  return c.row >= 1 && c.row <= screen_rows() && c.column >= 1 && c.column <= kScreenColumns &&
         (c.start_line & 0x20) == 0;
}

// The last row counted from 0, so 24 for 25 rows; 0 means an adapter other than EGA or VGA, and
// the callers below then take 25 rows.
int query_ega_last_row() {
  DisplayAdapter a = display_adapter();
  return a == DisplayAdapter::kEga || a == DisplayAdapter::kVga ? screen_rows() - 1 : 0;
}

int current_screen_rows() {
  int last = query_ega_last_row();
  return last == 0 ? 25 : last + 1;
}

int long_screen_rows() { return query_ega_last_row() == 0 ? 25 : 43; }

int toggle_screen_lines() {
  DisplayAdapter a = display_adapter();
  if (a != DisplayAdapter::kEga && a != DisplayAdapter::kVga) return 25;
  // Either long mode goes back to 25 rows; from 25, VGA goes to 50 and EGA to 43.
  if (screen_rows() > 25) {
    set_screen_rows(25);
    return 25;
  }
  set_screen_rows(a == DisplayAdapter::kVga ? 50 : 43);
  return screen_rows();
}

}  // namespace qta
