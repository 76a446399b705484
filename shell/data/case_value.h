// One value out of a case record of the open data file: where a variable's
// value lies, and the value read there as a 4-byte or an 8-byte real.
//
// A case record is the case reader's (case_reader.h): variable j (1-based)
// at slot j + 1 (w = 8) or j + 2 (w = 4), slot k at byte (k - 1) w. The
// place is found once per pass; the reads are inline, little-endian through
// the byte codec, as fast as a copy of the bytes. Special codes keep their
// code across the widths: 4-byte codes are 0xFFFF0000 | code, 8-byte codes
// have their upper 32 bits set.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/core/byte_codec.h"
#include "shell/core/number_special.h"

namespace qta {

// The 0-based byte offset of a value in the record, and its width.
struct CaseValuePlace {
  std::size_t at = 0;
  bool eight = false;  // 8-byte values
  std::size_t width() const { return eight ? 8 : 4; }
};

// The place of variable `variable` (1-based) in records of the data file's width.
CaseValuePlace case_value_place(int variable);
// The place of slot `slot` (1-based); a slot below 1 lies in no record.
CaseValuePlace case_slot_place(int slot);

// Whether the record holds the whole value.
inline bool holds_case_value(std::span<const std::byte> record, CaseValuePlace place) {
  return place.at < record.size() && record.size() - place.at >= place.width();
}

// The value as a 4-byte real: an 8-byte value rounded, an 8-byte code
// narrowed by its bits to the 4-byte code of the same number (a plain
// conversion would turn every code into -1). Outside the record: the code -1.
inline float case_value_real4(std::span<const std::byte> record, CaseValuePlace place) {
  if (!holds_case_value(record, place)) return special_value4(-1);
  if (!place.eight) return std::bit_cast<float>(get_u32le(record, place.at));
  const std::uint64_t bits = get_u64le(record, place.at);
  if ((bits >> 32) == 0xFFFFFFFFu)
    return std::bit_cast<float>(0xFFFF0000u | static_cast<std::uint32_t>(bits & 0xFFFFu));
  return static_cast<float>(std::bit_cast<double>(bits));
}

// The value widened to 8 bytes, a 4-byte code keeping its code. Outside the
// record: the code -1.
inline double case_value_real8(std::span<const std::byte> record, CaseValuePlace place) {
  if (!holds_case_value(record, place)) return special_value8(-1);
  if (place.eight) return get_f64le(record, place.at);
  const std::uint32_t bits = get_u32le(record, place.at);
  // Only a pattern with the upper 16 bits set can be a code.
  if ((bits >> 16) != 0xFFFFu) return static_cast<double>(std::bit_cast<float>(bits));
  return widen_real4(std::bit_cast<float>(bits));
}

// Variable `variable` (1-based) of a case record of the data file's width,
// as a 4-byte real (case_value_real4).
void get_case_value_real4(std::span<const std::byte> record, int variable, float& value);

}  // namespace qta
