// The start-up panel.
#include "modules/regression/input_panel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "modules/regression/correlation_pass.h"
#include "modules/regression/matrix_file.h"
#include "modules/regression/regression_messages.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_screen_parts.h"
#include "shell/core/key_codes.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/file_entry.h"
#include "shell/data/selection_condition.h"
#include "shell/data/selection_panel.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/variable_lists.h"
#include "shell/core/number_special.h"
#include "shell/output/report_destination.h"
#include "shell/screen/input_context.h"
#include "shell/screen/menus.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// Shows the start-up panel and keeps the chosen input, variables, missing data treatment and mode
// in the regression settings. define_input_panel loops over the file panel, which hands back a
// key: Escape and Enter leave, and four letters lead to the functions that change a setting, after
// which the screen is drawn again. Input and selection depend on each other, since variable
// numbers mean something only within one file; changing the input therefore clears the selection.
// Matrix input and non-linear mode exclude each other, and both toggles check this.
constexpr int kValueColumn = 58;
constexpr int kMatrixLineRow = 12;
constexpr int kFilePanelRow = 14;
constexpr int kListRow = 21;
constexpr int kChoicesRow = 23;
constexpr int kMostNonlinearVariables = 4;

bool matrix_input() { return regression_settings().input_kind == kInputMatrix; }
bool raw_file_open() { return shared_settings().word(kInputFileState) == 3; }
// For a matrix the stored names tell whether one was read; raw data count as defined only while
// the file state is 3.
bool input_defined() { return matrix_input() ? !matrix_input_file().names.empty() : raw_file_open(); }
// The chosen, switching and set-up states all count as non-linear here.
bool nonlinear_mode() { return regression_settings().regression_mode != kModeStandard; }

// With a count of 0, Enter is refused until variables are selected again.
void clear_selection() {
  regression_settings().variable_count = 0;
  regression_definition().expanded_count = -1;
}

std::string selected_names() {
  const RegressionSettings& s = regression_settings();
  const RegressionMatrixBlock& b = regression_matrix_block();
  std::string names;
  // Stops adding once the text has 70 characters or more, however many variables are selected.
  for (int i = 0; i < s.variable_count && names.size() < 70; ++i) names += b.names[static_cast<std::size_t>(i)].str() + " ";
  // The cut at 68 plus the four characters of " ..." gives 72 at most.
  if (names.size() > 72) names = names.substr(0, 68) + " ...";
  return names;
}

void draw_values(char current) {
  const RegressionSettings& s = regression_settings();
  const std::array<std::pair<char, std::string_view>, 4> items{{
      {'v', "v - select Variables:"},
      {'i', "i - Input (raw data/matrix):"},
      {'d', "d - missing data Deletion (casewise/means/pairwise):"},
      {'m', "m - Mode (standard/non-linear):"},
  }};
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int row = 5 + 2 * static_cast<int>(k);
    // The row is cleared first because the values written afterwards, from column 58, share it,
    // and a shorter value would leave the end of a longer one.
    clear_rows(row, 1);
    draw_item(row, 6, items[k].second, items[k].first == current);
  }
  set_highlight_colour();
  const std::string count = s.variable_count == 0 ? "NONE" : std::to_string(s.variable_count);
  put_text_at(5, kValueColumn, static_cast<int>(count.size()), count);
  clear_rows(6, 1);
  const std::string names = selected_names();
  put_text_at(6, 8, static_cast<int>(names.size()), names);
  put_text_at(7, kValueColumn, 8, matrix_input() ? "matrix" : "raw data");
  const std::string_view md = md_value_text(s.md_mode, s.variable_count);
  put_text_at(9, kValueColumn, static_cast<int>(md.size()), md);
  const std::string_view mode = nonlinear_mode() ? "fixed non-linear" : "standard";
  put_text_at(11, kValueColumn, static_cast<int>(mode.size()), mode);
  set_normal_colour();
  // Cleared for raw data as well, so the header of a matrix no longer in use disappears.
  clear_rows(kMatrixLineRow, 2);
  if (matrix_input() && input_defined()) {
    const MatrixFileContents& m = matrix_input_file();
    show_file_header_line(kMatrixLineRow, FixedText<8>(" MATRIX "), m.name, m.header_text.view());
  }
}

void draw_choices() {
  clear_rows(kChoicesRow, 2);
  set_input_field_colour();
  put_text_at(kChoicesRow, 1, 27, " define FILES and VARIABLES");
  put_text_at(kChoicesRow, 30, 28, " set MD, SELECT and DELETION");
  put_text_at(kChoicesRow + 1, 1, 29, " <cr> - continue to next menu");
  set_normal_colour();
}

void draw_screen(char current) {
  draw_regression_frame("START-UP PANEL");
  draw_values(current);
  // Gives row 14 - 1 + 9 = 22, directly above the two rows of choices.
  draw_rule_line(kFilePanelRow - 1 + 9);
  draw_choices();
}

// The names and missing codes of the input file for the variable entry.
void store_selection(std::span<const std::int16_t> list) {
  RegressionSettings& s = regression_settings();
  RegressionMatrixBlock& b = regression_matrix_block();
  // A width other than 8 is read as 4-byte values.
  const int w = data_description().value_width == 8 ? 8 : 4;
  const std::span<const char> names = matrix_input() ? std::span<const char>() : data_file_variable_names();
  const std::span<const std::byte> missing = matrix_input() ? std::span<const std::byte>() : data_file_missing_values();
  for (std::size_t k = 0; k < list.size(); ++k) {
    const int v = list[k];
    b.variables[k] = static_cast<std::int16_t>(v);
    b.derived_source[k] = 0;
    if (matrix_input()) {
      b.names[k] = matrix_input_file().names.at(static_cast<std::size_t>(v - 1));
      b.missing_codes[k] = -9999.0;
    } else {
      // Variable numbers count from 1 and the file's tables from 0: variable 3 has its name in
      // bytes 16 to 23, and its 8-byte missing code at the same offsets in the other table.
      const auto at = static_cast<std::size_t>(v - 1);
      b.names[k] = FixedText<8>(std::string_view(names.data() + 8 * at, 8));
      // The length is checked before reading, so a table too short for this variable leads to the
      // default code -9999.
      if (w == 8 && 8 * at + 8 <= missing.size())
        b.missing_codes[k] = real8_from_bytes(std::span<const std::byte, 8>(missing.data() + 8 * at, 8));
      else if (w == 4 && 4 * at + 4 <= missing.size())
        b.missing_codes[k] = widen_real4(real4_from_bytes(std::span<const std::byte, 4>(missing.data() + 4 * at, 4)));
      else
        b.missing_codes[k] = -9999.0;
    }
  }
  // Replaces the old count only after all entries are stored; the entries beyond it are no longer
  // part of the selection.
  s.variable_count = static_cast<std::int16_t>(list.size());
  regression_definition().expanded_count = -1;
}

void choose_variables() {
  RegressionSettings& s = regression_settings();
  const int in_file = s.file_variables;
  // The limit is the smaller of what the mode allows and what the file holds: non-linear mode on a
  // file with 3 variables allows 3.
  const int capacity = std::min(nonlinear_mode() ? kMostNonlinearVariables : kMaxMatrixVariables, in_file);
  std::vector<char> names;
  if (matrix_input()) {
    // Puts the names end to end, the same flat form in which the raw data file supplies them, so
    // the variable entry below needs one call for both inputs.
    for (const auto& n : matrix_input_file().names) names.insert(names.end(), n.bytes.begin(), n.bytes.end());
  } else {
    const std::span<const char> file_names = data_file_variable_names();
    names.assign(file_names.begin(), file_names.end());
  }
  constexpr std::string_view kPrompt = "Select variable list (Enter variable list; eg: 5 7-9 2 <cr>): ";
  for (;;) {
    // Kept at one element or more, so the entry has a buffer even when the file has no variables.
    std::vector<std::int16_t> list(static_cast<std::size_t>(std::max(capacity, 1)));
    int count = 0;
    clear_bottom_line();
    set_prompt_colour();
    put_text_at(module_screen_rows(), 1, static_cast<int>(kPrompt.size()), kPrompt);
    set_normal_colour();
    const int result = enter_variable_list(names, kListRow, list, count, capacity, in_file);
    clear_bottom_line();
    if (result != 0) return;  // Escape keeps the old list
    if (count < 2 && !nonlinear_mode()) {
      refuse_with(" Select at least 3 variables.");
      continue;
    }
    list.resize(static_cast<std::size_t>(count));
    // store_selection takes the name from the file's table without a length check, so a number
    // beyond the file must be stopped here.
    if (!matrix_input() && std::any_of(list.begin(), list.end(), [&](std::int16_t v) { return v > in_file; })) {
      refuse_with(" Too few variables in raw data file.");
      clear_selection();
      return;
    }
    store_selection(list);
    return;
  }
}

// Also the way back when a matrix cannot be used. It discards the matrix contents and takes the
// counts of the shared data file, so no number from the matrix survives.
void use_raw_data() {
  RegressionSettings& s = regression_settings();
  s.input_kind = kInputRawData;
  matrix_input_file() = MatrixFileContents{};
  s.file_variables = shared_settings().variable_count;
  s.file_cases = shared_settings().case_count;
  clear_selection();
}

void choose_matrix_file() {
  RegressionSettings& s = regression_settings();
  FileName name;
  static constexpr std::string_view kPrompt = " Enter MATRIX file name ";
  if (enter_file_name(kPrompt, static_cast<int>(kPrompt.size()), FileName("noname"), name, "") != 0) return;
  // Read into a local first; the module's matrix is replaced only after the contents have passed
  // both checks.
  MatrixFileContents contents;
  const int read = read_matrix_file(name, kMatrixLineRow, contents);
  if (read != kMatrixRead) {
    // Other failures give no message here, but they too fall back to raw data.
    if (read == kMatrixReadError) refuse_with(" Matrix file is incomplete; cannot use this file.");
    use_raw_data();
    return;
  }
  const std::string_view refusal = matrix_refusal_text(contents.type, contents.cases);
  if (!refusal.empty()) {
    refuse_with(refusal);
    use_raw_data();
    return;
  }
  // The contents are moved away, so the lines below read the counts from the stored matrix.
  matrix_input_file() = std::move(contents);
  s.input_kind = kInputMatrix;
  s.file_variables = static_cast<std::int16_t>(matrix_input_file().variables);
  s.file_cases = s.matrix_cases = matrix_input_file().cases;
  clear_selection();
}

void toggle_input() {
  if (matrix_input()) {
    use_raw_data();
    return;
  }
  // The counterpart of the check in toggle_mode: whichever of the two is set first blocks the
  // other.
  if (nonlinear_mode()) {
    refuse_with(" Matrix input not allowed for non-linear regression.");
    return;
  }
  choose_matrix_file();
}

void cycle_md_mode() {
  RegressionSettings& s = regression_settings();
  if (matrix_input()) {
    refuse_with(" Not applicable to matrix input.");
    return;
  }
  const bool long_offered = s.variable_count > 60;
  // Runs 1, 2, 3, 4 and back to 1. The long pairwise form is offered above 60 variables; with
  // fewer, the next line passes over it to casewise.
  std::int16_t next = static_cast<std::int16_t>(s.md_mode % 4 + 1);
  if (next == kMdPairwiseLong && !long_offered) next = kMdCasewise;
  if (s.md_mode == kMdPairwiseLong && !long_offered) next = kMdCasewise;  // a stored 4 was shown as 3
  s.md_mode = next;
}

void toggle_mode() {
  RegressionSettings& s = regression_settings();
  if (matrix_input() && !nonlinear_mode()) {
    refuse_with(" Non-linear regression not available for matrix input.");
    return;
  }
  if (!nonlinear_mode()) {
    s.regression_mode = kModeNonlinearChosen;
    // A selection of up to four variables survives the change; a longer one is cleared whole
    // rather than cut.
    if (s.variable_count > kMostNonlinearVariables) {
      clear_selection();
      refuse_with(" Max. no of variables for non-linear regression = 4.");
    }
    return;
  }
  s.regression_mode = kModeStandard;
  regression_definition().expanded_count = -1;
  // One or two variables, possible in non-linear mode, are not carried over into standard mode.
  if (s.variable_count < 3) clear_selection();
}

void continue_to_next_menu() {
  SharedSettings& settings = shared_settings();
  const int destination = settings.word(kOutputDestination);
  if (destination == 2 || destination == 3) open_report_output();
  // Reads the destination again instead of using the local copy, so a change made while opening
  // the output is shown.
  show_output_status(kChoicesRow + 1, 32, settings.word(kOutputDestination));
  clear_data_ready_flag();
  // A mode left at "switching" goes through the set-up of the components again.
  if (regression_settings().regression_mode == kModeSwitching)
    regression_settings().regression_mode = kModeNonlinearChosen;
}

}  // namespace

// The two pairwise forms are told apart only above 60 selected variables. Unknown mode values read
// as casewise.
std::string_view md_value_text(int md_mode, int selected) {
  switch (md_mode) {
    case kMdMeans: return "means";
    case kMdPairwise: return selected > 60 ? "pairwise short" : "pairwise";
    case kMdPairwiseLong: return selected > 60 ? "pairwise long" : "pairwise";
    default: return "casewise";
  }
}

// Returns 0 when Enter is accepted and 1 on Escape.
int define_input_panel() {
  SharedSettings& settings = shared_settings();
  RegressionSettings& s = regression_settings();
  RegressionDefinition& d = regression_definition();
  // Taking the state back from 3 means the raw file counts as undefined until the file panel has
  // opened it again.
  if (settings.word(kInputFileState) == 3) settings.word(kInputFileState) = 2;
  // Both non-linear states step back by one on entry. A mode still at switching when the panel is
  // left with Enter is returned to chosen by continue_to_next_menu.
  if (s.regression_mode == kModeNonlinearChosen) s.regression_mode = kModeSwitching;
  else if (s.regression_mode == kModeNonlinearSetUp) s.regression_mode = kModeNonlinearChosen;
  d.expanded_count = -1;
  d.option_words.fill(1);
  settings.progress_row = 15;
  if (settings.word(kSelectionState) < 2) settings.word(kSelectionState) = 2;
  if (!matrix_input()) s.input_kind = kInputRawData;
  // A copy, taken before the file panel can change the name, for the comparison after its first
  // pass.
  const FixedText<40> file_before = settings.input_file_name;
  bool reopening = true;
  char current = 'v';
  draw_screen(current);
  for (;;) {
    option_key_flags().help_topic = 1;
    int key = 0;
    // The weight entry is offered for raw data only.
    const std::uint16_t flags = static_cast<std::uint16_t>(kPanelDataFile | kPanelSelect | (matrix_input() ? 0 : kPanelWeight));
    const int changed = run_input_file_panel(kFilePanelRow, flags, false, key);
    if (changed == 1) {
      // The file of the last pass opened again keeps its selection.
      const bool same_file = reopening && raw_file_open() && settings.input_file_name == file_before;
      if (!matrix_input()) {
        s.file_variables = settings.variable_count;
        s.file_cases = settings.case_count;
        // The stored numbers refer to the former file and would pick other variables in a new one.
        if (!same_file) clear_selection();
      }
    }
    // From the second pass on, a reported change clears the raw data selection even if the file
    // has the same name.
    reopening = false;
    if (key == key_code::kEscape) {
      // Only a changed condition is offered for saving, and only it is set back: a
      // condition loaded from its file goes on to the next program.
      if (selection_active() != 0 && check_selection_unsaved() != 0) {
        offer_to_save_selection();
        if (settings.word(kSelectionState) == 3) settings.word(kSelectionState) = 2;
      }
      set_highlight_colour();
      put_text_at(15, 6, 10, " Wait ... ");
      set_normal_colour();
      return 1;
    }
    if (key == key_code::kEnter) {
      if (!input_defined()) {
        refuse_with(" First define input file.");
      } else if (s.variable_count < 1 || (s.variable_count < 2 && !nonlinear_mode())) {
        refuse_with(" Select at least 3 variables.");
      } else {
        continue_to_next_menu();
        return 0;
      }
      // The refusal leaves the panel open; the values are redrawn and the next key is awaited.
      draw_values(current);
      continue;
    }
    // Codes from 256 up are dropped before the conversion to char, which could otherwise turn one
    // of them into a valid letter.
    if (key >= 256) continue;
    const char letter = static_cast<char>(key);
    if (std::string_view("vidm").find(letter) == std::string_view::npos) continue;
    current = letter;
    draw_values(current);
    // The input letter is let through because it is the way to define a matrix when no file is
    // open.
    if (letter != 'i' && !input_defined()) {
      refuse_with(" First define input file.");
      continue;
    }
    switch (letter) {
      case 'v': choose_variables(); break;
      case 'i': toggle_input(); break;
      case 'd': cycle_md_mode(); break;
      default: toggle_mode(); break;
    }
    // Drawn in full, since the entries and messages of the chosen item may have written over other
    // rows.
    draw_screen(current);
  }
}

}  // namespace qta
