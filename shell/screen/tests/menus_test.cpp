// Menus over a grid, the option panel and the scrolling list.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "shell/screen/menus.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta::test {
namespace {

// Two menu columns: Alpha, an empty place, Gamma at column 5; Delta, Echo at column 30.
class MenusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    constexpr std::string_view texts[] = {"Alpha", "", "Gamma", "Delta", "Echo"};
    constexpr int columns[] = {5, 30};
    constexpr int counts[] = {3, 2};
    definition_ = make_menu_definition(5, 2, columns, counts, texts);
  }

  // One key through run_menu; extended keys by scan code.
  int step(int mode, bool extended, int key) {
    int outcome = 0;
    run_menu(mode, false, extended, key, row_, column_, 3, 2, multi_, definition_, grid_, mask_, current_, outcome);
    return outcome;
  }

  // A screen's loop: letters pick at once, Enter picks the current item, Esc gives 0.
  int pick() {
    for (;;) {
      std::uint8_t k = 0;
      const int code = read_key_code(k);
      if (code == 2) return 0;
      if (code == 0 && k == '\r') return current_;
      const int outcome = step(0, code == 1, k);
      if (code == 0 && outcome == kMenuKeyUsed) return current_;
    }
  }

  std::vector<std::uint8_t> definition_;
  const std::int16_t grid_[6] = {1, 4, 0, 5, 3, 0};
  int row_ = 1, column_ = 1, current_ = 0;
  std::uint32_t mask_ = 0;
  bool multi_ = false;
};

constexpr int kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F;

TEST_F(MenusTest, DrawsCurrentItemHighlightedAndOthersWithTheirHotLetter) {
  int outcome = 0;
  run_menu(0, true, false, 0, row_, column_, 3, 2, false, definition_, grid_, mask_, current_, outcome);
  EXPECT_EQ(current_, 1);
  EXPECT_EQ(cells(5, 4, 11), " Alpha  ");
  EXPECT_EQ(cell_attribute(5, 5), colour_attribute(6));
  EXPECT_EQ(cells(9, 4, 11), " Gamma  ");
  EXPECT_EQ(cell_attribute(9, 5), colour_attribute(3));  // hot letter
  EXPECT_EQ(cell_attribute(9, 6), colour_attribute(1));
  EXPECT_EQ(cells(5, 29, 36), " Delta  ");
  EXPECT_EQ(cells(7, 4, 11), std::string(8, ' '));  // the empty place
}

TEST_F(MenusTest, MovesSkipEmptyPlacesAndTurnAtTheEdges) {
  EXPECT_EQ(step(0, true, kDown), kMenuKeyUsed);
  EXPECT_EQ(current_, 3);  // over the empty place to Gamma
  EXPECT_EQ(step(0, true, kUp), kMenuKeyUsed);
  EXPECT_EQ(current_, 1);
  EXPECT_EQ(step(0, true, kRight), kMenuKeyUsed);
  EXPECT_EQ(current_, 4);
  EXPECT_EQ(step(0, true, kEnd), kMenuKeyUsed);  // no item at the far corner: goes up to Echo
  EXPECT_EQ(current_, 5);
  EXPECT_EQ(step(0, true, kHome), kMenuKeyUsed);
  EXPECT_EQ(current_, 1);
}

TEST_F(MenusTest, LeavingAtTheEdgeDependsOnTheMode) {
  struct Case {
    int mode, r, c, key, outcome;
  } cases[] = {
      {0, 1, 1, kUp, kMenuKeyNotHandled}, {1, 1, 1, kUp, kMenuLeftUp},       {2, 3, 1, kDown, kMenuLeftDown},
      {1, 1, 1, kHome, kMenuLeftUp},      {1, 1, 1, kLeft, kMenuKeyUsed},    {3, 1, 1, kLeft, kMenuLeftUp},
      {3, 2, 2, kRight, kMenuLeftDown},   {3, 3, 1, kRight, kMenuLeftDown},  {0, 3, 1, kDown, kMenuKeyNotHandled},
  };
  for (const Case& c : cases) {
    row_ = c.r;
    column_ = c.c;
    EXPECT_EQ(step(c.mode, true, c.key), c.outcome) << c.mode << " " << c.r << "," << c.c << " " << c.key;
  }
}

TEST_F(MenusTest, HotLettersPickInAnyColumnAndOtherKeysAreLeftToTheCaller) {
  EXPECT_EQ(step(0, false, 'e'), kMenuKeyUsed);
  EXPECT_EQ(current_, 5);
  EXPECT_EQ(row_, 2);
  EXPECT_EQ(column_, 2);
  EXPECT_EQ(step(0, false, 'G'), kMenuKeyUsed);
  EXPECT_EQ(current_, 3);
  EXPECT_EQ(step(0, false, 'z'), kMenuKeyNotHandled);
  EXPECT_EQ(step(0, false, '\r'), kMenuKeyNotHandled);
  EXPECT_EQ(current_, 3);
}

TEST_F(MenusTest, ExtendedKeysThatMoveNothingAreLeftToTheCaller) {
  // Ins, Del, Shift+Tab, Alt+X: not moves of the grid.
  for (int key : {0x52, 0x53, 0x0F, 0x2D}) {
    row_ = column_ = 1;
    EXPECT_EQ(step(0, true, key), kMenuKeyNotHandled) << std::hex << key;
    EXPECT_EQ(current_, 1);
  }
  // Also from a place that holds no item (it must not search for one).
  row_ = 2;
  column_ = 1;
  EXPECT_EQ(step(1, true, 0x52), kMenuKeyNotHandled);
}

TEST_F(MenusTest, SpaceTogglesTheMarkOfAMultiChoicePanel) {
  multi_ = true;
  step(0, true, kRight);
  step(0, false, ' ');
  EXPECT_EQ(mask_, 1u << 3);
  step(0, true, kLeft);
  EXPECT_EQ(cell_attribute(5, 30), colour_attribute(2));  // Delta shown marked
  step(0, true, kRight);
  step(0, false, ' ');
  EXPECT_EQ(mask_, 0u);
}

TEST_F(MenusTest, PickedByLetterByArrowsAndEnterAndByAMouseClick) {
  keys("d");
  EXPECT_EQ(pick(), 4);
  row_ = column_ = 1;
  keys("<Right><Down><Enter>");
  EXPECT_EQ(pick(), 5);
  row_ = column_ = 1;
  mouse_settings().in_use = 1;
  // Four rows down (32 units) is one step down; a right click is Enter.
  keys("<Mouse-5-1-0><Mouse-5-1-2><Mouse-5-1-0>");
  EXPECT_EQ(pick(), 3);
}

TEST_F(MenusTest, OptionPanelShowsOnlyTheItemsItsFlagsAllow) {
  int row = 3, current = 0, outcome = 0;
  run_option_panel(10, 0, false, 0, row, current, outcome);
  EXPECT_EQ(cells(10, 3, 20), std::string(18, ' '));
  EXPECT_EQ(cells(12, 3, 18), " F4 - printer:  ");
  EXPECT_EQ(cells(13, 3, 18), std::string(16, ' '));
  run_option_panel(10, 0x83, true, 0x42, row, current, outcome);  // F8
  EXPECT_EQ(outcome, kMenuKeyUsed);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(cells(10, 3, 20), " F1 - data file:  ");
  EXPECT_EQ(cell_attribute(10, 4), colour_attribute(3));
  EXPECT_EQ(cell_attribute(10, 6), colour_attribute(3));  // "F1 " in the prompt colour
  EXPECT_EQ(cell_attribute(10, 7), colour_attribute(1));
  run_option_panel(10, 0x83, true, 0x3B, row, current, outcome);  // F1
  EXPECT_EQ(current, 1);
  run_option_panel(10, 0x00, true, 0x3B, row, current, outcome);  // F1 absent
  EXPECT_EQ(outcome, kMenuKeyNotHandled);
}

TEST_F(MenusTest, ScrollListScrollsItsColumnsAndEndsWithTheChoice) {
  std::string entries;
  char e[16];
  for (int k = 1; k <= 100; ++k) {
    std::snprintf(e, sizeof e, "e%03d    ", k);
    entries += std::string(e, 8);
  }
  // A 3-row window holds one list row of 8 entries; nine steps right scroll it by one.
  keys("<dump><Right><Right><Right><Right><Right><Right><Right><Right><dump><Enter>");
  int choice = 1;
  scroll_list(10, 1, 80, 3, entries, 8, 100, choice);
  EXPECT_EQ(choice, 9);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].text(11, 2, 5), "e001");
  EXPECT_EQ(d[0].attribute(11, 2), reverse_attribute(colour_attribute(5)));
  EXPECT_EQ(d[0].text(11, 65, 68), "e008");
  EXPECT_EQ(d[1].text(11, 2, 5), "e002");
  EXPECT_EQ(d[1].text(11, 65, 68), "e009");
  EXPECT_EQ(d[1].attribute(11, 65), reverse_attribute(colour_attribute(5)));

  struct Case {
    const char* keys;
    int start, choice;
  } cases[] = {{"<End><Enter>", 1, 100}, {"<Right> ", 1, -2}, {"<Esc>", 5, 0}, {"x<Del><Enter>", 3, 3},
               {"<Del>", -3, kListDeleteChoice}};
  for (const Case& c : cases) {
    keys(c.keys);
    choice = c.start;
    scroll_list(10, 1, 80, 3, entries, 8, 100, choice);
    EXPECT_EQ(choice, c.choice) << c.keys;
  }
}

TEST_F(MenusTest, GridCursorMovesScrollsAndReportsTheEdge) {
  struct Case {
    int key, row, column, row_offset, column_offset;
    bool wrap, scroll_lock;
    int row_out, column_out, row_offset_out, column_offset_out, edge;
  } cases[] = {
      {kDown, 3, 1, 0, 0, false, false, 4, 1, 1, 0, 0},   // past the window's last row: it scrolls
      {kUp, 1, 1, 0, 0, false, false, 1, 1, 0, 0, 1},     // the grid's edge
      {kUp, 1, 1, 0, 0, true, false, 10, 1, 7, 0, 0},     // wrapping to the last row
      {kRight, 1, 5, 0, 0, true, false, 2, 1, 0, 0, 0},   // wrapping to the next row
      {0x51, 1, 1, 0, 0, false, false, 4, 1, 1, 0, 0},    // PgDn by a window of 3 rows
      {kEnd, 1, 1, 0, 0, false, false, 10, 5, 7, 2, 0},
      {kHome, 1, 1, 0, 0, false, false, 1, 1, 0, 0, 1},
      {kDown, 1, 1, 0, 0, false, true, 2, 1, 1, 0, 0},    // Scroll Lock moves the window
      {kDown, 8, 1, 7, 0, false, true, 8, 1, 7, 0, 1},
      {kRight, 1, 1, 0, 0, false, true, 1, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    shared_settings().scroll_lock = c.scroll_lock ? 1 : 0;
    int r = c.row, col = c.column, ro = c.row_offset, co = c.column_offset;
    const int edge = move_grid_cursor(c.key, r, col, ro, co, 3, 3, 10, 5, c.wrap);
    EXPECT_EQ((std::array<int, 5>{r, col, ro, co, edge}),
              (std::array<int, 5>{c.row_out, c.column_out, c.row_offset_out, c.column_offset_out, c.edge}))
        << std::hex << c.key << " at " << std::dec << c.row << "," << c.column;
  }
}

TEST_F(MenusTest, PageKeysHint) {
  show_page_keys_hint(24, true);
  EXPECT_EQ(cells(24, 50, 79), " PgUp; F9-help/options; <esc> ");
  show_page_keys_hint(24, false);
  EXPECT_EQ(cells(24, 50, 55), " PgDn;");
  EXPECT_EQ(cell_attribute(24, 50), colour_attribute(6));
}

}  // namespace
}  // namespace qta::test
