// PC text attributes as terminal cell styles.
//
// A colour attribute byte: bits 0-2 the foreground colour, bit 3 bright,
// bits 4-6 the background, bit 7 blink. PC colours count black, blue, green,
// cyan, red, magenta, brown, grey; curses colours count black, red, green,
// yellow, blue, magenta, cyan, white. The monochrome adapter reads the same
// byte as normal, bold (bit 3), reverse (70h), underline (foreground 1) or
// invisible (00h).
#pragma once

#include <cstdint>

namespace qta {

struct CellStyle {
  int foreground = 7;  // curses colour number
  int background = 0;  // curses colour number
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;
};

// The curses colour of PC colour 0..7.
int curses_colour(int pc_colour);
// A colour attribute on a terminal of `colours` colours: with 16 or more the
// bright foregrounds are colours 8-15, with fewer they are bold.
CellStyle colour_cell_style(std::uint8_t attribute, int colours);
// An attribute as the monochrome adapter shows it (no colours).
CellStyle mono_cell_style(std::uint8_t attribute);

}  // namespace qta
