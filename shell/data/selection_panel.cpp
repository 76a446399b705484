// The case-selection panel.
#include "shell/data/selection_panel.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "shell/data/file_entry.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_editor.h"
#include "shell/data/variable_window.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/menus.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr int kMenuColumn = 30;
constexpr int kMenuWidth = 26;

// F10 in the condition editor: the variable window over the top rows.
void show_editor_variable_window(std::span<const std::byte> names, int variables, bool display_only) {
  // The list routine takes characters while the editor's hook passes bytes; this is a view of the
  // same memory, not a copy.
  const std::span<const char> chars(reinterpret_cast<const char*>(names.data()), names.size());
  // Leaves the seven lowest rows free, the editor's lines among them: 18 on a 25-row screen, and
  // never less than 3.
  show_variable_list(1, std::max(3, module_screen_rows() - 7), chars, variables, display_only);
}

// 'e', 'l', or 0 for Escape.
char choose_selection_action(int row) {
  open_window(row, kMenuColumn, kMenuWidth, 4, 1);
  set_input_field_colour();
  put_text_at(row, kMenuColumn + 2, 17, " CASE SELECTION: ");
  set_normal_colour();
  const std::string_view texts[2] = {"e - enter Edit", "l - Load from a file"};
  const int columns[1] = {kMenuColumn + 3};
  const int counts[1] = {2};
  const std::vector<std::uint8_t> menu = make_menu_definition(row + 1, 1, columns, counts, texts);
  const std::int16_t grid[2] = {1, 2};
  int r = 1, c = 1, item = 1, outcome = 0;
  std::uint32_t mask = 0;
  // This call, before any key is read, sets the menu up; the calls in the loop hand it one key
  // each.
  run_menu(0, true, false, 0, r, c, 2, 1, false, menu, grid, mask, item, outcome);
  char action = 0;
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind == 0 && key == key_code::kEnter) {
      action = item == 1 ? 'e' : 'l';
      break;
    }
    run_menu(0, false, kind == 1, key, r, c, 2, 1, false, menu, grid, mask, item, outcome);
    // A key the menu itself takes chooses at once, without Enter. Space is passed to the menu too
    // but does not choose.
    if (kind == 0 && outcome == kMenuKeyUsed && key != ' ') {
      action = item == 1 ? 'e' : 'l';
      break;
    }
  }
  pop_screen_area();
  return action;
}

}  // namespace

// A toggle over the state word, 3 for on and 2 for off. Each path that ends with the selection off
// also clears selection_active, so the two stay in step. Only an accepted edit can set
// save_question.
void run_case_selection_panel(int row, std::span<const char> names, int variables, bool& changed,
                              bool& save_question) {
  SharedSettings& s = shared_settings();
  save_question = false;
  // The 4-row action window stays on the screen under a panel placed low.
  row = std::min(row, rows_from_bottom(0) - 3);
  for (;;) {
    // Asked before the state changes, because the condition may next be edited or replaced by a
    // loaded one.
    if (selection_active() == 1 && check_selection_unsaved() != 0) offer_to_save_selection();
    const bool was_on = s.word(kSelectionState) == 3;
    // Switched on before the choice is made; the paths that give up set it back to 2.
    s.word(kSelectionState) = was_on ? 2 : 3;
    changed = true;
    if (was_on) {
      selection_active() = 0;
      return;
    }
    const char action = choose_selection_action(row);
    if (action == 0) {
      s.word(kSelectionState) = 2;
      selection_active() = 0;
      return;
    }
    if (action == 'e') {
      // Six names to a row plus two more rows, at most 12: 20 variables give 25 / 6 + 2 = 6 rows,
      // and from 55 variables on it stays at 12.
      const int rows = std::min(12, (std::max(variables, 1) + 5) / 6 + 2);
      push_screen_area(1, 1, 80, rows);
      show_variable_list(1, rows, names, variables, true);
      // Must be set before the editor runs, since F10 has no window while the hook is unset.
      selection_variable_window() = show_editor_variable_window;
      const int accepted = edit_case_selection(variables, std::as_bytes(names), false);
      pop_screen_area();
      if (accepted == 0) {
        selection_active() = 1;
        save_question = check_selection_unsaved() != 0;
      } else {
        s.word(kSelectionState) = 2;
        selection_active() = 0;
      }
      return;
    }
    FileName name("noname");
    // A result of 0 means loaded and 2 switches the selection off. Any other goes round again,
    // where the state word is now 3, so that pass takes the was_on branch and returns.
    const int loaded = choose_and_open_file(s.dialog_text_1, name, kSelectionFileKind, row, kSelectionFileUnit, false);
    if (loaded == 0) {
      selection_active() = 1;
      return;
    }
    if (loaded == 2) {
      s.word(kSelectionState) = 2;
      selection_active() = 0;
      return;
    }
    // Cancelled: from the top, which switches the selection off again.
  }
}

void offer_to_save_selection() {
  if (ask_question(9)) save_file_as(kSelectionFileUnit, kSelectionFileKind);
}

}  // namespace qta
