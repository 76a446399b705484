// Windows on the screen-save stack, frames and lines, colour arithmetic.
#include <gtest/gtest.h>

#include "shell/screen/screen_colours.h"
#include "shell/screen/windows.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta::test {
namespace {

using WindowsTest = ScreenTest;

// Snapshots taken between the steps show that each pop brings back exactly the screen its push
// found, including the window underneath.
TEST_F(WindowsTest, NestedWindowsRestoreTheScreenClosedInOrder) {
  fill_pattern();
  const auto before = snapshot();
  open_window(3, 5, 30, 10, 1);
  const auto with_first = snapshot();
  open_box(6, 20, 40, 8, 2);
  // The corners follow from place and size: the last row is 6 + 8 - 1 = 13 and the last column 20
  // + 40 - 1 = 59.
  EXPECT_EQ(cell_char(6, 20), 0xC9);
  EXPECT_EQ(cell_char(13, 59), 0xBC);
  EXPECT_EQ(cell_attribute(8, 30), colour_attribute(5));
  pop_screen_area();
  EXPECT_EQ(snapshot(), with_first);
  // A window opened and closed between the others leaves them paired.
  open_window(1, 1, 80, 25, 3);
  pop_screen_area();
  EXPECT_EQ(snapshot(), with_first);
  pop_screen_area();
  EXPECT_EQ(snapshot(), before);
  pop_screen_area();  // empty stack: nothing happens
  EXPECT_EQ(snapshot(), before);
  // An empty stack has depth 1, and the surplus pop must not take it lower.
  EXPECT_EQ(screen_save_stack().depth, 1);
}

// Four saves use 16,000 of the 16,640 bytes, and the 640 left cannot hold another 4,000. The
// refused save still counts as a push, so the caller needs no special case when it pops.
TEST_F(WindowsTest, FullAreaRefusesTheFifthScreenWithMessage19AndStaysPaired) {
  keys("<dump>x");
  fill_pattern();
  const auto before = snapshot();
  for (int i = 0; i < 4; ++i) save_whole_screen();  // 4 x 4,000 of 16,640 bytes
  // Four saves on top of the starting depth of 1.
  EXPECT_EQ(screen_save_stack().depth, 5);
  put_text_at(10, 10, 5, "inner");
  // Taken after writing "inner", so it differs from the four saved screens, and a wrong restore
  // would show up.
  const auto inner = snapshot();
  save_whole_screen();  // refused: message 19, key wait
  const auto d = dumps();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text(25, 1, 36), " Insufficient space for next window ");
  EXPECT_EQ(d[0].text(25, 64, 80), " Press any key...");
  EXPECT_EQ(snapshot(), inner);  // the message row was put back, nothing blanked
  pop_screen_area();             // the refused one: restores nothing
  EXPECT_EQ(snapshot(), inner);
  for (int i = 0; i < 4; ++i) pop_screen_area();
  EXPECT_EQ(snapshot(), before);
}

// These windows are small, so it is the eight entries of the tables that run out here and not the
// area. The ninth window is still drawn, but what lies under it is not saved.
TEST_F(WindowsTest, NinthNestedWindowIsRefusedAndPopsStayPaired) {
  keys("x");
  fill_pattern();
  const auto before = snapshot();
  for (int i = 0; i < 8; ++i) open_window(2 + i, 2 + i, 10, 3, 1);
  open_window(20, 20, 10, 3, 1);  // the tables are full: message 19, drawn unsaved
  // Refused pushes are counted, and the next pop works on that count first, leaving real entries
  // alone.
  EXPECT_EQ(screen_save_stack().overflow, 1);
  pop_screen_area();  // pairs with the refused push: the eighth window stays
  // The eighth window has i = 7 and so its corner at row 9, column 9; the corner is still there
  // after the first pop.
  EXPECT_EQ(cell_char(9, 9), 0xDA);
  for (int i = 0; i < 8; ++i) pop_screen_area();
  const auto after = snapshot();
  // Only rows 1 to 12 are compared. The eight saved windows lie within rows 2 to 11, while the
  // unsaved ninth on rows 20 to 22 stays on the screen. Each row is 160 bytes, a character and an
  // attribute per cell.
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 2 * 80; ++c) {
      const std::size_t i = static_cast<std::size_t>((r - 1) * 160 + c - 1);
      ASSERT_EQ(after[i], before[i]) << "row " << r;
    }
}

// The order of the ten characters is part of the contract: top left corner, horizontal, top right,
// vertical, bottom left, bottom right, then the left, right, top and bottom junctions. A plain
// frame uses the first six.
TEST_F(WindowsTest, FrameStylesUseTheirTenCharacters) {
  const std::array<std::string, 6> expected{
      "\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4\xC2\xC1", "\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9\xCB\xCA",
      "\xD5\xCD\xB8\xB3\xD4\xBE\xC6\xB5\xD1\xCF", "\xD6\xC4\xB7\xBA\xD3\xBD\xC7\xB6\xD2\xD0",
      "\xC5\xC4\xC5\xB3\xC5\xC5\xC5\xC5\xC2\xC1", "          "};
  for (int s = 1; s <= 6; ++s) {
    const FrameStyle& f = frame_style(s);
    EXPECT_EQ(std::string(f.begin(), f.end()), expected[static_cast<std::size_t>(s - 1)]) << "style " << s;
    // The smallest size that still shows each part: two horizontal cells between the corners and
    // one row of sides.
    draw_frame(1, 1, 4, 3, s);
    const std::string e = expected[static_cast<std::size_t>(s - 1)];
    EXPECT_EQ(cells(1, 1, 4), (std::string{e[0], e[1], e[1], e[2]}));
    EXPECT_EQ(cells(2, 1, 1) + cells(2, 4, 4), (std::string{e[3], e[3]}));
    EXPECT_EQ(cells(3, 1, 4), (std::string{e[4], e[1], e[1], e[5]}));
  }
}

// The ends take precedence over the middle. Length 1 draws the left end alone, length 2 both ends,
// and length 5 puts three middle characters between them.
TEST_F(WindowsTest, HorizontalLineOfLengthOneAndTwo) {
  draw_horizontal_line('<', '-', '>', 1, 1, 1);
  draw_horizontal_line('<', '-', '>', 2, 1, 2);
  draw_horizontal_line('<', '-', '>', 3, 1, 5);
  EXPECT_EQ(cells(1, 1, 2), "< ");
  EXPECT_EQ(cells(2, 1, 3), "<> ");
  EXPECT_EQ(cells(3, 1, 6), "<--->" " ");
}

// The header divider lies at row + header rows, 1 + 2 = 3, and the footer divider at row + height
// - footer rows, 1 + 10 - 3 = 8.
TEST_F(WindowsTest, DividedFrameStyles) {
  SharedSettings& s = shared_settings();
  s.short_module_title.assign("[qta/3:  nonlinear est.]");
  s.short_module_title_length = 24;
  // Style 12: double lines, no title, both dividers.
  draw_divided_frame(1, 1, 80, 10, 2, 3, 12);
  EXPECT_EQ(cell_char(1, 1), 0xC9);
  EXPECT_EQ(cells(3, 1, 2), "\xCC\xCD");
  EXPECT_EQ(cell_char(3, 80), 0xB9);
  EXPECT_EQ(cell_char(8, 1), 0xCC);  // row + height - footer rows
  EXPECT_EQ(cells(2, 50, 77), std::string(28, ' '));
  // Style -2: the title, only the header divider.
  set_output_position(1, 1);
  // Clears the first frame, so that nothing it drew can satisfy the checks for the second style.
  fill_cells(80 * 25, ' ', 0x07);
  draw_divided_frame(1, 1, 80, 10, 2, 3, -2);
  // The title has 24 characters and ends at column 78, so it starts at 78 - 24 + 1 = 55.
  EXPECT_EQ(cells(2, 55, 78), "[qta/3:  nonlinear est.]");  // ends two columns before the right edge
  EXPECT_EQ(cell_char(3, 1), 0xCC);
  // A plain side instead of a junction shows that this style draws no footer divider.
  EXPECT_EQ(cell_char(8, 1), 0xBA);
}

// draw_separator_line(4) draws on the row below the one it is given, and its right corner is at
// column 79, leaving column 80 alone. The status notice covers 30 cells, columns 2 to 31, with
// blanks after the text.
TEST_F(WindowsTest, SeparatorLineAndSmallNotices) {
  draw_separator_line(4);
  EXPECT_EQ(cell_char(5, 1), 0xC0);
  EXPECT_EQ(cells(5, 2, 78), std::string(77, '\xC4'));
  EXPECT_EQ(cell_char(5, 79), 0xD9);
  EXPECT_EQ(cell_char(5, 80), ' ');
  show_output_status(8, 2, 3);
  EXPECT_EQ(cells(8, 2, 31), " WAIT: printing ...           ");
  EXPECT_EQ(cell_char(8, 32), ' ');
  EXPECT_EQ(cell_attribute(8, 2), colour_attribute(6));
  set_output_position(9, 1);
  // The mark goes to the current output position: 4 gives "/N", 8 gives "/E", and 0 leaves the
  // cells blank.
  show_precision_mark(4);
  set_output_position(9, 3);
  show_precision_mark(8);
  set_output_position(9, 5);
  show_precision_mark(0);
  EXPECT_EQ(cells(9, 1, 6), "/N/E  ");
}

// A height of 24 from row 1 puts the footer divider on row 1 + 24 - 4 = 21 and the bottom corner
// on row 24, so row 25 stays outside the frame.
TEST_F(WindowsTest, ModuleScreenShowsTheTitleAndAFramedScreen) {
  SharedSettings& s = shared_settings();
  s.module_title.assign("QTA/3:  NONLINEAR ESTIMATION");
  s.module_title_length = 28;
  draw_module_screen(1, 24, 2);
  EXPECT_EQ(cells(2, 3, 30), "QTA/3:  NONLINEAR ESTIMATION");
  // The clock is not fixed in this test, so it only checks that something is there.
  EXPECT_NE(cell_char(2, 58), ' ');  // the date and time
  EXPECT_EQ(cell_char(1, 1), 0xC9);
  EXPECT_EQ(cell_char(3, 1), 0xCC);   // header divider after 2 rows
  EXPECT_EQ(cell_char(21, 80), 0xB9);  // footer divider 4 rows above the bottom
  EXPECT_EQ(cell_char(24, 80), 0xBC);
}

// The two halves of the byte change places, then the top bit is cleared. 0x9F becomes 0xF9 and
// then 0x79; 0x4E becomes 0xE4 and then 0x64. Without the last step a bright foreground would turn
// into blinking.
TEST_F(WindowsTest, ReverseAttributeSwapsAndDropsBlink) {
  const std::array<std::pair<int, int>, 5> cases{{{0x70, 0x07}, {0x17, 0x71}, {0x07, 0x70}, {0x9F, 0x79}, {0x4E, 0x64}}};
  for (auto [in, out] : cases) EXPECT_EQ(reverse_attribute(static_cast<std::uint8_t>(in)), out) << std::hex << in;
  EXPECT_EQ(set_blink_bit(0x07), 0x87);
}

// The height is counted to row 25 even on a screen of 43 rows: 25 - 20 + 1 = 6. The pushed part is
// also blanked.
TEST_F(WindowsTest, LowerScreenAlwaysReachesRow25) {
  set_screen_rows(43);
  // Both bytes of the word hold the row count, as in the fixture, and must agree with
  // set_screen_rows.
  shared_settings().word(kScreenRowsWord) = 43 | (43 << 8);
  fill_pattern();
  push_lower_screen(20);
  const WindowGeometry& g = screen_save_stack().geometry[0];
  EXPECT_EQ(g.row, 20);
  EXPECT_EQ(g.height, 6);
  EXPECT_EQ(cells(25, 1, 3), "   ");
  pop_screen_area();
}

}  // namespace
}  // namespace qta::test
