// Settings of the mouse used as a second keyboard. One global record; the
// double-click wait and the sensitivities come from the timing digits of
// conf_qta.
#pragma once

#include <cstdint>

namespace qta {

struct MouseSettings {
  std::uint8_t in_use = 0;           // 1 when a driver answered at start-up
  std::uint8_t second_flag = 0;      // copied from in_use by the scrollsheet; nobody reads it
  std::uint8_t came_from_mouse = 0;  // the last raw key was a mouse key
  std::int16_t double_click_wait = 5000;  // in polls
  std::int16_t horizontal_sensitivity = 5;  // 1 to 9
  std::int16_t vertical_sensitivity = 5;    // 1 to 9
};

MouseSettings& mouse_settings();

}  // namespace qta
