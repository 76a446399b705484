// The number parser and its kind wrappers.
#include "shell/output/number_parse.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qta {

// Reads one number from a character field. The field wrapper picks integer or real mode from the
// kind, stores the format here, runs the parser and then checks the range of the kind. The format
// is one shared object, so a parse must finish before the next is set up, and it only views the
// text, which must outlive the parse. Positions are 1-based and must start at 1 or more.
ParseFormat& parse_format() {
  static ParseFormat p;
  return p;
}

void set_parse_format(std::uint8_t flags, std::span<const char> text, int position, int width) {
  ParseFormat& p = parse_format();
  p.flags = flags;
  p.text = text;
  p.position = static_cast<std::int16_t>(position);
  p.width = static_cast<std::int16_t>(width);
}

int parse_number(std::int32_t& integer_value, double& real_value) {
  ParseFormat& p = parse_format();
  const int field_end = (p.flags & parse_flag::kWidthIsLastPosition) ? p.width : p.position + p.width;
  // Reading stops at the end of the text, but field_end stays uncut because kPositionToFieldEnd
  // reports it.
  const int last = std::min<int>(field_end, static_cast<int>(p.text.size()));
  int i = p.position;
  auto at = [&](int k) -> char { return p.text[static_cast<std::size_t>(k - 1)]; };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  auto starts_number = [&](char c) { return is_digit(c) || c == '+' || c == '-' || c == '.'; };
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\0'; };

  // The two skip flags work separately: the second passes over letters as well, so "abc-5" starts
  // at the minus. With neither, the first character must begin a number.
  while (i <= last) {
    char c = at(i);
    if ((p.flags & parse_flag::kSkipWhiteSpace) && white(c)) { ++i; continue; }
    if ((p.flags & parse_flag::kSkipNonNumberStart) && !starts_number(c)) { ++i; continue; }
    break;
  }
  if (i > last) return kParseEmpty;
  if (!starts_number(at(i))) return kParseBadStart;

  bool negative = false;
  // Blanks may stand between sign and digits: "- 12" is -12.
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    ++i;
    while (i <= last && at(i) == ' ') ++i;
    if (i > last) return kParseNothingAfterSign;
  }
  const bool integer_mode = p.flags & parse_flag::kIntegerMode;
  if (!is_digit(at(i)) && (integer_mode || at(i) != '.')) return kParseNothingAfterSign;

  // The digits are gathered and converted once, so a typed value is the
  // nearest double to what was typed.
  std::string digits;
  long long accumulated = 0;
  while (i <= last && is_digit(at(i))) {
    digits += at(i);
    if (integer_mode) {
      accumulated = accumulated * 10 + (at(i) - '0');
      // Tested after each digit, so the 64-bit total cannot overflow. The limit applies before the
      // sign, so -2147483648 is refused too.
      if (accumulated > 2147483647LL) return kParseIntegerOverflow;
    }
    ++i;
  }
  // Integer mode stops at the first non-digit without complaint: "12.7" gives 12.
  if (integer_mode) {
    integer_value = static_cast<std::int32_t>(negative ? -accumulated : accumulated);
  } else {
    if (i <= last && at(i) == '.') {
      digits += '.';
      ++i;
      while (i <= last && is_digit(at(i))) digits += at(i++);
    }
    // A lone point has no digit; "5." and ".5" both pass.
    if (digits == ".") return kParseNothingAfterSign;
    double mantissa = std::strtod(digits.c_str(), nullptr);
    if (!std::isfinite(mantissa)) return kParseRealOverflow;
    int exponent = 0;
    if ((p.flags & parse_flag::kAllowExponent) && i <= last &&
        (at(i) == 'E' || at(i) == 'e' || at(i) == 'D' || at(i) == 'd')) {
      ++i;
      bool exp_negative = false;
      if (i <= last && (at(i) == '+' || at(i) == '-')) exp_negative = at(i++) == '-';
      if (i > last || !is_digit(at(i))) return kParseIncompleteExponent;
      while (i <= last && is_digit(at(i))) {
        exponent = exponent * 10 + (at(i++) - '0');
        // Checked digit by digit, which keeps the int from overflowing. The sign comes later, so
        // 1E-309 is refused as well.
        if (exponent > 308) return kParseExponentTooLarge;
      }
      if (exp_negative) exponent = -exponent;
    }
    double value = mantissa;
    if (exponent != 0) {
      // The whole number is converted again from text rather than scaled, to round only once. The
      // letter is always written as e, so "1.5D3" becomes "1.5e3", 1500.
      std::string full = digits + "e" + std::to_string(exponent);
      errno = 0;
      value = std::strtod(full.c_str(), nullptr);
      // strtod may report ERANGE for tiny results too; the size test lets those through and
      // refuses only overflow.
      if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0)) return kParseExponentOverflow;
    }
    real_value = negative ? -value : value;
  }
  p.position = static_cast<std::int16_t>((p.flags & parse_flag::kPositionToFieldEnd) ? field_end : i);
  return kParseOk;
}

ParsedValue parse_field(int kind, std::uint8_t flags, std::span<const char> text, std::int16_t& position, int width) {
  ParsedValue v;
  // The kind decides the mode, whatever integer bit the caller passed.
  if (kind <= 3) flags |= parse_flag::kIntegerMode;
  else flags &= static_cast<std::uint8_t>(~parse_flag::kIntegerMode);
  set_parse_format(flags, text, position, width);
  v.result = parse_number(v.integer, v.real);
  // On failure the caller's position does not move.
  if (v.result != kParseOk) return v;
  // Overflow is a separate mark: the result stays kParseOk and the position still advances. Kind 3
  // needs no test because the parser already limits it to 32 bits.
  switch (kind) {
    case 1: v.overflow = v.integer < -127 || v.integer > 127; break;
    case 2: v.overflow = v.integer < -32767 || v.integer > 32767; break;
    case 4: v.overflow = std::fabs(v.real) > 3.0e38; break;
    default: break;
  }
  // One past the reported position: "12,7" read from 1 stops at the comma, 3, and the caller gets
  // 4, just after the separator.
  position = static_cast<std::int16_t>(parse_format().position + 1);
  return v;
}

}  // namespace qta
