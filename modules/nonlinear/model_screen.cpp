// The MODEL SPECIFICATION screen.
#include "modules/nonlinear/model_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "modules/nonlinear/formula_compiler.h"
#include "modules/nonlinear/formula_editor.h"
#include "modules/nonlinear/input_file_variables.h"
#include "modules/nonlinear/results_screen.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/value_entry.h"
#include "shell/data/variable_lists.h"
#include "shell/core/number_fields.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/output/report_destination.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {

namespace {

// Runs a keyboard menu in which the user sets up the model, its variables, codes, breakpoint or
// own function. Each key goes to the input-file panel first; a letter it hands back runs an
// option, which changes the shared model and run settings, and the screen is drawn again from
// them. One function decides which choice is still needed, and the status line, the Enter key and
// the completeness test all rely on it. Enter leaves only with a complete model, after the column
// map is built; Esc leaves at once. Either way a changed definition drops the previous fit.
constexpr int kTitleRow = 1;
constexpr int kPanelRow = 2;
// The panel's rows: its options, the data file's header lines and the
// selection file's header lines.
constexpr int kPanelRows = 8;
// The panel takes rows 2 to 9 and the line row 10, which leaves rows 11 to 18 for options. The
// longest menu has eight letters and fills them, so a ninth option would run into the status line.
constexpr int kFirstOptionRow = 11;
constexpr int kStatusRow = 19;
// The panel offers the data file, the weight and the selection.
constexpr std::uint16_t kPanelFlags = 0x83;
constexpr int kPromptRow = 21;
constexpr int kListRow = 22;
constexpr float kLargestCode = 999.0f;
constexpr double kLargestBreakpoint = 1e15;
constexpr int kBreakpointLength = 13;

// State 3 is the one value taken as an open file; the options that pick variables and the
// completeness test depend on it.
bool file_open() { return shared_settings().word(kInputFileState) == 3; }
bool logit_or_probit(const NonlinearModelSettings& m) {
  return m.model_type == kModelLogit || m.model_type == kModelProbit;
}
// The input contents count only for logit and probit. Another model may keep the codes-and-counts
// setting without needing a count variable.
bool with_counts(const NonlinearModelSettings& m) {
  return logit_or_probit(m) && m.input_contents == kInputCodesAndCounts;
}

// The count is clamped to the size of the array, so a count out of range cannot make the span
// reach past it.
std::span<const std::int16_t> independents(const NonlinearModelSettings& m) {
  return std::span<const std::int16_t>(m.independent_variables)
      .first(static_cast<std::size_t>(std::clamp<int>(m.independent_count, 0, kMaxStatementListEntries)));
}

bool in_independent_list(const NonlinearModelSettings& m, int variable) {
  const auto list = independents(m);
  return std::find(list.begin(), list.end(), variable) != list.end();
}

// Variable numbers start at 1, and 0 stands for no selection, so both 0 and a number past the end
// of the file show as NONE.
std::string variable_name(int variable) {
  const auto names = input_variable_names();
  if (variable < 1 || variable > static_cast<int>(names.size())) return "NONE";
  return names[static_cast<std::size_t>(variable - 1)].str();
}

std::string code_text(float code) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(code));
  return text;
}

// Refused entry: one beep and the text in the error box.
void refuse(std::string_view text) {
  sound_beep();
  show_message_and_wait(static_cast<int>(text.size()), text, true);
}

std::string option_label(char letter) {
  switch (letter) {
    case 'm': return "m - Method:";
    case 'l': return "l - Loss function:";
    case 'i': return "i - Input file contains:";
    case 'o': return "o - select cOdes:";
    case 'v': return "v - select independent Variables:";
    case 'p': return "p - select dePendent variable:";
    case 'd': return "d - missing Data deletion (casewise/means):";
    case 'c': return "c - select variable containing Counts:";
    case 'b': return "b - Breakpoint:";
    case 'f': return "f - Function to be estimated & loss function:";
    default: return "";
  }
}

std::string option_value(char letter, const NonlinearModelSettings& m, const NonlinearRunSettings& r) {
  switch (letter) {
    case 'm': return std::string(model_type_value_text(m.model_type));
    case 'l': return std::string(loss_value_text(r.loss_type));
    case 'i': return std::string(input_contents_value_text(m.input_contents));
    case 'o': return code_text(r.first_code) + ", " + code_text(r.second_code);
    case 'v': {
      if (m.independent_count == 0) return "NONE";
      // Up to four names are listed, each padded to 8 characters plus a blank. Four take 36
      // columns, and this option's value starts at column 36, so they end at column 71.
      if (m.independent_count > 4) return std::to_string(m.independent_count) + " variables";
      std::string names;
      for (const std::int16_t v : independents(m)) {
        std::string name = variable_name(v);
        name.resize(8, ' ');
        names += name + ' ';
      }
      return names;
    }
    case 'p': return variable_name(r.dependent_variable);
    case 'd': return std::string(missing_data_value_text(m.missing_data_treatment));
    case 'c': return variable_name(r.count_variable);
    // The marker is tested before formatting, as it is not a breakpoint that the user typed.
    case 'b': return r.breakpoint == kBreakpointEstimated ? "estimated by program" : code_text(r.breakpoint);
    case 'f': return r.function_defined ? "USER DEFINED" : "UNDEFINED";
    default: return "";
  }
}

// The letter of the next option still needed, or 0.
char next_needed_option(const NonlinearModelSettings& m, const NonlinearRunSettings& r) {
  // The order here is the order in which Enter leads the user: a user model needs just its
  // function, while the others need the independent variables, then the dependent, then the counts
  // if the input has them.
  if (m.model_type == kModelUser) return r.function_defined ? 0 : 'f';
  if (m.independent_count == 0) return 'v';
  if (r.dependent_variable == 0) return 'p';
  if (with_counts(m) && r.count_variable == 0) return 'c';
  return 0;
}

// Holds the letter of the option drawn in the input colour. It starts at m, which every menu
// contains.
struct ScreenState {
  char current = 'm';
};

void draw_options(const ScreenState& s) {
  const NonlinearModelSettings& m = nonlinear_model_settings();
  const NonlinearRunSettings& r = nonlinear_run_settings();
  clear_rows(kFirstOptionRow, kStatusRow - kFirstOptionRow);
  const std::string_view letters = model_option_letters(m);
  for (std::size_t k = 0; k < letters.size(); ++k) {
    const int row = kFirstOptionRow + static_cast<int>(k);
    const std::string label = option_label(letters[k]);
    if (letters[k] == s.current) set_input_field_colour();
    else set_normal_colour();
    put_text_at(row, 2, static_cast<int>(label.size()), label);
    const int column = 3 + static_cast<int>(label.size());
    const std::string value = option_value(letters[k], m, r);
    set_highlight_colour();
    // The value is cut at column 80: with a label of 33 characters it starts at column 36 and may
    // take 81 - 36 = 45 characters.
    put_text_at(row, column, std::min<int>(static_cast<int>(value.size()), 81 - column), value);
  }
  set_normal_colour();
}

void draw_status_line() {
  const NonlinearModelSettings& m = nonlinear_model_settings();
  const NonlinearRunSettings& r = nonlinear_run_settings();
  clear_rows(kStatusRow, 1);
  set_input_field_colour();
  if (model_specification_complete(m, r)) {
    put_text_at(kStatusRow, 2, 30, " <cr> - continue to next menu ");
    put_text_at(kStatusRow, 45, 29, " set MD, SELECT and DELETION ");
  } else {
    const std::string_view text = missing_specification_text(m, r);
    put_text_at(kStatusRow, 2, static_cast<int>(text.size()), text);
  }
  set_normal_colour();
}

// keep_panel: the panel has just drawn its rows, which are left as they are;
// otherwise the panel draws them again when it is entered.
void draw_screen(const ScreenState& s, bool keep_panel = false) {
  if (keep_panel) {
    clear_rows(kTitleRow, 1);
    // Clears from row 10 to the bottom: on a screen of 25 rows that is 25 - 2 - 8 + 1 = 16 rows.
    // The panel's own rows 2 to 9 stay.
    clear_rows(kPanelRow + kPanelRows, module_screen_rows() - kPanelRow - kPanelRows + 1);
  } else {
    clear_rows(1, module_screen_rows());
  }
  const SharedSettings& settings = shared_settings();
  set_highlight_colour();
  put_text_at(kTitleRow, 3, settings.module_title_length, settings.module_title.view());
  constexpr std::string_view kTitle = "MODEL SPECIFICATION";
  // Right-aligns the title: its 19 characters start at column 60 and end at column 78.
  put_text_at(kTitleRow, 79 - static_cast<int>(kTitle.size()), static_cast<int>(kTitle.size()), kTitle);
  set_normal_colour();
  draw_horizontal_line(frame_style(1)[kLeftJunction], frame_style(1)[kHorizontal], frame_style(1)[kRightJunction],
                       kPanelRow + kPanelRows, 1, 80);
  draw_options(s);
  draw_status_line();
}

// A variable number typed at the prompt: 0 entered, 1 Esc.
int ask_variable_number(std::string_view prompt, int& variable) {
  clear_rows(kPromptRow, 3);
  set_prompt_colour();
  put_text_at(kPromptRow, 2, static_cast<int>(prompt.size()), prompt);
  set_normal_colour();
  ValueFieldSpec field;
  field.row = kPromptRow;
  field.column = 3 + static_cast<int>(prompt.size());
  field.width = field.length = 4;
  field.error_row = kPromptRow;
  field.error_column = std::min(field.column + 6, 68);
  std::int16_t value = 0;
  int cursor = 1;
  const int result = enter_value(field, cursor, value);
  clear_rows(kPromptRow, 3);
  if (result != 0) return 1;
  variable = value;
  return 0;
}

void choose_dependent() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  // The option works as a switch: with a dependent variable set it only clears it, and choosing
  // another takes a second press.
  if (r.dependent_variable != 0) {
    r.dependent_variable = 0;
    return;
  }
  for (;;) {
    int v = 0;
    if (ask_variable_number("enter the variable (number) of the dependent variable", v) != 0) return;
    // A refused number leads back to the prompt, and only Esc or a usable number ends the loop.
    // The clash with the count variable is tested only while counts are in use, since a number
    // left from an earlier setting has no effect otherwise.
    if (v < 1 || v > shared_settings().variable_count) refuse(" Invalid variable number.");
    else if (in_independent_list(m, v)) refuse(" This variable already selected as independent variable.");
    else if (with_counts(m) && v == r.count_variable) refuse(" This variable already selected as containing counts.");
    else {
      r.dependent_variable = static_cast<std::int16_t>(v);
      return;
    }
  }
}

void choose_count_variable() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  // As with the dependent variable, the first press clears a selection and the next one asks for a
  // new number.
  if (r.count_variable != 0) {
    r.count_variable = 0;
    return;
  }
  for (;;) {
    int v = 0;
    if (ask_variable_number("enter the variable (number) of the variable containing the counts", v) != 0) return;
    // The count variable must differ from the dependent and from the independents, because one
    // column cannot serve two roles in the model.
    if (v < 1 || v > shared_settings().variable_count) refuse(" Invalid variable number.");
    else if (v == r.dependent_variable) refuse(" Already selected as dependent variable.");
    else if (in_independent_list(m, v)) refuse(" Already selected as independent variable.");
    else {
      r.count_variable = static_cast<std::int16_t>(v);
      return;
    }
  }
}

void choose_independents() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  // The limits keep each model at 49 parameters or fewer, as counted by model_parameter_count: 47
  // + 2 for exponential growth, 2 * (23 + 1) + 1 for piecewise with an estimated breakpoint, and
  // 48 + 1 for the others. Changing a limit changes that maximum.
  const int limit = m.model_type == kModelExponentialGrowth ? 47 : m.model_type == kModelPiecewiseLinear ? 23 : 48;
  const int capacity = std::min<int>(limit, shared_settings().variable_count);
  int count = 0;
  std::array<std::int16_t, kMaxStatementListEntries> list{};
  constexpr std::string_view kPrompt = "Select independent variable list (Enter variable list; eg: 5 7-9 2 <cr>): ";
  clear_bottom_line();
  set_prompt_colour();
  put_text_at(module_screen_rows(), 1, static_cast<int>(kPrompt.size()), kPrompt);
  set_normal_colour();
  // The capacity cannot exceed the number of variables in the file, and the lower bound of 0 keeps
  // a negative number from turning into a huge span length.
  const int result = enter_variable_list(data_file_variable_names(), kListRow, std::span(list).first(
                                             static_cast<std::size_t>(std::max(capacity, 0))),
                                         count, capacity, shared_settings().variable_count);
  clear_bottom_line();
  // The old list is dropped before the result is looked at, so leaving the entry with a nonzero
  // result means no independent variables, not the earlier ones.
  m.independent_variables = {};
  m.independent_count = 0;
  if (result != 0) return;
  m.independent_variables = list;
  m.independent_count = static_cast<std::int16_t>(count);
  // The new list takes precedence: a dependent variable that now appears in it is cleared together
  // with the count variable, and the user has to choose them again.
  if (r.dependent_variable != 0 && in_independent_list(m, r.dependent_variable)) {
    r.dependent_variable = 0;
    r.count_variable = 0;
  }
  if (r.count_variable != 0 && in_independent_list(m, r.count_variable) && m.model_type != kModelLogit) {
    r.dependent_variable = 0;
    r.count_variable = 0;
  }
}

// One code typed with its checks: 0 entered, 1 Esc.
int enter_code(std::string_view prompt, float& code, const float* first) {
  clear_rows(kPromptRow, 3);
  put_text_at(kPromptRow, 2, 29, "the dichotomous dep. variable");
  const int row = kPromptRow + 1;
  set_prompt_colour();
  put_text_at(row, 2, static_cast<int>(prompt.size()), prompt);
  set_normal_colour();
  ValueFieldSpec field;
  field.row = row;
  field.column = 3 + static_cast<int>(prompt.size());
  // Room for a label of 8 characters in its quotes.
  field.width = field.length = 10;
  field.real = true;
  field.variable = nonlinear_run_settings().dependent_variable;
  field.error_row = row;
  field.error_column = std::min(field.column + 11, 68);
  field.decimals = 0;
  const int hint_column = field.error_column;
  for (;;) {
    // Each round starts again from the caller's code, so a refused entry is not carried into the
    // next attempt.
    float v = code;
    std::int32_t unused = 0;
    int cursor = 1;
    if (edit_value_field(field, cursor, v, unused) != 0) return 1;
    // The limit applies to the size of the number: 1000 brings up the max hint and -1000 the min
    // hint. The hint is 11 characters wide and starts at column 68 at the latest, so it ends by
    // column 78.
    if (std::fabs(v) > kLargestCode) {
      sound_beep();
      set_input_field_colour();
      put_text_at(row, hint_column, 11, v > 0 ? " max=999   " : " min=-999  ");
      set_normal_colour();
      continue;
    }
    // A null pointer marks entry of the first code, which has nothing to clash with. For the
    // second code it points to the first, since equal codes could not tell the two levels apart.
    if (first != nullptr && v == *first) {
      refuse(" Duplicate code; this code already used.");
      continue;
    }
    // The caller's code changes only here, after both checks have passed.
    code = v;
    return 0;
  }
}

void choose_codes() {
  NonlinearRunSettings& r = nonlinear_run_settings();
  // The prompts name the dependent variable, so it has to be chosen before its codes.
  if (r.dependent_variable == 0) {
    refuse(" First select variables.");
    return;
  }
  const std::string name = variable_name(r.dependent_variable);
  // Both codes are collected in local copies and stored together, so the settings do not hold one
  // new and one old code.
  float first = r.first_code, second = r.second_code;
  // Esc at the first prompt skips the second. Esc at either one sets the codes to 0 and 1, not
  // back to what they were before the option was chosen.
  if (enter_code("enter the code identifying the first level of " + name, first, nullptr) != 0 ||
      enter_code("enter the code identifying the second level of " + name, second, &first) != 0) {
    r.first_code = 0.0f;
    r.second_code = 1.0f;
    clear_rows(kPromptRow, 3);
    return;
  }
  r.first_code = first;
  r.second_code = second;
  clear_rows(kPromptRow, 3);
}

void choose_breakpoint() {
  NonlinearRunSettings& r = nonlinear_run_settings();
  // A fixed breakpoint is first switched back to estimation; a value is asked for only when the
  // breakpoint is already estimated.
  if (r.breakpoint != kBreakpointEstimated) {
    r.breakpoint = kBreakpointEstimated;
    return;
  }
  clear_rows(kPromptRow, 3);
  set_prompt_colour();
  put_text_at(kPromptRow, 2, 58, "Enter value of breakpoint in real format (e.g., 2.3, 3.E+2)");
  set_normal_colour();
  std::array<char, kBreakpointLength> text;
  text.fill(' ');
  int key = 0, cursor = 1, used = 1;
  set_input_field_colour();
  // The line editor also returns on other keys, so it is called again with the same text, cursor
  // and length until Enter or Esc.
  do {
    edit_line(0, key, kPromptRow + 1, 2, text, kBreakpointLength, kBreakpointLength, cursor, used);
  } while (key != key_code::kEnter && key != key_code::kEscape);
  set_normal_colour();
  clear_rows(kPromptRow, 3);
  if (key == key_code::kEscape) return;
  std::int16_t position = 1;
  double value = 0.0;
  bool overflow = false;
  bool read = parse_real(text, position, kBreakpointLength, 5, value, overflow);
  // The number must be followed by blanks alone. An entry such as 2.3x is refused even if its
  // first part reads as a number.
  for (int p = position; read && p <= kBreakpointLength; ++p)
    if (text[static_cast<std::size_t>(p - 1)] != ' ') read = false;
  // Writing the test as a negated comparison refuses a NaN as well. The limit of 1e15 also keeps
  // typed values far from the range below -1e32, which model_parameter_count reads as a breakpoint
  // to estimate.
  if (!read || !(std::fabs(value) <= kLargestBreakpoint)) {
    refuse(" Not a valid value.");
    return;
  }
  r.breakpoint = static_cast<float>(value);
}

// Compiles both statements again, quietly: 1 when they still define the function.
bool recompile_user_function(NonlinearModelSettings& m, NonlinearRunSettings& r) {
  const auto names = input_variable_names();
  // The steps stop at the first failure: the loss statement is compiled only after the model
  // statement, and the check of the two together runs only when both compile.
  return compile_user_statement(kModelStatement, names, m, r).error_number == kCompiledOk &&
         compile_user_statement(kLossStatement, names, m, r).error_number == kCompiledOk &&
         check_user_function(m, r) == 0;
}

void edit_function() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  // A nonzero result from the editor ends the option here, without a new check and without
  // touching the defined flag.
  if (edit_user_function(input_variable_names(), m, r) != 0) return;
  const int check = check_user_function(m, r);
  if (check != 0) {
    r.function_defined = 0;
    // Check results count from 1 and the texts from 0, so result 1 shows text 0; a result of 0 has
    // returned no text and must not reach this line.
    refuse(kUserFunctionCheckTexts[static_cast<std::size_t>(check - 1)]);
    return;
  }
  r.function_defined = 1;
}

void change_model_type() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  // Steps through the codes 1 to 5 and back to the start: 1 gives 2, and 5 gives 5 % 5 + 1 = 1.
  m.model_type = static_cast<std::int16_t>(m.model_type % 5 + 1);
  if (m.model_type == kModelExponentialGrowth) {
    clear_variable_selection();
    r.dependent_variable = 0;
  }
  // A list of up to 23 variables is kept. A longer one, allowed by other models, would break the
  // piecewise limit set in choose_independents.
  if (m.model_type == kModelPiecewiseLinear && m.independent_count > 23) clear_variable_selection();
  // Only least squares is built for these two models.
  if (m.model_type == kModelExponentialGrowth || m.model_type == kModelPiecewiseLinear) r.loss_type = kLossLeastSquares;
  // The variables may have changed since the statements were compiled, so they are compiled again
  // on return to the user model. If that fails the function counts as undefined, and option f
  // becomes the next one needed.
  if (m.model_type == kModelUser && r.function_defined && !recompile_user_function(m, r)) r.function_defined = 0;
}

// Runs after the data file has changed, because the stored variable numbers refer to places in the
// old file. The model type, loss, breakpoint and missing-data setting do not depend on those
// numbers and are kept.
void forget_model_variables() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  clear_variable_selection();
  r.dependent_variable = 0;
  r.count_variable = 0;
  r.loss_variable_count = 0;
  r.loss_variables = {};
  r.function_defined = 0;
  r.first_code = 0.0f;
  r.second_code = 1.0f;
  m.file_variable_count = shared_settings().variable_count;
}

// Runs the option of the letter; false when the letter is not in the menu.
bool run_option(char letter) {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  // The letters shown are also the letters accepted, so an option that the current model does not
  // offer cannot be run by typing its letter.
  if (model_option_letters(m).find(letter) == std::string_view::npos) return false;
  const bool needs_file = letter == 'v' || letter == 'p' || letter == 'c' || letter == 'f';
  if (needs_file && !file_open()) {
    refuse(" First select variables.");
    // A refusal still returns true: the letter belongs to the menu, so the caller moves the
    // highlight to it and draws the screen again.
    return true;
  }
  switch (letter) {
    case 'm': change_model_type(); break;
    case 'l':
      if (logit_or_probit(m)) {
        r.loss_type = r.loss_type == kLossLeastSquares ? kLossMaximumLikelihood : kLossLeastSquares;
      } else {
        r.loss_type = kLossLeastSquares;
        refuse(" Only least squares available for this model.");
      }
      break;
    case 'i':
      // This switches between codes with and without counts. Frequencies and counts is not
      // offered, and if it is set, the option changes it to codes and counts.
      m.input_contents = m.input_contents == kInputCodesAndCounts ? kInputCodesNoCounts : kInputCodesAndCounts;
      break;
    // Casewise (1) and means (2) alternate; any other value, such as pairwise (3), becomes
    // casewise.
    case 'd': m.missing_data_treatment = m.missing_data_treatment == 1 ? 2 : 1; break;
    case 'v': choose_independents(); break;
    case 'p': choose_dependent(); break;
    case 'c': choose_count_variable(); break;
    case 'o': choose_codes(); break;
    case 'b': choose_breakpoint(); break;
    case 'f': edit_function(); break;
    default: break;
  }
  return true;
}

// Enter on a complete model: the output confirmed, the column map built.
void start_analysis() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  NonlinearRunSettings& r = nonlinear_run_settings();
  const int destination = shared_settings().word(kOutputDestination);
  if (destination == 2 || destination == 3) open_report_output();
  // The destination is read again after the report is opened, so that the message follows the
  // setting as it then stands.
  const bool printing = shared_settings().word(kOutputDestination) != 1;
  clear_bottom_line();
  set_input_field_colour();
  if (printing) put_text_at(module_screen_rows(), 1, 21, " WAIT:  Printing .... ");
  else put_text_at(module_screen_rows(), 1, 24, " Initiating analysis... ");
  set_normal_colour();
  // The variable count is brought up to date before the column map is built from the model
  // settings.
  m.file_variable_count = shared_settings().variable_count;
  build_column_map(m, r, input_variable_names(), input_missing_values());
}

}  // namespace

std::string_view model_type_value_text(int model_type) {
  switch (model_type) {
    case kModelExponentialGrowth: return "exponential growth (y=c+exp(b0+b1*x1+b2*x2 ....))";
    case kModelPiecewiseLinear: return "piecewise linear regression with breakpoint";
    case kModelLogit: return "logistic regression (logit)";
    case kModelProbit: return "probit regression";
    default: return "user-specified regression function";
  }
}

std::string_view loss_value_text(int loss_type) {
  switch (loss_type) {
    case kLossWeightedLeastSquares: return "weighted least squares";
    case kLossMaximumLikelihood: return "maximum likelihood";
    default: return "least squares";
  }
}

std::string_view input_contents_value_text(int input_contents) {
  switch (input_contents) {
    case kInputFrequenciesAndCounts: return "frequencies and counts";
    case kInputCodesAndCounts: return "codes and counts";
    default: return "codes and no counts";
  }
}

std::string_view missing_data_value_text(int treatment) {
  switch (treatment) {
    case 2: return "mean substitution";
    case 3: return "pairwise";
    default: return "casewise";
  }
}

// The order of the letters is the order of the rows on the screen, and the same string decides
// which keys run_option accepts. A new letter also needs a label, a value and a case there.
std::string_view model_option_letters(const NonlinearModelSettings& model) {
  switch (model.model_type) {
    case kModelExponentialGrowth: return "mlvpd";
    case kModelPiecewiseLinear: return "mlvpdb";
    case kModelUser: return "mdf";
    default: return with_counts(model) ? "mliovpdc" : "mliovpd";
  }
}

bool model_specification_complete(const NonlinearModelSettings& model, const NonlinearRunSettings& run) {
  return file_open() && next_needed_option(model, run) == 0;
}

// The open file is tested first, as nothing can be selected without it. A complete model gives an
// empty text.
std::string_view missing_specification_text(const NonlinearModelSettings& model, const NonlinearRunSettings& run) {
  if (!file_open()) return " define DATA FILE (F1)";
  const char needed = next_needed_option(model, run);
  if (needed == 0) return "";
  if (model.model_type == kModelUser) return "define FUNCTION (option f)";
  if (!logit_or_probit(model)) return "define VARIABLES (options v and p)";
  if (!with_counts(model)) return "define VARS., CODES (options v, p, o)";
  // When c is the next need, the independent and dependent variables are already set, because they
  // come earlier in next_needed_option.
  return needed == 'c' ? "define VARS., CODES (opts. v, p, c)" : "define VARS., CODES (opts. v, p, c, o)";
}

// Clears only the independent variables; callers that must also drop the dependent or count
// variable do so themselves.
void clear_variable_selection() {
  NonlinearModelSettings& m = nonlinear_model_settings();
  m.independent_count = 0;
  m.independent_variables = {};
}

namespace {

// What two fits must share for their difference to mean something: the data
// file, the cases and codes, the model type, the dependent and the loss. The
// predictors, the breakpoint setting and the model statement may differ: the
// comparison is of models with other parameters.
struct ModelDefinition {
  // All model settings are copied for convenience, but the comparison uses just three of them, so
  // another list of independent variables does not make a different definition.
  NonlinearModelSettings model;
  std::int16_t count_variable = 0;
  std::int16_t loss_type = 0;
  std::int16_t dependent_variable = 0;
  float first_code = 0.0f;
  float second_code = 0.0f;
  FixedText<kStatementFieldLength> loss_statement;
  FixedText<40> input_file;
  // A setting added to the structure has no effect until it is also compared here. The codes are
  // compared exactly, which suits stored values that are copied and not recomputed.
  bool operator==(const ModelDefinition& o) const {
    return model.missing_data_treatment == o.model.missing_data_treatment &&
           model.input_contents == o.model.input_contents && model.model_type == o.model.model_type &&
           count_variable == o.count_variable && loss_type == o.loss_type &&
           dependent_variable == o.dependent_variable && first_code == o.first_code &&
           second_code == o.second_code && loss_statement == o.loss_statement && input_file == o.input_file;
  }
};

ModelDefinition current_definition() {
  const NonlinearRunSettings& r = nonlinear_run_settings();
  // The values must follow the order of the members. Neighbouring ones share a type, so swapping
  // two of them would still compile.
  return {nonlinear_model_settings(), r.count_variable, r.loss_type, r.dependent_variable, r.first_code,
          r.second_code, r.loss_statement, shared_settings().input_file_name};
}

// The last fit was made with the definition the screen was entered with; a
// model that differs from it as it leaves is not compared with that fit.
int forget_previous_fit_if_changed(const ModelDefinition& fitted, int result) {
  // The comparison is made once, on leaving, so a setting that was changed and then changed back
  // keeps the previous fit.
  if (!(current_definition() == fitted)) previous_model().set = 0;
  return result;
}

}  // namespace

int define_nonlinear_model() {
  ScreenState s;
  // Taken before the loop can alter any setting; a later copy would miss changes and keep a fit
  // that no longer matches.
  const ModelDefinition fitted = current_definition();
  nonlinear_model_settings().file_variable_count = shared_settings().variable_count;
  draw_screen(s);
  for (;;) {
    // Keys go to the input-file panel first; it hands back the others.
    int key = 0;
    // The panel keeps running after an open, a drop or a refusal, which clear
    // the rows below it: the screen and its status line come back at once.
    const auto redraw = [&s](bool file_changed) {
      if (file_changed) forget_model_variables();
      draw_screen(s, true);
    };
    // A result of 1 is handled like a changed file in the callback: the selections are dropped
    // before the screen is drawn, so no names from old numbers appear.
    if (run_input_file_panel(kPanelRow, kPanelFlags, false, key, redraw) == 1) {
      forget_model_variables();
      draw_screen(s, true);
    }
    const NonlinearModelSettings& m = nonlinear_model_settings();
    const NonlinearRunSettings& r = nonlinear_run_settings();
    if (key == key_code::kEscape) return forget_previous_fit_if_changed(fitted, 1);
    if (key == key_code::kEnter) {
      if (model_specification_complete(m, r)) {
        start_analysis();
        return forget_previous_fit_if_changed(fitted, 0);
      }
      // Without an open file no option is proposed; Enter then only draws the screen again, with
      // the status line asking for the file.
      const char needed = file_open() ? next_needed_option(m, r) : 0;
      // The first Enter moves the highlight to the needed option and the second runs it. With m
      // highlighted and no independent variables, Enter goes to v, and Enter again opens the list
      // entry.
      if (needed != 0 && s.current != needed) s.current = needed;
      else if (needed != 0) run_option(needed);
      draw_screen(s);
      continue;
    }
    const char letter = static_cast<char>(key);
    // Keys from 256 up are not characters. Cut to a char they could pass for a letter, as 365
    // would become 109, the code of m, so they are ruled out before the option runs.
    if (key < 256 && run_option(letter)) {
      s.current = letter;
      draw_screen(s);
    }
  }
}

}  // namespace qta
