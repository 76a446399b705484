// The Correlation Review: the missing-data treatment and the counts of the
// pass, and the menu of means and standard deviations (m), correlations (r),
// covariances (c), saving the matrix (s), pairwise N (p, on the first call
// after pairwise deletion) and the SD divisor switch (n), which changes
// only what is shown.
//
// Layout: the treatment on row 4, the counts on rows 6 and 7, the title on
// row 9, the items from row 11 at column 6, the prompt on row 18.
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// 1 back to the start-up panel (Esc), 0 on (Enter).
int correlation_review(bool first_call, const SheetGraphHook& scatterplot_hook, const SheetGraphHook& histogram_hook);

// The divisor switch item: "n - SD=" with the square root, sigma, "d" and
// superscript two of code page 437, then "/[N])" or "/[N-1])".
std::string_view sd_switch_item_text(bool n_minus_1);

// Saves the matrix through the output-file chooser: 0 saved, 1 cancelled or failed.
int save_correlation_matrix();

}  // namespace qta
