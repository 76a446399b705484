// Small routines of the regression screens: result tables of 4-byte reals
// made ready for the scrollsheet, a short vertical rule, and a number writer
// with a one-character text. Tables are column-major, element (r, c) at
// ld (c - 1) + r, 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qta {

// Markers of the result tables (4-byte reals, compared exactly).
constexpr float kEmptyCellMarker = -9.99e-36f;
constexpr float kNotComputedMarker = -8.88e-36f;
constexpr float kRuleRowMarker = -7.77e-36f;

// Copies rows x columns elements; the markers become the special codes -3
// (blank), -1 (not computed) and -4 (dashes); every column format becomes 0.
void copy_table_with_codes(std::span<const float> source, std::span<float> target, std::int16_t ld,
                           std::int16_t second_dimension, std::int16_t rows, std::int16_t columns,
                           std::span<std::int8_t> column_formats);

// The packed fields of `length` characters as texts, one per field, for
// the result sheet.
std::vector<std::string> fixed_field_texts(std::span<const char> packed, std::size_t length);

// The single vertical line (179) in the frame colour on the row and the next
// one, or the next three when the height switch is above 1.
void draw_vertical_rule(std::int16_t row, std::int16_t column, std::int16_t height_switch);

// put_real8_at with the caller's field; the one-character text is its flag byte.
void put_real8_with_mark(double value, int width, int decimals, std::int16_t& count, std::int16_t& position,
                         std::string_view mark);

}  // namespace qta
