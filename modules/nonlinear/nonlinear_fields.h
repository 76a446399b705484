// Small screen and report writers of the nonlinear screens: numbers at a
// screen position, number fields, the error line with its key wait and a
// report line of one or two texts. Rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/screen/screen_numbers.h"

namespace qta {

// A 4-byte real in `width` cells with 8 - its integer digits decimals.
void show_real_auto_decimals_at(int row, int column, float value, int width);
// The message on the bottom row, " Press any key... " after it, a key.
void show_error_and_wait(std::string_view message);
// The page header of the report before a block of printed results.
void print_module_report_header();
// One empty report line, `text` at column 1 and `second` at its column on
// the next, then one more empty line.
void report_text_line(std::string_view text, std::string_view second, int second_column);

}  // namespace qta
