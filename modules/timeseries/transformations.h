// The sixteen transformations applied to X (code > 0) or Y (code < 0), with
// their prompts, refusals, formula lines and the copy of X as undo.
#pragma once

namespace qta {

// 0 applied, 1 cancelled or refused.
int apply_transformation(int code);

}  // namespace qta
