// The tests' pass over the cases.
#include "modules/nonparametrics/nonpar_case_pass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modules/nonparametrics/nonpar_values.h"
#include "modules/nonparametrics/nonparametrics_messages.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

// Reads the data file case by case for the tests, hands each case the reader keeps to visit, and
// shows the messages and the progress box of such runs. A stop by the reader and a visit returning
// false both pass through the same closing steps, which end the bar and rewind the file. The
// second still gives 0, so a caller with a limit must itself remember that it was reached.
int pass_over_cases(const std::function<bool(std::int32_t, std::span<const std::byte>, std::int32_t)>& visit,
                    bool warn_inaccessible) {
  SharedSettings& s = shared_settings();
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> record(static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, s.variable_count)));
  rewind_data_file();
  open_case_progress_bar();
  int result = 0;
  bool read_error = false;
  for (std::int32_t i = 1; i <= s.case_count; ++i) {
    const int r = read_next_case(i, record);
    if (r == kCaseLeftOut) continue;
    if (r == kCaseStop) {
      result = 1;
      // Kept at once, before the rewind below; other stops also give 1 but no warning.
      read_error = s.word(kInputFileState) == 1;  // the reader marks a failed read
      break;
    }
    // Looked up after each read: with weighting on, 2.5 gives 3 repeats and 1.5 gives 1.
    const WeightState& weight = weight_state();
    if (!visit(i, record, case_repeats(weight.on, weight.weight8))) break;
  }
  finish_progress_bar();
  rewind_data_file();
  if (result != 0 && read_error && warn_inaccessible) {
    const std::string text =
        "WARNING:  file " + padded_text(s.input_file_name.view(), 40) + " is inaccessible ";
    show_test_message(text);
  }
  return result;
}

void show_test_message(std::string_view text) {
  sound_beep();
  show_error_wait_key(static_cast<int>(text.size()), text, kNonparPressAnyKey);
}

void show_progress_box(int column, int width, std::string_view text) {
  const int row = shared_settings().progress_row;
  set_frame_colour();
  // Of the 4 rows two lie inside the frame; the lower is the one show_progress_note writes on.
  draw_frame(row - 1, column, width, 4, 1);
  set_normal_colour();
  clear_span_at(row, column + 1, width - 2);
  clear_span_at(row + 1, column + 1, width - 2);
  put_text_at(row, column + 1, static_cast<int>(std::min<std::size_t>(text.size(), width - 2)), text);
}

void show_progress_note(std::string_view text) {
  const int row = shared_settings().progress_row + 1;
  // Clears columns 5 to 61, so a note of up to 56 characters leaves no rest behind.
  clear_span_at(row, 5, 57);
  put_text_at(row, 6, static_cast<int>(text.size()), text);
}

std::string pair_progress_text(std::string_view first_name, std::string_view second_name) {
  return " Please wait, processing variable " + squeezed_name(first_name) + " and variable " +
         squeezed_name(second_name);
}

}  // namespace qta
