// The condition editor: mode line, two text rows of 76 characters in a
// box, the help lines and the compile messages on the bottom row.
#include "shell/data/selection_editor.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/video_memory.h"
#include "shell/data/selection_condition.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Lets the user edit the case-selection condition at the bottom of the screen and returns 0 once
// it compiles and is confirmed, or 1 with the compiled code cleared. Text and mode are those of
// the shared record, and Enter passes the text to the compiler, whose error number chooses the
// message and whose position sets the cursor. A text ending in a question mark is compiled at once
// without showing the editor.
constexpr int kHalf = 76;
using key_code::kEnter;
using key_code::kEscape;
using key_code::kF1;
using key_code::kF8;
using key_code::kF9;
using key_code::kF10;

constexpr std::array<std::string_view, 8> kHelpLines{
    "Type CASE SELECTION CONDITION.  <cr>-accept condition  <esc>-abandon",
    "Example 1: V1=0 OR V1=1     Example 2: (V1=0 OR V2='Yes') AND V12=V1",
    "Variables are denoted by their number, preceded with letter V (or v)",
    "V0 is case number, constants are denoted as usual with decimal point",
    "Relations are: =  #  <  >  <=  >=, instead of # you can use <> or ><",
    "Logical operators:  NOT  AND  OR     instead you can use  ~  &  !   ",
    "You can use brackets. To edit use cursor keys Left, Right, Home, End",
    "Del and Bksp delete one character, Ctrl/Bksp deletes entire line    "};

void show_mode(int row) {
  set_input_field_colour();
  put_text_at(row, 2, 13, case_selection_condition().mode != 0 ? " INCLUDE if: " : " exclude IF: ");
  set_normal_colour();
}

void show_help_line(int row, int line) {
  clear_span_at(row, 1, kScreenColumns);
  std::string text(kHelpLines[static_cast<std::size_t>(line - 1)]);
  text += "   [F1-more]";
  put_text_at(row, 1, static_cast<int>(text.size()), text);
}

void show_error(int row, int error) {
  clear_span_at(row, 1, kScreenColumns);
  std::string text = " ";
  text += condition_message(error);
  text += " ";
  set_input_field_colour();
  put_text_at(row, 1, static_cast<int>(text.size()), text);
  set_normal_colour();
  put_text_at(row, 47, 33, "edit logical expression or ESCape");
}

}  // namespace

// Holds the function that F10 calls. It starts as null, and F10 then does nothing.
SelectionVariableWindow& selection_variable_window() {
  static SelectionVariableWindow window = nullptr;
  return window;
}

int edit_case_selection(int variables, std::span<const std::byte> names, bool display_only) {
  CaseSelectionCondition& c = case_selection_condition();
  int position = 1;
  // The mark must stand in the very last of the 152 characters. It is blanked before compiling,
  // because the tokenizer would refuse it as an unknown character.
  if (c.text[kConditionTextBytes - 1] == '?') {
    c.text[kConditionTextBytes - 1] = ' ';
    if (compile_selection_text(variables, position) == 0) return 0;
    clear_case_selection_condition();
    return 1;
  }

  const int bottom = module_screen_rows();
  clear_to_bottom(bottom - 5);
  set_output_position(bottom - 5, 1);
  put_hot_key_text(2, 19, "F8 - (in/exclude)  ");
  put_hot_key_text(2, 11, "F9 - help  ");
  put_hot_key_text(3, 22, "F10 - review var.names");
  draw_box(bottom - 4, 1, kScreenColumns, 4, 1);
  show_mode(bottom - 4);
  int help = 1;
  show_help_line(bottom, help);

  int cursor = 1;
  int used = 1;
  int result = 1;
  for (;;) {
    int key = 0;
    edit_line(0, key, bottom - 3, 3, c.text.span(), kConditionTextBytes, kHalf, cursor, used);
    if (key == kEscape) break;
    if (key == kF8) {
      // The mode changes in the shared record at once, and leaving with Escape does not set it
      // back.
      c.mode = c.mode != 0 ? 0 : 1;
      show_mode(bottom - 4);
      continue;
    }
    if (key == kF1 || key == kF9) {
      help = help % 8 + 1;
      show_help_line(bottom, help);
      continue;
    }
    if (key == kF10) {
      if (SelectionVariableWindow window = selection_variable_window()) window(names, variables, display_only);
      continue;
    }
    if (key != kEnter) continue;
    bool at_token = false;
    const int error = compile_selection_text(variables, position, &at_token);
    if (error != 0) {
      // Tokenizer errors leave the cursor where reading stopped; compiler
      // errors one column before the offending token.
      cursor = at_token && position > 1 ? position - 1 : position;
      show_error(bottom, error);
      continue;
    }
    // The new code is already in the record at this point. If it is not confirmed, editing goes on
    // from the first column with the help line back in place of any error message.
    if (confirm_ok(bottom) == 0) {
      mark_condition_unsaved();
      result = 0;
      break;
    }
    cursor = 1;
    show_help_line(bottom, help);
  }
  // Also drops code that compiled but was not confirmed before Escape, so a result of 1 leaves no
  // condition to evaluate.
  if (result != 0) clear_case_selection_condition();
  clear_to_bottom(bottom - 5);
  return result;
}

}  // namespace qta
