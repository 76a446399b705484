// Cursor shapes: monochrome (display type 3), more than 25 rows, or colour
// with 25 rows; start and end scan lines per kind.
#include "shell/screen/cursor_shapes.h"

#include "platform/video_memory.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

struct Shape {
  int start;
  int end;
};
// [class][kind - 1]: monochrome, long screen, colour.
constexpr Shape kShapes[3][2] = {{{12, 13}, {9, 13}}, {{4, 4}, {1, 5}}, {{6, 7}, {3, 7}}};

int display_class() {
  if (detect_display() == 3) return 0;
  return module_screen_rows() > 25 ? 1 : 2;
}

}  // namespace

void set_cursor_kind(int kind) {
  const Shape& s = kShapes[display_class()][kind == 2 ? 1 : 0];
  set_cursor_shape(s.start, s.end);
}

void set_normal_cursor() { set_cursor_kind(1); }
void set_block_cursor() { set_cursor_kind(2); }
void set_cursor_for_mode(int insert) { set_cursor_kind(insert ? 1 : 2); }

int& insert_flag() {
  static int flag = 1;
  return flag;
}

}  // namespace qta
