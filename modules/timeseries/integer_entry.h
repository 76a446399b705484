// Entry of a whole number in a value field of the time-series screens.
#pragma once

#include <string>

namespace qta {

// The value as the entry's field shows it, left-aligned in `width`: a
// screen that shows it so keeps the field in place while it is edited.
std::string integer_field_text(int width, int value);

// The field of `width` at the row and column shows `value`; a number outside
// low .. high gets the range message beside the field (or from
// `error_column` on the row) and a beep, and is asked again. False on
// Escape (value unchanged).
bool enter_integer(int row, int column, int width, int low, int high, int& value, int error_column = 0);

}  // namespace qta
