// Number writers of the current output field, and the fixed-column readers
// of the work line.
#pragma once

#include <cstdint>

namespace qta {

// The central integer writer: formats into the report line at the position
// (field flag 20h) or into a scratch text; count = columns the position moved.
void format_integer_field(std::int32_t value, int width, std::int16_t& count, std::int16_t& position,
                          std::uint8_t flags);
// 32- and 16-bit integers with the current output field.
void put_int4(std::int32_t value);
void put_int2(std::int16_t value);

// Reads work-line columns first..last as a 16- or 32-bit integer; false when
// the field holds no number of that size.
bool parse_int2_from_line(int first_column, int last_column, std::int16_t& value);
bool parse_int4_from_line(int first_column, int last_column, std::int32_t& value);

}  // namespace qta
