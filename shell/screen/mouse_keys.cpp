// Mouse driver layer over the console's mouse, and read_mouse_key.
//
// Movement gives an arrow once the scaled distance from the reference
// position reaches one step: 3 h^2 units sideways, v^2 up or down (h, v
// the sensitivities). Left click Space, right click Enter, left double
// click PgDn, right double click PgUp, both buttons Esc.
#include "shell/screen/mouse_keys.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/pc_keys.h"
#include "shell/screen/mouse_settings.h"

namespace qta {
namespace {

struct MotionState {
  int last_x = 0;
  int last_y = 0;
};
struct LastPoll {
  MouseStatus status;
  std::uint32_t changes = 0;
};
LastPoll& last_poll() {
  static LastPoll p;
  return p;
}

MotionState& motion() {
  static MotionState m;
  return m;
}

int poll_buttons(int& x, int& y) {
  int b = 0;
  get_mouse_state(b, x, y);
  return b & 3;
}

// Polls until the buttons differ from b (or a hold without release ends).
int wait_button_change(int b, int& x, int& y) {
  for (int polls = 0;; ++polls) {
    int now = poll_buttons(x, y);
    if (now != b) return now;
    if (polls >= kMaxButtonHoldPolls) return 0;
  }
}

}  // namespace

MouseReference& mouse_reference() {
  static MouseReference r;
  return r;
}

std::uint16_t reset_mouse() {
  if (!console().mouse_present()) return 0xFFFF;
  hide_mouse_cursor();
  return 0;
}

// The terminal draws its own pointer.
void set_mouse_text_cursor() {}

// Clears the motion counters at the last polled place (a poll of its own
// would take the next event of a key script).
void reset_mouse_software() { motion() = MotionState{last_poll().status.x, last_poll().status.y}; }

std::uint32_t mouse_event_count() { return last_poll().changes; }

void get_mouse_state(int& buttons, int& x, int& y) {
  MouseStatus s = console().mouse_status();
  LastPoll& p = last_poll();
  if (s.buttons != p.status.buttons || s.x != p.status.x || s.y != p.status.y) ++p.changes;
  p.status = s;
  buttons = s.buttons;
  x = s.x;
  y = s.y;
}

void show_mouse_cursor() {}
void hide_mouse_cursor() {}

void read_mouse_motion(int& dx, int& dy) {
  int b = 0, x = 0, y = 0;
  get_mouse_state(b, x, y);
  dx = x - motion().last_x;
  dy = y - motion().last_y;
  motion() = MotionState{x, y};
}

void set_mouse_exclusion_area(int, int, int, int) {}
void set_mouse_double_speed(int) {}
void set_mouse_limits(int, int, int, int) {}

std::uint16_t read_mouse_key() {
  const MouseSettings& ms = mouse_settings();
  MouseReference& ref = mouse_reference();
  int x = 0, y = 0;
  int b = poll_buttons(x, y);
  if (b == 0) {
    const int h = ms.horizontal_sensitivity > 0 ? ms.horizontal_sensitivity : 1;
    const int v = ms.vertical_sensitivity > 0 ? ms.vertical_sensitivity : 1;
    const int dx = (ref.x - x) / (3 * h * h);
    const int dy = (ref.y - y) / (v * v);
    if (std::abs(dx) + std::abs(dy) == 0) return 0;
    std::uint16_t k;
    if (dx > 0 && dx > std::abs(dy)) k = key::kLeft;
    else if (dx <= 0 && std::abs(dy) < -dx) k = key::kRight;
    else k = dy > 0 ? key::kUp : key::kDown;
    reset_mouse_software();
    ref = MouseReference{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    return k;
  }
  // A button is down: decide between a click, a double click and both.
  for (;;) {
    if (b == 3) {
      wait_button_change(3, x, y);
      break;
    }
    int now = wait_button_change(b, x, y);
    if (now == 3) {
      b = 3;
      continue;
    }
    if (now != 0) {
      b = now;  // one button let go while the other went down: decide again
      continue;
    }
    // Released: a second press of the same button within the wait is a double click.
    int pressed = 0;
    for (int polls = 0; polls < ms.double_click_wait; ++polls) {
      pressed = poll_buttons(x, y);
      if (pressed != 0) break;
    }
    if (pressed == 0) break;
    if (pressed == b) {
      b += 8;
      wait_button_change(pressed, x, y);
      break;
    }
    b = pressed;  // another button: a new decision with it
  }
  ref = MouseReference{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  switch (b) {
    case 1: return key::kSpace & 0xFF;
    case 2: return key::kEnter & 0xFF;
    case 9: return key::kPgDn;
    case 10: return key::kPgUp;
    default: return key::kEscape & 0xFF;
  }
}

}  // namespace qta
