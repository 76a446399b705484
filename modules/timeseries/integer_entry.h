// Entry of a whole number in a value field of the time-series screens.
#pragma once

namespace qta {

// The field of `width` at the row and column shows `value`; a number outside
// low .. high gets the range message beside the field and a beep, and is
// asked again. False on Escape (value unchanged).
bool enter_integer(int row, int column, int width, int low, int high, int& value);

}  // namespace qta
