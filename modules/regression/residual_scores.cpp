// The dialog of the scores file of residual analysis.
#include "modules/regression/residual_scores.h"

#include <algorithm>
#include <string>

#include "modules/regression/regression_records.h"
#include "modules/regression/residual_statistics.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/report_file_dialog.h"
#include "shell/data/variable_lists.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

constexpr int kScoresUnit = 4;
constexpr int kInputUnit = 3;
constexpr std::string_view kPrompt = "PRED./RESIDUAL scores ";
constexpr std::string_view kListQuestion = " Enter variables to be saved with predicted/residual   scores ";
constexpr int kListRow = 22;
constexpr std::string_view kDuplicate = " Each variable in the list can only appear once.  ";

// The list box over the input file's variables: 0 a list (perhaps empty,
// sorted ascending), 1 Escape.
int ask_variables(const InputFileTables& input, std::vector<std::int16_t>& chosen) {
  const int variables = input.variables;
  // The list can hold neither more than the file's variables nor more than kMaxKeptVariables; the
  // vector below still gets one element when the capacity is 0.
  const int capacity = std::min(kMaxKeptVariables, variables);
  std::vector<char> names;
  names.reserve(input.names.size() * 8);
  // The names are packed end to end, 8 bytes each without separators.
  for (const FixedText<8>& n : input.names) names.insert(names.end(), n.bytes.begin(), n.bytes.end());
  std::vector<std::int16_t> list(static_cast<std::size_t>(std::max(capacity, 1)));
  for (;;) {
    int count = 0;
    if (enter_variable_list(names, kListRow, list, count, capacity, variables, kListQuestion) != 0) return 1;
    // Only the entries in use are checked; the unused tail holds equal zeros, which would be
    // refused as duplicates.
    if (!sort_kept_variables(std::span(list).first(static_cast<std::size_t>(count)))) {
      sound_beeps(1);
      show_error_wait_key(static_cast<int>(kDuplicate.size()), kDuplicate);
      continue;
    }
    chosen.assign(list.begin(), list.begin() + count);
    return 0;
  }
}

}  // namespace

// The names follow columns 2 to 9 of a residual row, from the prediction to Cook's distance; the
// observed value has no name here. Names, words and missing values are parallel lists and must
// stay of equal length.
ScoreVariables regression_score_variables() {
  ScoreVariables s;
  for (const char* name : {"PREDICTD", "RESIDUAL", "STD_PRED", "STD_RESD", "STERR_PR", " MAHALAN", "DEL_RESD", "COOK_DIS"}) {
    // Exactly 8 characters are read from each literal, so a shorter name must be padded, as the
    // leading blank of " MAHALAN" does.
    s.names.push_back(FixedText<8>(std::string_view(name, 8)));
    s.words.push_back({8, 2});
    s.missing_values.push_back(-9999.0);
  }
  return s;
}

// Sorting brings duplicates next to each other, so comparing neighbours finds them all: 5, 2, 5
// becomes 2, 5, 5 and is refused. A refused list may be left partly sorted. An empty list or a
// single entry is accepted.
bool sort_kept_variables(std::span<std::int16_t> list) {
  // Neighbour exchanges until a pass makes none; two equal neighbours refuse the list.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 1; i < list.size(); ++i) {
      if (list[i - 1] == list[i]) return false;
      if (list[i - 1] > list[i]) {
        std::swap(list[i - 1], list[i]);
        exchanged = true;
      }
    }
  }
  return true;
}

// Returns 0 once the scores file is written and 1 when a dialog is left or a step fails. The
// caller's list is filled before the write, so it can hold the new choice even when the result is
// 1.
std::int16_t save_scores(std::vector<std::int16_t>& chosen) {
  SharedSettings& sh = shared_settings();
  clear_to_bottom(20);
  set_normal_colour();
  draw_horizontal_line('\xC0', '\xC4', '\xD9', 20, 1, 80);
  // The dialog works on copies, so leaving it does not alter the name and header of the input file
  // in the shared settings.
  FixedText<40> name = sh.input_file_name;
  FixedText<79> header = sh.input_file_header;
  // The dialog refuses the open input file itself.
  if (choose_output_file(name, header, "c", kPrompt, static_cast<int>(kPrompt.size()), kScoresUnit) != 0) {
    clear_data_ready_flag();
    return 1;
  }
  // Recorded as soon as the dialog is accepted, so the name stays even if a later step returns 1.
  sh.last_saved_file_name = name;
  InputFileTables input;
  if (read_input_file_tables(input) != 0) {
    clear_data_ready_flag();
    return 1;
  }
  // The chosen header replaces at most the first 79 bytes of the input file's header text; what
  // follows them is kept.
  for (std::size_t k = 0; k < header.bytes.size() && k < input.header_text.size(); ++k)
    input.header_text[k] = static_cast<std::byte>(header.bytes[k]);
  if (ask_variables(input, chosen) != 0) {
    clear_data_ready_flag();
    clear_to_bottom(20);
    return 1;
  }
  clear_data_ready_flag();
  sh.data_file_unit = kInputUnit;
  const std::int16_t kept_variables = sh.variable_count;
  // Starts as a failure, so the write counts as done only if the writer sets the status to 0.
  int status = -1;
  save_data_file_state(0);
  replace_on_next_create(kScoresUnit);
  write_scores_data_file(kScoresUnit, chosen, input, regression_score_variables(), name, status,
                         regression_settings().valid_cases);
  // The pass reads the input file through its own description.
  save_data_file_state(1);
  // Put back before the status is tested, so the count is the same after a failed write as after a
  // good one.
  sh.variable_count = kept_variables;
  if (status != 0) return 1;
  residual_scores_file_name() = name.str();
  return 0;
}

}  // namespace qta
