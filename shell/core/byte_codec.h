// The one little-endian codec of the system: reads and writes of integers
// and reals at byte offsets, and cursors that put or take fields in order.
// Every record with a byte layout (data files, the graph record and files,
// conf_qta words) is encoded through these, never by casting.
//
// Offsets are 0-based byte offsets into a span; every access is bounds
// checked by the caller's span size (out-of-range offsets are a programming
// error and abort through std::span::subspan's precondition in debug builds,
// so callers check sizes first). Reals keep their bit patterns exactly, so
// the unset pattern (all bits set) and special codes survive unchanged.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qta {

inline std::uint16_t get_u16le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) | std::to_integer<unsigned>(b[at + 1]) << 8);
}
inline std::int16_t get_i16le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::int16_t>(get_u16le(b, at));
}
// On a little-endian host the four or eight bytes are the value as they
// stand: one load, which the per-case loops need.
inline std::uint32_t get_u32le(std::span<const std::byte> b, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.subspan(at, 4).data(), 4);
    return v;
  } else {
    return static_cast<std::uint32_t>(get_u16le(b, at)) | static_cast<std::uint32_t>(get_u16le(b, at + 2)) << 16;
  }
}
inline std::int32_t get_i32le(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::int32_t>(get_u32le(b, at));
}
inline std::uint64_t get_u64le(std::span<const std::byte> b, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v = 0;
    std::memcpy(&v, b.subspan(at, 8).data(), 8);
    return v;
  } else {
    return static_cast<std::uint64_t>(get_u32le(b, at)) | static_cast<std::uint64_t>(get_u32le(b, at + 4)) << 32;
  }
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

// A cursor that puts fields one after another from offset 0.
class ImageWriter {
 public:
  explicit ImageWriter(std::span<std::uint8_t> out) : out_(std::as_writable_bytes(out)) {}
  void u8(std::uint8_t v) { out_[at_++] = static_cast<std::byte>(v); }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u16(std::uint16_t v) {
    put_u16le(out_, at_, v);
    at_ += 2;
  }
  void u32(std::uint32_t v) {
    put_u32le(out_, at_, v);
    at_ += 4;
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  template <std::size_t N>
  void bytes(const std::array<std::uint8_t, N>& a) {
    for (std::uint8_t b : a) u8(b);
  }
  template <std::size_t N>
  void chars(const std::array<char, N>& a) {
    for (char c : a) u8(static_cast<std::uint8_t>(c));
  }
  std::size_t offset() const { return at_; }

 private:
  std::span<std::byte> out_;
  std::size_t at_ = 0;
};

// A cursor that takes fields one after another from offset 0.
class ImageReader {
 public:
  explicit ImageReader(std::span<const std::uint8_t> in) : in_(std::as_bytes(in)) {}
  std::uint8_t u8() { return std::to_integer<std::uint8_t>(in_[at_++]); }
  std::uint16_t u16() {
    const std::uint16_t v = get_u16le(in_, at_);
    at_ += 2;
    return v;
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint32_t v = get_u32le(in_, at_);
    at_ += 4;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  float f32() { return std::bit_cast<float>(u32()); }
  template <std::size_t N>
  void bytes(std::array<std::uint8_t, N>& a) {
    for (std::uint8_t& b : a) b = u8();
  }
  template <std::size_t N>
  void chars(std::array<char, N>& a) {
    for (char& c : a) c = static_cast<char>(u8());
  }
  std::size_t offset() const { return at_; }

 private:
  std::span<const std::byte> in_;
  std::size_t at_ = 0;
};

}  // namespace qta
