// The number formatter: 4- and 8-byte reals and 32-bit integers into fixed
// fields of a character buffer (positions 0-based within the buffer).
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// Formatter flag bits.
namespace number_flag {
constexpr std::uint8_t kAlwaysSign = 0x01;
constexpr std::uint8_t kNoPointIfIntegral = 0x02;
constexpr std::uint8_t kLeftAligned = 0x04;
constexpr std::uint8_t kAllDecimalsBelowOne = 0x08;
constexpr std::uint8_t kZeroFill = 0x10;
constexpr std::uint8_t kAdvanceFullWidth = 0x20;
constexpr std::uint8_t kSmallExponent = 0x40;
constexpr std::uint8_t kStripZeros = 0x80;
}  // namespace number_flag

struct NumberFormat {
  std::uint8_t flags = 0;
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  std::span<char> buffer;
  std::int16_t position = 0;  // 0-based start of the field; advanced by the formatter
  std::int16_t significant_digits = 14;
};

NumberFormat& number_format();
void set_number_format(std::uint8_t flags, int width, int decimals, std::span<char> buffer, int position,
                       int significant_digits);

// Formats by the current NumberFormat. Result: the 1-based column of the point
// in the field (fixed form with a point), -1 fixed form without a point, -2
// exponent form of large values, -3 small exponent form, 0 special value or overflow.
int format_real8(double value);
// Fixed form only; a value whose sign and digits do not fit goes to format_real8.
int format_integer(std::int32_t value);

// Significant digits of the value rounded to `significant_digits` places,
// without trailing zeros (0 for zero and for special values).
int count_significant_digits(double value, int significant_digits);
// The decimals the value can show in the width, at most the given number.
// Returns 1 with 0 decimals when even the integer part does not fit, else 0.
int fit_decimals(double value, int width, std::int16_t& decimals);

}  // namespace qta
