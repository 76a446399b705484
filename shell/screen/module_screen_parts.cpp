// Titled frame, hints, the short wait and the direct-video attributes.
#include "shell/screen/module_screen_parts.h"

#include <chrono>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_clock.h"
#include "platform/video_memory.h"
#include "shell/core/shared_settings.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {
// Draws the fixed parts of a module's screen and provides a short pause. The frame and the hints
// go through the shared text and window routines, while the two attribute setters pass fixed
// values and do not consult the colour settings.
constexpr float kHalfSecond = 0.5f;
constexpr float kSecondsPerDay = 86400.0f;
}  // namespace

void draw_titled_module_frame(int row, int height, int style) {
  const SharedSettings& s = shared_settings();
  const int n = s.short_module_title_length;
  draw_frame(row, 1, 80, height, style);
  const FrameStyle& f = frame_style(style);
  draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], row + 2, 1, 80);
  // A title of n characters starts at column 80 - n and so ends at column 79; with n = 10 it
  // covers columns 70 to 79.
  if (n > 0) put_text_at(row + 1, 80 - n, n, s.short_module_title.view().substr(0, static_cast<std::size_t>(n)));
}

void show_help_escape_hint(int row, int column) {
  put_hot_key_text_at(row, column, 2, 12, "F9 - help");
  // Continues at the output position the first hint leaves, so the two calls must keep this order.
  put_hot_key_text(5, 6, "<esc> ");
}

void wait_half_second() {
  if (console().headless()) return;
  const float start = read_clock_seconds(100.0f);
  // A fixed clock would never advance: the wall clock bounds the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  for (;;) {
    float now = read_clock_seconds(100.0f);
    // The clock starts again from 0 at midnight: start 86399.75 and now 0.0 become 86400 -
    // 86399.75, a quarter second elapsed.
    if (now < start) now += kSecondsPerDay;
    if (now - start >= kHalfSecond || std::chrono::steady_clock::now() >= until) return;
  }
}

void set_video_attribute_normal() { set_text_attribute(0x07); }
void set_video_attribute_inverse() { set_text_attribute(0x70); }

}  // namespace qta
