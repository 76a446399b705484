// The MODEL SPECIFICATION screen: data file, model type, variables, codes,
// count variable, breakpoint, loss, missing-data treatment and, for the
// user-specified model, the two statements. Every entry is checked when it
// is made; the status line names what is still missing.
//
// Layout (80 x 25, rows 1-based): title row 1, the input-file panel rows
// 2-9 (its options, then the input file's and the selection file's lines),
// the options rows 11-18, the status line row 19, entry prompts rows
// 21-23, messages row 25.
#pragma once

#include <string_view>

#include "modules/nonlinear/nonlinear_model.h"

namespace qta {

// 0 go on to the analysis, 1 leave the program.
int define_nonlinear_model();
// Empties the independent-variable list.
void clear_variable_selection();

// Value texts of the screen.
std::string_view model_type_value_text(int model_type);
std::string_view loss_value_text(int loss_type);
std::string_view input_contents_value_text(int input_contents);
std::string_view missing_data_value_text(int treatment);

// The options of the menu for the current model, as their letters.
std::string_view model_option_letters(const NonlinearModelSettings& model);
// Complete when a file is open, the variables (and the count, and the
// function for model 5) are chosen.
bool model_specification_complete(const NonlinearModelSettings& model, const NonlinearRunSettings& run);
// The status line's text for what is missing (empty when complete).
std::string_view missing_specification_text(const NonlinearModelSettings& model, const NonlinearRunSettings& run);

}  // namespace qta
