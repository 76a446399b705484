// Small routines of the regression screens.
#include "modules/regression/regression_utilities.h"

#include <bit>

#include "shell/core/number_fields.h"
#include "shell/core/number_special.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {

// Both tables share the stride ld, so with ld 10 the element in row 3, column 2 is index 10 * 1 +
// 3 - 1 = 12 in each. The unnamed second dimension plays no part.
void copy_table_with_codes(std::span<const float> source, std::span<float> target, std::int16_t ld, std::int16_t,
                           std::int16_t rows, std::int16_t columns, std::span<std::int8_t> column_formats) {
  // The markers are compared as bit patterns, so only the exact 4-byte value is replaced and a
  // merely close number is copied as data.
  const std::uint32_t empty = std::bit_cast<std::uint32_t>(kEmptyCellMarker);
  const std::uint32_t not_computed = std::bit_cast<std::uint32_t>(kNotComputedMarker);
  const std::uint32_t rule = std::bit_cast<std::uint32_t>(kRuleRowMarker);
  for (int c = 1; c <= columns; ++c) {
    if (static_cast<std::size_t>(c) <= column_formats.size()) column_formats[static_cast<std::size_t>(c - 1)] = 0;
    for (int r = 1; r <= rows; ++r) {
      const auto k = static_cast<std::size_t>(ld * (c - 1) + r - 1);
      // An element outside either span is skipped, which leaves the target unchanged there and
      // lets the rest of the table go on.
      if (k >= source.size() || k >= target.size()) continue;
      const float x = source[k];
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
      target[k] = bits == empty ? special_value4(-3)
                  : bits == not_computed ? special_value4(-1)
                  : bits == rule ? special_value4(-4)
                                 : x;
    }
  }
}

// Only whole fields are taken: 20 characters with a length of 8 give two texts and the last 4
// characters are dropped. Blanks inside a field are kept. The length must be at least 1, since the
// loop advances by it.
std::vector<std::string> fixed_field_texts(std::span<const char> packed, std::size_t length) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at + length <= packed.size(); at += length) texts.emplace_back(packed.data() + at, length);
  return texts;
}

void draw_vertical_rule(std::int16_t row, std::int16_t column, std::int16_t height_switch) {
  constexpr char kVerticalLine = '\xB3';
  set_frame_colour();
  // The switch selects the total height, so a value above 1 covers row to row + 3 and the caller
  // needs that many rows free.
  const int rows = height_switch > 1 ? 4 : 2;
  for (int k = 0; k < rows; ++k) put_char_at(row + k, column, kVerticalLine);
  set_normal_colour();
}

// Only the first character of the mark counts, and an empty mark passes flag 0. The count and
// position are the caller's variables, handed on by reference.
void put_real8_with_mark(double value, int width, int decimals, std::int16_t& count, std::int16_t& position,
                         std::string_view mark) {
  // The one-character text is the field's flag byte of put_real8_at.
  const auto flags = mark.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(mark[0]);
  put_real8_at(value, width, decimals, count, position, flags);
}

}  // namespace qta
