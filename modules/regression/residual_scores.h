// The dialog of the scores file of residual analysis: the file's name and
// header text, the input variables kept beside the scores, and the new
// file's header with its eight score variables. The records are written by
// the residual pass (residual_statistics.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/data/data_file_writer.h"

namespace qta {

constexpr int kMaxKeptVariables = 290;

// "PREDICTD" to "COOK_DIS", each with the words 8, 2 and the missing value -9999.
ScoreVariables regression_score_variables();

// Sorts the list ascending; false when a variable occurs twice.
bool sort_kept_variables(std::span<std::int16_t> list);

// 0 the file is created and open on unit 4 at its data start, with the
// chosen variables (ascending); 1 cancelled or failed.
std::int16_t save_scores(std::vector<std::int16_t>& chosen);

}  // namespace qta
