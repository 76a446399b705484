#include "modules/timeseries/integer_entry.h"

#include <cstdint>

#include "shell/data/value_entry.h"
#include "shell/screen/messages.h"

namespace qta {

bool enter_integer(int row, int column, int width, int low, int high, int& value) {
  for (;;) {
    ValueFieldSpec field{.row = row, .column = column, .width = width, .length = width, .real = false,
                         .variable = 0, .error_row = row, .error_column = column + width + 1, .decimals = 0};
    int cursor = 1;
    std::int16_t entered = static_cast<std::int16_t>(value);
    if (enter_value(field, cursor, entered) == 1) return false;
    if (check_value_range(row, column + width + 1, entered, low, high) == 0) {
      value = entered;
      return true;
    }
    sound_beep();
  }
}

}  // namespace qta
