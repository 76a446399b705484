// Printed scrollsheet tables in a disk report file, with the plain line
// characters: the head block, blocks of the columns that fit one line,
// separator rows and the rows per page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/core/units.h"
#include "shell/core/number_special.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/output/scrollsheet.h"
#include "shell/output/sheet_printing.h"
#include "shell/screen/tests/screen_fixture.h"
#include "shell/startup/module_frame.h"

#include "tests/report_lines.h"

namespace qta {
namespace {

using test::at_columns;
using test::rule;

std::vector<std::string> report_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(bytes.substr(start, at - start));
  lines.push_back(bytes.substr(start));
  return lines;
}

struct Sheet {
  int rows, columns;
  std::vector<float> values;
  std::vector<char> texts, heading_1, heading_2, labels, title;
  ScrollsheetParams p;
  Sheet(int r, int c) : rows(r), columns(c) {
    values.assign(static_cast<std::size_t>(r * c), 0.0f);
    texts.assign(static_cast<std::size_t>(r * c * 8), ' ');
    heading_1.assign(static_cast<std::size_t>(8 * c), ' ');
    heading_2.assign(static_cast<std::size_t>(8 * c), ' ');
    labels.assign(static_cast<std::size_t>(8 * r), ' ');
    for (int k = 1; k <= c; ++k) {
      const std::string h = "col " + std::to_string(k);
      std::memcpy(&heading_1[static_cast<std::size_t>(8 * (k - 1))], h.data(), h.size());
      std::memcpy(&heading_2[static_cast<std::size_t>(8 * (k - 1))], "unit", 4);
    }
    for (int k = 1; k <= r; ++k) {
      const std::string l = "row " + std::to_string(k);
      std::memcpy(&labels[static_cast<std::size_t>(8 * (k - 1))], l.data(), l.size());
    }
    title.assign(3 * kSheetTitleLineBytes, ' ');
    std::memcpy(title.data(), "Wide table", 10);
    for (int cc = 1; cc <= c; ++cc)
      for (int rr = 1; rr <= r; ++rr) values[static_cast<std::size_t>((cc - 1) * r + rr - 1)] = 10.0f * rr + cc;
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
    p.title_width = 10;
  }
};

int print_end_calls = 0;

class SheetPrintingTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    reset_units();
    sheet_layout() = SheetLayout{};
    sheet_memory() = SheetMemory{};
    ::setenv("QTA_CLOCK", "2026-03-07 09:05:02", 1);
    SharedSettings& s = shared_settings();
    s.module_title.assign("QTA/3:  NONLINEAR ESTIMATION");
    s.module_title_length = 28;
    s.word(kReportStyle) = 2;
    s.word(kOutputDestination) = 2;
    s.name_words.tag_lower.assign("qta/3:  ");
    s.name_words.first_lower.assign("nonlin. ");
    s.name_words.second_lower.assign("estimat.");
    report_page_state() = ReportPageState{};
    report_page_state().printer_char_switch = 0;  // plain line characters
    report_page_state().output_unit = 6;
    last_page_end_pair() = {13, 10};
    output_terminated() = false;
    select_report_line_chars();
    create_unit(6, UnitName("report.d"));
    ASSERT_NE(unit_table().handle_of(6), kClosedHandle);
    clear_report_line();
    print_end_calls = 0;
    module_hooks().run_print_end_hook = [] { ++print_end_calls; };
  }
  void TearDown() override {
    module_hooks() = ModuleHooks{};
    reset_units();
    ::unsetenv("QTA_CLOCK");
    ScreenTest::TearDown();
  }
  std::vector<std::string> report() {
    close_unit(6);
    return report_lines(dir_.read("report.d"));
  }
};

TEST(TableRowsPerPage, TensOfTheRoomLeftAndAtLeastTen) {
  const std::vector<std::pair<int, int>> cases{{60, 40}, {35, 20}, {66, 50}, {25, 10}, {20, 10}, {0, 10}};
  for (const auto& [length, rows] : cases) EXPECT_EQ(table_rows_per_page(length), rows) << length;
}

TEST_F(SheetPrintingTest, AllColumnsPrintInBlocksOfOneLineWidth) {
  // Eight columns of pitch 11 after a label column of 10: (79 - 12) div 11 = 6 per block.
  Sheet t(2, 8);
  t.p.flags = sheet_flag::kPrintAllAtOnce;
  keys("");
  EXPECT_EQ(view_scrollsheet(t.p), 1);
  EXPECT_EQ(print_end_calls, 2);

  auto block = [](int first, int m) {
    const int edge = 11 + 11 * m;
    std::vector<int> seps{1, 11};
    for (int k = 1; k <= m; ++k) seps.push_back(11 + 11 * k);
    auto bars = [&](std::vector<std::pair<int, std::string>> texts) {
      std::string l(220, ' ');
      for (int c : seps) l[static_cast<std::size_t>(c - 1)] = '|';
      for (const auto& [column, text] : texts) l.replace(static_cast<std::size_t>(column - 1), text.size(), text);
      l.erase(l.find_last_not_of(' ') + 1);
      return l;
    };
    auto rule_line = [&] {
      std::string l(static_cast<std::size_t>(edge), '-');
      for (int c : seps) l[static_cast<std::size_t>(c - 1)] = '+';
      return l;
    };
    std::vector<std::pair<int, std::string>> h1, h2, r1, r2;
    for (int k = 1; k <= m; ++k) {
      const int at = 13 + 11 * (k - 1), column = first + k;
      h1.push_back({at, "col " + std::to_string(column)});
      h2.push_back({at, "unit"});
      r1.push_back({at, std::to_string(10 + column) + ".00000"});
      r2.push_back({at, std::to_string(20 + column) + ".00000"});
    }
    r1.push_back({3, "row 1"});
    r2.push_back({3, "row 2"});
    std::vector<std::string> lines{
        "",
        rule({1, 11, edge}),
        at_columns({{1, "|"}, {3, "qta/3:"}, {11, "|"}, {13, "Wide table"}, {edge, "|"}}),
        at_columns({{1, "|"}, {3, "nonlin."}, {11, "|"}, {edge, "|"}}),
        at_columns({{1, "|"}, {3, "estimat."}, {11, "|"}, {edge, "|"}}),
        rule_line(),
        bars(h1),
        bars(h2),
        rule_line(),
        bars(r1),
        bars(r2),
        rule_line(),
    };
    return lines;
  };
  // Each block ends with one empty line; the next one starts with another.
  std::vector<std::string> expected = block(0, 6);
  expected.push_back("");
  for (const auto& l : block(6, 2)) expected.push_back(l);
  expected.push_back("");
  expected.push_back("");  // after the last line end
  const std::vector<std::string> got = report();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
}

TEST_F(SheetPrintingTest, SeparatorRowsAreRulesAndNeverEndOrOpenAPage) {
  // Page length 35: 20 rows a page. Rows 5 and 19 are separator rows; row 19
  // would be the 19th row of the page, so the next page starts there without it.
  report_page_state().page_length = 35;
  Sheet t(25, 2);
  for (int c = 1; c <= 2; ++c) {
    t.values[static_cast<std::size_t>((c - 1) * 25 + 4)] = special_value4(-4);
    t.values[static_cast<std::size_t>((c - 1) * 25 + 18)] = special_value4(-4);
  }
  // Row 18 opens with " -1.2500": a dash in the 2nd character alone is no rule.
  t.values[17] = -1.25f;
  t.p.flags = sheet_flag::kPrintAllAtOnce | sheet_flag::kRuleCells;
  keys("");
  view_scrollsheet(t.p);
  EXPECT_EQ(std::string(t.texts.data() + 17 * 8, 8), " -1.2500");
  const std::vector<std::string> lines = report();
  std::vector<std::string> labels;
  int heads = 0, page_ends = 0;
  for (const auto& l : lines) {
    if (l.rfind("| row ", 0) == 0) labels.push_back(l.substr(2, 6));
    if (l.rfind("| qta/3:", 0) == 0) ++heads;
    if (l.find('\f') != std::string::npos) ++page_ends;
  }
  ASSERT_EQ(labels.size(), 24u);
  EXPECT_EQ(labels[17], "row 18");
  EXPECT_EQ(labels[18], "row 20");
  EXPECT_EQ(heads, 2);
  EXPECT_GE(page_ends, 1);
  const auto row5 = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("| row 5 ", 0) == 0; });
  ASSERT_NE(row5, lines.end());
  EXPECT_EQ(*row5, "| row 5   |----------|----------|");
}

TEST_F(SheetPrintingTest, PrintMenuOffersWhatTheTableHoldsAndPrintsTheScreenBlock) {
  // 40 x 12 shows 15 rows and 6 columns: all three items; Escape leaves the menu.
  Sheet big(40, 12);
  keys("p<dump><Esc><Esc>");
  view_scrollsheet(big.p);
  EXPECT_TRUE(dumps().back().contains(" PRINT:  s-Screen   c-Column  a-All  <cr>-All  <esc> "));
  // A table that fits: only the screen; s prints its rows.
  Sheet small(2, 3);
  keys("p<dump>s<Esc>");
  view_scrollsheet(small.p);
  EXPECT_TRUE(dumps().back().contains(" PRINT:  s-Screen   <cr>-Screen  <esc> "));
  const std::vector<std::string> lines = report();
  int rows = 0;
  for (const auto& l : lines) rows += l.rfind("| row ", 0) == 0;
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(print_end_calls, 1);
}

// A sheet narrower than its key lines: every line lies inside a whole frame,
// centred by its rule, and the print menu shows its own items alone.
TEST_F(SheetPrintingTest, NarrowSheetKeepsItsFrameWholeUnderItsKeyLines) {
  Sheet t(2, 1);
  keys("<dump>p<dump><Esc><Esc>");
  view_scrollsheet(t.p);
  const std::vector<test::ScreenDump> shown = dumps();
  ASSERT_GE(shown.size(), 2u);
  const SheetLayout& l = sheet_layout();
  const int x = l.left_column, right = l.right_edge;
  // The widest line is the navigation line of 52: a frame of 54.
  EXPECT_EQ(x, 12);
  EXPECT_EQ(right, 65);
  const int top = l.top_row, bottom = l.top_row + l.visible_rows + 8;
  struct Line {
    std::size_t dump;
    int row;
    std::string text;
    int n;  // its cells
  } lines[] = {
      {0, top, " l-Lines:43/50  ←↑↓→ PgDn PgUp <←Ctrl> <Ctrl→> H E  ", 52},
      {0, bottom, " g-Graph  e-Edit  p-Print  s-Show  <esc> ", 41},
      {1, bottom, " PRINT:  s-Screen   <cr>-Screen  <esc> ", 39},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    const test::ScreenDump& d = shown.at(line.dump);
    EXPECT_EQ(d.text(line.row, 1, x - 1), std::string(static_cast<std::size_t>(x - 1), ' '));
    EXPECT_EQ(d.text(line.row, right + 1, 80), std::string(static_cast<std::size_t>(80 - right), ' '));
    EXPECT_EQ(d.text(line.row, x, x), line.row == top ? "╔" : "╚");
    EXPECT_EQ(d.text(line.row, right, right), line.row == top ? "╗" : "╝");
    // The line where the centring rule puts it: max((78 - n) div 2, right - n).
    const int at = std::max((78 - line.n) / 2, right - line.n);
    EXPECT_EQ(d.text(line.row, at, at + line.n - 1), line.text);
  }
  EXPECT_FALSE(shown.at(1).contains("g-Graph")) << "nothing of the action line stays beside the print menu";
}

TEST_F(SheetPrintingTest, PrintCellKeyWritesTheCellAtFullPrecision) {
  Sheet t(2, 3);
  keys("<Down><Right>sr<Esc>");
  view_scrollsheet(t.p);
  sheet_memory().show_mode = false;
  const std::vector<std::string> lines = report();
  ASSERT_GE(lines.size(), 1u);
  // Row label, " / ", heading 1, a blank, heading 2, " : ", the value in 22 columns.
  EXPECT_EQ(lines[0], "row 2    / col 2    unit     : " + std::string(14, ' ') + "22.00000");
}

TEST_F(SheetPrintingTest, RowAndColumnNumberModesOnScreenAndInPrint) {
  Sheet t(2, 2);
  t.p.label_width = 16;
  t.p.flags = sheet_flag::kPrintAllAtOnce;
  SheetLayout& l = sheet_layout();
  l.row_number_mode = 1;
  l.column_number_mode = 1;
  l.number_base = 100;
  keys("");
  EXPECT_EQ(view_scrollsheet(t.p), 1);
  // Ending as after Escape clears both modes.
  EXPECT_EQ(l.row_number_mode, 0);
  EXPECT_EQ(l.column_number_mode, 0);
  // On screen: the frame at column 12 (it holds the navigation line of 52),
  // rows from 15; numbers 3 wide, headings 6 wide.
  EXPECT_EQ(cells(15, 14, 16), "101");
  EXPECT_EQ(cells(16, 14, 16), "102");
  EXPECT_EQ(cells(12, 32, 37), "   101");
  EXPECT_EQ(cells(13, 43, 48), "   102");
  // In print: "POINT" and the number 8 wide, the caption over the column numbers.
  const std::vector<std::string> lines = report();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[6], at_columns({{1, "|"}, {17, "|"}, {21, "  CASE"}, {28, "|"}, {32, "  CASE"}, {39, "|"}}));
  EXPECT_EQ(lines[7], at_columns({{1, "|"}, {17, "|"}, {24, "101"}, {28, "|"}, {35, "102"}, {39, "|"}}));
  EXPECT_EQ(lines[9], at_columns({{1, "|"}, {3, "POINT"}, {13, "101"}, {17, "|"}, {19, "11.00000"}, {28, "|"},
                                  {30, "12.00000"}, {39, "|"}}));
}

TEST_F(SheetPrintingTest, SelectionAndWeightLines) {
  keys("");
  selection_active() = 1;
  CaseSelectionCondition& c = case_selection_condition();
  c.changed = 0;
  c.mode = 1;
  c.text.assign(std::string(76, 'a') + "b");
  shared_settings().selection_file_name.assign("adults.sel");
  // The settings word of the weight is written only at exit: the weighting
  // record alone says that a weight is in use during the session.
  shared_settings().word(kWeightVariable) = 0;
  weight_state().on = true;
  weight_state().variable = 2;
  weight_state().name.assign("WEIGHT");
  print_selection_header();
  const std::vector<std::string> lines = report();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "CASE SELECTION CONDITION: adults.sel");
  EXPECT_EQ(lines[1], " Include if:");
  EXPECT_EQ(lines[2], "  " + std::string(76, 'a'));
  EXPECT_EQ(lines[3], "  b");
  EXPECT_EQ(lines[4], "Cases weighted by WEIGHT");
  selection_active() = 0;
  weight_state() = WeightState{};
  c = CaseSelectionCondition{};
}

}  // namespace
}  // namespace qta
