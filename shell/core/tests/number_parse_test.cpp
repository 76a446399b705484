// The number parser: the typed forms it accepts and the ones it refuses, and
// the kind wrappers with their range checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/core/number_fields.h"
#include "shell/core/number_parse.h"
#include "shell/core/report_state.h"

namespace qta {
namespace {

struct ParseCase {
  const char* text;
  std::uint8_t flags;
  int result;
  double value;   // real mode
  int position;   // after a successful parse
};

// Real mode over the whole text, its width the last position (flag 01h).
TEST(ParseNumber, AcceptedAndRefusedForms) {
  constexpr std::uint8_t kTyped = 0x0D;  // last position, blanks skipped, exponent
  const ParseCase cases[] = {
      {"12x", kTyped, kParseOk, 12.0, 3},
      {"  -5", kTyped, kParseOk, -5.0, 5},
      {"- 5", kTyped, kParseOk, -5.0, 4},  // blanks after a sign are skipped
      {"+.5", kTyped, kParseOk, 0.5, 4},
      {"1.5E3", kTyped, kParseOk, 1500.0, 6},
      {"2.5d-2", kTyped, kParseOk, 0.025, 7},
      {"1E5", kTyped, kParseOk, 1.0e5, 4},
      {"1.5E3", 0x05, kParseOk, 1.5, 4},    // no exponent allowed: ends at the E
      {"abc42", 0x11, kParseOk, 42.0, 6},   // anything before the number skipped
      {"", kTyped, kParseEmpty, 0, 0},
      {"    ", kTyped, kParseEmpty, 0, 0},
      {" 5", 0x01, kParseBadStart, 0, 0},  // blanks not skipped
      {"x12", kTyped, kParseBadStart, 0, 0},
      {"-", kTyped, kParseNothingAfterSign, 0, 0},
      {"- ", kTyped, kParseNothingAfterSign, 0, 0},
      {"-x", kTyped, kParseNothingAfterSign, 0, 0},
      {".", kTyped, kParseNothingAfterSign, 0, 0},
      {"1E", kTyped, kParseIncompleteExponent, 0, 0},
      {"1e+", kTyped, kParseIncompleteExponent, 0, 0},
      {"1E309", kTyped, kParseExponentTooLarge, 0, 0},
      {"9E308", kTyped, kParseExponentOverflow, 0, 0},
  };
  for (const ParseCase& c : cases) {
    const std::size_t n = std::strlen(c.text);
    set_parse_format(c.flags, std::span<const char>(c.text, n), 1, static_cast<int>(n));
    std::int32_t integer = 0;
    double real = 0;
    EXPECT_EQ(parse_number(integer, real), c.result) << '"' << c.text << '"';
    if (c.result == kParseOk) {
      EXPECT_DOUBLE_EQ(real, c.value) << c.text;
      EXPECT_EQ(parse_format().position, c.position) << c.text;
    }
  }
}

TEST(ParseNumber, RealOverflowOfTheDigits) {
  const std::string digits(400, '9');
  set_parse_format(0x01, digits, 1, static_cast<int>(digits.size()));
  std::int32_t integer = 0;
  double real = 0;
  EXPECT_EQ(parse_number(integer, real), kParseRealOverflow);
}

TEST(ParseNumber, TypedValuesAreTheNearestDouble) {
  std::int32_t integer = 0;
  double real = 0;
  for (const char* text : {"0.1", "2.675", "1.7976931348623157E308", "0.0001E-308"}) {
    set_parse_format(0x0D, std::span<const char>(text, std::strlen(text)), 1, static_cast<int>(std::strlen(text)));
    ASSERT_EQ(parse_number(integer, real), kParseOk) << text;
    EXPECT_EQ(real, std::strtod(text, nullptr)) << text;  // the C locale's correctly rounded reading
  }
}

TEST(ParseNumber, IntegerModeAndTheFieldEnd) {
  std::int32_t integer = 0;
  double real = 0;
  set_parse_format(0x03, "2147483647", 1, 10);
  EXPECT_EQ(parse_number(integer, real), kParseOk);
  EXPECT_EQ(integer, 2147483647);
  set_parse_format(0x03, "2147483648", 1, 10);
  EXPECT_EQ(parse_number(integer, real), kParseIntegerOverflow);
  set_parse_format(0x03, "12.5", 1, 4);
  EXPECT_EQ(parse_number(integer, real), kParseOk);  // the number ends at the point
  EXPECT_EQ(integer, 12);
  // Without flag 01h the field ends at position + width, inclusive.
  set_parse_format(0x02, "123456", 2, 3);
  EXPECT_EQ(parse_number(integer, real), kParseOk);
  EXPECT_EQ(integer, 2345);
  // Flag 20h leaves the position at the field end.
  set_parse_format(0x27, "  7   ", 1, 6);
  EXPECT_EQ(parse_number(integer, real), kParseOk);
  EXPECT_EQ(parse_format().position, 6);
}

TEST(ParseWrappers, RangesOfTheKinds) {
  std::int16_t position = 1;
  std::int8_t byte = 0;
  bool overflow = false;
  EXPECT_TRUE(parse_int1("-127", position, 4, byte, overflow));
  EXPECT_EQ(byte, -127);
  EXPECT_EQ(position, 6);  // one column past the number
  position = 1;
  EXPECT_FALSE(parse_int1("128", position, 3, byte, overflow));
  EXPECT_TRUE(overflow);

  double real = 0;
  position = 1;
  EXPECT_FALSE(parse_real("4E38", position, 4, 4, real, overflow));
  EXPECT_TRUE(overflow);
  position = 1;
  EXPECT_TRUE(parse_real("4E38", position, 4, 5, real, overflow));
  EXPECT_DOUBLE_EQ(real, 4e38);

  std::int32_t integer = 0;
  position = 3;
  EXPECT_TRUE(parse_int4("x  -99999", position, 9, integer));
  EXPECT_EQ(integer, -99999);

  TextWorkBuffer& line = text_work_buffer();
  line.line.fill(' ');
  std::memcpy(line.line.data(), "40000  123", 10);
  std::int16_t word = 0;
  EXPECT_FALSE(parse_int2_from_line(1, 5, word, overflow));
  EXPECT_TRUE(overflow);
  EXPECT_TRUE(parse_int2_from_line(6, 10, word));
  EXPECT_EQ(word, 123);
  EXPECT_FALSE(parse_int2_from_line(20, 25, word));  // an empty field
}

}  // namespace
}  // namespace qta
