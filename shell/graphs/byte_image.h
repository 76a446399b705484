// Little-endian byte images: a cursor that puts or takes fields in order.
//
// Records with a fixed layout are encoded field by field through these,
// never by casting. Reals are 4-byte IEEE values moved by their bits, so the
// unset pattern (all bits set) and special codes survive unchanged.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qta {

class ImageWriter {
 public:
  explicit ImageWriter(std::span<std::uint8_t> out) : out_(out) {}
  void u8(std::uint8_t v) { out_[at_++] = v; }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v & 0xFF));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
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
  std::span<std::uint8_t> out_;
  std::size_t at_ = 0;
};

class ImageReader {
 public:
  explicit ImageReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint8_t u8() { return in_[at_++]; }
  std::uint16_t u16() {
    std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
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
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
};

}  // namespace qta
