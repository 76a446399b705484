// The scrollsheet on fixture matrices, driven by key scripts: the cells,
// headings and labels at their screen places, the cursor cell's colour,
// scrolling and the returned position, the graph routes, editing, show
// mode, selection mode, the Lines key, and the geometry that once hung.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "shell/core/number_special.h"
#include "shell/graphs/graph_hand_off.h"
#include "shell/output/scrollsheet.h"
#include "shell/screen/mouse_keys.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta {
namespace {

// A matrix of 4-byte values with its texts; headings "col k" over "unit",
// row labels "row r", a title of one line.
struct Table {
  int rows, columns, cell = 8;
  std::vector<float> values;
  std::vector<char> texts, heading_1, heading_2, labels, title;
  ScrollsheetParams p;

  Table(int r, int c, const std::string& title_text = "Test Table") : rows(r), columns(c) {
    values.assign(static_cast<std::size_t>(r * c), 0.0f);
    texts.assign(static_cast<std::size_t>(r * c * cell), ' ');
    for (int k = 1; k <= c; ++k) {
      heading_1.resize(static_cast<std::size_t>(8 * k), ' ');
      const std::string h = "col " + std::to_string(k);
      std::memcpy(&heading_1[static_cast<std::size_t>(8 * (k - 1))], h.data(), std::min<std::size_t>(8, h.size()));
      heading_2.resize(static_cast<std::size_t>(8 * k), ' ');
      std::memcpy(&heading_2[static_cast<std::size_t>(8 * (k - 1))], "unit", 4);
    }
    for (int k = 1; k <= r; ++k) {
      labels.resize(static_cast<std::size_t>(8 * k), ' ');
      const std::string l = "row " + std::to_string(k);
      std::memcpy(&labels[static_cast<std::size_t>(8 * (k - 1))], l.data(), std::min<std::size_t>(8, l.size()));
    }
    title.assign(3 * kSheetTitleLineBytes, ' ');
    std::memcpy(title.data(), title_text.data(), title_text.size());
    p.values = std::as_writable_bytes(std::span(values));
    p.cell_texts = texts;
    p.heading_line_1 = heading_1;
    p.heading_line_2 = heading_2;
    p.row_labels = labels;
    p.title = title;
    p.ld = static_cast<std::int16_t>(r);
    p.second_dimension = static_cast<std::int16_t>(c);
    p.rows = static_cast<std::int16_t>(r);
    p.columns = static_cast<std::int16_t>(c);
    p.title_width = static_cast<std::int16_t>(title_text.size());
  }
  float& at(int r, int c) { return values[static_cast<std::size_t>((c - 1) * rows + (r - 1))]; }
  std::string text(int r, int c) const {
    return std::string(&texts[static_cast<std::size_t>(((c - 1) * rows + (r - 1)) * cell)], 8);
  }
};

class ScrollsheetTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    sheet_layout() = SheetLayout{};
    sheet_memory() = SheetMemory{};
    ModuleNameWords& w = shared_settings().name_words;
    w.tag_lower.assign("qta/3:  ");
    w.first_upper.assign("NONLIN. ");
    w.second_upper.assign("ESTIMAT.");
  }
  // The small fixture: 3 rows x 4 columns with codes in it.
  static void fill_small(Table& t) {
    t.at(1, 1) = 1.5f;
    t.at(2, 1) = 2.25f;
    t.at(3, 1) = -0.5f;
    t.at(1, 2) = 100.0f;
    t.at(2, 2) = 2000.0f;
    t.at(3, 2) = special_value4(-2);
    t.at(1, 3) = special_value4(-1);
    t.at(2, 3) = special_value4(-3);
    t.at(3, 3) = 0.0f;
    t.at(1, 4) = 12345.678f;
    t.at(2, 4) = special_value4(-5);
    t.at(3, 4) = special_value4(-4);
  }
};

TEST_F(ScrollsheetTest, SmallTableShowsEveryPieceAtItsPlace) {
  Table t(3, 4);
  fill_small(t);
  keys("<dump><Esc>");
  EXPECT_EQ(view_scrollsheet(t.p), 1);
  EXPECT_EQ(t.p.ending_key, 0);
  EXPECT_EQ(t.p.current_row, 1);
  EXPECT_EQ(t.p.current_column, 1);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 1u);
  const test::ScreenDump& s = d[0];
  // Label column 10, columns 10 wide (pitch 11), 3 rows by 4 columns: the
  // frame from row 7, column 11 to column 65; cells from column 22 + 11 (k - 1).
  EXPECT_EQ(s.text(7, 11, 11), "╔");
  EXPECT_EQ(s.text(7, 65, 65), "╗");
  EXPECT_EQ(s.text(18, 11, 11), "╚");
  EXPECT_EQ(s.text(18, 65, 65), "╝");
  EXPECT_EQ(s.text(15, 21, 21), "║");
  EXPECT_EQ(s.text(15, 32, 32), "║");
  EXPECT_EQ(s.text(8, 13, 20), "qta/3:  ");
  EXPECT_EQ(s.text(9, 13, 20), "NONLIN. ");
  EXPECT_EQ(s.text(8, 38, 47), "Test Table");
  EXPECT_EQ(s.text(12, 23, 30), "col 1   ");
  EXPECT_EQ(s.text(13, 56, 63), "unit    ");
  const std::vector<std::pair<int, std::vector<std::string>>> rows{
      {15, {"row 1   ", "1.500000", " 100.000", "   --   ", "12345.68"}},
      {16, {"row 2   ", "2.250000", "2000.000", "        ", "********"}},
      {17, {"row 3   ", "-.500000", "........", "    0.00", "--------"}},
  };
  for (const auto& [row, texts] : rows) {
    EXPECT_EQ(s.text(row, 13, 20), texts[0]) << row;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.text(row, 23 + 11 * (k - 1), 30 + 11 * (k - 1)), texts[static_cast<std::size_t>(k)]) << row << " " << k;
  }
  // The cursor cell in the input-field colour, the others normal.
  EXPECT_EQ(s.attribute(15, 23), colour_settings().colour(6));
  EXPECT_EQ(s.attribute(15, 34), colour_settings().colour(1));
  EXPECT_EQ(s.attribute(12, 23), colour_settings().colour(6));
  // The cell texts keep the formatted values for the caller.
  EXPECT_EQ(t.text(2, 2), "2000.000");
  // The action line stands at column max((78 - 41) div 2, 65 - 41) = 24,
  // its key letters in the prompt colour.
  EXPECT_EQ(s.text(18, 24, 64), " g-Graph  e-Edit  p-Print  s-Show  <esc> ");
  EXPECT_EQ(s.attribute(18, 25), colour_settings().colour(3));
  EXPECT_EQ(s.attribute(18, 26), colour_settings().colour(4));
  EXPECT_TRUE(s.contains(" l-Lines:43/50  ←↑↓→ PgDn PgUp <←Ctrl> <Ctrl→> H E  "));
}

struct MoveCase {
  const char* name;
  std::int16_t flags;
  const char* keys;
  int ending, row, column;
};

TEST_F(ScrollsheetTest, CursorKeysScrollWrapAndEndAtTheEdges) {
  // 40 x 12: 15 rows and 6 columns are shown on a 25-line screen.
  const std::int16_t fkeys = sheet_flag::kFunctionKeysEnd;
  const std::int16_t edges = sheet_flag::kFunctionKeysEnd | sheet_flag::kEndAtEdges;
  const std::vector<MoveCase> cases{
      {"down twice", fkeys, "<Down><Down><F2>", 0x3C, 3, 1},
      {"page down", fkeys, "<PgDn><F2>", 0x3C, 16, 1},
      {"ctrl right", fkeys, "<Ctrl-Right><F3>", 0x3D, 1, 7},
      {"end then home", fkeys, "<End><Home><Right><F2>", 0x3C, 1, 2},
      {"up wraps to the last row", fkeys, "<Up><F2>", 0x3C, 40, 1},
      {"left wraps to the row above", fkeys, "<Down><Left><F2>", 0x3C, 1, 12},
      {"up at the top edge ends", edges, "<Up>", 0x48, 1, 1},
      // The last cell lies in the bottom-right area: the column comes back negated.
      {"down at the bottom edge ends", edges, "<End><Down>", 0x50, 40, -12},
      {"scroll lock moves the window", edges, "<ScrollLock><Down><Down><ScrollLock><F2>", 0x3C, 3, 1},
  };
  for (const MoveCase& c : cases) {
    sheet_memory() = SheetMemory{};
    Table t(40, 12);
    t.p.flags = c.flags;
    keys(c.keys);
    EXPECT_EQ(view_scrollsheet(t.p), 0) << c.name;
    EXPECT_EQ(t.p.ending_key, c.ending) << c.name;
    EXPECT_EQ(t.p.current_row, c.row) << c.name;
    EXPECT_EQ(t.p.current_column, c.column) << c.name;
  }
}

TEST_F(ScrollsheetTest, ScrollingShowsTheLastRowsAndColumns) {
  Table t(40, 12);
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 12; ++c) t.at(r, c) = static_cast<float>(100 * r + c);
  keys("<End><dump><Esc>");
  view_scrollsheet(t.p);
  const test::ScreenDump s = dumps().at(0);
  // Frame at column 1, top row 1; rows 26..40 on screen rows 9..23; columns 7..12.
  EXPECT_EQ(s.text(9, 3, 10), "row 26  ");
  EXPECT_EQ(s.text(23, 3, 10), "row 40  ");
  EXPECT_EQ(s.text(6, 13, 20), "col 7   ");
  EXPECT_EQ(s.text(6, 68, 75), "col 12  ");
  EXPECT_EQ(s.text(23, 68, 75), "4012.000");
  EXPECT_EQ(s.attribute(23, 68), colour_settings().colour(6));
  EXPECT_EQ(s.attribute(23, 3), colour_settings().colour(2));
}

TEST_F(ScrollsheetTest, ASecondCallWithRowZeroKeepsThePlaceClampedToTheNewTable) {
  Table big(40, 12);
  big.p.flags = sheet_flag::kFunctionKeysEnd;
  keys("<End><F1>");
  view_scrollsheet(big.p);
  EXPECT_EQ(big.p.current_row, 40);
  Table small(5, 3);
  small.p.flags = sheet_flag::kFunctionKeysEnd;
  small.p.current_row = 0;
  small.p.current_column = 0;
  keys("<F1>");
  view_scrollsheet(small.p);
  EXPECT_EQ(small.p.current_row, 5);
  EXPECT_EQ(std::abs(small.p.current_column), 3);
}

struct GraphCall {
  int row = 0, column = 0, orientation = 0, type = -1, calls = 0;
};

// Starts of the graph programs by the block graph, in place of running them.
int graph_program_starts = 0;
int count_graph_program(std::string_view, std::string_view) {
  ++graph_program_starts;
  return 0;
}

TEST_F(ScrollsheetTest, GraphKeyRoutesByGraphModeAndChoice) {
  struct Case {
    const char* name;
    std::int16_t mode;
    const char* keys;
    int calls, orientation, type;
    bool block_graph;
  };
  // Cursor on row 2, column 3 in each case.
  const std::vector<Case> cases{
      {"mode 32000 calls the hook at once", kGraphModeHookOnly, "<Down><Right><Right>g<Esc>", 1, 1, 0, false},
      {"mode -1 with ROW goes to the hook", -1, "<Down><Right><Right>g<Enter><Esc>", 1, -2, 9, false},
      {"mode -1 with COLUMN goes to the block graph", -1, "<Down><Right><Right>gd<Enter><Esc>", 0, 0, -1, true},
      {"mode 1 with COLUMN goes to the hook", 1, "<Down><Right><Right>gtt<Enter><Esc>", 1, 3, 1, false},
      {"mode 0 never goes to the hook", 0, "<Down><Right><Right>gt<Enter><Esc>", 0, 0, -1, true},
      {"escape in the type window", 1, "<Down><Right><Right>g<Esc><Esc>", 0, 0, -1, false},
  };
  set_graph_program_runner(count_graph_program);
  for (const Case& c : cases) {
    sheet_memory() = SheetMemory{};
    graph_program_starts = 0;
    Table t(3, 4);
    fill_small(t);
    GraphCall seen;
    t.p.graph_mode = c.mode;
    t.p.graph_hook = [&](std::span<std::byte> values, std::int16_t& ld, std::int16_t&, std::int16_t& row,
                         std::int16_t& column, std::int16_t& orientation, std::int16_t& type) {
      EXPECT_EQ(values.data(), reinterpret_cast<std::byte*>(t.values.data()));
      EXPECT_EQ(ld, 3);
      ++seen.calls;
      seen.row = row;
      seen.column = column;
      seen.orientation = orientation;
      seen.type = type;
    };
    keys(c.keys);
    EXPECT_EQ(view_scrollsheet(t.p), 1) << c.name;
    EXPECT_EQ(seen.calls, c.calls) << c.name;
    EXPECT_EQ(graph_program_starts > 0, c.block_graph) << c.name;
    if (c.calls == 0) continue;
    EXPECT_EQ(seen.row, 2) << c.name;
    EXPECT_EQ(seen.column, 3) << c.name;
    if (c.mode != kGraphModeHookOnly) {
      EXPECT_EQ(seen.orientation, c.orientation) << c.name;
    }
    EXPECT_EQ(seen.type, c.type) << c.name;
  }
  set_graph_program_runner(nullptr);
}

TEST_F(ScrollsheetTest, TheShownHookHearsOfEveryDrawingAndCovering) {
  Table t(3, 4);
  t.p.flags = sheet_flag::kFunctionKeysEnd;
  t.p.graph_mode = kGraphModeHookOnly;
  std::vector<std::string> events;
  t.p.shown_hook = [&](bool s) { events.push_back(s ? "shown" : "covered"); };
  t.p.graph_hook = [&](std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t&, std::int16_t&,
                       std::int16_t&, std::int16_t&) { events.push_back("graph"); };
  keys("g<F5>");
  EXPECT_EQ(view_scrollsheet(t.p), 0);
  EXPECT_EQ(t.p.ending_key, 0x3F);
  EXPECT_EQ(events, (std::vector<std::string>{"shown", "covered", "graph", "shown"}));
}

TEST_F(ScrollsheetTest, TheTypeItemIsBlankWhenTheHookWillDrawTheGraph) {
  Table t(3, 4);
  t.p.graph_mode = 1;
  keys("g<dump>d<dump><Esc><Esc>");
  view_scrollsheet(t.p);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 2u);
  // The window: 28 x 5 at column 53, four rows above the bottom.
  EXPECT_TRUE(d[0].contains(" QTA:  G R A P H "));
  EXPECT_EQ(d[0].text(22, 55, 70), "d - Data: COLUMN");
  EXPECT_EQ(d[0].text(23, 55, 70), "                ");
  EXPECT_EQ(d[1].text(22, 55, 70), "d - Data: ROW   ");
  EXPECT_EQ(d[1].text(23, 55, 70), "t - Type: LINE  ");
}

TEST_F(ScrollsheetTest, ShowModeEditAndExpandChangeOnlyTheTexts) {
  Table t(3, 4);
  fill_small(t);
  // s: the cell at full precision on the bottom row; e: a new text; Down, c:
  // the value with L_cell - 1 decimals.
  keys("s<dump>eabc<Enter><Down><Right>c<dump>s<Esc>");
  view_scrollsheet(t.p);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].text(25, 1, 6), "Cell: ");
  EXPECT_EQ(d[0].text(25, 7, 28), "              1.500000");
  EXPECT_EQ(d[0].attribute(25, 28), colour_settings().colour(2));
  EXPECT_EQ(d[0].text(25, 30, 80).substr(0, 9), "(expand: ");
  EXPECT_EQ(t.text(1, 1).substr(0, 3), "abc");
  EXPECT_EQ(t.at(1, 1), 1.5f);
  EXPECT_EQ(d[1].text(16, 34, 41), "2000.000");  // 7 significant digits in 8 columns
  EXPECT_EQ(sheet_memory().show_mode, false);
}

TEST_F(ScrollsheetTest, ARightClickEditsTheCell) {
  Table t(3, 4);
  fill_small(t);
  // One row down is too little to move the cursor; then a right click.
  keys("<Mouse-2-1-0><Mouse-2-1-2><Mouse-2-1-0>xyz<Enter><Esc>");
  mouse_settings().in_use = reset_mouse() == 0 ? 1 : 0;
  view_scrollsheet(t.p);
  EXPECT_EQ(t.text(1, 1).substr(0, 3), "xyz");
}

TEST_F(ScrollsheetTest, EscapeWhileEditingKeepsTheText) {
  Table t(3, 4);
  fill_small(t);
  keys("exyz<Esc><Esc>");
  view_scrollsheet(t.p);
  EXPECT_EQ(t.text(1, 1), "1.500000");
}

TEST_F(ScrollsheetTest, SelectionModePaintsTheCellAndEndsWithEnter) {
  Table t(3, 4);
  t.p.flags = sheet_flag::kSelectionMode;
  t.p.current_row = 2;
  t.p.current_column = 2;
  int asked = 0;
  t.p.cell_colour_hook = [&](std::int16_t r, std::int16_t c, std::int16_t, std::int16_t) {
    if (r == 2 && c == 2) ++asked;
    return colour_settings().colour(1);
  };
  keys("<Space><dump><Enter>");
  EXPECT_EQ(view_scrollsheet(t.p), 0);
  EXPECT_EQ(t.p.ending_key, 0);
  EXPECT_EQ(asked, 1);
  const test::ScreenDump s = dumps().at(0);
  EXPECT_EQ(s.text(16, 34, 41), "▄▄▄▄▄▄▄▄");
  // Highlight 79h reversed (background kept to 0..7) is 17h; with the blink bit 97h.
  EXPECT_EQ(s.attribute(16, 34), 0x97);
  EXPECT_TRUE(s.contains(" <cr> - OK "));
  EXPECT_FALSE(s.contains(" p-Print "));
}

TEST_F(ScrollsheetTest, LinesKeyShowsOneMoreRowAfterSwitchingBack) {
  Table t(40, 3);
  t.p.flags = sheet_flag::kFunctionKeysEnd;
  keys("<dump>l<dump>l<dump><F1>");
  view_scrollsheet(t.p);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 3u);
  auto last_label_row = [](const test::ScreenDump& s) {
    int last = 0;
    for (int r = 1; r <= static_cast<int>(s.rows.size()); ++r)
      if (s.text(r, 1, 80).find("row ") != std::string::npos) last = r;
    return last;
  };
  // 15 rows on entry (top row 1, rows on 9..23), 40 on 50 lines, 16 afterwards.
  EXPECT_EQ(last_label_row(d[0]), 23);
  EXPECT_EQ(d[1].rows.size(), 50u);
  EXPECT_TRUE(d[1].contains(" l-Lines: 25   "));
  EXPECT_EQ(last_label_row(d[2]), 24);
  EXPECT_EQ(screen_rows(), 25);
}

TEST_F(ScrollsheetTest, OneCellAndFiftyColumns) {
  Table one(1, 1, "A title of twenty ch");
  one.at(1, 1) = 7.0f;
  keys("<dump><Esc>");
  view_scrollsheet(one.p);
  // The column widens to carry the title: (20 + 2) div 1 = 22.
  EXPECT_EQ(sheet_layout().column_width, 22);
  const test::ScreenDump s = dumps().at(0);
  // The frame holds the widest key line, the navigation line of 52: it is
  // 54 columns from (78 - 54) div 2 = 12; the body keeps its own widths.
  const int x = (78 - 54) / 2;
  // One row: the frame's top at row 8 - 1 div 2 = 8, the row at 16.
  EXPECT_EQ(s.text(8, x, x), "╔");
  EXPECT_EQ(s.text(8, x + 53, x + 53), "╗");
  EXPECT_EQ(s.text(9, x, x), "║");
  EXPECT_EQ(s.text(9, x + 53, x + 53), "║");
  EXPECT_EQ(s.text(12, x, x), "╠");
  EXPECT_EQ(s.text(16, x + 2, x + 9), "row 1   ");
  EXPECT_EQ(s.text(16, x + 11 + 13, x + 11 + 20), "7.000000");

  Table wide(2, 50);
  wide.p.flags = sheet_flag::kFunctionKeysEnd;
  keys("<End><dump><F1>");
  view_scrollsheet(wide.p);
  EXPECT_EQ(wide.p.current_column, 50);
  EXPECT_TRUE(dumps().at(0).contains("col 50"));
  EXPECT_FALSE(dumps().at(0).contains("col 44 "));
}

TEST_F(ScrollsheetTest, GeometriesThatOnceHungOrDividedByZero) {
  // Label width 12 and columns 10 wide make the title fit loop total exactly 78.
  Table t(3, 8, "A long title that needs wide columns for itself alone");
  t.p.label_width = 12;
  t.p.row_label_length = 10;
  std::vector<char> labels(3 * 10, ' ');
  t.p.row_labels = labels;
  keys("<Esc>");
  EXPECT_EQ(view_scrollsheet(t.p), 1);
  EXPECT_EQ(sheet_layout().visible_columns, 6);

  // A column wider than the screen still shows one column.
  Table w(2, 3);
  w.p.column_width = 80;
  keys("<Esc>");
  EXPECT_EQ(view_scrollsheet(w.p), 1);
  EXPECT_EQ(sheet_layout().visible_columns, 1);
}

TEST_F(ScrollsheetTest, ColumnFormatsAndEightByteValues) {
  std::vector<double> values{3.14159265358979, 2.0, 41.7, 1234.5};
  std::vector<char> texts(4 * 8, ' ');
  std::vector<std::int8_t> formats{-5, 2};
  Table t(2, 2);
  t.p.values = std::as_writable_bytes(std::span(values));
  t.p.cell_texts = texts;
  t.p.column_formats = formats;
  t.p.flags = sheet_flag::kEightByteValues | sheet_flag::kColumnFormats;
  keys("<dump><F8>");
  EXPECT_EQ(view_scrollsheet(t.p), 0);
  EXPECT_EQ(t.p.ending_key, 0x42);
  // Column 1: an integer column of width 5; column 2: at most 2 decimals.
  EXPECT_EQ(std::string(texts.data(), 8), "       3");
  EXPECT_EQ(std::string(texts.data() + 8, 8), "       2");
  EXPECT_EQ(std::string(texts.data() + 16, 8), "   41.70");
  EXPECT_EQ(std::string(texts.data() + 24, 8), " 1234.50");
  EXPECT_TRUE(dumps().at(0).contains(" F8-width "));
}

TEST_F(ScrollsheetTest, OneStepModeMovesOneKeyAndEnds) {
  Table t(10, 4);
  t.p.flags = sheet_flag::kOneStep | sheet_flag::kFunctionKeysEnd;
  t.p.current_row = 3;
  t.p.current_column = 2;
  last_key() = static_cast<std::int16_t>(key::kDown);
  keys("");
  EXPECT_EQ(view_scrollsheet(t.p), 0);
  EXPECT_EQ(t.p.ending_key, 0x44);
  EXPECT_EQ(t.p.current_row, 4);
  EXPECT_EQ(t.p.current_column, 2);
  EXPECT_EQ(last_key(), 0);
}

}  // namespace
}  // namespace qta
