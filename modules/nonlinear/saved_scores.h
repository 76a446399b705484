// The saved scores file: a new raw-data file that holds chosen variables of
// the input data file followed by the predicted and residual scores, one row
// per valid case. The dialog names the file and chooses the variables; the
// shell's data-file writer (shell/data/data_file_writer.h) creates the header
// and the label blocks; the rows follow (case_listings.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_writer.h"

namespace qta {

constexpr int kMaxSavedVariables = 296;
constexpr int kScoresUnit = 4;

// "PREDICTD" and "RESIDUAL" with the words 8, 2 and the missing value -9999.
ScoreVariables nonlinear_score_variables();

// The dialog's choice: the new file's name and the chosen variables.
struct ScoresDialogState {
  FixedText<40> file_name{"noname"};
  std::int16_t chosen_count = 0;
  std::array<std::int16_t, kMaxSavedVariables> chosen{};
  InputFileTables input;
};
ScoresDialogState& scores_dialog_state();

// Names the file and chooses the variables, then writes the header: 0 the
// file was created (the caller writes the rows), 1 cancelled.
std::int16_t save_scores_dialog(std::int16_t& chosen_count);

// Sorts the list ascending; false when a variable occurs twice.
bool sort_variable_list(std::span<std::int16_t> list);

}  // namespace qta
