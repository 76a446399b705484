// The TABLE SPECIFICATION screens.
#include "modules/tables/tables_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modules/tables/one_way_tables.h"
#include "modules/tables/range_pass_screen.h"
#include "modules/tables/report_section.h"
#include "modules/tables/table_layout.h"
#include "modules/tables/tables_messages.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_panel.h"
#include "shell/data/value_entry.h"
#include "shell/data/variable_lists.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

// The table-kind menu at the top, its next-step indicator right of its last
// item and the notice on the line under it; the input panel (four option
// rows and four rows of file lines) under a rule, the crosstabulation
// submenu under the next.
constexpr int kMenuRow = 2;
constexpr int kIndicatorRow = 5;
constexpr int kIndicatorColumn = 31;
constexpr int kCountRow = 3;
constexpr int kCountColumn = 50;
constexpr int kNoticeRow = 6;
constexpr int kPanelRow = 8;
constexpr int kPanelRows = 8;
constexpr std::uint16_t kPanelFlags = 0x83;
constexpr int kSubmenuRule = kPanelRow + kPanelRows;

// Dimension j stands on row 25 - 3j, the first at the bottom; its list box
// opens just above that row, over the rows the later dimensions will take.
int dimension_row(int j) { return 25 - 3 * j; }
// Dimension 1 stands on row 22 and its box opens at row 19, where dimension 2 will stand;
// dimension 6 stands on row 7.
int dimension_entry_row(int j) { return dimension_row(j) - 3; }

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// State 3 is the condition for defining or running tables; the menu lowers a higher state to 2 on
// entry, so the file has to reach 3 again.
bool file_ready() { return shared_settings().word(kInputFileState) == 3; }

int variable_count() { return shared_settings().variable_count; }

void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

void draw_title_row(std::string_view right) {
  const SharedSettings& settings = shared_settings();
  clear_rows(1, 1);
  set_highlight_colour();
  put_text_at(1, 3, settings.module_title_length, settings.module_title.view());
  // Right-aligned to end in column 78: a text of 19 characters starts in column 60.
  put_at(1, 79 - static_cast<int>(right.size()), right);
  set_normal_colour();
}

void draw_indicator() {
  const TableWorkSpace& ws = table_work_space();
  // The file is tested first, because tables cannot be chosen before it is ready.
  std::string_view text = !file_ready() ? " select FILE " : ws.table_count == 0 ? " select TABLES " : " <cr> - execute ";
  // The texts differ in length, so the whole field of 20 columns is cleared before the new one is
  // written.
  clear_span_at(kIndicatorRow, kIndicatorColumn, 20);
  set_input_field_colour();
  put_at(kIndicatorRow, kIndicatorColumn, text);
  set_normal_colour();
}

// With keep_panel, rows 8 to 15 are left alone, so the input panel stays on screen while the menu
// above and the submenu area below are redrawn. Without it the whole screen is cleared.
void draw_menu_screen(bool keep_panel) {
  if (keep_panel) {
    clear_rows(1, kPanelRow - 1);
    clear_rows(kSubmenuRule, module_screen_rows() - kSubmenuRule + 1);
  } else {
    clear_rows(1, module_screen_rows());
  }
  draw_title_row("TABLE SPECIFICATION");
  for (int row : {kPanelRow - 1, kSubmenuRule})
    draw_horizontal_line(frame_style(1)[kLeftJunction], frame_style(1)[kHorizontal], frame_style(1)[kRightJunction],
                         row, 1, 80);
  static constexpr std::string_view kItems[] = {"s - Single one-way frequency table",
                                                "l - List (batch) of one-way frequency tables", "b - Banner table",
                                                "c - Crosstabulation"};
  for (int k = 0; k < 4; ++k) put_hot_key_text_at(kMenuRow + k, 3, 1, static_cast<int>(kItems[k].size()), kItems[k]);
  const TableWorkSpace& ws = table_work_space();
  if (ws.table_count > 0) {
    const std::string count = std::to_string(ws.table_count) + (ws.banner ? " banner table" : " table") +
                              (ws.table_count == 1 ? "" : "s") + " defined";
    put_at(kCountRow, kCountColumn, count);
  }
  draw_indicator();
}

void show_notice(std::string_view text) {
  clear_rows(kNoticeRow, 1);
  set_prompt_colour();
  put_at(kNoticeRow, 2, text);
  set_normal_colour();
}

std::string list_text(const std::vector<std::int16_t>& list) {
  std::string text;
  for (auto v : list) text += std::to_string(v) + " ";
  return text;
}

// The lines of the dimensions entered so far, and the prompt of the next.
void draw_dimension_lines(const std::vector<std::vector<std::int16_t>>& lists, int next, bool banner) {
  // The whole screen is rebuilt for each prompt, which also removes the list box of the previous
  // dimension and the line of one that was taken back.
  clear_rows(1, module_screen_rows());
  draw_title_row(banner ? "BANNER TABLE" : "CROSSTABULATION");
  draw_frame(2, 1, 80, 23, 2);
  for (int j = 1; j <= next; ++j) {
    const int row = dimension_row(j);
    set_input_field_colour();
    put_at(row, 3, dimension_name(j));
    set_normal_colour();
    if (j <= static_cast<int>(lists.size())) {
      put_at(row, 18, list_text(lists[at(j - 1)]).substr(0, 60));
    } else {
      set_prompt_colour();
      // A table needs two dimensions, so ending with an empty entry is offered from the third on.
      put_at(row, 18, j <= 2 ? "variable list (eg: 5 7-9 2 <cr>)" : "variable list (eg: 5 7-9 2 <cr>) or only <cr>");
      set_normal_colour();
    }
  }
}

// Appends one table for every combination of one variable from each list, the last list varying
// fastest: lists 5 7 and 1 2 give 5x1, 5x2, 7x1, 7x2. The banner numbering by column and row
// depends on this order. No list may be empty, since its first element is read before any test.
void append_tables(TableWorkSpace& ws, const std::vector<std::vector<std::int16_t>>& lists) {
  const int d = static_cast<int>(lists.size());
  std::vector<std::size_t> index(at(d), 0);
  for (;;) {
    std::vector<std::int16_t> table;
    for (int j = 0; j < d; ++j) table.push_back(lists[at(j)][index[at(j)]]);
    // A refusal, such as a full list, ends the run; tables already appended stay.
    if (!append_table(ws, table.data(), d)) break;
    // Steps the indexes like an odometer: a position that reaches its list's end returns to 0 and
    // carries to the one before; a carry out of the first ends the loop.
    int j = d - 1;
    while (j >= 0 && ++index[at(j)] == lists[at(j)].size()) index[at(j--)] = 0;
    if (j < 0) break;
  }
}

// The title of the variables entered so far: the first name at column 2,
// then "by" and the name at each 12-column step.
std::string growing_title(const std::vector<std::int16_t>& variables) {
  std::string line(80, ' ');
  const std::span<const char> names = data_file_variable_names();
  for (std::size_t j = 1; j <= variables.size(); ++j) {
    const int v = variables[j - 1];
    std::string name;
    // Names lie back to back in 8 characters, so variable v starts at 8(v - 1). A number outside
    // the block leaves the name blank.
    if (v >= 1 && at(v) * 8 <= names.size()) name.assign(names.data() + at(v - 1) * 8, 8);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Fixed steps keep the columns aligned whatever the name lengths: the second name starts at
    // 14, the third at 26 and the sixth at 62, ending by 69 and so within the 70 title characters.
    const std::size_t column = j == 1 ? 2 : 12 * (j - 2) + 14;
    if (j > 1) line.replace(12 * (j - 2) + 11 - 1, 2, "by");
    line.replace(column - 1, name.size(), name);
  }
  return line.substr(0, kTitleBytes);
}

// One table, one variable per dimension in a one-number field each; 0 (the
// field's first content) or Enter on it ends the definition. False when
// nothing was added.
bool insert_one_table(TableWorkSpace& ws) {
  // Used as a stack: a valid number is pushed, stepping back pops the last one, and its size gives
  // the dimension asked next.
  std::vector<std::int16_t> variables;
  bool redraw = true;
  for (;;) {
    const int j = static_cast<int>(variables.size()) + 1;
    if (j > kMaxDimensions) break;
    if (redraw) {
    clear_rows(1, module_screen_rows());
    draw_title_row("CROSSTABULATION");
    draw_frame(2, 1, 80, 23, 2);
    set_prompt_colour();
    put_at(3, 3, "Enter var.numbs. to define table; ");
    put_at(3, 37, "<cr> end def.");
    set_normal_colour();
    put_at(5, 2, growing_title(variables).substr(1));  // title column c on screen column c
    for (int d = 1; d <= j; ++d) {
      const int row = dimension_row(d);
      set_input_field_colour();
      put_at(row, 3, dimension_name(d));
      set_normal_colour();
      put_at(row, 18, "variable n.:");
      if (d < j) put_at(row, 31, std::to_string(variables[at(d - 1)]));
    }
    }
    redraw = true;
    ValueFieldSpec field;
    field.row = dimension_row(j);
    field.column = 31;
    field.width = 5;
    field.length = 5;
    field.error_row = dimension_row(j);
    field.error_column = 40;
    field.decimals = 0;
    field.empty_entry_ends = true;
    float value = 0;
    std::int32_t code = 0;
    int cursor = 1;
    const int entered = edit_value_field(field, cursor, value, code);
    if (entered == 1) {
      // Stepping back from the first field leaves the definition with nothing added; from a later
      // field it drops the previous variable and asks for it again.
      if (variables.empty()) return false;
      variables.pop_back();
      continue;
    }
    if (entered == 2) break;
    if (check_value_range(dimension_row(j), 40, code, 1, variable_count()) != 0) {
      redraw = false;  // the message stays beside the field asked again
      continue;
    }
    variables.push_back(static_cast<std::int16_t>(code));
  }
  if (variables.size() < 2) return false;
  // One-element lists have a single combination, so append_tables adds exactly one table at most.
  std::vector<std::vector<std::int16_t>> lists;
  for (std::int16_t v : variables) lists.push_back({v});
  append_tables(ws, lists);
  return true;
}

// The negative dimension count marks the table as deleted, and compact_table_list must follow at
// once because other code uses the count as a loop bound. The used-variable marks are dropped
// since a variable may have left the list with the table.
void delete_table(TableWorkSpace& ws, int t) {
  ws.dimensions[at(t)] = static_cast<std::int16_t>(-ws.dimensions[at(t)]);
  compact_table_list(ws);
  ws.variables_marked = false;
}

}  // namespace

// Reads the slots as data-file variable numbers, so it must run before the counting pass turns
// them into positions. The layout matches that of growing_title, and titles are stored by table
// number, so they have to be rebuilt when tables are added or removed.
void build_table_titles(TableWorkSpace& ws, std::span<const char> names) {
  for (int t = 1; t <= ws.table_count; ++t) {
    std::string line(80, ' ');
    const int first = ws.slot_start[at(t)];
    for (int j = 1; j <= ws.dimensions[at(t)]; ++j) {
      const int v = ws.slot_variable[at(first + j)];
      std::string name;
      if (v >= 1 && at(v) * 8 <= names.size()) name.assign(names.data() + at(v - 1) * 8, 8);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      const std::size_t column = j == 1 ? 2 : at(12 * (j - 2) + 14);
      if (j > 1) line.replace(at(12 * (j - 2) + 11 - 1), 2, "by");
      line.replace(column - 1, name.size(), name);
    }
    ws.titles[at(t)] = std::string_view(line).substr(0, kTitleBytes);
  }
}

// Builds the used-variable list in two steps: flags by data-file number, then a scan in rising
// order. Slots 7, 3, 7 give used variables 3 and 7 and a used_count of 2, so repeats take one
// entry. The slots themselves keep their file numbers here.
void mark_table_variables(bool& marked) {
  TableWorkSpace& ws = table_work_space();
  const int nv = std::min(variable_count(), kMaxUsedVariables);
  std::fill(ws.used_flag.begin(), ws.used_flag.end(), 0);
  for (int s = 1; s <= last_slot(ws); ++s) {
    const int v = ws.slot_variable[at(s)];
    if (v >= 1 && v <= nv) ws.used_flag[at(v)] = 1;
  }
  // Missing values are packed at the width of the file's values; a width other than 8 is read as
  // 4.
  const int w = data_description().value_width == 8 ? 8 : 4;
  const std::span<const std::byte> missing = data_file_missing_values();
  const std::span<const char> names = data_file_variable_names();
  ws.used_count = 0;
  for (int v = 1; v <= nv; ++v) {
    if (!ws.used_flag[at(v)]) continue;
    const auto k = at(++ws.used_count);
    ws.used_variables[k] = static_cast<std::int16_t>(v);
    ws.used_names[k] = at(v) * 8 <= names.size() ? std::string_view(names.data() + at(v - 1) * 8, 8) : "";
    // Cleared first because a 4-byte value fills just half of the 8-byte entry, and the rest would
    // otherwise keep bytes of an earlier list.
    ws.missing_value[k].fill(std::byte{0});
    if (at(v) * at(w) <= missing.size())
      std::copy_n(missing.begin() + static_cast<std::ptrdiff_t>(at(v - 1) * at(w)), w, ws.missing_value[k].begin());
  }
  ws.variables_marked = true;
  marked = true;
}

// Run before a pass so that neither the weight sum nor the last case's weight carries over from an
// earlier one.
void reset_pass_totals() {
  table_work_space().weighted_total = 0.0;
  weight_state().weight4 = 1.0f;
  weight_state().weight8 = 1.0;
}

// Collects one variable list per dimension and appends their combinations to the existing list.
// Stepping back takes the last list away again, or leaves without change when there is none. The
// work space list is not touched until the entry is complete.
void define_table_dimensions(bool& variables_changed) {
  const HelpTopicScope help(2);
  TableWorkSpace& ws = table_work_space();
  const bool banner = ws.banner != 0;
  const int most = banner ? 2 : kMaxDimensions;
  std::vector<std::vector<std::int16_t>> lists;
  int product = 1;
  for (;;) {
    const int j = static_cast<int>(lists.size()) + 1;
    if (j > most) break;
    // Limits the next list so that the combinations still fit. With an empty table list the first
    // may have up to 300 variables; after 10 the next may have 30, and after 6 more the third 5.
    // The file's variable count is a further limit.
    const int capacity = std::min((kMaxTables - ws.table_count) / product, variable_count());
    if (capacity < 1) {
      sound_beeps(1);
      break;
    }
    draw_dimension_lines(lists, j, banner);
    std::vector<std::int16_t> list(at(std::max(capacity, 1)));
    int count = 0;
    const int r = enter_variable_list(data_file_variable_names(), dimension_entry_row(j), list, count, capacity, variable_count());
    // An empty entry for the first two dimensions counts as stepping back, since a table cannot do
    // without them.
    if (r == 1 || (count == 0 && j <= 2)) {
      if (lists.empty()) return;
      // The product must shrink with the lists, or the next capacity would be too small. The
      // division is exact because this size was multiplied in.
      product /= static_cast<int>(lists.back().size());
      lists.pop_back();
      continue;
    }
    // From the third dimension on, an empty entry completes the definition.
    if (count == 0) break;
    list.resize(at(count));
    product *= count;
    lists.push_back(list);
  }
  if (lists.size() < 2) return;
  append_tables(ws, lists);
  if (banner) {
    // The first list is the banner's columns and the second its rows, in the order in which
    // append_tables numbered the tables.
    ws.banner_columns = static_cast<std::int16_t>(lists[0].size());
    ws.banner_rows = static_cast<std::int16_t>(lists[1].size());
  }
  variables_changed = true;
  ws.variables_marked = false;
}

// Shows the list and handles one key per turn, redrawing everything each time. Enter returns with
// the list as it stands; Escape empties it when it has more than one table, and a single table is
// kept. Deleting the last table also returns, so the drawing code can rely on at least one.
void edit_table_list(bool start_with_insert, bool& variables_changed) {
  const HelpTopicScope help(3);
  TableWorkSpace& ws = table_work_space();
  if (start_with_insert) {
    if (insert_one_table(ws)) variables_changed = true;
    ws.variables_marked = false;
    // The entry screen covered the menu above the list.
    draw_menu_screen(false);
  }
  if (ws.table_count == 0) return;
  int current = 1, top = 1;
  bool spread = false;
  for (;;) {
    if (ws.table_count > 100) show_computing_box(25, 1);
    // Rebuilt on every turn, because a deletion renumbers the tables behind it and an insertion
    // adds one without a title.
    build_table_titles(ws, data_file_variable_names());
    const int first_row = spread ? 1 : 13;
    const int last_row = module_screen_rows() - 2;
    // On a 25-row screen the list shows 7 tables, or 19 when spread; the lower bound of 1 keeps
    // the scrolling arithmetic valid on a short screen.
    const int window = std::max(1, last_row - first_row - 3);
    clear_rows(spread ? 1 : first_row, module_screen_rows() - (spread ? 0 : first_row - 1));
    draw_frame(first_row, 1, 80, last_row - first_row + 2, 2);
    set_highlight_colour();
    put_at(first_row, 4, " List of Tables ");
    set_prompt_colour();
    put_text_at(first_row, 61, 19, std::string(" \x18 PgUp H E PgDn \x19 "));
    set_normal_colour();
    std::string hint = "<cr> - accept all; ";
    hint += ws.table_count > 1 ? "<esc> - delete all; " : "<esc> to prev. menu; ";
    hint += "<Ins> or <Del> one table; F1 - spread; F10 - review variables";
    put_at(last_row + 1, 2, hint.substr(0, 78));
    // The keys below move current without checking the ends, and a deletion can leave it past the
    // last table; both are put right here before it is used.
    current = std::clamp(current, 1, static_cast<int>(ws.table_count));
    // Scrolls no further than needed to keep the current table visible: with a window of 7,
    // current 10 and top 1, top becomes 4.
    top = std::clamp(top, std::max(1, current - window + 1), current);
    for (int k = 0; k < window && top + k <= ws.table_count; ++k) {
      const int t = top + k;
      if (t == current) set_highlight_colour();
      const std::string number = std::to_string(t);
      put_at(first_row + 1 + k, 3, std::string(4 - std::min<std::size_t>(4, number.size()), ' ') + number + " ");
      put_text_at(first_row + 1 + k, 8, kTitleBytes, ws.titles[at(t)].view());
      set_normal_colour();
    }
    std::uint8_t byte = 0;
    read_key(byte);
    int scan = 0;
    // A zero byte announces an extended key whose code follows. It is shifted to the high byte to
    // match the key constants, and scan stays 0 for ordinary keys.
    if (byte == 0) {
      read_key(byte);
      scan = byte << 8;
    }
    if (byte == key_code::kEscape && scan == 0) {
      if (ws.table_count > 1) clear_table_list(ws);
      return;
    }
    if (byte == key_code::kEnter && scan == 0) return;
    switch (scan) {
      case key_code::kUp: --current; break;
      case key_code::kDown: ++current; break;
      case key_code::kPgUp: current -= window; break;
      case key_code::kPgDn: current += window; break;
      case key_code::kHome: current = 1; break;
      case key_code::kEnd: current = ws.table_count; break;
      case key_code::kF1: spread = true; break;
      case key_code::kF10: spread = false; break;
      case key_code::kDel:
        delete_table(ws, current);
        variables_changed = true;
        if (ws.table_count == 0) return;
        break;
      case key_code::kIns:
        if (ws.table_count >= kMaxTables) {
          sound_beeps(1);
        } else {
          if (insert_one_table(ws)) {
            variables_changed = true;
            // A new table goes to the end of the list, so the highlight follows it there.
            current = ws.table_count;
          }
          draw_menu_screen(false);
        }
        break;
      default: break;
    }
  }
}

// Returns 1 when the tables are ready to be counted and 2 when the user leaves the module. Each
// turn lets the input panel run until it hands back a key, then acts on it. Enter marks the
// variables and runs the range pass if one is requested; the letters define tables and come back
// to the menu. A table list does not survive a new call, so it has to be defined again after the
// results.
int tables_specification_menu() {
  const HelpTopicScope help(1);
  TableWorkSpace& ws = table_work_space();
  select_report_line_chars();
  last_key() = 0;
  clear_table_list(ws);
  if (shared_settings().word(kInputFileState) > 2) shared_settings().word(kInputFileState) = 2;
  draw_menu_screen(false);
  for (;;) {
    int key = 0;
    const auto redraw = [&ws](bool file_changed) {
      // The tables refer to variables by their number in the file, so they lose their meaning when
      // the file changes.
      if (file_changed) clear_table_list(ws);
      draw_menu_screen(true);
    };
    if (run_input_file_panel(kPanelRow, kPanelFlags, false, key, redraw) == 1) {
      clear_table_list(ws);
      draw_menu_screen(true);
    }
    if (key == key_code::kEscape) {
      // Escape works in two stages: the first discards a defined list, and the next, with no list,
      // leaves the module.
      if (ws.table_count > 0) {
        clear_table_list(ws);
        draw_menu_screen(true);
        continue;
      }
      const bool selection = shared_settings().word(kSelectionState) == 3;
      if (shared_settings().word(kOutputDestination) != 1 && selection) offer_to_save_selection();
      selection_active() = selection ? 1 : 0;
      show_wait_notice(module_screen_rows(), 1, 10, " Wait ... ");
      return 2;
    }
    // Capitals are folded to lower case by setting one bit, so S and s select the same item.
    const char letter = static_cast<char>(key >= 'A' && key <= 'Z' ? key | 0x20 : key);
    // The bound on key is needed because the cast to char keeps just the low byte, which could
    // make a larger key code look like a letter.
    const bool item = key < 256 && (letter == 's' || letter == 'l' || letter == 'b' || letter == 'c');
    if ((item || key == key_code::kEnter) && !file_ready()) {
      show_notice("first DEFINE INPUT file");
      continue;
    }
    bool changed = false;
    if (key == key_code::kEnter) {
      if (ws.table_count == 0) continue;
      // The marks are cleared whenever tables are added or removed, so changed lists are marked
      // anew and get a range pass, while an unchanged one can skip both.
      if (!ws.variables_marked) {
        bool marked = false;
        mark_table_variables(marked);
        ws.range_pass_requested = true;
      }
      open_report_output();
      print_variable_list_md();
      show_output_status(5, 31, shared_settings().word(kOutputDestination));
      if (selection_active()) {
        const CaseSelectionCondition& c = case_selection_condition();
        open_box(22, 2, 78, 4, 1);
        set_prompt_colour();
        put_at(23, 3, c.mode == 0 ? " EXCLUDE if " : " INCLUDE if ");
        set_normal_colour();
        put_at(23, 15, c.text.view().substr(0, 64));
        put_at(24, 3, c.text.view().substr(64, 76));
      }
      reset_pass_totals();
      // Without a request the ranges are not computed again and counting can start.
      if (!ws.range_pass_requested) return 1;
      set_option_keys(0x37F);
      const int r = compute_variable_ranges();
      if (r == 1) {
        ws.range_pass_requested = false;
        return 1;
      }
      set_option_keys(0x77F);
      // Result 0 discards the tables; other results except 1 return to the menu with the list
      // kept.
      if (r == 0) clear_table_list(ws);
      ws.range_pass_requested = false;
      draw_menu_screen(false);
      continue;
    }
    if (!item) continue;
    if (letter == 's') {
      open_report_output();
      one_way_tables({});
      // Running one-way tables ends a crosstabulation list in progress; its tables have to be
      // defined again.
      clear_table_list(ws);
      draw_menu_screen(false);
      continue;
    }
    if (letter == 'l') {
      show_notice(" Enter variable list; (eg: \"5 7-9 2\" or \"*\" and <cr>)");
      // At least one element keeps the buffer usable when the file has no variables.
      std::vector<std::int16_t> list(at(std::max(variable_count(), 1)));
      int count = 0;
      const int r = enter_variable_list(data_file_variable_names(), kNoticeRow + 1, list, count, variable_count(),
                                        variable_count());
      // The order matters: the printed output is asked for after a non-empty list was entered, so
      // an abandoned entry does not reach that question.
      if (r == 0 && count > 0 && require_printed_output() == 1) {
        list.resize(at(count));
        open_report_output();
        one_way_tables(list);
      }
      clear_table_list(ws);
      draw_menu_screen(false);
      continue;
    }
    if (letter == 'b') {
      clear_table_list(ws);
      // Set after the clearing, which resets the flag; define_table_dimensions reads it to stop at
      // two dimensions.
      ws.banner = 1;
      define_table_dimensions(changed);
    } else {
      // A banner list is dropped, but crosstabulations defined earlier stay, so the submenu can
      // add to them. The two kinds are not mixed in one list.
      if (ws.banner) clear_table_list(ws);
      ws.banner = 0;
      for (bool stay = true; stay;) {
        draw_menu_screen(true);
        draw_horizontal_line(frame_style(1)[kLeftJunction], frame_style(1)[kHorizontal],
                             frame_style(1)[kRightJunction], kSubmenuRule, 1, 80);
        static constexpr std::string_view kSub[] = {"l - select List of tables", "s - select Single table",
                                                    "r - Review/edit list of selected tables:"};
        for (int k = 0; k < (ws.table_count > 0 ? 3 : 2); ++k)
          put_hot_key_text_at(kSubmenuRule + 1 + k, 3, 1, static_cast<int>(kSub[k].size()), kSub[k]);
        std::uint8_t byte = 0;
        read_key(byte);
        if (byte == 0) {
          // The second byte of an extended key is read and dropped, otherwise it would be taken
          // for a letter on the next turn.
          read_key(byte);
          continue;
        }
        const char c = static_cast<char>(byte | 0x20);
        // Escape and Enter are compared with the raw byte, because folding to lower case changes
        // control codes as well.
        if (byte == key_code::kEscape) {
          clear_table_list(ws);
          stay = false;
        } else if (c == 'l') {
          define_table_dimensions(changed);
          stay = false;
        } else if (c == 's') {
          edit_table_list(true, changed);
          stay = false;
        } else if (c == 'r' && ws.table_count > 0) {
          edit_table_list(false, changed);
          stay = false;
        } else if (byte == key_code::kEnter) {
          stay = false;
        }
      }
    }
    // define_table_dimensions appends tables without titles, so they are filled in here before the
    // menu shows the new count.
    build_table_titles(ws, data_file_variable_names());
    draw_menu_screen(false);
  }
}

}  // namespace qta
