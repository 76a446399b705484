// set_screen_lines: the BIOS toggle plus the shared rows word.
#include "shell/screen/screen_lines.h"

#include "platform/video_memory.h"
#include "shell/core/shared_settings.h"

namespace qta {

void set_screen_lines(bool long_screen) {
  int rows = current_screen_rows();
  if ((rows <= 25 && long_screen) || (rows > 25 && !long_screen)) {
    int now = toggle_screen_lines();
    // The low byte of word 12 is the rows the module works with.
    std::int16_t& word = shared_settings().word(kScreenRowsWord);
    word = static_cast<std::int16_t>((word & 0xFF00) | (now & 0xFF));
    set_cursor_position(1, now + 1);
  }
}

}  // namespace qta
