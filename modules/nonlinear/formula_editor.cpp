// The formula editor of the user-specified model.
#include "modules/nonlinear/formula_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modules/nonlinear/formula_compiler.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/variable_window.h"
#include "shell/core/shared_settings.h"
#include "platform/video_memory.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/key_codes.h"

namespace qta {

// Lets the user type the model statement and the loss function, and keeps the changes only when
// both have compiled and been confirmed. edit_user_function saves the two settings records, draws
// the screen and runs edit_statement for the model and then for the loss, whose compile needs the
// dependent variable set by the model. edit_statement loops between the line editor, the help keys
// and compile_user_statement, and puts the cursor at the fault after an error. Whether the syntax
// window is open is shared state that outlives a single statement.
const std::array<std::string_view, 13> kFormulaSyntaxHelp{
    "General syntax:   \"estimated var\" = expression;   e.g: v2=constant+beta*v3",
    "Loss function:                  L = expression;   e.g: L=(obs-pred)**2    ",
    "Valid operators:   +   -   *   **   /   <   >   >=   <=   <>   =   (   )  ",
    "Reference variables by number or name; e.g:   v3=b1*v4   or   COST=b1*SIZE",
    "All unrecognized names are parameters; e.g:   v3=const+beta*v4            ",
    "Write numbers in standard or scientific notation; e.g:   v3=b1*v1/3e+2    ",
    "Constants:   PI=3.14... (\xE3),   Euler=2.71... (e);   e.g:   v3=b*Euler*v3 ",
    "Functions:   abs arcsin cos exp log log2 log10 sign sin sinh sqrt tan     ",
    "Logical operations:   true=1, false=0; e.g:  v2=b1*v3*(v1<0)+b2*v3*(v1>=0)",
    "In loss function:     PRED = predicted value,   OBS = observed value      ",
    "In loss function press <Enter> to set Least squares:   L=(PRED-OBS)**2    ",
    "Example 1:     Failure=exp(b0+b1*Strength)          L=v5*(PRED-OBS)**2    ",
    "Example 2:     v4=exp(a+b1*v4)/(1+exp(a+b1*v4))     L=Weight*abs(PRED-OBS)",
};

namespace {

constexpr int kModelPromptRow = 15;
constexpr int kLossPromptRow = 20;
constexpr int kWindowHeight = 4;
constexpr int kVariableWindowRows = 13;
constexpr int kSyntaxRows = 15;
constexpr int kModelTextColumn = 3;
constexpr int kModelTextWidth = 74;
constexpr int kLossTextColumn = 7;
constexpr int kLossTextWidth = 72;

// Stays set from the model statement to the loss statement, so the help can remain open between
// them; edit_user_function closes it at the end.
bool g_syntax_open = false;

void draw_statement_frame_hint(int prompt_row) {
  set_frame_colour();
  if (!g_syntax_open) put_text_at(prompt_row + kWindowHeight, 44, 31, " F10 - Variables   F1 - Syntax ");
  else draw_frame(prompt_row + 1, 1, 80, kWindowHeight, 1);
  set_normal_colour();
}

void draw_statement_window(int prompt_row, std::string_view prompt) {
  clear_rows(prompt_row, 1);
  set_prompt_colour();
  put_text_at(prompt_row, 2, static_cast<int>(prompt.size()), prompt);
  set_normal_colour();
  clear_rectangle(prompt_row + 1, 1, 80, kWindowHeight);
  set_frame_colour();
  draw_frame(prompt_row + 1, 1, 80, kWindowHeight, 1);
  set_normal_colour();
  draw_statement_frame_hint(prompt_row);
}

// Splits the field over two rows, characters 1 to 72 and 73 to 144. The second substr throws if
// the view is shorter than 72 characters.
void show_loss_text(const FixedText<kStatementFieldLength>& loss) {
  const int row = kLossPromptRow + 2;
  put_text_at(row, 3, 3, "L =");
  const std::string_view text = loss.view();
  put_text_at(row, kLossTextColumn, kLossTextWidth, text.substr(0, kLossTextWidth));
  put_text_at(row + 1, kLossTextColumn, kLossTextWidth, text.substr(kLossTextWidth, kLossTextWidth));
}

void show_variable_window() {
  show_variable_list(1, kVariableWindowRows, data_file_variable_names(), shared_settings().variable_count, true);
}

void show_compile_error(int error_number) {
  sound_beep();
  // Copies the text, since the FixedText behind the view lasts only to the end of this statement.
  // The padding to 80 overwrites the whole row.
  std::string text(compile_error_text(error_number).view());
  text.resize(80, ' ');
  set_inverse_prompt_colour();
  put_text_at(module_screen_rows(), 1, 80, text);
  set_normal_colour();
}

}  // namespace

bool syntax_window_open() { return g_syntax_open; }

void toggle_syntax_window() {
  if (g_syntax_open) {
    pop_screen_area();
    g_syntax_open = false;
    return;
  }
  open_box(1, 1, 80, kSyntaxRows, 1);
  // The 13 help lines fill rows 2 to 14 and leave row 15 for the key hints, so a further line
  // needs a larger kSyntaxRows.
  for (std::size_t k = 0; k < kFormulaSyntaxHelp.size(); ++k) {
    put_text_at(2 + static_cast<int>(k), 4, 74, kFormulaSyntaxHelp[k]);
  }
  put_text_at(kSyntaxRows, 3, 26, " F1 - Close syntax window ");
  put_text_at(kSyntaxRows, 40, 27, " Use Macro to save Formulas ");
  set_normal_colour();
  g_syntax_open = true;
}

int edit_statement(std::uint8_t statement_kind, std::span<FixedText<8>> variable_names,
                   NonlinearModelSettings& model, NonlinearRunSettings& run) {
  const bool loss = (statement_kind & 1) != 0;
  FixedText<kStatementFieldLength>& field = loss ? run.loss_statement : run.model_statement;
  const int length = loss ? kLossStatementLength : kModelStatementLength;
  const int width = loss ? kLossTextWidth : kModelTextWidth;
  const int column = loss ? kLossTextColumn : kModelTextColumn;
  const int prompt_row = loss ? kLossPromptRow : kModelPromptRow;
  const int text_row = prompt_row + 2;

  draw_statement_window(prompt_row, loss ? "Enter loss function:" : "Enter specific function:");
  if (loss) put_text_at(text_row, 3, 3, "L =");
  std::vector<char> text(field.bytes.begin(), field.bytes.begin() + length);
  int cursor = 1;
  for (;;) {
    int key = 0, used = 1;
    set_input_field_colour();
    edit_line(0, key, text_row, column, text, length, width, cursor, used);
    set_normal_colour();
    // The text goes back to the field each time edit_line returns, Esc included, because the
    // compile reads the field in run. Undoing the edits after Esc is left to the caller.
    field.clear();
    std::copy(text.begin(), text.end(), field.bytes.begin());
    if (key == key_code::kEscape) return -1;
    if (key == key_code::kF1) {
      toggle_syntax_window();
      if (!g_syntax_open) show_variable_window();
      draw_statement_frame_hint(prompt_row);
      continue;
    }
    if (key == key_code::kF10) {
      // Both windows use the top rows, so the help is closed before the variables are drawn.
      if (g_syntax_open) toggle_syntax_window();
      show_variable_window();
      draw_statement_frame_hint(prompt_row);
      continue;
    }
    if (key != key_code::kEnter) continue;
    clear_bottom_line();
    if (loss && field.is_blank()) {
      field = FixedText<kStatementFieldLength>(kDefaultLossStatement);
      // The edit buffer must get the default too, or the next pass would copy the blank text back
      // over the field. The default is compiled only on the next Enter, so the user can change it
      // first.
      std::copy(field.bytes.begin(), field.bytes.begin() + length, text.begin());
      cursor = static_cast<int>(kDefaultLossStatement.size());
      continue;
    }
    const StatementCompileOutcome outcome = compile_user_statement(statement_kind, variable_names, model, run);
    if (outcome.error_number != kCompiledOk) {
      show_compile_error(outcome.error_number);
      cursor = std::clamp<int>(outcome.cursor, 1, length);
      continue;
    }
    // By now the compiled result is already in the records. An answer other than 0 returns to
    // editing, and the next successful compile replaces it.
    if (confirm_ok(module_screen_rows()) == 0) return 13;
  }
}

int edit_user_function(std::span<FixedText<8>> variable_names, NonlinearModelSettings& model,
                       NonlinearRunSettings& run) {
  // Full copies, because a statement that compiled before Esc has already changed model and run.
  // The compiler's upper-casing of variable_names is not undone.
  const NonlinearModelSettings saved_model = model;
  const NonlinearRunSettings saved_run = run;
  clear_rows(1, module_screen_rows());
  show_variable_window();
  draw_statement_window(kLossPromptRow, "");
  show_loss_text(run.loss_statement);
  int result = edit_statement(kModelStatement, variable_names, model, run);
  if (result != -1) result = edit_statement(kLossStatement, variable_names, model, run);
  // Runs after Esc as well as after success; otherwise g_syntax_open would stay set and the next
  // call would begin with the flag out of step with the screen.
  if (g_syntax_open) toggle_syntax_window();
  if (result == -1) {
    // Esc leaves both statements, and what was compiled from them, as they were.
    model = saved_model;
    run = saved_run;
    return -1;
  }
  return 0;
}

}  // namespace qta
