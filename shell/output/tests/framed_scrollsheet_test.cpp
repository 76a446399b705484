// The framed scrollsheet on fixture matrices: its key lines and cell line,
// the flag bits that differ from the first form, the visible rows at 25 and
// 43 lines, the start position, the graph key and the printed pages.
#include "shell/output/framed_scrollsheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/module_hooks.h"
#include "shell/core/report_state.h"
#include "shell/core/units.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/output/sheet_printing.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta {
namespace {

// Values 10 r + c, row labels "row r", headings "col c" over "unit".
struct Framed {
  int rows, columns;
  // The vectors own the storage and p views it: p.matrix is a span over values, so a test may
  // change an element after construction, but resizing values or copying the fixture would leave
  // the span on the wrong memory.
  std::vector<float> values;
  std::vector<char> texts, headings, labels, title;
  std::vector<std::int8_t> formats;
  FramedSheetParams p;
  Framed(int r, int c) : rows(r), columns(c) {
    values.assign(static_cast<std::size_t>(r * c), 0.0f);
    texts.assign(static_cast<std::size_t>(r * c * 8), ' ');
    headings.assign(static_cast<std::size_t>(16 * c), ' ');
    labels.assign(static_cast<std::size_t>(8 * r), ' ');
    formats.assign(static_cast<std::size_t>(c), 0);
    for (int k = 1; k <= c; ++k) {
      const std::string h = "col " + std::to_string(k);
      std::memcpy(&headings[static_cast<std::size_t>(8 * (k - 1))], h.data(), h.size());
      std::memcpy(&headings[static_cast<std::size_t>(8 * (c + k - 1))], "unit", 4);
    }
    for (int k = 1; k <= r; ++k) {
      const std::string l = "row " + std::to_string(k);
      std::memcpy(&labels[static_cast<std::size_t>(8 * (k - 1))], l.data(), l.size());
    }
    title.assign(3 * kSheetTitleLineBytes, ' ');
    std::memcpy(title.data(), "Framed", 6);
    // Elements lie column after column, matching p.ld = r: in a 3 x 4 sheet cell (2, 2) goes to
    // index 1 x 3 + 1 = 4 and holds 22, so a value on the screen tells which cell it came from.
    for (int cc = 1; cc <= c; ++cc)
      for (int rr = 1; rr <= r; ++rr) values[static_cast<std::size_t>((cc - 1) * r + rr - 1)] = 10.0f * rr + cc;
    p.matrix = std::as_writable_bytes(std::span(values));
    p.cell_texts = texts;
    p.column_formats = formats;
    p.column_headings = headings;
    p.row_labels = labels;
    p.title = title;
    p.ld = static_cast<std::int16_t>(r);
    p.matrix_columns = static_cast<std::int16_t>(c);
    p.rows = static_cast<std::int16_t>(r);
    p.columns = static_cast<std::int16_t>(c);
    p.visible_rows = 15;
    p.title_width = 6;
  }
  // Reads a cell's text from the storage given to the view, in the same column order at 8
  // characters a cell: in a 3-row sheet (2, 3) starts at (2 x 3 + 1) x 8 = 56.
  std::string text(int r, int c) const {
    return std::string(&texts[static_cast<std::size_t>(((c - 1) * rows + (r - 1)) * 8)], 8);
  }
};

int print_end_calls = 0;

class FramedSheetTest : public test::ScreenTest {
 protected:
  // The units, layout, settings and hooks are shared state, so they are put into a known condition
  // before each test, after the base class's own set-up.
  void SetUp() override {
    ScreenTest::SetUp();
    reset_units();
    sheet_layout() = SheetLayout{};
    sheet_memory() = SheetMemory{};
    ::setenv("QTA_CLOCK", "2026-03-07 09:05:02", 1);
    SharedSettings& s = shared_settings();
    s.word(kReportStyle) = 2;
    s.word(kOutputDestination) = 2;
    s.name_words.tag_lower.assign("qta/6:  ");
    s.name_words.first_upper.assign("TABLES, ");
    s.name_words.second_upper.assign("BANNERS ");
    report_page_state() = ReportPageState{};
    report_page_state().printer_char_switch = 0;
    report_page_state().output_unit = 6;
    last_page_end_pair() = {13, 10};
    output_terminated() = false;
    // Takes its characters from printer_char_switch, so it has to follow that assignment; the page
    // test looks for '|' as the vertical.
    select_report_line_chars();
    create_unit(6, UnitName("report.d"));
    clear_report_line();
    print_end_calls = 0;
    module_hooks().run_print_end_hook = [] { ++print_end_calls; };
  }
  // Clears the hooks and units that SetUp filled, so that a later test does not raise this counter
  // or find unit 6 in use; the base class goes last.
  void TearDown() override {
    module_hooks() = ModuleHooks{};
    reset_units();
    ::unsetenv("QTA_CLOCK");
    ScreenTest::TearDown();
  }
  // Closes unit 6 before reading, so it belongs after the last printing of a test. Lines are cut
  // at CR LF, and a tail without that pair is dropped.
  std::vector<std::string> report() {
    close_unit(6);
    std::vector<std::string> lines;
    const std::string bytes = dir_.read("report.d");
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
      lines.push_back(bytes.substr(start, at - start));
    return lines;
  }
};

TEST_F(FramedSheetTest, TheCellLineFollowsTheCursorAndSShowsTheExpandHint) {
  Framed t(3, 4);
  // The cursor starts on (1, 1), value 11, and stands on (2, 2), value 22, after the two arrows.
  // Esc returns 1 with ending key 0 and gives position 1, 1, not the cell the cursor had reached.
  keys("<dump><Right><Down><dump>s<dump><Esc>");
  EXPECT_EQ(view_framed_scrollsheet(t.p), 1);
  EXPECT_EQ(t.p.ending_key, 0);
  EXPECT_EQ(t.p.current_row, 1);
  EXPECT_EQ(t.p.current_column, 1);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].text(25, 1, 6), "Cell: ");
  EXPECT_NE(d[0].row(25).find("11"), std::string::npos) << d[0].row(25);
  EXPECT_NE(d[1].row(25).find("22"), std::string::npos) << d[1].row(25);
  EXPECT_EQ(d[1].text(25, 30, 39), "          ");
  EXPECT_EQ(d[2].text(25, 30, 39), "(expand:  ");
  // The hint runs past column 80 and is cut there.
  EXPECT_EQ(d[2].text(25, 40, 80), "c-Cell a-All;  r-pRint cell  s-close Show") << d[2].row(25);
  EXPECT_TRUE(d[0].contains(" <esc>  s-Show  p-Print  e-Edit  g-Graph ")) << d[0].row(18);
  EXPECT_TRUE(d[0].contains(" ←↑↓→ PgDn PgUp <←Ctrl> <Ctrl→> H E  l-Lines:43/50 "));
}

struct FlagCase {
  const char* name;
  std::int16_t flags;
  std::int16_t graph_mode;
  std::int16_t arriving_key;
  const char* keys;
  int result, ending, row, column, graph_calls;
};

TEST_F(FramedSheetTest, FlagBitsAndTheirEndings) {
  // Endings by key return 0 with the cursor's cell, while Esc returns 1 with key 0 and cell 1, 1
  // even after a Down. ending_key also carries a key in: 0x4900 has its code in the high byte, and
  // the view ends with 0x49 without reading the script.
  const std::vector<FlagCase> cases{
      {"unhandled key ends with 8000h", framed_flag::kUnhandledKeysEnd, 0, 0, "<Down><Right>x", 0, 'x', 2, 2, 0},
      {"unhandled key ignored without 8000h", 0, 0, 0, "x<Down><Esc>", 1, 0, 1, 1, 0},
      {"function key ends with 4000h", framed_flag::kFunctionKeysEnd, 0, 0, "<Down><F3>", 0, 0x3D, 2, 1, 0},
      {"chooser ends with Enter", framed_flag::kChooser, 0, 0, "<Down><Down><Enter>", 0, 13, 3, 1, 0},
      {"key over 256 ends at once", framed_flag::kOneStep, 0, 0x4900, "", 0, 0x49, 1, 1, 0},
      {"g and Space go to the hook", 0, kGraphModeHookOnly, 0, "g <Esc>", 1, 0, 1, 1, 2},
      {"graph key off with 0004h", framed_flag::kNoGraphKey, kGraphModeHookOnly, 0, "g <Esc>", 1, 0, 1, 1, 0},
  };
  for (const FlagCase& c : cases) {
    Framed t(3, 4);
    t.p.flags = c.flags;
    t.p.graph_mode = c.graph_mode;
    t.p.ending_key = c.arriving_key;
    int calls = 0;
    std::int16_t hook_row = -1, hook_mode = -1, hook_work = -1;
    // Counts the calls and copies three of the arguments for the checks after the view. g and
    // Space each lead here, hence the count of 2; the cursor has not moved, hence row 1.
    t.p.graph_hook = [&](std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row, std::int16_t&,
                         std::int16_t& mode, std::int16_t& work) {
      ++calls;
      hook_row = row;
      hook_mode = mode;
      hook_work = work;
    };
    keys(c.keys);
    EXPECT_EQ(view_framed_scrollsheet(t.p), c.result) << c.name;
    EXPECT_EQ(t.p.ending_key, c.ending) << c.name;
    EXPECT_EQ(t.p.current_row, c.row) << c.name;
    EXPECT_EQ(t.p.current_column, c.column) << c.name;
    EXPECT_EQ(calls, c.graph_calls) << c.name;
    if (calls > 0) {
      EXPECT_EQ(hook_row, 1) << c.name;
      EXPECT_EQ(hook_mode, kGraphModeHookOnly) << c.name;
      EXPECT_EQ(hook_work, 0) << c.name;
    }
  }
}

TEST_F(FramedSheetTest, NoCellValueBlanksTheBottomLineAndKeepsCAndAOff) {
  Framed t(3, 2);
  // Small enough that its full text differs from the text in the column's format, which makes the
  // effect of c visible in the last comparison.
  t.values[0] = 0.000123f;
  t.p.flags = framed_flag::kNoCellValue;
  keys("<dump>c<Esc>");
  view_framed_scrollsheet(t.p);
  EXPECT_EQ(dumps()[0].row(25).find_first_not_of(' '), std::string::npos) << dumps()[0].row(25);
  const std::string formatted = t.text(1, 1);
  // Without the flag, c writes the cell's value in full into its text.
  Framed u(3, 2);
  u.values[0] = 0.000123f;
  keys("c<Esc>");
  view_framed_scrollsheet(u.p);
  EXPECT_EQ(t.text(1, 1), formatted);
  EXPECT_NE(u.text(1, 1), formatted);
}

TEST_F(FramedSheetTest, TextCellsWithTwoLeadingBlanksAreDrawnBlank) {
  Framed t(2, 1);
  t.p.flags = framed_flag::kTextCells;
  std::memcpy(&t.texts[0], "  xyz   ", 8);
  std::memcpy(&t.texts[8], "abc     ", 8);
  // The dump is taken after Down, with the cursor on row 2, so the blanked cell is not the current
  // one.
  keys("<Down><dump><Esc>");
  view_framed_scrollsheet(t.p);
  const SheetLayout& l = sheet_layout();
  // First screen column of the cell text: left edge, label column, one column for the separator,
  // then the offset inside the cell. The cells start 8 lines below the sheet's top row.
  const int at = l.left_column + l.label_width + 1 + l.cell_offset;
  const int first = l.top_row + 8;
  const auto d = dumps();
  EXPECT_EQ(d[0].text(first, at, at + 7), "        ");
  EXPECT_EQ(d[0].text(first + 1, at, at + 7), "abc     ");
}

TEST_F(FramedSheetTest, VisibleRowsAt25And50LinesAndTheStartPosition) {
  Framed t(60, 2);
  keys("<dump>l<dump><Esc>");
  view_framed_scrollsheet(t.p);
  const auto d = dumps();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_TRUE(d[0].contains("row 15  ") && !d[0].contains("row 16  "));
  // The colour adapter's 50 lines: min(15 + 25, 60, 50 - 9) = 40 rows.
  EXPECT_TRUE(d[1].contains("row 40  ") && !d[1].contains("row 41  "));
  // The view puts back 25 lines itself, although Esc came while the screen was in the larger mode.
  EXPECT_EQ(screen_rows(), 25);
  // Row 30 of 40 on 25 lines: the top row is chosen so that the last page is full.
  shared_settings().word(kScreenRowsWord) = 25 | (25 << 8);
  // With 15 of 40 rows visible the last full page starts at 40 - 15 + 1 = 26, so row 30 shows with
  // rows 26 to 40 around it.
  Framed u(40, 2);
  u.p.current_row = 30;
  u.p.flags = framed_flag::kUnhandledKeysEnd;
  keys("<dump>x");
  EXPECT_EQ(view_framed_scrollsheet(u.p), 0);
  EXPECT_EQ(u.p.current_row, 30);
  // back() takes the newest dump, whatever earlier ones the list still holds.
  const auto e = dumps();
  EXPECT_TRUE(e.back().contains("row 26  ") && !e.back().contains("row 25  ") && e.back().contains("row 40  "));
}

TEST_F(FramedSheetTest, PrintedPagesHoldTheFramedFormsRowsAndHeadings) {
  // Page length 31: (31 - 11) div 10 x 10 = 20 rows a page (the first form: 10).
  report_page_state().page_length = 31;
  Framed t(25, 2);
  // The flag prints the sheet with no key pressed, hence the empty script, and the view returns 1.
  // The end hook runs once for the whole print, not once a page.
  t.p.flags = framed_flag::kPrintAllAtOnce;
  keys("");
  EXPECT_EQ(view_framed_scrollsheet(t.p), 1);
  EXPECT_EQ(print_end_calls, 1);
  const std::vector<std::string> lines = report();
  std::vector<int> rows_per_block;
  for (const auto& l : lines) {
    // A column heading line opens a new block, and the row lines after it are counted into that
    // block: 25 rows give 20 and 5.
    if (l.find("|col 1") != std::string::npos) rows_per_block.push_back(0);
    else if (l.rfind("| row ", 0) == 0 && !rows_per_block.empty()) ++rows_per_block.back();
  }
  EXPECT_EQ(rows_per_block, (std::vector<int>{20, 5}));
}

TEST_F(FramedSheetTest, CColumnPrintsTheCursorColumnOverAllRows) {
  Framed t(3, 4);
  // Two Rights put the cursor on column 3 before p starts printing and c picks the column.
  keys("<Right><Right>pc<Esc>");
  view_framed_scrollsheet(t.p);
  const std::vector<std::string> lines = report();
  bool third = false, other = false;
  for (const auto& l : lines) {
    third = third || l.find("col 3") != std::string::npos;
    other = other || l.find("col 1") != std::string::npos || l.find("col 4") != std::string::npos;
  }
  EXPECT_TRUE(third);
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace qta
