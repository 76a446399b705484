// Fixed-length, blank-padded text fields of code page 437 bytes.
//
// Every name, title and text of a record is one of these: N bytes, never
// NUL-terminated, padded with blanks. The used length is one past the last
// byte that is neither a blank nor a NUL (0 for an all-blank field).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qta {

template <std::size_t N>
struct FixedText {
  std::array<char, N> bytes;

  FixedText() { bytes.fill(' '); }
  FixedText(std::string_view text) { assign(text); }  // NOLINT: texts convert freely
  FixedText(const char* text) { assign(text); }       // NOLINT

  static constexpr std::size_t size() { return N; }

  // Copies up to N bytes of the text and pads with blanks.
  void assign(std::string_view text) {
    bytes.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), bytes.begin());
  }
  void clear() { bytes.fill(' '); }

  std::size_t used_length() const {
    std::size_t n = N;
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0')) --n;
    return n;
  }
  bool is_blank() const { return used_length() == 0; }

  // The used part, without trailing blanks and NULs.
  std::string_view trimmed() const { return {bytes.data(), used_length()}; }
  std::string_view view() const { return {bytes.data(), N}; }
  std::string str() const { return std::string(trimmed()); }

  std::span<char, N> span() { return std::span<char, N>(bytes); }
  std::span<const char, N> span() const { return std::span<const char, N>(bytes); }

  char& operator[](std::size_t i) { return bytes.at(i); }
  char operator[](std::size_t i) const { return bytes.at(i); }

  bool operator==(const FixedText&) const = default;
};

// Used length of any blank-padded byte field.
inline std::size_t used_length(std::span<const char> field) {
  std::size_t n = field.size();
  while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
  return n;
}

}  // namespace qta
