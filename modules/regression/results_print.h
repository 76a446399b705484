// The printed block of one estimated equation, and the smaller block of an
// equation whose estimation failed, in the disk or printer report. Columns
// of the report line are 1-based.
#pragma once

#include <string_view>

namespace qta {

// The 13 saved summary fields become not computed (before every results call).
void reset_printed_summary();
// Step is the driver's step counter (the steps shown are step - 1).
void print_regression_results(int step, int dependent_position, int stop_reason);
// The stop text has 60 characters.
void print_failed_regression(int step, int dependent_position, std::string_view stop_text);

}  // namespace qta
