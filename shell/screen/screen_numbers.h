// Numbers in screen fields at a 1-based row and column: shown in the current
// colour, or entered through the line editor and parsed.
#pragma once

#include <cstdint>

namespace qta {

// An integer right-aligned in `width` cells at the row and column, in the
// current colour.
void show_integer_at(int row, int column, std::int32_t value, int width);
// A real in `width` cells with the given decimals.
void show_real_at(int row, int column, double value, int width, int decimals);

// Where a refused number's 12-character message goes (column 0: nowhere).
struct FieldErrorPlace {
  int row = 0;
  int column = 0;
};

// Edits a number in a field of `length` characters at the row and column,
// starting from `value` written with `decimals` (the first key typed
// replaces it). Enter with a number stores it (result 0); Esc keeps the
// value (result 1); text that is not a number of the kind (4 a 4-byte real,
// 5 an 8-byte real) beeps, shows " CORRECT IT " (" TOO  LARGE " for a number
// beyond the kind) at the error place and is edited again, the first key
// typed replacing it.
int edit_real_field(int row, int column, int length, int decimals, int kind, double& value,
                    const FieldErrorPlace& error);
// The same for an integer (int16 range).
int edit_integer_field(int row, int column, int length, std::int32_t& value, const FieldErrorPlace& error);

}  // namespace qta
