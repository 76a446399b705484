// The crosstabulation display.
#include "modules/tables/crosstab_display.h"

#include <algorithm>
#include <vector>

#include "modules/tables/crosstab_printing.h"
#include "modules/tables/statistics_box.h"
#include "platform/video_memory.h"
#include "shell/data/report_file_dialog.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_lines.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

// Shows one two-way slice as a boxed text grid, scrolls a window over it by key, and hands the
// same cell and margin texts to printing. show_crosstabulation settles which content is current,
// then draw_all computes the layout and paints frame, title, window and hints in that order; a
// cursor move repaints the window's texts only. The current content and the switches live in the
// shared crosstab_view(), which the text helpers read on each call, so a change of content must
// come before the redraw or print that should show it. The layout must exist before anything is
// drawn or printed from it.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr char kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA';
constexpr char kDoubleLeftT = '\xCC', kDoubleRightT = '\xB9', kDoubleTopT = '\xCB', kDoubleBottomT = '\xCA';
constexpr char kDoubleCross = '\xCE';
constexpr char kSingleHorizontal = '\xC4', kSingleVertical = '\xB3';
constexpr char kSingleOnDoubleLeft = '\xC7', kSingleOnDoubleRight = '\xB6';
constexpr char kSingleTopT = '\xC2', kSingleOnDoubleBottom = '\xCF', kSingleCrossDouble = '\xD8';

// Indexed by content - 1, so the order must follow the content numbers 1 to 4.
constexpr std::array<std::string_view, 4> kContentHeadings{"(count)", "(% total)", "(% column)", "(% row)"};

// Clips to the screen: a start outside it draws nothing, and the text is cut after column 80. From
// column 76, for example, at most 81 - 76 = 5 characters remain.
void put_at(int row, int column, std::string_view text) {
  if (row < 1 || row > screen_rows() || column < 1 || column > 80) return;
  text = text.substr(0, std::min<std::size_t>(text.size(), at(81 - column)));
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

void put_char(int row, int column, char c) { put_at(row, column, std::string_view(&c, 1)); }

// Pads on the left to the width: "42" in 5 gives three blanks and 42. A text that is too long
// keeps its left part, so callers that must not lose digits check the length first.
std::string right(std::string text, int width) {
  if (static_cast<int>(text.size()) >= width) return text.substr(0, at(width));
  return std::string(at(width) - text.size(), ' ') + text;
}

// Holds the slice and its counts by reference, so both must outlive it. The selected row in the
// whole table is first_row + cursor_row - 1, and likewise for columns.
struct Screen {
  const CrosstabSlice& slice;
  const SliceCounts& n;
  CrosstabLayout layout;
  int first_row = 1, first_column = 1;  // first visible row and column
  int cursor_row = 1, cursor_column = 1;  // within the window
  int text_width() const {
    return crosstab_view().content == 1 ? n.count_width : n.percent_width;
  }
};

std::string cell_text(const Screen& s, int i, int j) {
  const SliceCounts& n = s.n;
  // Counts are stored column after column with i and j from 0: in a table of 3 rows, i = 1 and j =
  // 2 is element 2 * 3 + 1 = 7.
  const std::int32_t count = n.counts[at(j * n.rows + i)];
  switch (crosstab_view().content) {
    // The divisor is raised to at least 1, so an empty table, column or row gives 0 percent
    // instead of a division by zero. Starting with 100.0 keeps the product out of integer
    // arithmetic.
    case 2: return format_percent_text(100.0 * count / std::max(n.total, 1), n.percent_width, false);
    case 3: return format_percent_text(100.0 * count / std::max(n.column_totals[at(j)], 1), n.percent_width, false);
    case 4: return format_percent_text(100.0 * count / std::max(n.row_totals[at(i)], 1), n.percent_width, true);
    default: return format_count_text(count, n.count_width);
  }
}

// Under the three percentage contents the margins are shares of the grand total, even when the
// cells are column or row percentages: a margin of 25 in 200 cases reads 12.5 in each of them.
std::string margin_text(const Screen& s, std::int32_t total) {
  if (crosstab_view().content == 1) return format_count_text(total, s.n.count_width);
  return format_percent_text(100.0 * total / std::max(s.n.total, 1), s.n.percent_width, false);
}

int column_x(const Screen& s, int k) {  // text start of visible column k (1-based)
  const CrosstabLayout& l = s.layout;
  // Centres the count width in the column, also when percentages are shown. Label width 13, column
  // width 8 and count width 4 with rules give 13 + 3 + 2 = 18, and the next column starts at 26.
  // Without rules the text moves one place right.
  const int x1 = l.label_width + 3 + (l.column_width - s.n.count_width) / 2 + (l.column_rules ? 0 : 1);
  return x1 + (k - 1) * l.column_width;
}

void draw_frame_lines(const Screen& s) {
  const CrosstabLayout& l = s.layout;
  // Eight heading rows, the visible rows and the bottom line: 10 visible rows fill screen rows 9
  // to 18 and the frame closes on row 19.
  const int height = l.visible_rows + 9;
  const int width = l.grid_width;
  draw_frame(1, 1, width, height, 2);
  const int bottom = height;
  const int divider = l.label_width + 2;
  set_frame_colour();
  // Lines come first and junctions after them, because each later character overwrites what it
  // crosses. The vertical divider breaks this double line at row 8, and the cross drawn there
  // afterwards joins them again.
  put_at(8, 1, std::string(1, kDoubleLeftT) + std::string(at(width - 2), kDoubleHorizontal) + kDoubleRightT);
  for (int r = 2; r < bottom; ++r) put_char(r, divider, kDoubleVertical);
  put_char(1, divider, kDoubleTopT);
  put_char(bottom, divider, kDoubleBottomT);
  put_char(8, divider, kDoubleCross);
  // Starts on the divider and ends on the frame's right side, so both ends are junction characters
  // that replace a piece of a vertical line.
  put_at(5, divider, std::string(1, kSingleOnDoubleLeft) + std::string(at(width - divider - 1), kSingleHorizontal) +
                         kSingleOnDoubleRight);
  // One rule fewer than columns: with rules the layout adds no margin, so the right end of the
  // last column is the frame itself.
  if (l.column_rules)
    for (int k = 1; k < l.visible_columns; ++k) {
      const int x = divider + k * l.column_width;
      for (int r = 6; r < bottom; ++r) put_char(r, x, kSingleVertical);
      put_char(5, x, kSingleTopT);
      put_char(8, x, kSingleCrossDouble);
      put_char(bottom, x, kSingleOnDoubleBottom);
    }
  set_normal_colour();
}

void draw_title(const Screen& s) {
  const CrosstabLayout& l = s.layout;
  const SharedSettings& settings = shared_settings();
  put_at(2, 3, settings.name_words.tag_lower.view());
  put_at(3, 3, settings.name_words.first_lower.view());
  put_at(4, 3, settings.name_words.second_lower.view());
  const std::string& column_name = s.slice.column_name;
  const std::string& row_name = s.slice.row_name;
  // The column variable's name stands on rows 5 and 6 and the row variable's on rows 6 and 7, four
  // characters to a row. Names need at least 4 characters, since substr throws when its start lies
  // beyond the end.
  put_at(5, std::max(2, l.label_width - 3), column_name.substr(0, 4));
  put_at(6, std::max(2, l.label_width - 3), column_name.substr(4, 4));
  put_at(6, 3, row_name.substr(0, 4));
  put_at(7, 3, row_name.substr(4, 4));
  // The room between the title's start at label width + 4 and the frame, less one blank, held
  // within 26 to 62. A grid 50 wide with label width 13 gives 32.
  const int width = std::max(26, std::min(62, l.grid_width - l.label_width - 5));
  std::string line1 = "Crosstabulation";
  line1.resize(16, ' ');
  line1 += kContentHeadings[at(crosstab_view().content - 1)];
  // Filled with blanks so that the highlight colour covers the whole title width, not just the
  // words.
  line1.resize(62, ' ');
  set_highlight_colour();
  put_at(2, l.label_width + 4, line1.substr(0, at(width)));
  set_normal_colour();
  put_at(3, l.label_width + 4, s.slice.title2.substr(0, at(width)));
  put_at(4, l.label_width + 4, s.slice.title3.substr(0, at(width)));
}

// Repaints the texts inside an existing frame, so it can follow a cursor move without redrawing
// the lines. It blanks first because a shorter text would leave characters of the longer one
// before it.
void draw_window(const Screen& s) {
  const CrosstabLayout& l = s.layout;
  const SliceCounts& n = s.n;
  const int w = s.slice.category_width;
  const int tw = s.text_width();
  // Blank the window's texts first, between the rules.
  auto blank_cells = [&](int r) {
    // With rules, one place per column is spared so the rule survives: label width 13 and column
    // width 8 blank columns 16 to 22 and leave the rule at 23. Without rules the blanks run on
    // through the columns, and only the last is one shorter.
    for (int k = 1; k <= l.visible_columns; ++k)
      put_at(r, l.label_width + 3 + (k - 1) * l.column_width,
             std::string(at(l.column_width - (l.column_rules || k == l.visible_columns ? 1 : 0)), ' '));
  };
  blank_cells(6);
  blank_cells(7);
  // Starts at column 8 to spare the second half of the row variable's name, which draw_title put
  // at columns 3 to 6 of this row, and stops just before the divider.
  put_at(7, 8, std::string(at(std::max(0, l.label_width - 6)), ' '));
  for (int r = 9; r < 9 + l.visible_rows; ++r) {
    put_at(r, 2, std::string(at(l.label_width), ' '));
    blank_cells(r);
  }
  const std::string total = std::to_string(n.total);
  // The start is set back by the text's length so that the last digit lands on column label_width;
  // the row margins below end on the same column.
  put_at(7, l.label_width + 1 - static_cast<int>(total.size()), total);
  for (int k = 1; k <= l.visible_columns; ++k) {
    // Turns the 1-based window position into a 0-based table column: first_column 3 and k = 2 give
    // j = 3, the fourth column.
    const int j = s.first_column + k - 2;
    if (j >= n.columns) break;
    // Row labels come first in the shared list, so column headings begin at index n.rows.
    const std::string& label = s.slice.labels[at(n.rows + j)];
    const std::uint8_t attribute = k == s.cursor_column ? colour_attribute(6) : colour_attribute(1);
    set_text_attribute(attribute);
    // Centres the heading with its colon over the cell texts: text width 5 and category width 2
    // shift it by (5 - 2 - 1) / 2 = 1. Categories of 5 or more characters get no colon.
    put_at(6, column_x(s, k) + (tw - w - 1) / 2, label + (w < 5 ? ":" : ""));
    set_normal_colour();
    put_at(7, column_x(s, k), margin_text(s, n.column_totals[at(j)]));
  }
  for (int r = 1; r <= l.visible_rows; ++r) {
    const int i = s.first_row + r - 2;
    if (i >= n.rows) break;
    const int y = 8 + r;
    set_text_attribute(r == s.cursor_row ? colour_attribute(6) : colour_attribute(1));
    // Keeps the colons of narrow labels on column 6: width 1 starts at column 5, width 2 at column
    // 4 and width 3 at column 3.
    put_at(y, w < 3 ? 6 - w : 3, s.slice.labels[at(i)] + (w < 5 ? ":" : ""));
    set_normal_colour();
    const std::string total = margin_text(s, n.row_totals[at(i)]);
    put_at(y, l.label_width + 1 - static_cast<int>(total.size()), total);
    for (int k = 1; k <= l.visible_columns; ++k) {
      const int j = s.first_column + k - 2;
      if (j >= n.columns) break;
      put_at(y, column_x(s, k), cell_text(s, i, j));
    }
  }
}

void draw_hints(const Screen& s) {
  const CrosstabView& view = crosstab_view();
  const int bottom = screen_rows();
  // A grid of the screen's full height ends on the hint row: the hints go
  // into its bottom line, which stays drawn between them.
  const int frame_bottom = s.layout.visible_rows + 9;
  // On a 25-row screen 15 visible rows end the frame on row 24, so that row is left alone and only
  // row 25 is cleared. A shorter grid has both rows cleared.
  if (frame_bottom < bottom - 1) clear_rows(bottom - 1, 1);
  if (frame_bottom < bottom) clear_rows(bottom, 1);
  int on = 0;
  for (int k = 0; k < 4; ++k) on += view.contents[at(k)] ? 1 : 0;
  static constexpr std::array<std::string_view, 4> kKeys{"F1 - N; ", "F2 - % tot; ", "F3 - % col; ", "F4 - % row; "};
  // After the statistics key's 18 columns from column 3.
  static constexpr std::array<int, 4> kAt{21, 29, 41, 53};
  // The content keys are offered only when there is something to switch between. Each hint keeps
  // its own column, so a content that is off leaves a gap.
  if (on > 1)
    for (int k = 0; k < 4; ++k)
      if (view.contents[at(k)]) put_hot_key_text_at(bottom - 1, kAt[at(k)], 2, static_cast<int>(kKeys[at(k)].size()), kKeys[at(k)]);
  if (statistics_box_height() > 0) put_hot_key_text_at(bottom - 1, 3, 3, 18, "F10 - statistics; ");
  // Right of the content keys: at column 4 it would cover the statistics key.
  if (view.slice_mode) put_hot_key_text_at(bottom - 1, 67, 4, 11, "<cr> - NEXT");
  set_prompt_colour();
  put_at(bottom, 2, " \x18\x19\x1B\x1A PgDn PgUp <Ctrl \x1B\x1A> H E ");
  put_at(bottom, 34, " s-PrSc  c-PrCol  a-PrAll");
  // The line-count switch is offered on EGA and VGA only, the same test the key loop makes before
  // it obeys the key. Both texts are 13 characters long, so one fully covers the other.
  if (display_adapter() == DisplayAdapter::kEga || display_adapter() == DisplayAdapter::kVga)
    put_at(bottom, 61, screen_rows() <= 25 ? "l-Lines:43/50" : "l-Lines:25   ");
  put_at(bottom, 76, "<esc>");
  set_normal_colour();
}

void draw_all(Screen& s) {
  clear_rows(1, screen_rows());
  // Computed afresh at each full redraw, because the number of screen rows may have changed since
  // the last one.
  s.layout = lay_out_crosstab(s.n.rows, s.n.columns, s.slice.category_width, s.n.count_width, 26, screen_rows());
  draw_frame_lines(s);
  draw_title(s);
  draw_window(s);
  draw_hints(s);
  // Parks the cursor on the row below the screen, out of sight.
  set_cursor_position(1, screen_rows() + 1);
}

// Moves one axis: absolute cursor a (1-based) in a window of `window` over `total`.
void move_axis(int& first, int& cursor, int window, int total, int delta, bool to_end) {
  // Works on the absolute position and shifts the window only as far as needed. With 12 rows, a
  // window of 5, first 1 and cursor 5, page down gives position 10, first 6, cursor 5; the next
  // gives position 12, first 8, cursor 5. The total must be at least 1 for std::clamp to have
  // valid bounds.
  int absolute = first + cursor - 1;
  absolute = to_end ? total : std::clamp(absolute + delta, 1, total);
  if (absolute < first) first = absolute;
  if (absolute > first + window - 1) first = absolute - window + 1;
  // Keeps the window full where the table allows it; a table smaller than the window pins first to
  // 1.
  first = std::clamp(first, 1, std::max(1, total - window + 1));
  cursor = absolute - first + 1;
}

std::string label_text(const Screen& s, int index) {
  return s.slice.labels[at(index)] + (s.slice.category_width < 5 ? ":" : "");
}

std::string content_title(int content) {
  std::string line1 = "Crosstabulation";
  line1.resize(16, ' ');
  line1 += kContentHeadings[at(content - 1)];
  return line1;
}

// Labels and margins are copied as finished texts for the whole table, not just the window. The
// widths come from s.layout, so draw_all must have run before.
CrosstabPrintGrid print_grid(const Screen& s) {
  const SliceCounts& n = s.n;
  CrosstabPrintGrid g;
  for (int i = 0; i < n.rows; ++i) {
    g.row_labels.push_back(label_text(s, i));
    g.row_margins.push_back(margin_text(s, n.row_totals[at(i)]));
  }
  for (int j = 0; j < n.columns; ++j) {
    g.column_labels.push_back(label_text(s, n.rows + j));
    g.column_margins.push_back(margin_text(s, n.column_totals[at(j)]));
  }
  // Captures s by reference and reads the current content at each call. The grid must therefore
  // not outlive s, and the content must stay unchanged until printing is done, or the cells would
  // no longer match the copied margins and title.
  g.cell = [&s](int i, int j) { return cell_text(s, i, j); };
  g.total = std::to_string(n.total);
  g.titles = {content_title(crosstab_view().content), s.slice.title2, s.slice.title3};
  const SharedSettings& settings = shared_settings();
  g.short_title = {std::string(settings.name_words.tag_lower.view()), std::string(settings.name_words.first_lower.view()),
                   std::string(settings.name_words.second_lower.view())};
  g.row_name = s.slice.row_name;
  g.column_name = s.slice.column_name;
  g.label_width = s.layout.label_width;
  g.column_width = s.layout.column_width;
  g.count_width = n.count_width;
  g.text_width = s.text_width();
  g.category_width = s.slice.category_width;
  g.column_rules = s.layout.column_rules;
  // The same width rule as in draw_title, so printed titles are cut where the screen's are.
  g.title_width = std::max(26, std::min(62, s.layout.grid_width - s.layout.label_width - 5));
  return g;
}

// The key panel while printing.
void show_printing_panel() {
  const int bottom = screen_rows();
  clear_rows(bottom, 1);
  set_prompt_colour();
  put_at(bottom, 2, " <esc> to MENU ");
  set_normal_colour();
  show_output_status(bottom, 20, shared_settings().word(kOutputDestination));
}

// Prints one window: 'a' the whole table, 'c' the visible columns, 's' the screen.
void print_window(const Screen& s, char which) {
  // Overwrites the hint row, so a caller that returns to the key loop has to redraw the screen.
  show_printing_panel();
  const CrosstabPrintGrid grid = print_grid(s);
  // Limits the count to the columns left in the table: 10 columns from column 8 on leave 3, even
  // if 5 would fit.
  const int columns = std::min(s.layout.visible_columns, s.n.columns - s.first_column + 1);
  if (which == 'a') print_whole_crosstab(grid, s.n.rows, s.n.columns);
  else if (which == 'c') print_tables(grid, 1, s.n.rows, s.first_column, columns);
  else print_tables(grid, s.first_row, std::min(s.layout.visible_rows, s.n.rows - s.first_row + 1), s.first_column,
                    columns);
}

// Passes the counts on as a pointer, so they must stay alive while the box is in use. The row
// variable becomes x and the column variable y.
StatisticsBoxSlice box_slice(const CrosstabSlice& slice, const std::string& title1) {
  StatisticsBoxSlice b;
  b.counts = slice.counts;
  b.x_name = slice.row_name;
  b.y_name = slice.column_name;
  b.titles = {title1, slice.title2, slice.title3};
  return b;
}

// No content on: the title box and the statistics box under it.
int show_statistics_only(const CrosstabSlice& slice) {
  CrosstabView& view = crosstab_view();
  const std::string title1 = crosstab_names_title(slice);
  clear_rows(1, screen_rows());
  // Two places on each side for frame and blank: title lines of 62 characters give a frame of 66,
  // and a longer first line widens it up to the screen's 80.
  const int width = 4 + static_cast<int>(std::max<std::size_t>(62, title1.size()));
  draw_frame(1, 1, std::min(80, width), 5, 2);
  put_at(2, 3, title1);
  put_at(3, 3, slice.title2);
  put_at(4, 3, slice.title3);
  const int height = statistics_box_height();
  // With no statistics box to show either, it returns at once without waiting for a key.
  if (height == 0) return 0;
  const BoxPlace place = place_statistics_box(height, false, 0, 0, 0, screen_rows());
  const int r = two_way_statistics(place.row, place.column, height, box_slice(slice, title1), false, view.print_all);
  // Only the box's result 4 is passed on, as 2, the code that Esc gives in the grid; other results
  // count as going on.
  return r == 4 ? 2 : 0;
}

}  // namespace

// One instance for the whole program, made at the first call, so the chosen content carries over
// from one slice to the next.
CrosstabView& crosstab_view() {
  static CrosstabView view;
  return view;
}

CrosstabLayout lay_out_crosstab(int rows, int columns, int category_width, int count_width, int title_width,
                                int screen) {
  CrosstabLayout l;
  // Guards the divisions by columns below.
  columns = std::max(columns, 1);
  l.label_width = std::max(13, category_width + count_width + 3);
  // Ten rows are reserved: eight for headings, one for the frame's bottom line and one for the
  // prompt row. A 25-row screen shows at most 15 table rows.
  l.visible_rows = std::max(1, std::min(rows, screen - 10));
  // The least width that holds a count, a category and this column's share of the title, plus one.
  // Five columns, title width 26, count width 4 and category width 2 give max(4, 2, 29 / 5 = 5) +
  // 1 = 6.
  const int w1 = std::max({count_width, category_width, (std::max(title_width, 26) + 3) / columns}) + 1;
  // Widens the columns up to count width + 3 when all of them fit that way. In the same example
  // this is min(62 / 5, 7) = 7, which wins over 6 and leaves the 3 spare places that rules need.
  const int w2 = std::min((75 - l.label_width) / columns, count_width + 3);
  l.column_width = std::max(w1, w2);
  l.column_rules = l.column_width - count_width >= 3;
  const int margin = l.column_rules ? 0 : 2;
  const int available = l.column_rules ? 65 : 63;
  // At label width 13 either limit fills at most 80 columns: 65 + 15 with rules, 63 + 2 + 15
  // without. Twenty columns of width 5 without rules show 12 at a time, in a grid 77 wide.
  l.visible_columns = std::max(1, std::min(available / l.column_width, columns));
  l.grid_width = l.column_width * l.visible_columns + margin + l.label_width + 2;
  l.right_edge = l.grid_width;
  return l;
}

std::string format_count_text(std::int32_t count, int width) {
  const std::string number = std::to_string(count);
  // A count that does not fit becomes asterisks, since cut digits would read as another number:
  // 12345 in width 4 gives four asterisks.
  if (static_cast<int>(number.size()) > width) return std::string(at(width), '*');
  return right(number, width);
}

std::string format_percent_text(double percent, int width, bool row_percent) {
  // Near 100 a narrow field gets a fixed text instead of the number writer's. In width 3, 99.7
  // gives "100" unless it is a row percentage, whose limit is 99.9; in width 4, 99.97 gives
  // "100.". From width 5 on, the writer handles it.
  const double first_limit = row_percent ? 99.9 : 99.5;
  if ((percent > first_limit && width < 4) || (percent > 99.95 && width <= 4))
    return std::string("100.0").substr(0, at(width));
  // The shell's writer, as the banner and one-way tables use it: halves
  // round up, a whole number keeps its decimal, and a narrow field drops the
  // decimals before it cuts.
  const auto written = [&](std::uint8_t flags) {
    std::vector<char> buffer(at(std::max(width, 1)) + 24, ' ');
    // Sets the format and the target buffer that the following format_real8 call writes to, so the
    // two calls must stay together and in this order.
    set_number_format(flags, std::max(width, 1), 1, buffer, 0, 14);
    format_real8(widen_real4(static_cast<float>(percent)));
    return std::string(buffer.data(), at(std::max(width, 1)));
  };
  std::string text = written(0);
  // Rounded to a whole number that only fits without its point ("100").
  if (text.find('E') != std::string::npos) text = written(number_flag::kNoPointIfIntegral);
  return text;
}

std::string crosstab_names_title(const CrosstabSlice& slice) {
  const auto trim = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  // The names are padded with blanks, hence the trimming: "AGE     " and "SEX     " come out as
  // "AGE by SEX".
  std::string line = "Crosstabulation";
  line.resize(17, ' ');
  line += trim(slice.row_name) + " by " + trim(slice.column_name) + "; N =";
  line += format_count_text(slice.counts->total, slice.counts->count_width);
  return line;
}

int show_crosstabulation(const CrosstabSlice& slice) {
  const HelpTopicScope help(6);
  // slice.counts is dereferenced here, so it must not be null.
  Screen s{slice, *slice.counts, {}, 1, 1, 1, 1};
  CrosstabView& view = crosstab_view();
  // Derived anew from the content switches at each call, so a value set earlier by a caller has no
  // effect.
  view.with_table = false;
  for (int k = 0; k < 4; ++k) view.with_table = view.with_table || view.contents[at(k)];
  if (!view.with_table) return show_statistics_only(slice);
  // Keeps the content of the previous slice while it is still switched on, otherwise takes the
  // first one that is. Content 4 with only 2 and 3 on becomes 2.
  if (view.content < 1 || view.content > 4 || !view.contents[at(view.content - 1)]) {
    view.content = 1;
    for (int k = 0; k < 4; ++k)
      if (view.contents[at(k)]) {
        view.content = k + 1;
        break;
      }
  }
  draw_all(s);
  if (slice.counts->adjusted_units > 0) {
    set_prompt_colour();
    // Must follow draw_all, which clears this row. The 28 characters cover columns 53 to 80 of the
    // hints; cursor moves leave them standing and the next full redraw replaces them.
    put_at(screen_rows(), 53, " WARNING: counters adjusted ");
    set_normal_colour();
  }
  if (view.print_all) {
    for (int k = 1; k <= 4; ++k) {
      if (!view.contents[at(k - 1)]) continue;
      // Set before drawing and printing, since both read it. After the loop it stays at the last
      // content printed, which also names the title of the statistics box.
      view.content = k;
      draw_all(s);
      print_window(s, 'a');
    }
    const int height = statistics_box_height();
    if (height > 0) {
      const BoxPlace place = place_statistics_box(height, true, s.layout.visible_rows, s.layout.right_edge,
                                                  s.layout.label_width, screen_rows());
      two_way_statistics(place.row, place.column, height, box_slice(slice, content_title(view.content)), true, true);
    }
    return 0;
  }
  for (;;) {
    std::uint8_t byte = 0;
    read_key(byte);
    int key = byte;
    // A zero byte announces a special key whose code follows. Moving that code to the high byte
    // keeps special keys at 256 and above, apart from ordinary characters.
    if (byte == 0) {
      read_key(byte);
      key = byte << 8;
    }
    const CrosstabLayout& l = s.layout;
    const int old_first_row = s.first_row, old_first_column = s.first_column;
    switch (key) {
      case key_code::kUp: move_axis(s.first_row, s.cursor_row, l.visible_rows, s.n.rows, -1, false); break;
      case key_code::kDown: move_axis(s.first_row, s.cursor_row, l.visible_rows, s.n.rows, 1, false); break;
      case key_code::kLeft: move_axis(s.first_column, s.cursor_column, l.visible_columns, s.n.columns, -1, false); break;
      case key_code::kRight: move_axis(s.first_column, s.cursor_column, l.visible_columns, s.n.columns, 1, false); break;
      case key_code::kPgUp: move_axis(s.first_row, s.cursor_row, l.visible_rows, s.n.rows, -l.visible_rows, false); break;
      case key_code::kPgDn: move_axis(s.first_row, s.cursor_row, l.visible_rows, s.n.rows, l.visible_rows, false); break;
      case key_code::kCtrlLeft:
        move_axis(s.first_column, s.cursor_column, l.visible_columns, s.n.columns, -l.visible_columns, false);
        break;
      case key_code::kCtrlRight:
        move_axis(s.first_column, s.cursor_column, l.visible_columns, s.n.columns, l.visible_columns, false);
        break;
      case key_code::kHome: s.first_row = s.first_column = s.cursor_row = s.cursor_column = 1; break;
      case key_code::kEnd:
        move_axis(s.first_row, s.cursor_row, l.visible_rows, s.n.rows, 0, true);
        move_axis(s.first_column, s.cursor_column, l.visible_columns, s.n.columns, 0, true);
        break;
      case key_code::kEscape:
        // Leaving with Esc also goes back to the normal number of screen lines; Enter keeps the
        // current one for the next slice.
        set_screen_lines(false);
        return 2;
      case key_code::kEnter:
        // Without slice mode Enter does nothing.
        if (view.slice_mode) return 0;
        continue;
      default:
        if (key == key_code::kF10) {
          const int height = statistics_box_height();
          if (height > 0) {
            const BoxPlace place = place_statistics_box(height, true, l.visible_rows, l.right_edge, l.label_width,
                                                        screen_rows());
            two_way_statistics(place.row, place.column, height, box_slice(slice, content_title(view.content)), true,
                               false);
            // The box was drawn over the grid, so the whole screen is rebuilt.
            draw_all(s);
          }
          continue;
        }
        if (key >= key_code::kF1 && key <= key_code::kF1 + 0x300) {
          // The codes of F1 to F4 lie 0x100 apart: F3 is kF1 + 0x200, which gives kind 3. Keys of
          // contents that are off, or of the current one, are ignored.
          const int kind = ((key - key_code::kF1) >> 8) + 1;
          if (view.contents[at(kind - 1)] && kind != view.content) {
            view.content = kind;
            draw_all(s);
          }
          continue;
        }
        if (key < 256) {
          // Setting this bit turns a capital into its small letter, so 'L' and 'l' act alike.
          const char c = static_cast<char>(key | 0x20);
          if (c == 'l' && (display_adapter() == DisplayAdapter::kEga || display_adapter() == DisplayAdapter::kVga)) {
            set_screen_lines(screen_rows() <= 25);
            // A taller screen shows more rows, so first_row may have to move back to keep the
            // window full: 60 table rows on 50 lines show 40, which puts first_row at 21 at most.
            // The layout is still the old one here, so the row count is worked out from the
            // screen.
            s.first_row = std::clamp(s.first_row, 1, std::max(1, s.n.rows - std::min(s.n.rows, screen_rows() - 10) + 1));
            draw_all(s);
          } else if (c == 'a' || c == 'c' || c == 's') {
            if (require_printed_output() == 1) print_window(s, c);
            // Redraws even when nothing was printed, which also restores the hints under the
            // printing panel.
            draw_all(s);
          }
        }
        continue;
    }
    if (s.first_row != old_first_row || s.first_column != old_first_column) draw_window(s);
    else draw_window(s);
    set_cursor_position(1, screen_rows() + 1);
  }
}

}  // namespace qta
