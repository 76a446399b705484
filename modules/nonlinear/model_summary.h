// The printed summary of the specified model, written into the report
// before the data pass when the output goes to the printer or a disk file.
// Columns are 1-based report-line columns.
#pragma once

#include <string>

namespace qta {

void print_model_summary();

// A value right-aligned in `width` columns with as many decimals as fit
// (none for a whole number).
std::string fitted_value_text(double value, int width);

}  // namespace qta
