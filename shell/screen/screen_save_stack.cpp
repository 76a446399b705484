// Push and pop of screen rectangles on the save area.
//
// A push that is refused (the area is full, or the tables are) shows
// message 19 and saves nothing, but still counts as a level, so that the
// pop that pairs with it restores nothing and every later pop stays paired
// with its own push.
#include "shell/screen/screen_save_stack.h"

#include "platform/video_memory.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

// Message 19 is shown on the message row, whose key wait may itself try to
// open a status window; that nested refusal must not show it again.
bool showing_refusal = false;

void refuse_push() {
  if (showing_refusal) return;
  showing_refusal = true;
  show_message(19);
  showing_refusal = false;
}

}  // namespace

ScreenSaveStack& screen_save_stack() {
  static ScreenSaveStack stack;
  return stack;
}

void set_screen_save_area(LinearAddress start, std::int32_t size) {
  ScreenSaveStack& s = screen_save_stack();
  s = ScreenSaveStack{};
  s.size = size;
  s.start = start;
  s.tops[0] = static_cast<std::int32_t>(start) + size - 1;
}

void push_screen_area(int row, int column, int width, int height) {
  ScreenSaveStack& s = screen_save_stack();
  if (s.depth > kScreenSaveEntries) {
    ++s.overflow;
    refuse_push();
    return;
  }
  const std::size_t d = s.depth - 1u;
  const std::int32_t bytes = width > 0 && height > 0 ? width * height * 2 : 0;
  const std::int32_t new_top = s.tops[d] - bytes;
  if (s.size <= 0 || new_top < static_cast<std::int32_t>(s.start)) {
    s.geometry[d] = WindowGeometry{};
    s.tops[d + 1] = s.tops[d];
    ++s.depth;
    refuse_push();
    return;
  }
  s.geometry[d] = WindowGeometry{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                                 static_cast<std::uint8_t>(bytes ? width : 0), static_cast<std::uint8_t>(height)};
  s.tops[d + 1] = new_top;
  ++s.depth;
  if (bytes) save_and_clear_rect(static_cast<LinearAddress>(new_top), column, row, width, height);
}

void pop_screen_area() {
  ScreenSaveStack& s = screen_save_stack();
  if (s.overflow > 0) {
    --s.overflow;
    return;
  }
  if (s.depth <= 1) return;
  --s.depth;
  const std::size_t d = s.depth - 1u;
  const WindowGeometry& g = s.geometry[d];
  if (g.width == 0) return;
  restore_rect(static_cast<LinearAddress>(s.tops[d + 1]), g.column, g.row, g.width, g.height);
}

void reset_screen() {
  ScreenSaveStack& s = screen_save_stack();
  s.depth = 1;
  s.overflow = 0;
  clear_rows(1, module_screen_rows());
}

void save_whole_screen() { push_screen_area(1, 1, 80, module_screen_rows()); }

// Always down to row 25, also on long screens.
void push_lower_screen(int row) { push_screen_area(row, 1, 80, 26 - row); }

}  // namespace qta

namespace qta {

void push_screen_line(int row, int column, int width) { push_screen_area(row, column, width, 1); }

}  // namespace qta
