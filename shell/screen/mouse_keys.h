// The mouse as a second keyboard: a thin layer over the mouse driver and
// the translation of movements and clicks into keys. Positions are in the
// driver's text-mode units: x = (column - 1) x 8, y = (row - 1) x 8.
#pragma once

#include <cstdint>

namespace qta {

// Where the last mouse key was produced.
struct MouseReference {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
MouseReference& mouse_reference();

// 0 when a driver is present, FFFFh when not.
std::uint16_t reset_mouse();
void set_mouse_text_cursor();
void reset_mouse_software();
void get_mouse_state(int& buttons, int& x, int& y);
void show_mouse_cursor();
void hide_mouse_cursor();
void read_mouse_motion(int& dx, int& dy);
void set_mouse_exclusion_area(int left, int top, int right, int bottom);
void set_mouse_double_speed(int speed);
void set_mouse_limits(int min_x, int max_x, int min_y, int max_y);

// A key in BIOS form (scan code x 256 + character), or 0 when the mouse
// produced nothing.
std::uint16_t read_mouse_key();

// Count of driver polls that found the buttons or the position changed.
std::uint32_t mouse_event_count();

// Polls after which a button held down with no release reported is taken
// as released (a terminal may never report it).
constexpr int kMaxButtonHoldPolls = 20000;

}  // namespace qta
