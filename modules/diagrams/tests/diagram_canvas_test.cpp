// The canvas rules as one table: lines never overwrite, coloured blanks are
// not empty, the print crossing, boxes of one row, clipping; and a 40-row
// print near a page end without a break inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modules/diagrams/diagram_canvas.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "platform/console.h"
#include "shell/core/units.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Draws on the shared canvas and compares single rows of cells with expected text, then prints a
// full canvas to a file and checks its line structure. Canvas, colours and line characters are
// global state, so use_face() must run before each drawing to choose the mode and character set
// and to blank the cells. The row reader takes both column ends as inclusive. The print test also
// resets the units, settings and page state, because the report goes through them.
std::string row_text(int row, int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += canvas_char(row, c);
  return s;
}

void use_face(bool screen, bool box_set) {
  DiagramCanvas& c = diagram_canvas();
  c.screen_mode = screen ? 1 : 0;
  c.current_attr = colour_settings().colour(1);
  // Back to the default set first; otherwise the plain characters of an earlier case would stay in
  // force for a box-drawing case.
  report_line_chars() = ReportLineChars{};
  if (!box_set) {
    report_line_chars().code_page_in_use = 0;
    report_line_chars().chars = {'+', '+', '+', '+', '+', '+', '+', '+', '+', '|',
                                 '-', '=', '#', '^', '#', ' ', ' ', ' ', ' ', ' '};
  }
  clear_canvas();
}

TEST(Canvas, DrawingRules) {
  struct Case {
    const char* name;
    bool screen, box_set;
    // A plain function pointer, so the drawing lambdas cannot capture anything and work on the
    // global canvas alone.
    void (*draw)();
    int row, first, last;
    std::string expected;
  };
  const Case cases[] = {
      {"line over a label", true, true,
       [] {
         put_canvas_text(5, 10, 3, "ABC");
         // The line covers columns 8 to 15, but the label already holds 10 to 12, so only the five
         // free cells take a dash.
         draw_canvas_hline(5, 8, 8, '-');
       },
       5, 8, 15, "--ABC---"},
      {"a coloured blank is not empty", true, true,
       [] {
         diagram_canvas().current_attr = 0x40;
         put_canvas_text(3, 3, 1, " ");
         // The normal colour returns before the line is drawn, so only the blank in column 3
         // differs from an empty cell.
         diagram_canvas().current_attr = colour_settings().colour(1);
         draw_canvas_hline(3, 1, 5, 'x');
       },
       3, 1, 5, "xx xx"},
      {"box-drawing crossing", false, true,
       [] {
         draw_canvas_hline(10, 1, 9, '\xC4');
         // The vertical line meets row 10 at column 5, the middle of the five cells compared,
         // where the two strokes join into a cross.
         draw_canvas_vline(1, 5, 20, report_line_char(10));
       },
       10, 3, 7, "\xC4\xC4\xC5\xC4\xC4"},
      {"plain set keeps the horizontal", false, false,
       [] {
         draw_canvas_hline(10, 1, 9, '-');
         draw_canvas_vline(1, 5, 20, '|');
       },
       10, 3, 7, "-----"},
      {"box of height 1, box-drawing set: no corners", false, true, [] { draw_canvas_box(2, 2, 5, 1, 2); }, 2, 1, 7,
       " \xC4\xC4\xC4\xC4\xC4 "},
      {"plain box style 2", false, false, [] { draw_canvas_box(2, 2, 4, 3, 2); }, 2, 2, 5, "+--+"},
      {"plain box other style", false, false, [] { draw_canvas_box(2, 2, 4, 3, 1); }, 3, 2, 5, "I  I"},
  };
  for (const Case& c : cases) {
    use_face(c.screen, c.box_set);
    c.draw();
    EXPECT_EQ(row_text(c.row, c.first, c.last), c.expected) << c.name;
  }
  // The corners need two rows of the same box, which the one-row table cannot express.
  use_face(false, true);
  draw_canvas_box(1, 1, 3, 3, 2);
  EXPECT_EQ(row_text(1, 1, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(row_text(3, 1, 3), "\xC0\xC4\xD9");
}

// Cells outside the face are skipped; a debug build stops at them.
TEST(CanvasDeathTest, CellsOutsideTheFace) {
  use_face(true, true);
  // Columns 78 to 80 take W, X and Y; Z and Q fall outside. In a debug build the statement runs in
  // a child process that must die, so this process's canvas stays blank and the cells can be
  // compared only under NDEBUG.
  EXPECT_DEBUG_DEATH(put_canvas_text(1, 78, 5, "WXYZQ"), "outside its face");
#ifdef NDEBUG
  EXPECT_EQ(row_text(1, 77, 80), " WXY");
#endif
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// 40 rows printed from line 55 of a 60-line page: no page break inside the
// picture; the line counter moves on by 40.
TEST(Canvas, FortyRowPrintNearAPageEndHasNoBreakInside) {
  test::TempDir dir;
  // The report is created under a relative name, so the working directory has to be the temporary
  // one.
  test::ScopedDirectory here{dir.path()};
  reset_units();
  shared_settings() = SharedSettings{};
  report_page_state() = ReportPageState{};
  test::use_script_console(dir, "");
  shared_settings().word(kOutputDestination) = 2;
  ReportPageState& page = report_page_state();
  page.output_unit = 6;
  select_report_line_chars();
  report_file_name().assign("report.d");
  create_unit(6, UnitName("report.d"));
  ASSERT_NE(unit_table().handle_of(6), kClosedHandle);
  use_face(false, true);
  // Zero padding makes each label three characters long, so r01 and r40 can be searched for
  // without ambiguity.
  for (int r = 1; r <= kPrintCanvasRows; ++r) put_canvas_text(r, 1, 3, r < 10 ? "r0" + std::to_string(r) : "r" + std::to_string(r));
  page.current_line = 55;
  print_canvas(kPrintCanvasRows, kCanvasColumns);
  EXPECT_EQ(page.current_line, 95);
  reset_units();
  set_console(nullptr);
  const std::string report = dir.read("report.d");
  EXPECT_EQ(report.find('\f'), std::string::npos);
  const std::size_t first = report.find("r01");
  const std::size_t last = report.find("r40");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  // Forty consecutive rows have 39 line ends between the first and last label; a blank or split
  // line would change that. The asserts above keep npos out of the iterator arithmetic.
  EXPECT_EQ(std::count(report.begin() + static_cast<long>(first), report.begin() + static_cast<long>(last), '\n'), 39);
}

}  // namespace
}  // namespace qta
