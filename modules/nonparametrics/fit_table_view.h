// The computation behind Enter on the fitting screen, with its notices and
// progress bars, its one error message, and the table in the scrollsheet.
#pragma once

#include <string_view>

#include "modules/nonparametrics/fit_table.h"
#include "shell/output/scrollsheet.h"

namespace qta {

// Sorts fit_values(), computes fit_tables() and shows them; the graph key
// of the sheet calls the hook (empty: the fitted-distribution graph).
// 0 after the sheet, 1 after the error message or a break.
int distribution_fit_tables(std::int16_t code, std::string_view variable_name, const SheetGraphHook& graph_hook);

// The table into the sheet's matrix: the empty-entry marker becomes the
// blank code -3, the not-computed marker the missing code -1.
void copy_results_to_sheet_matrix(const FitResultTable& table, int rows, std::span<float> target);

}  // namespace qta
