// Special values: missing-data and similar codes carried in NaN bit patterns.
//
// A 4-byte code has its upper 16 bits all ones and a signed code -1..-999 in
// its lower 16 bits. Widened to 8 bytes it keeps the code: the low 32 bits
// hold the code sign-extended, the high 32 bits are all ones. Every test here
// reads the bits; no comparison or arithmetic on a NaN decides anything.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

std::uint32_t real4_bits(float value);
std::uint64_t real8_bits(double value);
float real4_from_bits(std::uint32_t bits);
double real8_from_bits(std::uint64_t bits);
// Little-endian items of a data file or a table.
float real4_from_bytes(std::span<const std::byte, 4> bytes);
double real8_from_bytes(std::span<const std::byte, 8> bytes);

// The 4-byte code k (-999..-1), and its widened 8-byte form.
float special_value4(int code);
double special_value8(int code);

// 4 to 8 bytes; a code keeps its code (a plain conversion would not).
double widen_real4(float value);

// 0 for a number, else the display kind: 1 for -1 and -6..-999, 2..5 for -2..-5.
int special_value_kind(float value);
int special_value_kind(double value);

// 0 (no value) for the codes -16..-1, else 1.
int is_value4(float value);
// 0 for a widened code -16..-1, and for the 8-byte pattern of all-ones low
// bits with high bits FFFFFFF0h..FFFFFFFFh; else 1.
int is_value8(double value);

// The not-computed marker -8.88E-36 of result tables (bits 853CDB52h).
constexpr std::uint32_t kNotComputedBits = 0x853CDB52u;
float not_computed_marker4();
double not_computed_marker8();

}  // namespace qta
