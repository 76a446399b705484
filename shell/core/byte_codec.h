// Little-endian reads and writes of the integers and reals of the data files.
//
// Offsets are 0-based byte offsets into a span; every access is bounds
// checked by the caller's span size (out-of-range offsets are a programming
// error and abort through std::span::subspan's precondition in debug builds,
// so callers check sizes first). Reals keep their bit patterns exactly.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

inline std::uint16_t get_u16le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) | std::to_integer<unsigned>(b[at + 1]) << 8);
}
inline std::int16_t get_i16le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::int16_t>(get_u16le(b, at));
}
inline std::uint32_t get_u32le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(get_u16le(b, at)) | static_cast<std::uint32_t>(get_u16le(b, at + 2)) << 16;
}
inline std::int32_t get_i32le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::int32_t>(get_u32le(b, at));
}
inline std::uint64_t get_u64le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint64_t>(get_u32le(b, at)) | static_cast<std::uint64_t>(get_u32le(b, at + 4)) << 32;
}
inline float get_f32le(std::span<const std::byte> b, std::size_t at) { return std::bit_cast<float>(get_u32le(b, at)); }
inline double get_f64le(std::span<const std::byte> b, std::size_t at) { return std::bit_cast<double>(get_u64le(b, at)); }

inline void put_u16le(std::span<std::byte> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::byte>(v & 0xFF);
  b[at + 1] = static_cast<std::byte>(v >> 8);
}
inline void put_i16le(std::span<std::byte> b, std::size_t at, std::int16_t v) {
  put_u16le(b, at, static_cast<std::uint16_t>(v));
}
inline void put_u32le(std::span<std::byte> b, std::size_t at, std::uint32_t v) {
  put_u16le(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  put_u16le(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void put_i32le(std::span<std::byte> b, std::size_t at, std::int32_t v) {
  put_u32le(b, at, static_cast<std::uint32_t>(v));
}
inline void put_u64le(std::span<std::byte> b, std::size_t at, std::uint64_t v) {
  put_u32le(b, at, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
  put_u32le(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void put_f32le(std::span<std::byte> b, std::size_t at, float v) { put_u32le(b, at, std::bit_cast<std::uint32_t>(v)); }
inline void put_f64le(std::span<std::byte> b, std::size_t at, double v) { put_u64le(b, at, std::bit_cast<std::uint64_t>(v)); }

}  // namespace qta
