// The regression definition dialog. Sixteen menu places, one per row from
// row 5; a value stands behind its item text, at column 31 or further.
#include "modules/regression/definition_dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/regression/correlation_review.h"
#include "modules/regression/definition_rules.h"
#include "modules/regression/regression_messages.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_screen_parts.h"
#include "modules/regression/correlation_pass.h"
#include "modules/regression/matrix_file.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/data/file_entry.h"
#include "shell/data/two_variable_lists.h"
#include "shell/data/two_variable_lists_screen.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_numbers.h"
#include "shell/screen/screen_text.h"

namespace qta {

namespace {

// Lets the user set up one regression in the shared definition and settings records, then reports
// whether to estimate it or go back. define_regression resets the lists and limits, draws the
// screen and loops: the values are redrawn, a key is read, and act changes the records directly.
// Which items can be chosen depends on the method, the output destination and the printing mode,
// so availability is worked out again on every pass. Enter ends the dialog once both variable
// lists are filled, after the equation kept from an earlier run has been checked against the new
// model.
constexpr int kFirstPlaceRow = 5;
constexpr int kItemColumn = 6;
constexpr int kFRemoveColumn = 55;  // the value of "F to remove:" on the f row
constexpr int kHintRow = 18;
// Both list fields lie within rows 16 to 22, which choose_variables clears first. That wipes menu
// items and the hint, so the whole screen is redrawn afterwards.
constexpr int kListRow1 = 17;
constexpr int kListRow2 = 20;

// A letter of 0 marks a row that cannot be chosen but keeps its place in the count.
struct Place {
  char letter;
  std::string_view text;
};
// The index fixes the row: f has index 6 and stands on row 11. The empty places at 1 and 2 leave
// room for the two variable lists and the one at 13 for the hint, so adding or removing an entry
// shifts everything below it.
constexpr std::array<Place, 16> kPlaces{{
    {'v', "v - select Variables:"},
    {0, ""},
    {0, ""},
    {'m', "m - Method (standard/forward/backward):"},
    {'i', "i - Intercept (with/without [forced to 0]):"},
    {'t', "t - Tolerance:"},
    {'f', "f - F to enter:"},
    {'n', "n - Number of steps:"},
    {'d', "d - Displaying results:"},
    {0, ""},
    {'s', "s - reSidual analysis:"},
    {'r', "r - Ridge regression:"},
    {'x', "x - printing:"},
    {0, ""},
    {0, ""},
    {'c', "c - review Correlation matrix/means/SD"},
}};

struct DialogState {
  char current = 'v';
  // The kept count belonging to the other intercept setting, -1 when there is none. It lasts for
  // one visit to the dialog.
  std::int16_t parked_kept = -1;
};

bool stepwise() { return regression_settings().method != kMethodStandard; }
bool output_not_screen() { return shared_settings().word(kOutputDestination) > 1; }
bool batch() { return regression_definition().word(kPrintingModeWord) == 2; }

// Decides both what is drawn and what a key may do. Letter 0 is refused, which makes the highlight
// skip the empty places; v, m, i, t, r and c are open under all settings.
bool available(char letter) {
  switch (letter) {
    case 0: return false;
    case 'f': case 'n': case 'd': return stepwise();
    case 's': return output_not_screen() && batch();
    case 'x': return output_not_screen();
    default: return true;
  }
}

int row_of(char letter) {
  for (std::size_t k = 0; k < kPlaces.size(); ++k)
    if (kPlaces[k].letter == letter) return kFirstPlaceRow + static_cast<int>(k);
  return kFirstPlaceRow;
}

int value_column(char letter) {
  // Values line up at column 31 unless the item text is too long: the 39 characters of the method
  // item push its value to column 47.
  for (const Place& p : kPlaces)
    if (p.letter == letter) return std::max(31, kItemColumn + static_cast<int>(p.text.size()) + 2);
  return 31;
}

std::string real_text(float v, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(v));
  return text;
}

// Lists are 1-based, entry 0 being unused. Up to 6 variables are shown by name, 7 to 13 by number,
// and longer lists by their last 13 numbers.
std::string list_text(int count, std::span<const std::int16_t> list) {
  if (count <= 0) return "NONE";
  const RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  std::string text = std::to_string(count) + "  ";
  if (count <= 6) {
    for (int k = 1; k <= count; ++k) {
      const std::int16_t v = list[static_cast<std::size_t>(k)];
      // Names are found by matching the data-file number against the matrix variables; a number
      // without a match adds nothing to the text.
      for (int j = 0; j < n; ++j)
        if (b.variables[static_cast<std::size_t>(j)] == v) text += std::string(b.names[static_cast<std::size_t>(j)].trimmed()) + " ";
    }
    return text;
  }
  int first = 1;
  if (count > 13) {
    text += ".. ";
    // With 15 variables this starts at entry 3 and shows entries 3 to 15; the count at the front
    // still says 15.
    first = count - 12;
  }
  for (int k = first; k <= count; ++k) text += std::to_string(list[static_cast<std::size_t>(k)]) + " ";
  return text;
}

void put_value(char letter, const std::string& text) {
  const int row = row_of(letter);
  const int column = value_column(letter);
  // The width 81 - column reaches exactly to column 80. Clearing first keeps the tail of a longer
  // old value from showing behind a shorter new one.
  clear_span_at(row, column, 81 - column);
  set_highlight_colour();
  put_text_at(row, column, std::min<int>(81 - column, static_cast<int>(text.size())), text);
  set_normal_colour();
}

// 1 means both lists are empty, 2 independents only, 3 dependents only, 4 both. Only state 4 lets
// Enter finish the dialog.
int list_state() {
  const RegressionDefinition& d = regression_definition();
  const bool ind = d.independent_count > 0, dep = d.dependent_count > 0;
  return ind && dep ? 4 : dep ? 3 : ind ? 2 : 1;
}

// Draws the values from the records and may also correct one of them: a residual analysis left on
// from before is switched off here when the input is a matrix.
void draw_values() {
  RegressionDefinition& d = regression_definition();
  const RegressionSettings& s = regression_settings();
  const char* methods[] = {"standard", "forward stepwise", "backward stepwise"};
  put_value('m', methods[std::clamp<int>(s.method, 1, 3) - 1]);
  put_value('i', d.intercept == kWithIntercept ? "with intercept" : "without intercept");
  put_value('t', real_text(d.minimum_tolerance, "%.2E"));
  const int f_row = row_of('f');
  // Clearing to column 80 also removes the label and value of F to remove, which must vanish when
  // the method is standard.
  clear_span_at(f_row, value_column('f'), 81 - value_column('f'));
  if (stepwise()) {
    // This must come before the F to remove part, because put_value clears the rest of the row.
    put_value('f', real_text(d.f_to_enter, "%8.3f"));
    put_text_at(f_row, 42, 12, "F to remove:");
    set_highlight_colour();
    put_text_at(f_row, kFRemoveColumn, 8, real_text(d.f_to_remove, "%8.3f"));
    set_normal_colour();
    put_value('n', std::to_string(d.steps));
    put_value('d', d.word(kDisplayModeWord) == 2 ? "display results at each step"
                                                 : "display summary only of stepwise regression");
  } else {
    for (char c : {'n', 'd'}) clear_span_at(row_of(c), value_column(c), 81 - value_column(c));
  }
  if (available('s')) {
    // The setting can be on without a key press in this visit, so the test made in act is repeated
    // before the value is shown.
    if (s.input_kind == kInputMatrix && d.word(kResidualWord) == 2) {
      d.word(kResidualWord) = 1;
      refuse_with(" Cannot perform residual analysis with matrix input.");
    }
    put_value('s', d.word(kResidualWord) == 2 ? "YES" : "NO");
  } else {
    clear_span_at(row_of('s'), value_column('s'), 81 - value_column('s'));
  }
  put_value('r', d.word(kRidgeWord) == 2 ? "YES; lambda = " + real_text(static_cast<float>(d.lambda), "%.4f") : "NO");
  if (available('x'))
    put_value('x', batch() ? "batch processing and printing all" : "interactive processing and selecting output");
  else
    clear_span_at(row_of('x'), value_column('x'), 81 - value_column('x'));
  // The lists.
  set_normal_colour();
  clear_rows(6, 2);
  put_text_at(6, 10, 12, "independent:");
  put_text_at(7, 10, 10, "dependent:");
  set_highlight_colour();
  const std::string ind = list_text(d.independent_count, d.independents);
  const std::string dep = list_text(d.dependent_count, d.dependents);
  put_text_at(6, 23, std::min<int>(57, static_cast<int>(ind.size())), ind);
  put_text_at(7, 23, std::min<int>(57, static_cast<int>(dep.size())), dep);
  static constexpr std::array<std::string_view, 4> kHints{
      "     select variables       ", "select independent variables", " select dependent variables ",
      "     <cr> to continue       "};
  // State 2 has the independents only and asks for the dependents.
  const int state = list_state();
  set_prompt_colour();
  // The hint names what is still lacking, so states 2 and 3 swap places: states 1, 2, 3 and 4 take
  // hints 0, 2, 1 and 3.
  put_text_at(kHintRow, 6, 28, kHints[static_cast<std::size_t>(state == 2 ? 2 : state == 3 ? 1 : state - 1)]);
  set_normal_colour();
}

// Only the width of each item text is cleared, so the values beside it stay. An item that has
// become unavailable is wiped and not drawn again.
void draw_menu(const DialogState& st) {
  for (std::size_t k = 0; k < kPlaces.size(); ++k) {
    const int row = kFirstPlaceRow + static_cast<int>(k);
    const Place& p = kPlaces[k];
    if (p.letter == 0) continue;
    clear_span_at(row, kItemColumn, static_cast<int>(p.text.size()));
    if (available(p.letter)) draw_item(row, kItemColumn, p.text, p.letter == st.current);
  }
}

void draw_screen(const DialogState& st) {
  const RegressionSettings& s = regression_settings();
  const SharedSettings& sh = shared_settings();
  draw_regression_frame("Defining Multiple Regression");
  if (s.input_kind == kInputMatrix)
    show_file_header_line(3, FixedText<8>(" MATRIX "), matrix_input_file().name, matrix_input_file().header_text.view());
  else
    show_file_header_line(3, FixedText<8>("RAW DATA"), sh.input_file_name, sh.input_file_header.view());
  // The sixteen menu rows are 5 to 20, which also covers the lists and the hint.
  clear_rows(kFirstPlaceRow, 16);
  draw_menu(st);
  draw_values();
}

void move_highlight(DialogState& st, int direction) {
  int k = row_of(st.current) - kFirstPlaceRow;
  for (int tries = 0; tries < 16; ++tries) {
    // Adding 16 keeps the remainder from going negative: one step up from v at index 0 gives 15,
    // which is c.
    k = (k + direction + 16) % 16;
    if (available(kPlaces[static_cast<std::size_t>(k)].letter)) {
      st.current = kPlaces[static_cast<std::size_t>(k)].letter;
      return;
    }
  }
}

// A 4-byte real typed over its value; 1 on Escape. The refusals go beside
// the field unless an error column is given.
int edit_float(int row, int column, int length, int decimals, float& value, int error_column = 0) {
  // Editing works on a double copy, and the caller's value is written only when the field ends
  // with 0.
  double v = static_cast<double>(value);
  const FieldErrorPlace error{row, error_column > 0 ? error_column : std::min(column + length + 1, 68)};
  set_input_field_colour();
  const int result = edit_real_field(row, column, length, decimals, 4, v, error);
  set_normal_colour();
  if (result == 0) value = static_cast<float>(v);
  return result;
}

void choose_variables() {
  RegressionDefinition& d = regression_definition();
  const RegressionMatrixBlock& b = regression_matrix_block();
  const int n = std::min<int>(kMaxMatrixVariables, matrix_order());
  std::vector<std::int16_t> candidates;
  std::vector<FixedText<8>> names;
  for (int j = 0; j < n; ++j) {
    // Skipped variables leave no gap, so candidates and names stay parallel and share one count.
    if (b.variable_invalid[static_cast<std::size_t>(j)] != 0) continue;  // cannot be computed
    candidates.push_back(b.variables[static_cast<std::size_t>(j)]);
    names.push_back(b.names[static_cast<std::size_t>(j)]);
  }
  std::array<std::int16_t, kMaxMatrixVariables> deps{}, inds{};
  int dep_count = 0, ind_count = 0;
  clear_rows(16, 7);
  const int count = static_cast<int>(candidates.size());
  enter_two_variable_lists(names, count, candidates, count, kMaxMatrixVariables, kMaxMatrixVariables, deps, inds,
                           kListRow1, kListRow2, 76, kListTextLength, dep_count, ind_count,
                           "DEPENDENT VARIABLE LIST:", "INDEPENDENT VAR. LIST:");
  // Both lists are wiped before the copy, so no entries of a longer earlier list remain behind the
  // new counts.
  d.dependents.fill(0);
  d.independents.fill(0);
  // The chooser's arrays count from 0 and the definition's lists from 1, hence the shift by one.
  std::copy_n(deps.begin(), dep_count, d.dependents.begin() + 1);
  std::copy_n(inds.begin(), ind_count, d.independents.begin() + 1);
  d.dependent_count = static_cast<std::int16_t>(dep_count);
  d.independent_count = static_cast<std::int16_t>(ind_count);
}

// Edits the two limits one after the other on one row, then judges them as a pair. An accepted
// pair becomes the memory of the current method.
void edit_f_limits() {
  RegressionDefinition& d = regression_definition();
  const std::int16_t method = regression_settings().method;
  const int row = row_of('f');
  float enter = d.f_to_enter, remove = d.f_to_remove;
  // F to enter refuses at the place of F to remove's refusals, right of its
  // value: beside its own field it would cover "F to remove:".
  if (edit_float(row, value_column('f'), 8, 3, enter, kFRemoveColumn + 9) != 0) return;
  d.f_to_enter = enter;
  if (edit_float(row, kFRemoveColumn, 8, 3, remove) != 0) return;
  d.f_to_remove = remove;
  // This is a reference into the program-wide memory, so the assignment below is what makes the
  // pair survive a change of method.
  FPair& memory = remembered_pair(method);
  if (check_f_pair(enter, remove).empty()) {
    memory = {enter, remove};
    return;
  }
  // Both refusals may apply; each is shown.
  if (!(enter > remove)) refuse_with(" F to remove must be less than F to enter.");
  if (enter < 0.0f || remove < 0.0f) refuse_with(" F cannot be negative.");
  // A refused pair is replaced as a whole: with 1 and 0 remembered, typing 2 and then 3 brings
  // back 1 and 0.
  d.f_to_enter = memory.enter;
  d.f_to_remove = memory.remove;
}

// Asks until the value lies strictly between 0 and 1 or Escape is pressed.
void edit_lambda() {
  RegressionDefinition& d = regression_definition();
  for (;;) {
    clear_rows(23, 2);
    set_prompt_colour();
    put_text_at(23, 1, 37, "Enter value for lambda or press <ESC>");
    set_normal_colour();
    put_text_at(24, 1, 9, "lambda = ");
    float lambda = static_cast<float>(d.lambda);
    if (edit_float(24, 10, 10, 4, lambda) != 0) {
      // Zero can never be accepted as lambda, so it serves below as the sign that the entry was
      // given up.
      d.lambda = 0.0;
      break;
    }
    if (lambda_accepted(lambda)) {
      d.lambda = static_cast<double>(lambda);
      break;
    }
    refuse_with(" 0 < l < 1 ");
  }
  clear_rows(23, 2);
  // Without a usable lambda the ridge switch goes back to off, undoing the change act made just
  // before the call.
  if (d.lambda == 0.0) d.word(kRidgeWord) = 1;
}

void act(char letter, DialogState& st, const SheetGraphHook& h1, const SheetGraphHook& h2) {
  RegressionDefinition& d = regression_definition();
  RegressionSettings& s = regression_settings();
  RegressionRunState& run = regression_run_state();
  switch (letter) {
    case 'v': choose_variables(); break;
    case 'm': {
      // The remainder makes the method run 1, 2, 3 and back to 1. The F limits are then reloaded
      // from memory, so limits accepted for one stepwise method return when it is chosen again.
      s.method = static_cast<std::int16_t>(s.method % 3 + 1);
      const FPair& pair = remembered_pair(s.method == kMethodForward ? kMethodForward : kMethodBackward);
      d.f_to_enter = pair.enter;
      d.f_to_remove = pair.remove;
      break;
    }
    case 'i':
      d.intercept = d.intercept == kWithIntercept ? kThroughOrigin : kWithIntercept;
      // A kept equation holds for one intercept setting only. With 3 kept and -1 parked, the first
      // toggle leaves -1 in force and a second toggle restores the 3. A count of 0 is not
      // exchanged.
      if (run.kept_count > 0 || run.kept_count == -1) std::swap(run.kept_count, st.parked_kept);
      break;
    case 't': {
      float t = d.minimum_tolerance;
      if (edit_float(row_of('t'), value_column('t'), 10, 6, t) != 0) break;
      const CheckedValue<float> c = check_tolerance(t);
      // The checked value is stored even when there is a message, because it is then the
      // replacement: 0.9 is stored as 0.01.
      d.minimum_tolerance = c.value;
      if (!c.message.empty()) refuse_with(c.message);
      break;
    }
    case 'f': edit_f_limits(); break;
    case 'n': {
      std::int32_t steps = d.steps;
      const FieldErrorPlace error{row_of('n'), 40};
      set_input_field_colour();
      const int result = edit_integer_field(row_of('n'), value_column('n'), 4, steps, error);
      set_normal_colour();
      if (result != 0) break;
      // The entry is checked as a 32-bit number before it is narrowed, so a large typed value
      // cannot wrap into the accepted range.
      const CheckedValue<std::int16_t> c = check_steps(steps, matrix_order());
      d.steps = c.value;
      if (!c.message.empty()) refuse_with(c.message);
      break;
    }
    case 'd': d.word(kDisplayModeWord) = d.word(kDisplayModeWord) == 2 ? 1 : 2; break;
    case 's':
      d.word(kResidualWord) = d.word(kResidualWord) == 2 ? 1 : 2;
      if (d.word(kResidualWord) == 2 && s.input_kind == kInputMatrix) {
        d.word(kResidualWord) = 1;
        refuse_with(" Cannot perform residual analysis with matrix input.");
      }
      break;
    case 'x': d.word(kPrintingModeWord) = batch() ? 1 : 2; break;
    case 'r':
      d.word(kRidgeWord) = d.word(kRidgeWord) == 2 ? 1 : 2;
      if (d.word(kRidgeWord) == 2) edit_lambda();
      break;
    // The result is ignored, so Escape and Enter in the review both lead back to this dialog.
    case 'c': correlation_review(false, h1, h2); break;
    default: break;
  }
}

// Runs once, when the definition is complete, and carries the outcome of the check into the run
// state and the dependent list.
void apply_kept_equation_check() {
  RegressionDefinition& d = regression_definition();
  RegressionRunState& run = regression_run_state();
  KeptEquationInput in;
  in.method = regression_settings().method;
  in.dependent_count = d.dependent_count;
  in.dependent = d.dependents[1];
  // Entry 0 is skipped and the span ends at the count, so the check sees no unused entries.
  in.independents = std::span<const std::int16_t>(d.independents).subspan(1, static_cast<std::size_t>(d.independent_count));
  in.kept_count = run.kept_count;
  in.step_entries = d.step_entries;
  in.variables = std::span<const std::int16_t>(regression_matrix_block().variables).first(static_cast<std::size_t>(matrix_order()));
  const KeptEquationResult r = check_kept_equation(in);
  run.kept_count = r.kept_count;
  // These entries hold matrix positions, not data-file numbers, and dependent_count is not raised
  // for them. They cannot overwrite a second dependent, because extras arise only for a model with
  // one.
  for (int k = 0; k < r.extra_count; ++k) d.dependents[static_cast<std::size_t>(k + 2)] = r.extra[static_cast<std::size_t>(k)];
}

}  // namespace

int define_regression(const SheetGraphHook& scatterplot_hook, const SheetGraphHook& histogram_hook) {
  RegressionDefinition& d = regression_definition();
  RegressionSettings& s = regression_settings();
  // A method of 4 is not among the three offered here, so the dialog opens with standard instead.
  if (s.method == 4) s.method = kMethodStandard;
  const int n = matrix_order();
  d.independents.fill(0);
  d.dependents.fill(0);
  d.independent_count = d.dependent_count = 0;
  if (d.intercept != kWithIntercept && d.intercept != kThroughOrigin) d.intercept = kWithIntercept;
  const FPair& pair = remembered_pair(s.method);
  d.f_to_enter = pair.enter;
  d.f_to_remove = pair.remove;
  // The default allows one step for each variable other than a single dependent.
  d.steps = static_cast<std::int16_t>(n - 1);
  // Batch printing needs an output other than the screen; a mode left over from an earlier
  // destination would otherwise stay on while its item is hidden.
  if (!output_not_screen()) d.word(kPrintingModeWord) = 1;
  DialogState st;
  draw_screen(st);
  for (;;) {
    // The correlation review sets its own topic, so this one is set again on each pass.
    option_key_flags().help_topic = 4;
    // The variable item is available under all settings, which makes it a valid fallback for the
    // highlight.
    if (!available(st.current)) st.current = 'v';
    draw_menu(st);
    draw_values();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    char letter = 0;
    if (kind == 1) {
      if (key == scan_key::kDown || key == scan_key::kRight) move_highlight(st, 1);
      else if (key == scan_key::kUp || key == scan_key::kLeft) move_highlight(st, -1);
      continue;
    }
    // With both lists filled, Enter finishes wherever the highlight stands. Before that it acts on
    // the highlighted item, as Space does throughout.
    if (key == key_code::kEnter && list_state() == 4) {
      apply_kept_equation_check();
      return 0;
    }
    if (key == key_code::kEnter || key == key_code::kSpace) letter = st.current;
    else letter = static_cast<char>(std::tolower(key));
    if (!available(letter) || std::string_view("vmitfndsrxc").find(letter) == std::string_view::npos) continue;
    st.current = letter;
    // The highlight moves before the action starts, so the right item is marked while a field is
    // being edited.
    draw_menu(st);
    act(letter, st, scatterplot_hook, histogram_hook);
    // The list entry and the review both draw over the dialog; the other actions are covered by
    // the redraw at the top of the loop.
    if (letter == 'v' || letter == 'c') draw_screen(st);
  }
}

}  // namespace qta
