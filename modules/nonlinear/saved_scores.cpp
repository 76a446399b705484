// The saved scores file: the dialog that names it and chooses its variables.
#include "modules/nonlinear/saved_scores.h"

#include <algorithm>
#include <string>

#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "platform/dos_files.h"
#include "platform/host_path.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_header.h"
#include "shell/data/file_entry.h"
#include "shell/data/file_names.h"
#include "shell/data/positioned_write.h"
#include "shell/core/units.h"
#include "shell/data/variable_lists.h"
#include "shell/output/module_utilities.h"
#include "shell/core/number_special.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Runs the dialog that prepares a scores file: it asks for a name, loads the tables of the input
// file, reads a variable list and has the data-file writer create the file. A rejected name
// repeats the name question, while a rejected list or a failed write returns to the list question
// with the typed text kept. The choices live in one shared state object that callers reach through
// its accessor. The tables must be loaded before the list is scanned, because their variable count
// bounds it.
ScoresDialogState g_dialog;

constexpr std::string_view kKindText = "PRED./RESIDUAL scores ";
constexpr std::string_view kListQuestion = " Enter variables to be saved with predicted/residual   scores ";
constexpr std::string_view kListPrompt = "Enter variable list (eg: 5 7-9 2 <cr>)";
constexpr std::string_view kDuplicate = " Each variable in the list can only appear once.  ";
constexpr std::string_view kInvalidName = " Not a valid file name.";
constexpr std::string_view kIsInputFile = " This is the input data file; choose another name.";

// The edit of a free text field of `length` characters: 0 Enter, 1 Esc.
int edit_text_field(int row, int column, std::string& text, int length) {
  // Pads with blanks, or cuts, to exactly the field length, because the editor works in place on a
  // fixed span. The text therefore comes back blank-padded, even when nothing was typed.
  text.resize(static_cast<std::size_t>(length), ' ');
  int key = 0;
  int cursor = 1;
  int used = 1;
  do {
    edit_line(0, key, row, column, std::span<char>(text.data(), text.size()), length, length, cursor, used);
  } while (key != key_code::kEnter && key != key_code::kEscape);
  return key == key_code::kEnter ? 0 : 1;
}

// 0 a name for a new file (or one the user lets us replace), 1 cancelled.
// The open input file is never offered for replacing.
int ask_file_name(FixedText<40>& name) {
  for (;;) {
    FileName typed;
    if (enter_file_name(kKindText, static_cast<int>(kKindText.size()), FileName{"noname"}, typed, " ") != 0) return 1;
    const HostPath target = host_path(typed.trimmed());
    if (target.kind != HostPath::Kind::kFile) {
      sound_beep();
      show_error_and_wait(kInvalidName);
      continue;
    }
    // Tested before the existence check, so the user is never asked to confirm replacing the file
    // that is being read.
    if (names_open_input_file(typed)) {
      sound_beep();
      show_error_and_wait(kIsInputFile);
      continue;
    }
    if (file_exists(typed.trimmed())) {
      int answer = 0;
      confirm_overwrite(typed, answer);
      // Any answer other than 1 asks for a name again; it does not cancel the dialog.
      if (answer != 1) continue;
    }
    name = typed;
    return 0;
  }
}

}  // namespace

ScoresDialogState& scores_dialog_state() { return g_dialog; }

ScoreVariables nonlinear_score_variables() {
  ScoreVariables s;
  s.names = {FixedText<8>{"PREDICTD"}, FixedText<8>{"RESIDUAL"}};
  s.words = {{8, 2}, {8, 2}};
  s.missing_values = {-9999.0, -9999.0};
  return s;
}

bool sort_variable_list(std::span<std::int16_t> list) {
  // Sorting brings equal numbers together, so comparing neighbours is enough: 5 7 2 7 becomes 2 5
  // 7 7 and gives false. The list stays sorted in either case, and an empty list passes.
  std::sort(list.begin(), list.end());
  return std::adjacent_find(list.begin(), list.end()) == list.end();
}

std::int16_t save_scores_dialog(std::int16_t& chosen_count) {
  ScoresDialogState& s = g_dialog;
  clear_to_bottom(20);
  set_frame_colour();
  draw_horizontal_line(static_cast<char>(0xC4), static_cast<char>(0xC4), static_cast<char>(0xC4), 20, 1, 80);
  set_normal_colour();
  if (ask_file_name(s.file_name) != 0) {
    clear_to_bottom(20);
    return 1;
  }
  if (read_input_file_tables(s.input) != 0) return 1;
  // The smaller of the file's variable count and the size of the chosen array; it limits the span
  // given to the scan, so 400 variables give a capacity of 296.
  const int capacity = std::min<int>(s.input.variables, kMaxSavedVariables);
  std::string text;
  for (;;) {
    clear_to_bottom(21);
    set_prompt_colour();
    put_text_at(21, 2, static_cast<int>(kListQuestion.size()), kListQuestion);
    set_normal_colour();
    put_text_at(22, 2, static_cast<int>(kListPrompt.size()), kListPrompt);
    if (edit_text_field(23, 3, text, 76) != 0) {
      clear_to_bottom(20);
      return 1;
    }
    int count = 0;
    const VariableListScan scan = scan_variable_list(text, std::span(s.chosen).first(static_cast<std::size_t>(capacity)),
                                                     count, s.input.variables);
    if (scan.star) {
      // A star is expanded into list text and shown again, so the user can still edit it before
      // Enter accepts it.
      text = all_variables_text(capacity);
      continue;
    }
    // A blank list is a valid answer: the scan's message is ignored and the count forced to 0,
    // which leaves only the two scores in the new file.
    const bool empty = text.find_first_not_of(' ') == std::string::npos;
    if (empty) count = 0;
    if (scan.message != 0 && !empty) {
      sound_beep();
      show_error_and_wait(scan.message_text);
      continue;
    }
    if (!sort_variable_list(std::span(s.chosen).first(static_cast<std::size_t>(count)))) {
      sound_beep();
      show_error_and_wait(kDuplicate);
      continue;
    }
    int status = -1;
    save_data_file_state(0);
    replace_on_next_create(kScoresUnit);
    write_scores_data_file(kScoresUnit, std::span(s.chosen).first(static_cast<std::size_t>(count)), s.input,
                           nonlinear_score_variables(), s.file_name, status,
                           nonlinear_model_settings().valid_cases);
    // The name is not asked again after a failed write; the same name is used with the next
    // accepted list.
    if (status != 0) {
      save_data_file_state(1);
      continue;
    }
    // Set only once the file exists, so a cancelled dialog leaves the caller's count and the
    // stored one as they were.
    s.chosen_count = static_cast<std::int16_t>(count);
    chosen_count = s.chosen_count;
    return 0;
  }
}

}  // namespace qta
