// The number parser: integers and reals from a field of text (1-based
// positions within the text).
#pragma once

#include <cstdint>
#include <span>

namespace qta {

namespace parse_flag {
constexpr std::uint8_t kWidthIsLastPosition = 0x01;
constexpr std::uint8_t kIntegerMode = 0x02;
constexpr std::uint8_t kSkipWhiteSpace = 0x04;
constexpr std::uint8_t kAllowExponent = 0x08;
constexpr std::uint8_t kSkipNonNumberStart = 0x10;
constexpr std::uint8_t kPositionToFieldEnd = 0x20;
}  // namespace parse_flag

struct ParseFormat {
  std::uint8_t flags = 0;
  std::span<const char> text;
  std::int16_t position = 1;  // 1-based; advanced past what was read
  std::int16_t width = 0;     // or the last position, with flag 01h
};

ParseFormat& parse_format();
void set_parse_format(std::uint8_t flags, std::span<const char> text, int position, int width);

// Parse results.
enum ParseResult : int {
  kParseOk = 0,
  kParseEmpty = -1,
  kParseBadStart = -2,
  kParseNothingAfterSign = -3,
  kParseIntegerOverflow = -4,
  kParseRealOverflow = -5,
  kParseIncompleteExponent = -6,
  kParseExponentTooLarge = -7,
  kParseExponentOverflow = -8,
};

// Parses by the current ParseFormat: an int32 in integer mode, else an
// 8-byte real. Returns a ParseResult.
int parse_number(std::int32_t& integer_value, double& real_value);

// Parse kinds of parse_field: 1 int8 (-127..127), 2 int16 (-32767..32767),
// 3 int32, 4 4-byte real (|x| <= 3.0E38), 5 8-byte real.
struct ParsedValue {
  int result = kParseEmpty;  // ParseResult
  bool overflow = false;     // out of the kind's range
  std::int32_t integer = 0;
  double real = 0.0;
  bool ok() const { return result == kParseOk && !overflow; }
};
ParsedValue parse_field(int kind, std::uint8_t flags, std::span<const char> text, std::int16_t& position, int width);

}  // namespace qta
