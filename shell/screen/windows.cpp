// Frames, boxes and windows over direct output. A window saves what it
// covers on the screen-save stack; its caller closes it with one pop.
#include "shell/screen/windows.h"

#include <cstdlib>
#include <string>

#include "platform/fixed_text.h"
#include "platform/video_memory.h"
#include "shell/core/date_time_text.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Draws frames, boxes, windows and the module's main screen by writing characters straight to the
// display. The larger pictures are built from the smaller ones: windows and boxes call draw_frame,
// which takes its pieces from this table and its edges from draw_horizontal_line. The open
// functions push the covered area before they paint, since a later push would save the new picture
// instead. Colour is one shared output attribute, and draw_frame leaves it at the normal colour,
// so a caller that goes on drawing must set its own again.
constexpr std::array<FrameStyle, 6> kFrameStyles{{
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9', '\xC3', '\xB4', '\xC2', '\xC1'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC', '\xCC', '\xB9', '\xCB', '\xCA'},
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE', '\xC6', '\xB5', '\xD1', '\xCF'},
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD', '\xC7', '\xB6', '\xD2', '\xD0'},
    {'\xC5', '\xC4', '\xC5', '\xB3', '\xC5', '\xC5', '\xC5', '\xC5', '\xC2', '\xC1'},
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
}};

}  // namespace

const FrameStyle& frame_style(int style) {
  if (style < 1 || style > 6) style = 1;
  return kFrameStyles[static_cast<std::size_t>(style - 1)];
}

void draw_horizontal_line(char left, char middle, char right, int row, int column, int length) {
  // Nothing is drawn below length 1, and length 1 draws only the left piece. Length 2 gives both
  // ends with no middle; length 5 gives the ends and three middles.
  if (length < 1) return;
  set_output_position(row, column);
  put_char(left);
  if (length == 1) return;
  for (int i = 0; i < length - 2; ++i) put_char(middle);
  put_char(right);
}

void draw_vertical_line(char top, char middle, char bottom, int row, int column, int length) {
  if (length < 1) return;
  put_char_at(row, column, top);
  if (length == 1) return;
  for (int i = 1; i < length - 1; ++i) put_char_at(row + i, column, middle);
  put_char_at(row + length - 1, column, bottom);
}

void draw_colored_line(char left, char middle, char right, int row, int column, int length, std::uint8_t attribute) {
  // The caller's attribute is put back here, whereas the frame and divider functions end in the
  // normal colour.
  const std::uint8_t previous = display_output_state().attribute;
  set_text_attribute(attribute);
  draw_horizontal_line(left, middle, right, row, column, length);
  set_text_attribute(previous);
}

void draw_frame(int row, int column, int width, int height, int style) {
  const FrameStyle& f = frame_style(style);
  draw_horizontal_line(f[kTopLeft], f[kHorizontal], f[kTopRight], row, column, width);
  // The sides fill only the rows between the edges: with row 3 and height 5 they take rows 4 to 6,
  // and the bottom edge goes to row 7.
  for (int r = row + 1; r < row + height - 1; ++r) {
    put_char_at(r, column, f[kVertical]);
    put_char_at(r, column + width - 1, f[kVertical]);
  }
  if (height > 1) draw_horizontal_line(f[kBottomLeft], f[kHorizontal], f[kBottomRight], row + height - 1, column, width);
  set_normal_colour();
}

void fill_rectangle(int row, int column, int width, int height, std::uint8_t attribute) {
  if (width <= 0) return;
  for (int r = 0; r < height; ++r) {
    set_output_position(row + r, column);
    fill_cells(width, ' ', attribute);
  }
}

void draw_box(int row, int column, int width, int height, int style) {
  fill_rectangle(row, column, width, height, colour_attribute(5));
  // The fill carries its own attribute, so the box colour has to be set separately for the frame.
  set_box_colour();
  draw_frame(row, column, width, height, style);
}

void open_box(int row, int column, int width, int height, int style) {
  push_screen_area(row, column, width, height);
  draw_box(row, column, width, height, style);
}

void open_window(int row, int column, int width, int height, int style) {
  push_screen_area(row, column, width, height);
  clear_rectangle(row, column, width, height);
  set_frame_colour();
  draw_frame(row, column, width, height, style);
}

void draw_divided_frame(int row, int column, int width, int height, int header_rows, int footer_rows, int style) {
  // The style packs three choices: a size above 10 leaves out the short title, the rest after
  // taking off 10 is the frame style, and a negative sign leaves out the footer line. So -12 gives
  // frame style 2 with neither title nor footer line.
  int a = std::abs(style);
  bool title = true;
  if (a > 10) {
    a -= 10;
    title = false;
  }
  if (title && width >= 79) {
    const SharedSettings& s = shared_settings();
    // The title ends one column short of the right side: with column 1, width 80 and length 10 it
    // fills columns 69 to 78.
    const int length = s.short_module_title_length;
    put_text_at(row + 1, column + width - length - 2, length, s.short_module_title.view());
  }
  const FrameStyle& f = frame_style(a);
  set_frame_colour();
  draw_frame(row, column, width, height, a);
  // draw_frame has just set the normal colour, so the frame colour is chosen again for the
  // dividing lines.
  set_frame_colour();
  draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], row + header_rows, column, width);
  if (style >= 0)
    draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], row + height - footer_rows, column,
                         width);
  set_normal_colour();
}

void draw_module_screen(int row, int height, int style) {
  set_normal_colour();
  const SharedSettings& s = shared_settings();
  put_text_at(row + 1, 3, s.module_title_length, s.module_title.view());
  // As the report page header places them: the date, and the time ten
  // columns on.
  FixedText<8> date, time;
  format_date_time(date, time);
  std::string stamp(23, ' ');
  stamp.replace(0, 8, date.view());
  stamp.replace(10, 8, time.view());
  // The date fills columns 58 to 65 and the time 68 to 75. The blanks after them run to column 80,
  // where the frame's right side goes, so the frame must be drawn after this text.
  put_text_at(row + 1, 58, 23, stamp);
  // Adding 10 keeps draw_divided_frame from writing the short title over the stamp: style 2
  // becomes 12, which is frame style 2 without a title.
  draw_divided_frame(row, 1, 80, height, 2, 4, style + 10);
}

void draw_separator_line(int row) {
  set_frame_colour();
  draw_horizontal_line('\xC0', '\xC4', '\xD9', row + 1, 1, 79);
  set_normal_colour();
}

void draw_single_divider(int row, int column, int style) {
  set_frame_colour();
  const int rows = style > 1 ? 4 : 2;
  for (int r = 0; r < rows; ++r) put_char_at(row + r, column, '\xB3');
  set_normal_colour();
}

void draw_double_divider(int row, int column, int style) {
  set_frame_colour();
  const int rows = style > 1 ? 4 : 2;
  for (int r = 0; r < rows; ++r) put_char_at(row + r, column, '\xBA');
  set_normal_colour();
}

void draw_arrow_keys_hint(int row, int column, int style) {
  set_input_field_colour();
  // The row counter moves on with each arrow, so the down arrow lands on row + 1 in the short form
  // and on row + 3 when the side arrows are shown.
  int r = row;
  put_char_at(r++, column, '\x18');
  if (style > 1) {
    put_char_at(r++, column, '\x1A');
    put_char_at(r++, column, '\x1B');
  }
  put_char_at(r, column, '\x19');
  set_normal_colour();
}

}  // namespace qta
