// The module menu: items, the input-file panel below them, the picks.
#include "modules/nonparametrics/test_menu.h"

#include <array>
#include <cctype>
#include <string>

#include "modules/nonparametrics/nonparametrics_messages.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "platform/dos_files.h"
#include "shell/data/case_reader.h"
#include "shell/data/file_entry.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_panel.h"
#include "shell/output/module_utilities.h"
#include "shell/output/report_destination.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/screen/screen_save_stack.h"

namespace qta {
namespace {

// The menu's frame ends above the input-file panel.
constexpr int kFrameHeight = 18;
// The row just below the frame, so redrawing rows 1 to 18 leaves the panel alone.
constexpr int kPanelRow = 19;
constexpr int kFirstItemRow = 5;
constexpr int kLeftColumn = 5;
constexpr int kRightColumn = 58;
constexpr int kPromptRow = 17;
constexpr int kPromptColumn = 25;

// Positions 1 to 13 fill the left column and 14 to 26 the right. Positions 14 and 21 are left out
// because their screen rows, 5 and 12, carry the "continuous" and "discrete" headings; 13 is empty
// too. Lookups go by position, never by array index. The first character of each text is its pick
// letter, so it must be lower case and unique.
constexpr std::array<MenuItem, 23> kItems{{
    {1, "t - 2x2 Tables X\xFD/V\xFD/\xE8\xFD, McNemar, Fisher exact", analysis_code::kTwoByTwo},
    {2, "i - sIgn test", analysis_code::kSignTest},
    {3, "v - obserVed vs. expected X\xFD", analysis_code::kObservedExpected},
    {4, "r - coRRelations (Spearman, Kendall tau, gamma)", analysis_code::kCorrelations},
    {5, "w - Wald-Wolfowitz runs test", analysis_code::kRunsTest},
    {6, "m - Mann-Whitney U test", analysis_code::kMannWhitney},
    {7, "s - Kolmogorov-Smirnov two-sample test", analysis_code::kKolmogorovSmirnov},
    {8, "k - Kruskal-Wallis ANOVA, median test", analysis_code::kKruskalWallis},
    {9, "f - Friedman ANOVA & Kendall's concordance", analysis_code::kFriedman},
    {10, "x - WilcoXon matched pairs test", analysis_code::kWilcoxon},
    {11, "q - Cochran Q test", analysis_code::kCochranQ},
    {12, "d - Descriptive statistics", analysis_code::kDescriptive},
    {15, "n - Normal", 11},
    {16, "u - rectangUlar", 12},
    {17, "e - Exponential", 13},
    {18, "a - gAmma", 14},
    {19, "l - Lognormal", 15},
    {20, "h - cHi square", 16},
    {22, "b - Binomial", 17},
    {23, "p - Poisson", 18},
    {24, "g - Geometric", 19},
    {25, "o - bernOulli", 20},
    {26, "z - ...others", 0},
}};

// Kept between calls of the menu, and always the position of an existing item while the menu is on
// screen.
int g_cursor = 1;  // the remembered menu position

bool file_open() { return shared_settings().word(kInputFileState) == 3; }

// Position 17 gives 5 + 16 % 13 = row 8, in the right column.
int item_row(int position) { return kFirstItemRow + (position - 1) % 13; }
int item_column(int position) { return position <= 13 ? kLeftColumn : kRightColumn; }

void put_at(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

void draw_item(const MenuItem& item, bool current) {
  const int row = item_row(item.position), column = item_column(item.position);
  const int n = static_cast<int>(item.text.size());
  if (current) {
    set_inverse_prompt_colour();
    put_at(row, column - 1, " ");
    put_at(row, column, item.text);
    put_at(row, column + n, "  ");
    set_normal_colour();
    return;
  }
  // The same cells as the highlighted form, so the text does not move.
  set_normal_colour();
  put_at(row, column - 1, " ");
  put_hot_key_text_at(row, column, 1, n, item.text);
  set_normal_colour();
  put_at(row, column + n, "  ");
}

void put_notice(std::string_view text) {
  set_input_field_colour();
  put_at(kPromptRow, kPromptColumn, text);
  set_normal_colour();
}

void draw_prompt() {
  set_input_field_colour();
  // Both texts are 30 characters long, so either one fully covers the other.
  put_at(kPromptRow, kPromptColumn, file_open() ? "   select a TEST STATISTIC    " : " define FILES (or 2x2 tables) ");
  set_normal_colour();
}

void draw_menu_screen(bool keep_panel) {
  option_key_flags().help_topic = 1;
  // With keep_panel only the rows of the frame are cleared, which lets the input-file panel stay
  // on screen during a redraw.
  if (keep_panel) clear_rows(1, kFrameHeight);
  else clear_rows(1, module_screen_rows());
  draw_module_screen(1, kFrameHeight, 2);
  // The items run down to the frame's last row: no footer rule.
  const int footer = kFrameHeight - 3;
  set_frame_colour();
  // Row 15 gets its side borders back and a blank interior. This has to come before the items are
  // drawn, since positions 11 and 24 lie on that row and would be wiped.
  put_char_at(footer, 1, frame_style(2)[kVertical]);
  put_char_at(footer, 80, frame_style(2)[kVertical]);
  set_normal_colour();
  clear_span_at(footer, 2, 78);
  set_highlight_colour();
  put_at(4, 32, "NONPARAMETRIC STATS");
  put_at(4, 58, "DISTRIBUTION FITTING");
  set_normal_colour();
  put_at(5, 68, "continuous");
  put_at(12, 70, "discrete");
  for (const MenuItem& item : kItems) draw_item(item, item.position == g_cursor);
  draw_arrow_keys_hint(kFirstItemRow, 2, 2);
  draw_prompt();
}

// The framed note of the distributions of the survival modules.
void show_others_note() {
  open_box(16, 6, 42, 6, 1);
  put_at(17, 8, "Additional distributions incl. Weibull");
  put_at(18, 8, "and Gompertz (for complete or censored");
  put_at(19, 8, "samples) are also available in the");
  put_at(20, 8, "QTA/3: SURVIVAL ANALYSIS modules");
  wait_key();
  pop_screen_area();
}

void show_notice(std::string_view text) {
  sound_beep();
  show_error_wait_key(static_cast<int>(text.size()), text, kNonparPressAnyKey);
}

// Tells real items from the gaps in the numbering, which the arrow keys must step over.
bool has_item(int position) { return position >= 1 && position <= 26 && menu_item_at(position) != nullptr; }

// The item of the other column on the same row, else the nearest one above
// or below it.
int other_column(int position) {
  const int row = (position - 1) % 13;
  const int base = position <= 13 ? 14 : 1;
  // The distance grows from 0, and the row above is tried before the one below. From position 8
  // the opposite place is 21, a gap, so the result is 20; from position 1 the gap at 14 has
  // nothing above it and gives 15.
  for (int d = 0; d < 13; ++d) {
    if (row - d >= 0 && has_item(base + row - d)) return base + row - d;
    if (row + d < 13 && has_item(base + row + d)) return base + row + d;
  }
  return position;
}

// The arrow keys over the items, entered with Up from the input-file panel:
// the item picked with Enter, space or its letter, or nullptr when the
// focus goes back to the panel (Down below the last item, Esc, another key).
const MenuItem* choose_with_arrows() {
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return nullptr;
    if (kind == 0) {
      if (key == key_code::kEnter || key == ' ') return menu_item_at(g_cursor);
      // A letter returns its item without moving the highlight; pick moves the remembered position
      // afterwards.
      if (const MenuItem* item = menu_item_of_letter(static_cast<char>(std::tolower(key)))) return item;
      continue;
    }
    const int row = (g_cursor - 1) % 13;
    const int first = g_cursor <= 13 ? 1 : 14;
    int next = g_cursor;
    if (key == scan_key::kUp) {
      // If there is no item above, next keeps the current position and the key has no effect.
      for (int r = row - 1; r >= 0; --r)
        if (has_item(first + r)) {
          next = first + r;
          break;
        }
    } else if (key == scan_key::kDown) {
      // Zero stands for "nothing below", which hands the focus back to the panel. From 20 the
      // search skips the gap at 21 and lands on 22; from 12 it finds nothing.
      next = 0;
      for (int r = row + 1; r < 13; ++r)
        if (has_item(first + r)) {
          next = first + r;
          break;
        }
      if (next == 0) return nullptr;
    } else if (key == scan_key::kLeft || key == scan_key::kRight) {
      next = other_column(g_cursor);
    } else {
      return nullptr;
    }
    if (next == g_cursor) continue;
    // Only the two affected items are repainted. Both lookups find an item, because next comes
    // from has_item or is the current position.
    draw_item(*menu_item_at(g_cursor), false);
    g_cursor = next;
    draw_item(*menu_item_at(g_cursor), true);
  }
}

// Returns 0 when the analysis may start and -1 when the menu should stay. The remembered position
// moves first, so it changes even when the pick is refused.
int pick(const MenuItem& item) {
  NonparSettings& s = nonpar_settings();
  g_cursor = item.position;
  if (item.position == 26) {
    show_others_note();
    return -1;
  }
  // The 2x2 tables are the one analysis that can start without an open input file.
  if (item.position != 1 && !file_open()) {
    show_notice(nonpar_text(NonparText::kFirstDefineInput));
    return -1;
  }
  // Set only after the refusals above, so a refused pick leaves the analysis code as it was.
  s.analysis_code = item.code;
  option_key_flags().help_topic = help_topic_of(item.code);
  open_report_output();
  const int destination = shared_settings().word(kOutputDestination);
  if (destination == 2 || destination == 3) show_wait_notice(kPromptRow, kPromptColumn, 15, " Printing .... ");
  else put_notice(" Initiating analysis... ");
  return 0;
}

}  // namespace

const MenuItem* menu_item_of_letter(char letter) {
  for (const MenuItem& item : kItems)
    if (item.text[0] == letter) return &item;
  return nullptr;
}

const MenuItem* menu_item_at(int position) {
  for (const MenuItem& item : kItems)
    if (item.position == position) return &item;
  return nullptr;
}

int nonpar_module_menu() {
  NonparSettings& s = nonpar_settings();
  SharedSettings& shared = shared_settings();
  TestSetup& setup = test_setup();
  // Drawing and the arrow keys rely on the remembered position having an item.
  if (menu_item_at(g_cursor) == nullptr) g_cursor = 1;
  s.processing_mode = kInteractiveProcessing;
  s.analysis_code = analysis_code::kNone;
  s.list_variable_count = 0;
  s.file_variable_count = 0;
  option_key_flags().help_topic = 1;
  set_data_ready_flag();
  // State 3 is what file_open tests for, so until the state returns to 3 the menu accepts only the
  // 2x2 tables and the note on other distributions.
  if (shared.word(kInputFileState) == 3) shared.word(kInputFileState) = 2;
  draw_menu_screen(false);
  for (;;) {
    int key = 0;
    // Handed to the panel as its redraw callback. A change empties the variable lists, and the
    // menu part is repainted in either case.
    const auto redraw = [&](bool changed) {
      if (changed) {
        setup.first_list_count = setup.second_list_count = 0;
        s.list_variable_count = 0;
      }
      draw_menu_screen(true);
    };
    if (run_input_file_panel(kPanelRow, kPanelDataFile | kPanelWeight | kPanelSelect, true, key, redraw) == 1) {
      setup.first_list_count = setup.second_list_count = 0;
      s.list_variable_count = 0;
      draw_menu_screen(true);
    }
    // Refreshed after every return of the panel, before any item can be picked.
    s.file_variable_count = shared.variable_count;
    if (key == key_code::kEscape) {
      const int destination = shared.word(kOutputDestination);
      UnitTable& units = unit_table();
      const bool report_closed =
          units.handle_of(kReportFileUnit) == kClosedHandle && units.handle_of(kPrinterUnit) == kClosedHandle;
      // The offer to save is skipped when the destination is 2 or 3 and both the report file and
      // the printer unit are closed. Otherwise it needs an active selection that is still unsaved.
      if (!((destination == 2 || destination == 3) && report_closed) && selection_active() != 0 &&
          check_selection_unsaved() != 0)
        offer_to_save_selection();
      if (shared.word(kSelectionState) == 3 && check_selection_unsaved() != 0) shared.word(kSelectionState) = 2;
      put_notice(" Wait ... ");
      // 1 leaves the module menu, while 0 further down means an analysis was picked.
      return 1;
    }
    const MenuItem* item = nullptr;
    if (key == key_code::kUp) item = choose_with_arrows();
    else if (key == key_code::kEnter || key == ' ') item = menu_item_at(g_cursor);
    else if (key > 0 && key < 256) item = menu_item_of_letter(static_cast<char>(std::tolower(key)));
    if (item == nullptr) continue;
    // Saved before pick overwrites the cursor, so that the old highlight can be removed after a
    // refusal.
    const int before = g_cursor;
    const int result = pick(*item);
    if (result == 0) return 0;
    if (const MenuItem* old = menu_item_at(before)) draw_item(*old, false);
    // The old item is drawn plain first; when both are the same item, this order leaves it
    // highlighted. The prompt then replaces whatever stood on its row.
    draw_item(*item, true);
    draw_prompt();
  }
}

}  // namespace qta
