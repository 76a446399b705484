// The integer formatter.
#include <algorithm>
#include <cstdio>

#include "shell/core/number_format.h"

namespace qta {

// Holds the one NumberFormat that all formatting shares, and lays out integers in it.
// set_number_format must load it before each number, since formatting moves the position. An
// integer too wide for its field is handed to format_real8.
NumberFormat& number_format() {
  static NumberFormat f;
  return f;
}

void set_number_format(std::uint8_t flags, int width, int decimals, std::span<char> buffer, int position,
                       int significant_digits) {
  NumberFormat& f = number_format();
  f.flags = flags;
  f.width = static_cast<std::int16_t>(width);
  f.decimals = static_cast<std::int16_t>(decimals);
  f.buffer = buffer;
  f.position = static_cast<std::int16_t>(position);
  f.significant_digits = static_cast<std::int16_t>(significant_digits);
}

int format_integer(std::int32_t value) {
  NumberFormat& f = number_format();
  const bool left = f.flags & number_flag::kLeftAligned;
  const int start = f.position;
  const int width = f.width;
  auto put = [&](int i, char c) {
    if (i >= 0 && i < static_cast<int>(f.buffer.size())) f.buffer[static_cast<std::size_t>(i)] = c;
  };
  if (!left)
    for (int i = 0; i < width; ++i) put(start + i, ' ');
  char digits[16];
  // Widened first, because the magnitude of -2147483648 does not fit in 32 bits.
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  int n = std::snprintf(digits, sizeof digits, "%lld", magnitude);
  const bool negative = value < 0;
  if ((f.flags & number_flag::kZeroFill) && !left && !negative)
    for (int i = 0; i < width; ++i) put(start + i, '0');
  const int len = n + (negative ? 1 : 0);
  // The position has not moved yet, so the real formatter starts on the same field.
  if (len > width) return format_real8(static_cast<double>(value));
  // Right-aligned, -42 in width 6 has length 3 and starts three columns in.
  int at = left ? start : start + width - len;
  if (negative) put(at++, '-');
  for (int i = 0; i < n; ++i) put(at++, digits[i]);
  // Left-aligned text normally ends the field right after its last digit.
  if (!left || (f.flags & number_flag::kAdvanceFullWidth)) f.position = static_cast<std::int16_t>(start + width);
  else f.position = static_cast<std::int16_t>(at);
  return -1;
}

}  // namespace qta
