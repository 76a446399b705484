// Special-value codes on their bits.
#include "shell/core/number_special.h"

#include <bit>

#include "shell/core/byte_codec.h"

namespace qta {
namespace {

// The signed code of a 4-byte pattern, or 0 when it is no code.
int code_of_bits4(std::uint32_t bits) {
  // Without all upper 16 bits set, the low half is just part of an ordinary number or of another
  // NaN.
  if ((bits >> 16) != 0xFFFFu) return 0;
  // The 16-bit cast restores the sign: FFFFFFFEh has the low half FFFEh, which becomes -2.
  const int low = static_cast<std::int16_t>(bits & 0xFFFFu);
  return low >= -999 && low <= -1 ? low : 0;
}

int code_of_bits8(std::uint64_t bits) {
  if ((bits >> 32) != 0xFFFFFFFFu) return 0;
  // Here the code fills all 32 low bits, so FFFFFFFFC0000000h gives a large negative number, fails
  // the range test and is no code.
  const std::int32_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
  return low >= -999 && low <= -1 ? low : 0;
}

int kind_of_code(int code) {
  if (code == 0) return 0;
  if (code <= -2 && code >= -5) return -code;
  return 1;
}

}  // namespace

std::uint32_t real4_bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t real8_bits(double value) { return std::bit_cast<std::uint64_t>(value); }
float real4_from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
double real8_from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

float real4_from_bytes(std::span<const std::byte, 4> bytes) {
  return get_f32le(bytes, 0);
}

double real8_from_bytes(std::span<const std::byte, 8> bytes) {
  return get_f64le(bytes, 0);
}

float special_value4(int code) {
  // The mask drops the sign extension of the int: -2 becomes FFFEh, and the pattern FFFFFFFEh.
  return real4_from_bits(0xFFFF0000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

double special_value8(int code) {
  return real8_from_bits(0xFFFFFFFF00000000ull | static_cast<std::uint32_t>(static_cast<std::int32_t>(code)));
}

double widen_real4(float value) {
  const int code = code_of_bits4(real4_bits(value));
  // A plain conversion would shift the NaN's payload, so code_of_bits8 would no longer find the
  // code in the low bits.
  if (code != 0) return special_value8(code);
  return static_cast<double>(value);
}

int special_value_kind(float value) { return kind_of_code(code_of_bits4(real4_bits(value))); }
int special_value_kind(double value) { return kind_of_code(code_of_bits8(real8_bits(value))); }

// The unsigned comparison covers FFFFFFF0h (-16) to FFFFFFFFh (-1). Codes from -17 down count as
// values here, although special_value_kind reports kind 1 for them.
int is_value4(float value) { return real4_bits(value) >= 0xFFFFFFF0u ? 0 : 1; }

int is_value8(double value) {
  const std::uint64_t bits = real8_bits(value);
  const std::uint32_t high = static_cast<std::uint32_t>(bits >> 32);
  const std::uint32_t low = static_cast<std::uint32_t>(bits & 0xFFFFFFFFu);
  if (low == 0xFFFFFFFFu && high >= 0xFFFFFFF0u) return 0;
  // Widened 4-byte codes -2..-16 are no values either.
  if (high == 0xFFFFFFFFu && low >= 0xFFFFFFF0u) return 0;
  return 1;
}

float not_computed_marker4() { return real4_from_bits(kNotComputedBits); }
// The marker is an ordinary number, so plain widening is right. The result has only 4-byte
// precision, so it is this value, not the double literal -8.88E-36, that widened data matches.
double not_computed_marker8() { return static_cast<double>(not_computed_marker4()); }

}  // namespace qta
