// The list of computed tables, the review of one table and the statistics
// selection.
#include "modules/tables/computed_tables_list.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "modules/tables/crosstab_display.h"
#include "modules/tables/tables_menu.h"
#include "modules/tables/table_slices.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/value_entry.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/windows.h"
#include "shell/screen/input_context.h"

namespace qta {
namespace {

// Runs the keyboard dialogue in which the user picks a computed table, its row and column
// dimensions, its slices, and the statistics and contents to show. computed_tables_list is the
// main loop: it redraws the list after each key and hands Enter to review_table, which may go on
// to enter_control_values or select_statistics_output. The outcome travels in the caller's
// SliceChoice, while the statistics and contents switches are changed directly in crosstab_view().
// The slots must already hold used-list positions, because names, ranges and minima are looked up
// through them.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr int kListTop = 1;
// Cut by kStatisticsStarts into five items of 10 columns; the last has 9 characters here and is
// padded when drawn.
constexpr std::string_view kStatisticsItems = "  ENTROPY  CHI SQRE  C COEFF.  KENDALL   SPEARMAN";
constexpr std::string_view kContentItems = "count    % total   % column   % row";
// Where each item of a line starts (the last entry is the line's end).
constexpr std::array<int, 6> kStatisticsStarts{0, 10, 20, 30, 40, 50};
// Four items are cut from these: "% total" runs from 9 up to 19 and "% row" from 30 up to 35. The
// sixth entry merely fills the array.
constexpr std::array<int, 6> kContentStarts{0, 9, 19, 30, 35, 35};

// After the counting pass the slots hold positions in the used-variable
// list, so the titles take their names from that list.
std::string used_variable_names(const TableWorkSpace& ws) {
  // Entry k of the result belongs to used-list position k, the same numbering the converted slots
  // use.
  std::string names;
  for (int k = 1; k <= ws.used_count; ++k) names += ws.used_names[at(k)].view();
  return names;
}

// Text that starts off the screen is dropped, and text that runs past column 80 is cut: from
// column 61 at most 20 characters are written.
void put_at(int row, int column, std::string_view text) {
  if (row < 1 || row > screen_rows() || column < 1 || column > 80) return;
  text = text.substr(0, std::min<std::size_t>(text.size(), at(81 - column)));
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// The key as one code: the character, or 256 x the scan code.
int read_one_key() {
  // A first byte of 0 announces a key without a character, and its scan code follows in a second
  // read. Shifted by 8 bits the code is at least 256 for a nonzero scan code, so it cannot be
  // mistaken for a character; scan code 72 becomes 18432.
  std::uint8_t byte = 0;
  read_key(byte);
  if (byte != 0) return byte;
  read_key(byte);
  return byte << 8;
}

// Replaces whatever was selected earlier: five statistics and four cell contents.
void switch_everything_on() {
  CrosstabView& view = crosstab_view();
  for (int k = 0; k < 5; ++k) view.statistics[at(k)] = 1;
  for (int k = 0; k < 4; ++k) view.contents[at(k)] = 1;
}

// A 50-character prompt in columns 31..80 of a blank 80-column line, of
// which the 62 columns from column 19 are shown from column 4 of the row.
void show_list_prompt(int row, std::string_view text) {
  // The text starts at index 30 of the line, which is index 12 of the part shown, so it appears
  // from screen column 16. The blanks around it wipe out the previous prompt.
  std::string line(80, ' ');
  line.replace(30, std::min<std::size_t>(50, text.size()), text.substr(0, 50));
  set_prompt_colour();
  put_at(row, 4, std::string_view(line).substr(18, 62));
  set_normal_colour();
}

// Row arithmetic of the window. With top 1 and height 13 the titles take rows 2 to 6, the rule row
// 7, the hints rows 8 to 12 and the frame row 13. The 8 rows beyond the page are the two frame
// rows, the rule and five hint rows, so a taller window adds title rows and not hint rows.
struct ListWindow {
  int top = kListTop;
  int height = 13;
  int page() const { return std::max(1, height - 8); }
  int rule_row() const { return top + page() + 1; }
  int bottom() const { return top + height - 1; }
};

// Computed once per call of the list, as neither the table count nor the screen height is expected
// to change while it is open.
ListWindow list_window(const TableWorkSpace& ws) {
  ListWindow w;
  w.height = computed_list_height(ws.table_count, w.top, module_screen_rows());
  return w;
}

// Clears down to the last screen row, not just the window, so nothing of an earlier display stays
// below the frame.
void draw_list_frame(const ListWindow& w) {
  clear_rows(w.top, module_screen_rows() - w.top + 1);
  draw_frame(w.top, 1, 80, w.height, 2);
  const FrameStyle& f = frame_style(2);
  draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], w.rule_row(), 1, 80);
  set_highlight_colour();
  put_at(w.top, 4, " List of Tables (computed) ");
  set_prompt_colour();
  put_at(w.top, 61, " \x18 PgUp H E PgDn \x19 ");
  set_normal_colour();
}

void clear_hint_rows(const ListWindow& w) {
  // 78 blanks from column 2 leave the frame in columns 1 and 80 standing.
  for (int r = w.rule_row() + 1; r < w.bottom(); ++r) put_at(r, 2, std::string(78, ' '));
}

void draw_list_hints(const ListWindow& w) {
  clear_hint_rows(w);
  const int r = w.rule_row() + 1;
  put_hot_key_text_at(r, 4, 1, 21, "t - select sTatistics");
  put_hot_key_text_at(r + 1, 4, 4, 24, "<cr> - review this table");
  put_hot_key_text_at(r + 2, 4, 1, 22, "d - Display one by one");
  put_hot_key_text_at(r + 3, 4, 1, 20, "p - Print all tables");
  put_hot_key_text_at(r + 4, 3, 6, 13, " <esc> - exit");
}

void draw_titles(const TableWorkSpace& ws, const ListWindow& w, int top_table, int current) {
  for (int k = 0; k < w.page(); ++k) {
    const int row = w.top + 1 + k;
    put_at(row, 2, std::string(78, ' '));
    const int t = top_table + k;
    // The row was blanked first, so places beyond the last table show up empty instead of keeping
    // an old title.
    if (t > ws.table_count) continue;
    const std::string number = std::to_string(t);
    if (t == current) set_highlight_colour();
    // Numbers are right-aligned in 4 columns: table 7 is written as three blanks, the 7 and a
    // blank, and the title starts at column 8.
    put_at(row, 3, std::string(4 - std::min<std::size_t>(4, number.size()), ' ') + number + " ");
    put_at(row, 8, computed_table_title(ws, t));
    set_normal_colour();
  }
}

// The variables of table t under its title: the ranges on the row below,
// each under its name; the marker over dimension j.
int name_column(int j) { return j == 1 ? 2 : 12 * (j - 2) + 14; }

// Shares the hint rows with draw_list_hints, so it clears them first. A marker or skip of 0
// matches no dimension.
void draw_review(const TableWorkSpace& ws, const ListWindow& w, int t, int marker, int skip) {
  clear_hint_rows(w);
  const int r = w.rule_row() + 1;
  put_at(r, 8, computed_table_title(ws, t));
  const int first = ws.slot_start[at(t)];
  for (int j = 1; j <= ws.dimensions[at(t)]; ++j) {
    const int k = ws.slot_variable[at(first + j)];
    const std::string range = "(" + std::to_string(ws.range[at(k)]) + ")";
    const bool marked = j == marker;
    if (marked) set_highlight_colour();
    if (j == skip) set_prompt_colour();
    // Dimensions 1, 2 and 3 have name columns 2, 14 and 26, which puts their ranges at screen
    // columns 9, 21 and 33.
    put_at(r + 1, 8 + name_column(j) - 1, range);
    set_normal_colour();
  }
}

// Marker movement over the dimensions, skipping one: the new position.
int move_marker(int marker, int delta, int dimensions, int skip) {
  // Steps in one direction and wraps at both ends. With 3 dimensions, marker 1, delta -1 and skip
  // 3, the first step wraps to 3, which is skipped, and the second returns 2. The step limit ends
  // the loop when there is no other dimension to go to.
  int m = marker;
  for (int step = 0; step < dimensions; ++step) {
    m += delta;
    if (m < 1) m = dimensions;
    if (m > dimensions) m = 1;
    if (m != skip) return m;
  }
  return marker;
}

// Asks for one dimension: the chosen one, or 0 for Escape.
int choose_dimension(const TableWorkSpace& ws, const ListWindow& w, int t, int start, int skip,
                     std::string_view prompt) {
  const int d = ws.dimensions[at(t)];
  // The roles persist from table to table, so a start of 5 can meet a table of 3 dimensions and is
  // then brought down to 3.
  int marker = std::clamp(start, 1, d);
  if (marker == skip) marker = move_marker(marker, 1, d, skip);
  for (;;) {
    draw_review(ws, w, t, marker, skip);
    show_list_prompt(w.rule_row() + 3, prompt);
    show_list_prompt(w.rule_row() + 4, " <esc> - to full list of tables");
    set_cursor_position(1, screen_rows() + 1);
    const int key = read_one_key();
    if (key == key_code::kEscape) return 0;
    if (key == key_code::kEnter) return marker;
    if (key == key_code::kLeft) marker = move_marker(marker, -1, d, skip);
    if (key == key_code::kRight) marker = move_marker(marker, 1, d, skip);
  }
}

// Control values of the table's control dimensions: true when all were
// entered, false for Escape.
bool enter_control_values(const TableWorkSpace& ws, const ListWindow& w, int t, SliceChoice& choice) {
  const int first = ws.slot_start[at(t)];
  const int row = w.rule_row() + 2;
  // The entries go into a copy that is stored once the last field is accepted, so Escape halfway
  // through leaves the earlier offsets as they were.
  std::array<int, kMaxDimensions + 1> offsets = choice.offsets;
  for (int j = 1; j <= ws.dimensions[at(t)]; ++j) {
    // Row and column dimensions span the slice and have no fixed category, so their offsets stay
    // untouched.
    if (j == choice.row_dimension || j == choice.column_dimension) continue;
    const int k = ws.slot_variable[at(first + j)];
    const std::int32_t minimum = first_code(ws, k);
    // The limit of 70 keeps the 11-character field inside column 80.
    const int column = std::min(70, 8 + name_column(j) - 1);
    for (;;) {
      float value = static_cast<float>(minimum + offsets[at(j)]);
      // The field opens with the category chosen last for this dimension, or the first category
      // when the offset is 0.
      std::int32_t code = minimum + offsets[at(j)];
      ValueFieldSpec field;
      field.row = row;
      field.column = column;
      field.width = 11;
      field.length = 11;
      field.variable = ws.used_variables[at(k)];
      field.error_row = row + 1;
      field.error_column = column;
      field.decimals = 0;
      int cursor = 1;
      if (edit_value_field(field, cursor, value, code) == 1) return false;
      // The offset counts categories from the minimum: with minimum 3 and range 4 the codes 3 to 6
      // give offsets 0 to 3, so code 5 becomes 2 and code 7 becomes 4, outside the range.
      const std::int32_t offset = round_real_to_long(static_cast<double>(code) - ws.minimum[at(k)]);
      // A result other than 0 leaves the offset unchanged and asks for the same dimension again.
      if (check_value_range(row + 1, column, offset, 0, ws.range[at(k)] - 1) == 0) {
        offsets[at(j)] = offset;
        break;
      }
    }
  }
  choice.offsets = offsets;
  return true;
}

// kBack stays in the list at the same table, kReturn leaves the list with the choice, and kRestart
// stays in the list but goes back to table 1.
enum class ReviewResult { kBack, kReturn, kRestart };

// Enter on a table: the roles, then the slice menu.
ReviewResult review_table(const TableWorkSpace& ws, const ListWindow& w, SliceChoice& choice) {
  // The roles are held in local variables until the pair is accepted, so Escape in either question
  // keeps the previous roles in the choice.
  const int t = choice.table;
  const int d = ws.dimensions[at(t)];
  const int first = ws.slot_start[at(t)];
  const auto range_of = [&](int j) { return ws.range[at(ws.slot_variable[at(first + j)])]; };
  int row_dimension = 0, column_dimension = 0;
  for (;;) {
    row_dimension = choose_dimension(ws, w, t, choice.row_dimension, 0,
                                     " Select \"row variable\"  [ < > ] and press <cr>");
    if (row_dimension == 0) return ReviewResult::kBack;
    if (d == 2) {
      // With two dimensions the column variable is whichever one the rows did not take.
      column_dimension = row_dimension == 1 ? 2 : 1;
    } else {
      column_dimension = choose_dimension(ws, w, t, choice.column_dimension, row_dimension,
                                          " Select \"column variable\"  [ < > ] and press <cr>");
      if (column_dimension == 0) return ReviewResult::kBack;
    }
    // The product is formed as a long before it is compared. A pair with too many cells starts
    // over at the row question, since another pair of the same table may fit.
    if (static_cast<long>(range_of(row_dimension)) * range_of(column_dimension) > kTwoWayCellLimit) {
      sound_beeps(1);
      show_message(26);
      continue;
    }
    break;
  }
  choice.row_dimension = row_dimension;
  choice.column_dimension = column_dimension;
  // A two-dimensional table has no control variables and hence a single slice, so the slice menu
  // is passed over.
  if (d == 2) {
    switch_everything_on();
    choice.all_slices = true;
    return ReviewResult::kReturn;
  }
  for (;;) {
    clear_hint_rows(w);
    const int r = w.rule_row() + 1;
    put_at(r, 8, computed_table_title(ws, t));
    put_hot_key_text_at(r + 1, 4, 4, 36, "<cr> - Display all slices one by one");
    put_hot_key_text_at(r + 2, 4, 1, 31, "p - Print all slices one by one");
    put_hot_key_text_at(r + 3, 4, 1, 21, "t - select sTatistics");
    put_hot_key_text_at(r + 4, 4, 1, 38, "s - Select values of control variables");
    set_cursor_position(1, screen_rows() + 1);
    const int key = read_one_key();
    if (key == key_code::kEscape) return ReviewResult::kBack;
    if (key == key_code::kEnter) {
      choice.all_slices = true;
      return ReviewResult::kReturn;
    }
    // Scan codes are dropped before the cast to char, which would cut them down to their low byte.
    if (key >= 256) continue;
    // Setting bit 0x20 makes an upper-case letter lower case: P (0x50) becomes p (0x70).
    const char c = static_cast<char>(key | 0x20);
    if (c == 'p') {
      if (require_printed_output() != 1) return ReviewResult::kBack;
      choice.print_all_slices = true;
      return ReviewResult::kReturn;
    }
    if (c == 't') {
      // Accepting the selection also puts the roles back to 2 and 1, so the roles just chosen here
      // are given up and the list restarts.
      return select_statistics_output(w.bottom() + 1, choice) == 0 ? ReviewResult::kRestart : ReviewResult::kBack;
    }
    if (c == 's') {
      // all_slices stays false on this path, which tells the caller that the slice given by the
      // offsets is meant.
      if (!enter_control_values(ws, w, t, choice)) return ReviewResult::kBack;
      switch_everything_on();
      return ReviewResult::kReturn;
    }
  }
}

// A line argument of 0 marks the line that has the cursor. The cursor colour is set after the
// highlight and so replaces it, which hides the switch state by colour while the cursor stands on
// the item.
void draw_selection_line(int row, int line, std::string_view label, std::string_view items,
                         std::span<const int> starts, int count, const std::uint8_t* switches, int cursor) {
  put_at(row, 3, label);
  for (int k = 0; k < count; ++k) {
    std::string item(items.substr(at(starts[at(k)]), at(starts[at(k + 1)] - starts[at(k)])));
    // Padding comes before the cut to the item's width, so an item shorter than its place still
    // colours the whole place.
    item.resize(at(std::max(10, static_cast<int>(item.size()))), ' ');
    if (switches[k]) set_highlight_colour();
    if (line == 0 && k == cursor) set_input_field_colour();
    put_at(row, 10 + starts[at(k)], item.substr(0, at(starts[at(k + 1)] - starts[at(k)])));
    set_normal_colour();
  }
}

}  // namespace

// Two dimensions give 22 characters and three give 34; the clamp keeps the width between 0 and
// kTitleBytes.
std::string computed_table_title(const TableWorkSpace& ws, int t) {
  const int width = std::clamp(12 * ws.dimensions[at(t)] - 2, 0, kTitleBytes);
  return std::string(ws.titles[at(t)].view().substr(0, at(width)));
}

// With top row 1 and 25 screen rows, 3 tables give height 13, 10 tables give 18 and 30 tables give
// 25. The floor of 9 wins over the screen height, so that one title and the five hint rows remain.
int computed_list_height(int tables, int top_row, int screen) {
  return std::max(9, std::min(std::max(tables + 8, 13), screen + 1 - top_row));
}

// Space flips a switch in crosstab_view() at once, so Escape does not undo changes; it just
// reports that the selection was not accepted. Both ways out take the box off the screen-save
// stack first.
int select_statistics_output(int row, SliceChoice& choice) {
  const HelpTopicScope help(8);
  CrosstabView& view = crosstab_view();
  // The box is 6 rows high: on 25 rows its top can be row 20 at the lowest, even when the list
  // reaches the bottom and the caller passes row 26.
  const int top = std::clamp(row, 1, std::max(1, module_screen_rows() - 5));
  open_box(top, 1, 80, 6, 2);
  set_highlight_colour();
  put_at(top, 4, " Use <space> to select statistics and output ");
  set_normal_colour();
  put_at(top + 4, 4, "<esc> to table list");
  put_at(top + 4, 40, "\x1B\x18 <space> \x19\x1A");
  int line = 1;
  std::array<int, 2> cursor{0, 0};
  for (;;) {
    draw_selection_line(top + 1, line == 1 ? 0 : 1, "stats: ", kStatisticsItems, kStatisticsStarts, 5,
                        view.statistics.data(), cursor[0]);
    draw_selection_line(top + 2, line == 2 ? 0 : 1, "print: ", kContentItems, kContentStarts, 4,
                        view.contents.data(), cursor[1]);
    // At least one switch of either line must be on before Enter is accepted. The fill below has
    // the same 15 characters as the prompt, so it covers it completely when the last switch goes
    // off.
    bool any = false;
    for (int k = 0; k < 5; ++k) any = any || view.statistics[at(k)];
    for (int k = 0; k < 4; ++k) any = any || view.contents[at(k)];
    set_prompt_colour();
    put_at(top + 5, 60, any ? " <cr> - execute" : std::string(15, '\xCD'));
    set_normal_colour();
    set_cursor_position(1, screen_rows() + 1);
    const int key = read_one_key();
    const int items = line == 1 ? 5 : 4;
    // A reference into the pair, so each line keeps its own cursor place when Up and Down change
    // lines.
    int& c = cursor[at(line - 1)];
    if (key == key_code::kEscape) {
      pop_screen_area();
      return 1;
    }
    if (key == key_code::kEnter && any) {
      pop_screen_area();
      // The selection applies to the tables in general, so the roles return to values that exist
      // in a table of two dimensions.
      choice.row_dimension = 2;
      choice.column_dimension = 1;
      return 0;
    }
    if (key == key_code::kUp) line = 1;
    if (key == key_code::kDown) line = 2;
    if (key == key_code::kLeft) c = std::max(0, c - 1);
    if (key == key_code::kRight) c = std::min(items - 1, c + 1);
    if (key == key_code::kSpace) {
      std::uint8_t& s = line == 1 ? view.statistics[at(c)] : view.contents[at(c)];
      s = s ? 0 : 1;
    }
  }
}

int computed_tables_list(SliceChoice& choice) {
  const HelpTopicScope help(7);
  TableWorkSpace& ws = table_work_space();
  choice.print_all_tables = choice.display_one_by_one = choice.all_slices = choice.print_all_slices = false;
  // Having no tables reports the same as Escape; the mode flags are already cleared by then.
  if (ws.table_count < 1) return 1;
  choice.table = std::clamp(choice.table, 1, static_cast<int>(ws.table_count));
  show_computing_box(module_screen_rows(), 1);
  build_table_titles(ws, used_variable_names(ws));
  const ListWindow w = list_window(ws);
  int top_table = 1;
  for (;;) {
    // Control offsets belong to the variables of one table and would point at unrelated categories
    // in another. last_table lives in the choice, so coming back to the same table in a later call
    // keeps them.
    if (choice.table != choice.last_table) choice.offsets.fill(0);
    choice.last_table = choice.table;
    const int page = w.page();
    // Scrolls just far enough to keep the current table visible: with a page of 5 and table 8 the
    // top may lie between 4 and 8, so a top of 1 becomes 4 and a top of 6 stays.
    top_table = std::clamp(top_table, std::max(1, choice.table - page + 1), choice.table);
    draw_list_frame(w);
    draw_titles(ws, w, top_table, choice.table);
    draw_list_hints(w);
    set_cursor_position(1, screen_rows() + 1);
    const int key = read_one_key();
    const int t = choice.table;
    switch (key) {
      case key_code::kUp: choice.table = std::max(1, t - 1); continue;
      case key_code::kDown: choice.table = std::min<int>(ws.table_count, t + 1); continue;
      case key_code::kPgUp: choice.table = std::max(1, t - page); continue;
      case key_code::kPgDn: choice.table = std::min<int>(ws.table_count, t + page); continue;
      case key_code::kHome: choice.table = 1; continue;
      case key_code::kEnd: choice.table = ws.table_count; continue;
      case key_code::kEscape: return 1;
      case key_code::kEnter:
        switch (review_table(ws, w, choice)) {
          case ReviewResult::kReturn: return 0;
          // The loop's next turn sees the changed table number and resets the control offsets.
          case ReviewResult::kRestart: choice.table = 1; top_table = 1; break;
          case ReviewResult::kBack: break;
        }
        continue;
      default: break;
    }
    if (key >= 256) continue;
    const char c = static_cast<char>(key | 0x20);
    if (c == 't') {
      // Accepting does not leave the list; it goes back to table 1, from where d, p or Enter
      // starts the output.
      if (select_statistics_output(w.bottom() + 1, choice) == 0) {
        choice.table = 1;
        top_table = 1;
      }
    } else if (c == 'd') {
      choice.display_one_by_one = true;
      return 0;
    } else if (c == 'p') {
      // Without a printed output the key has no further effect and the list is drawn again.
      if (require_printed_output() == 1) {
        choice.print_all_tables = true;
        return 0;
      }
    }
  }
}

}  // namespace qta
