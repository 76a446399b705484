// The value-list editor: named 4-byte values shown three to a line in a
// framed window (pages of 48), replaced all at once by a common value or one
// after the other. Used for start values and step sizes, and by the
// regression program for predictor values.
//
// Rows and columns are 1-based. Value k (1-based) of the list is
// values[first + k - 1].
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kValueListPage = 48;

// Shows and edits the values below row `top`. common_used is set to 2 when
// a common value was applied; common_value is the last common value (the
// start of the common-value field). `decimals` is scratch. The title follows
// "Parameter List and " (title_length characters). Returns 0.
std::int16_t edit_value_list(int top, std::span<const std::int16_t> numbers, std::span<float> values,
                             std::int16_t count, std::int16_t first, std::span<const FixedText<8>> names,
                             std::int16_t& common_used, float& common_value, std::int16_t& decimals,
                             std::string_view title, int title_length, std::int16_t input_file_line_switch);

// The decimals that show the value in 7 characters: 7 - its integer digits
// (a negative value counts its sign as a digit; at least one digit).
void value_field_decimals(float value, std::int16_t& decimals);

}  // namespace qta
