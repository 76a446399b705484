// The sixteen transformations applied to X (code > 0) or Y (code < 0), with
// their prompts, refusals, formula lines and the copy of X as undo.
#pragma once

#include <string>

namespace qta {

// 0 applied, 1 cancelled or refused.
int apply_transformation(int code);
// The refusal text of the last apply_transformation, or empty; taken once.
// The screen redraws after a refusal and shows it again, so that it is read.
std::string take_transformation_refusal();

}  // namespace qta
