/*
 * Asks for a whole number in a screen field until it lies within the limits or the user escapes.
 * The display text and the entry share one field description, so both lay the number out alike.
 */
#include "modules/timeseries/integer_entry.h"

#include <cstdint>
#include <string>

#include "shell/data/value_entry.h"
#include "shell/screen/messages.h"

namespace qta {

namespace {

ValueFieldSpec integer_field(int row, int column, int width, int error_column = 0) {
  // Without an error column, messages start one column past the field: column 10 and width 5 give
  // 16.
  return {.row = row, .column = column, .width = width, .length = width, .real = false, .variable = 0,
          .error_row = row, .error_column = error_column > 0 ? error_column : column + width + 1, .decimals = 0};
}

}  // namespace

std::string integer_field_text(int width, int value) { return value_field_text(integer_field(1, 1, width), 0.0f, value); }

bool enter_integer(int row, int column, int width, int low, int high, int& value, int error_column) {
  for (;;) {
    const ValueFieldSpec field = integer_field(row, column, width, error_column);
    int cursor = 1;
    // Each pass starts from the caller's value again, not from the refused number.
    std::int16_t entered = static_cast<std::int16_t>(value);
    if (enter_value(field, cursor, entered) == 1) return false;
    if (check_value_range(row, field.error_column, entered, low, high) == 0) {
      value = entered;
      return true;
    }
    sound_beep();
  }
}

}  // namespace qta
