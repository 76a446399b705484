// The number parser and its kind wrappers.
#include "shell/core/number_parse.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace qta {

namespace {

// The power of ten of the first non-zero digit of digits x 10^exponent
// (digits may hold one point); INT_MIN for zero.
int leading_power(const std::string& digits, int exponent) {
  // Without a point the whole string is integer digits, so the point is taken to stand just after
  // the last one.
  std::size_t point = digits.find('.');
  if (point == std::string::npos) point = digits.size();
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (digits[k] == '.' || digits[k] == '0') continue;
    // Position relative to the point gives the power: in "12.5" the 1 is at k = 0 with the point
    // at 2, giving 1; in "0.05" the 5 is at k = 3 with the point at 1, giving -2.
    const int power = k < point ? static_cast<int>(point - k) - 1 : -static_cast<int>(k - point);
    return power + exponent;
  }
  return INT_MIN;
}

// The nearest double to digits x 10^exponent, whatever the C locale says a
// decimal point is; false when it exceeds the largest double. Values below
// the smallest double become 0.
bool decimal_to_double(const std::string& digits, int exponent, double& value) {
  std::string text = digits;
  // The exponent is appended as text, so "12.5" with -3 is converted as "12.5e-3" and rounded only
  // once.
  if (exponent != 0) text += "e" + std::to_string(exponent);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  (void)end;
  // from_chars reports overflow and underflow with the same error and leaves value untouched. The
  // leading digit's power tells them apart: positive means too large, otherwise the result is set
  // to 0.
  if (error == std::errc::result_out_of_range) {
    if (leading_power(digits, exponent) > 0) return false;
    value = 0.0;
  } else if (error != std::errc()) {
    value = 0.0;
  }
  return true;
}

}  // namespace

ParseFormat& parse_format() {
  static ParseFormat p;
  return p;
}

// The span only refers to the caller's characters, so they must stay alive until parse_number has
// run.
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
  // at() does not check bounds, so the end is capped to the text's size. Positions are 1-based and
  // must start at 1 or above.
  const int last = std::min<int>(field_end, static_cast<int>(p.text.size()));
  int i = p.position;
  auto at = [&](int k) -> char { return p.text[static_cast<std::size_t>(k - 1)]; };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  auto starts_number = [&](char c) { return is_digit(c) || c == '+' || c == '-' || c == '.'; };
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\0'; };

  while (i <= last) {
    char c = at(i);
    if ((p.flags & parse_flag::kSkipWhiteSpace) && white(c)) { ++i; continue; }
    if ((p.flags & parse_flag::kSkipNonNumberStart) && !starts_number(c)) { ++i; continue; }
    break;
  }
  if (i > last) return kParseEmpty;
  if (!starts_number(at(i))) return kParseBadStart;

  bool negative = false;
  // Blanks may follow the sign, so "- 5" reads as -5; a sign with only blanks after it is an
  // error.
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    ++i;
    while (i <= last && at(i) == ' ') ++i;
    if (i > last) return kParseNothingAfterSign;
  }
  const bool integer_mode = p.flags & parse_flag::kIntegerMode;
  if (!is_digit(at(i)) && (integer_mode || at(i) != '.')) return kParseNothingAfterSign;

  // The digits are gathered and converted once, so a typed value is the
  // nearest double to what was typed (not a sum of digit x 0.1^k).
  std::string digits;
  long long accumulated = 0;
  while (i <= last && is_digit(at(i))) {
    digits += at(i);
    if (integer_mode) {
      accumulated = accumulated * 10 + (at(i) - '0');
      // Testing after each digit keeps the long long far from overflow. The limit applies before
      // the sign, so -2147483648 is refused too.
      if (accumulated > 2147483647LL) return kParseIntegerOverflow;
    }
    ++i;
  }
  if (integer_mode) {
    integer_value = static_cast<std::int32_t>(negative ? -accumulated : accumulated);
  } else {
    if (i <= last && at(i) == '.') {
      digits += '.';
      ++i;
      while (i <= last && is_digit(at(i))) digits += at(i++);
    }
    // "5." and ".5" are both accepted, but a point with no digit on either side is not a number.
    if (digits == ".") return kParseNothingAfterSign;
    double mantissa = 0.0;
    // Converting without the exponent first lets an oversized digit string report
    // kParseRealOverflow, distinct from an overflow caused by the exponent.
    if (!decimal_to_double(digits, 0, mantissa)) return kParseRealOverflow;
    int exponent = 0;
    if ((p.flags & parse_flag::kAllowExponent) && i <= last &&
        (at(i) == 'E' || at(i) == 'e' || at(i) == 'D' || at(i) == 'd')) {
      ++i;
      bool exp_negative = false;
      if (i <= last && (at(i) == '+' || at(i) == '-')) exp_negative = at(i++) == '-';
      // Once the exponent letter is read a digit must follow: "12E" fails as a whole instead of
      // yielding 12.
      if (i > last || !is_digit(at(i))) return kParseIncompleteExponent;
      while (i <= last && is_digit(at(i))) {
        exponent = exponent * 10 + (at(i++) - '0');
        // The limit is tested on the magnitude, before the sign, so E-309 is refused as well as
        // E309.
        if (exponent > 308) return kParseExponentTooLarge;
      }
      if (exp_negative) exponent = -exponent;
    }
    double value = mantissa;
    // The digits are converted again with the exponent instead of scaling mantissa, which would
    // round twice. "10" with E308 overflows here although each part alone is acceptable.
    if (exponent != 0 && !decimal_to_double(digits, exponent, value)) return kParseExponentOverflow;
    real_value = negative ? -value : value;
  }
  // Reached only on success; every error return leaves the position and both outputs as they were.
  // Here i is the first column not read.
  p.position = static_cast<std::int16_t>((p.flags & parse_flag::kPositionToFieldEnd) ? field_end : i);
  return kParseOk;
}

ParsedValue parse_field(int kind, std::uint8_t flags, std::span<const char> text, std::int16_t& position, int width) {
  ParsedValue v;
  // The kind decides between integer and real, overriding whatever kIntegerMode bit the caller
  // passed.
  if (kind <= 3) flags |= parse_flag::kIntegerMode;
  else flags &= static_cast<std::uint8_t>(~parse_flag::kIntegerMode);
  set_parse_format(flags, text, position, width);
  v.result = parse_number(v.integer, v.real);
  if (v.result != kParseOk) return v;
  switch (kind) {
    // A value outside the kind's range still has result kParseOk and still advances the position;
    // only overflow, and so ok(), shows it. "-128" with kind 1 is such a case.
    case 1: v.overflow = v.integer < -127 || v.integer > 127; break;
    case 2: v.overflow = v.integer < -32767 || v.integer > 32767; break;
    case 4: v.overflow = std::fabs(v.real) > 3.0e38; break;
    default: break;
  }
  // The extra 1 steps over one separator: in "12,34" reading from column 1 stops at the comma in
  // column 3, and the next field starts at column 4.
  position = static_cast<std::int16_t>(parse_format().position + 1);
  return v;
}

}  // namespace qta
