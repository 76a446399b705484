// Colour and monochrome attribute maps of the terminal back end.
#include "platform/terminal_attributes.h"

#include <array>

namespace qta {

// Swaps bits 0 and 2, since the two orders exchange red and blue: 3 (cyan) gives 6. The mask keeps
// the index inside the table.
int curses_colour(int pc_colour) {
  static constexpr std::array<int, 8> kCurses = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCurses[pc_colour & 7];
}

CellStyle colour_cell_style(std::uint8_t attribute, int colours) {
  CellStyle s;
  bool bright = (attribute & 0x08) != 0;
  s.foreground = curses_colour(attribute & 7);
  if (bright) {
    // Added after the mapping: 0Ch is 4, then 1, then 9 with 16 colours, or bold 1 with 8.
    if (colours >= 16) s.foreground += 8;
    else s.bold = true;
  }
  s.background = curses_colour((attribute >> 4) & 7);
  s.blink = (attribute & 0x80) != 0;
  return s;
}

CellStyle mono_cell_style(std::uint8_t attribute) {
  CellStyle s;
  s.blink = (attribute & 0x80) != 0;
  // Bright and blink are masked out, so 08h is invisible too and returns before bold is set.
  switch (attribute & 0x77) {
    case 0x00: s.invisible = true; return s;
    case 0x70: s.reverse = true; break;
    default: s.underline = (attribute & 0x07) == 0x01; break;
  }
  s.bold = (attribute & 0x08) != 0;
  return s;
}

}  // namespace qta
