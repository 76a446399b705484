// PC attributes as terminal styles: the colour order (PC black, blue, green,
// cyan, red, magenta, brown, grey; curses black, red, green, yellow, blue,
// magenta, cyan, white), bright, blink and the monochrome readings.
#include "platform/terminal_attributes.h"

#include <gtest/gtest.h>

namespace qta {
namespace {

struct ColourCase {
  std::uint8_t attribute;
  int colours;
  int foreground, background;
  bool bold, blink;
};

TEST(TerminalColours, AttributeBytes) {
  const ColourCase cases[] = {
      {0x07, 256, 7, 0, false, false},   // grey on black
      {0x1F, 256, 15, 4, false, false},  // bright white on blue
      {0x1F, 8, 7, 4, true, false},      // eight colours: bright is bold
      {0x4E, 16, 11, 1, false, false},   // yellow (bright brown) on red
      {0x30, 256, 0, 6, false, false},   // black on cyan
      {0x9C, 256, 9, 4, false, true},    // blinking light red on blue
      {0x75, 8, 5, 7, false, false},     // magenta on grey
      {0x2A, 256, 10, 2, false, false},  // light green on green
      {0x06, 8, 3, 0, false, false},     // brown on black
  };
  for (const ColourCase& c : cases) {
    CellStyle s = colour_cell_style(c.attribute, c.colours);
    SCOPED_TRACE(testing::Message() << std::hex << int{c.attribute} << " on " << std::dec << c.colours);
    EXPECT_EQ(s.foreground, c.foreground);
    EXPECT_EQ(s.background, c.background);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_FALSE(s.underline || s.reverse || s.invisible);
  }
}

TEST(TerminalColours, MonochromeAttributes) {
  struct Mono {
    std::uint8_t attribute;
    bool bold, underline, reverse, invisible, blink;
  };
  const Mono cases[] = {
      {0x07, false, false, false, false, false},  // normal
      {0x0F, true, false, false, false, false},   // bold
      {0x70, false, false, true, false, false},   // reverse
      {0x01, false, true, false, false, false},   // underline
      {0x09, true, true, false, false, false},    // bold underline
      {0x00, false, false, false, true, false},   // nothing shows
      {0xF0, false, false, true, false, true},    // reverse, blinking
  };
  for (const Mono& c : cases) {
    CellStyle s = mono_cell_style(c.attribute);
    SCOPED_TRACE(testing::Message() << std::hex << int{c.attribute});
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.underline, c.underline);
    EXPECT_EQ(s.reverse, c.reverse);
    EXPECT_EQ(s.invisible, c.invisible);
    EXPECT_EQ(s.blink, c.blink);
  }
}

}  // namespace
}  // namespace qta
