// Number writers of the current output field, writers into a caller's text,
// and the parse wrappers for typed values and fixed-column fields.
//
// Positions of the report line are 1-based columns. A writer with field flag
// 20h formats into the report line at the position and advances it;
// otherwise it formats into a 24-character scratch text. Flag 10h also shows
// the text at the current screen position, 40h adds one blank column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

// The central writers. Formatter flags: the field flags 0Fh, 10h (zero fill)
// for field flag 80h, 40h with the small-exponent switch; integers take the
// field flags 8Fh. count = the columns the position moved.
void format_real_field(double value, int width, int decimals, std::int16_t& count, std::int16_t& position,
                       std::uint8_t flags, bool small_exponent, int significant_digits);
void format_integer_field(std::int32_t value, int width, std::int16_t& count, std::int16_t& position,
                          std::uint8_t flags);

// Reals with 14 significant digits: a given field, or the current one.
void put_real8_at(double value, int width, int decimals, std::int16_t& count, std::int16_t& position,
                  std::uint8_t flags);
// The value is a 4- or 8-byte little-endian item (its size says which).
void put_real_at(std::span<const std::byte> value, int width, int decimals, std::int16_t& count,
                 std::int16_t& position, std::uint8_t flags);
void put_real4(float value);
void put_real8(double value);
// A value of the data file's width (4 or 8 bytes, the item's size).
void put_data_value(std::span<const std::byte> value);
// Small exponent form allowed: 15 significant digits for 8-byte values, 7 for 4-byte ones.
void put_real8_exp(double value);
void put_real4_exp(float value);

// Integers with the current output field, or a given one.
void put_int4(std::int32_t value);
void put_int2(std::int16_t value);
void put_int2_at(std::int16_t value, int width, std::int16_t& count, std::int16_t& position, std::uint8_t flags);
// On the screen only, in a field of the given width.
void put_byte_value(std::uint8_t value, int width);
// Through the real formatter: no point, zero fill.
void put_int2_as_real(std::int16_t value);

// The parameters of the writers into a caller's text (1-based position,
// advanced by each writer). Reals use flags 02h and 14 significant digits.
struct TextFormatParams {
  std::int16_t position = 1;
  std::int16_t width = 0;
  std::int16_t decimals = 0;
};
TextFormatParams& text_format_params();
void format_real4_to_text(float value, std::span<char> text);
void format_real8_to_text(double value, std::span<char> text);
void format_int4_to_text(std::int32_t value, std::span<char> text);
void format_int2_to_text(std::int16_t value, std::span<char> text);

// A case count on the screen: 6 wide (7 above 99999), then "c *" ("c*" when 7 wide).
void show_count(std::int32_t count);

// Parse wrappers over a caller's text (positions 1-based, `last` the last
// column of the field) or over work-line columns first..last. true when a
// number of the kind was read; the position then stands one column after
// the number (one after the field end for the work-line readers).
bool parse_int1(std::span<const char> text, std::int16_t& position, int last, std::int8_t& value, bool& overflow);
bool parse_int4(std::span<const char> text, std::int16_t& position, int last, std::int32_t& value);
// kind 4 (a 4-byte real: overflow above 3.0E38 in magnitude) or 5 (8-byte).
bool parse_real(std::span<const char> text, std::int16_t& position, int last, int kind, double& value,
                bool& overflow);
bool parse_int2_from_line(int first_column, int last_column, std::int16_t& value);
bool parse_int2_from_line(int first_column, int last_column, std::int16_t& value, bool& overflow);
bool parse_int4_from_line(int first_column, int last_column, std::int32_t& value);

}  // namespace qta
