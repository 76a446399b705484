// Small screen writers shared by the analysis programs: a run of one
// character, and the blinking busy dots. Rows and columns are 1-based.
#pragma once

#include <cstdint>

namespace qta {

// The character count times from the position, in the normal colour.
void fill_char_run_at(std::int16_t row, std::int16_t column, std::int16_t count, char character);
// "..." in the prompt colour, or three blanks, alternately at each call (one
// marker flag for the whole run).
void toggle_busy_dots(std::int16_t& row, std::int16_t& column);

}  // namespace qta
