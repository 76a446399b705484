// The real formatter: fixed form, exponent form of large values, small
// exponent form, rounding on the digit string, special-value patterns.
//
// Fields are addressed 0-based in the NumberFormat buffer; nothing is ever
// written outside that buffer. Values strictly between -1 and 1 have no
// leading zero (".50"); a negative zero shows as zero, without a sign.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/core/number_format.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

constexpr int kMaxDigits = 20;
// Fill characters by kind: 0 overflow, 1..5 the special kinds.
constexpr char kFillTable[] = "*-. -*";

// The decimal digits of a magnitude: value = 0.d1 d2 ... x 10^exponent.
struct DigitString {
  std::array<char, kMaxDigits> digit{};
  int count = 0;      // significant digits held
  int exponent = 0;   // integer digits when >= 1; -(leading zeros) when <= 0
  bool zero = true;

  char at(int k) const { return k >= 0 && k < count ? digit[static_cast<std::size_t>(k)] : '0'; }
  int significant() const {
    int n = count;
    while (n > 0 && digit[static_cast<std::size_t>(n - 1)] == '0') --n;
    return n;
  }
  // Integral when no non-zero digit stands after the integer digits.
  bool integral() const {
    if (zero) return true;
    if (exponent < 1) return false;
    for (int k = exponent; k < count; ++k)
      if (digit[static_cast<std::size_t>(k)] != '0') return false;
    return true;
  }
  // Rounds up at the k-th digit: digits from k on become 0, the carry runs
  // left; all nines become 1 with one more integer digit.
  void round_up_at(int k) {
    for (int j = std::max(k, 0); j < count; ++j) digit[static_cast<std::size_t>(j)] = '0';
    int j = k - 1;
    while (j >= 0 && digit[static_cast<std::size_t>(j)] == '9') digit[static_cast<std::size_t>(j--)] = '0';
    if (j >= 0) {
      ++digit[static_cast<std::size_t>(j)];
    } else {
      digit.fill('0');
      digit[0] = '1';
      ++exponent;
    }
    zero = false;
  }
};

// One correctly rounded conversion to `digits` significant places.
DigitString make_digit_string(double magnitude, int digits) {
  DigitString g;
  g.count = digits;
  g.digit.fill('0');
  if (magnitude == 0.0) return g;
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, magnitude);
  const char* p = text;
  int k = 0;
  while (*p && *p != 'e') {
    if (*p >= '0' && *p <= '9' && k < digits) g.digit[static_cast<std::size_t>(k++)] = *p;
    ++p;
  }
  g.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  g.zero = false;
  return g;
}

int decimal_length(int n) { return static_cast<int>(std::to_string(n).size()); }

bool is_finite_bits(double value) { return ((real8_bits(value) >> 52) & 0x7FF) != 0x7FF; }

// The formatter's view of its field.
class Field {
 public:
  // A field that runs past its buffer is laid out in the part the buffer holds.
  explicit Field(NumberFormat& f)
      : f_(f),
        start_(std::max<int>(f.position, 0)),
        width_(std::clamp<int>(f.width, 0, std::max<int>(static_cast<int>(f.buffer.size()) - start_, 0))) {}

  int start() const { return start_; }
  int width() const { return width_; }
  int end() const { return start_ + width_; }
  bool inside_buffer(int k) const { return k >= 0 && k < static_cast<int>(f_.buffer.size()); }
  char get(int k) const { return inside_buffer(k) ? f_.buffer[static_cast<std::size_t>(k)] : '\0'; }
  void put(int k, char c) {
    if (inside_buffer(k)) f_.buffer[static_cast<std::size_t>(k)] = c;
  }
  void fill(char c) {
    for (int k = start_; k < end(); ++k) put(k, c);
  }
  void write(int at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) put(at + static_cast<int>(i), text[i]);
  }

 private:
  NumberFormat& f_;
  int start_;
  int width_;
};

// Adds one to the last digit at `last`, carrying over nines and the point.
// false when the carry ran out of room and the value must be formatted again.
bool carry_into_field(Field& field, int last) {
  int c = last;
  for (;;) {
    if (c < field.start()) {
      // Past the field's first column: a '1' in a blank column before it.
      if (field.inside_buffer(c) && field.get(c) == ' ') {
        field.put(c, '1');
        return true;
      }
      return false;
    }
    const char ch = field.get(c);
    if (ch == '.') {
      --c;
    } else if (ch == '9') {
      field.put(c, '0');
      --c;
    } else if (ch >= '0' && ch <= '8') {
      field.put(c, static_cast<char>(ch + 1));
      return true;
    } else {
      // A blank or a sign: it moves one column left and a '1' takes its place.
      if (c - 1 < field.start() && (!field.inside_buffer(c - 1) || field.get(c - 1) != ' ')) return false;
      field.put(c - 1, ch);
      field.put(c, '1');
      return true;
    }
  }
}

constexpr int kFormatAgain = 1000;

class RealFormatter {
 public:
  RealFormatter(NumberFormat& f, bool negative, int significant)
      : f_(f), field_(f), flags_(f.flags), negative_(negative), significant_(significant) {}

  // One attempt from the digit string; kFormatAgain after the digit string
  // was rounded up because the carry ran out of the field.
  int run(DigitString& g) {
    const bool left = flags_ & number_flag::kLeftAligned;
    if (!left) field_.fill(' ');
    const int w = field_.width();
    const int sg = (negative_ || (flags_ & number_flag::kAlwaysSign)) ? 1 : 0;
    const int e = g.exponent;
    const int i = e >= 1 ? e : (g.zero ? 1 : 0);
    int p = 1;
    int d = f_.decimals;
    if ((flags_ & number_flag::kNoPointIfIntegral) && g.integral()) {
      p = 0;
      d = 0;
    } else if ((flags_ & number_flag::kAllDecimalsBelowOne) && i == 0) {
      d = w - sg - p;
    }
    d = std::max(d, 0);
    if (i + p + sg > w) return exponent_form(g, sg);

    d = std::min(d, w - i - sg - p);
    const int z = (!g.zero && e < 0) ? -e : 0;
    if ((flags_ & number_flag::kSmallExponent) && !g.zero && e < 0 && z + g.significant() > d)
      return small_exponent_form(g, sg, z);
    const int available = g.zero ? significant_ : (e >= 1 ? std::max(significant_ - e, 0) : z + significant_);
    d = std::min(d, available);

    std::string text;
    if (sg) text += negative_ ? '-' : '+';
    int next = 0;  // index of the first digit not written
    if (g.zero) {
      text += '0';
    } else {
      for (int k = 0; k < i; ++k) text += g.at(next++);
    }
    if (p) text += '.';
    const int zeros = std::min(z, d);
    text.append(static_cast<std::size_t>(zeros), '0');
    for (int k = zeros; k < d; ++k) text += g.zero ? '0' : g.at(next++);

    if (p == 0 && (flags_ & number_flag::kZeroFill) && !left && !sg) field_.fill('0');
    const int length = static_cast<int>(text.size());
    const int at = left ? field_.start() : field_.end() - length;
    field_.write(at, text);
    const int last = at + length - 1;

    // Some digit was written, or the leading zeros end at the last decimal.
    const bool may_round = !g.zero && (e >= 1 || d > z || d == z);
    if (may_round && g.at(next) >= '5' && !carry_into_field(field_, last)) {
      g.round_up_at(next);
      return kFormatAgain;
    }
    if ((flags_ & number_flag::kStripZeros) && p) {
      for (int k = last; k > at && field_.get(k) == '0'; --k) field_.put(k, ' ');
    }
    finish_position(at + length);
    return p ? at + static_cast<int>(text.find('.')) - field_.start() + 1 : -1;
  }

  int overflow() {
    field_.fill(kFillTable[0]);
    f_.position = static_cast<std::int16_t>(field_.end());
    return 0;
  }

 private:
  int exponent_form(DigitString& g, int sg) {
    const int w = field_.width();
    const int e = g.exponent;
    const int x = e - 1 < 10 ? 2 : (e - 1 < 100 ? 3 : 4);
    if (w < x + sg + 1) return overflow();
    const int k = std::min(significant_ + sg, w - x);
    int m = k - sg;
    int n = e - m;
    if (decimal_length(n) < x - 1) {
      ++m;
      --n;
    }
    std::string text;
    if (sg) text += negative_ ? '-' : '+';
    for (int j = 0; j < m; ++j) text += g.at(j);
    const std::size_t mantissa_end = text.size();
    text += 'E';
    text += std::to_string(n);
    const int length = static_cast<int>(text.size());
    const int at = (flags_ & number_flag::kLeftAligned) ? field_.start() : field_.end() - length;
    field_.write(at, text);
    if (g.at(m) >= '5' && !carry_into_field(field_, at + static_cast<int>(mantissa_end) - 1)) {
      g.round_up_at(m);
      return kFormatAgain;
    }
    finish_position(at + length);
    return -2;
  }

  int small_exponent_form(DigitString& g, int sg, int z) {
    const int w = field_.width();
    const std::string exponent = "E-" + std::to_string(z);
    const int fit = std::min(w - sg - 1 - static_cast<int>(exponent.size()), significant_);
    if (fit < 1) return overflow();
    std::string text;
    if (sg) text += negative_ ? '-' : '+';
    text += '.';
    for (int j = 0; j < fit; ++j) text += g.at(j);
    const std::size_t digits_end = text.size();
    text += exponent;
    const int length = static_cast<int>(text.size());
    const int at = (flags_ & number_flag::kLeftAligned) ? field_.start() : field_.end() - length;
    field_.write(at, text);
    if (g.at(fit) >= '5' && !carry_into_field(field_, at + static_cast<int>(digits_end) - 1)) {
      g.round_up_at(fit);
      return kFormatAgain;
    }
    finish_position(at + length);
    return -3;
  }

  void finish_position(int after_text) {
    const bool left = flags_ & number_flag::kLeftAligned;
    if (!left || (flags_ & number_flag::kAdvanceFullWidth)) f_.position = static_cast<std::int16_t>(field_.end());
    else f_.position = static_cast<std::int16_t>(after_text);
  }

  NumberFormat& f_;
  Field field_;
  std::uint8_t flags_;
  bool negative_;
  int significant_;
};

int used_significant(const NumberFormat& f) { return std::clamp<int>(f.significant_digits, 1, kMaxDigits); }

void show_special_value(NumberFormat& f, int kind) {
  Field field(f);
  if (kind == 1) {
    // Two dashes in the middle of a blank field (one in a field of width 1).
    field.fill(' ');
    const int w = field.width();
    for (int k : {w / 2 - 1, w / 2})
      if (k >= 0 && k < w) field.put(field.start() + k, kFillTable[1]);
  } else {
    field.fill(kFillTable[kind]);
  }
  f.position = static_cast<std::int16_t>(field.end());
}

}  // namespace

int format_real8(double value) {
  NumberFormat& f = number_format();
  const int kind = special_value_kind(value);
  if (kind != 0) {
    show_special_value(f, kind);
    return 0;
  }
  const int significant = used_significant(f);
  const bool negative = is_finite_bits(value) && value < 0.0;
  RealFormatter formatter(f, negative, significant);
  if (!is_finite_bits(value)) return formatter.overflow();
  DigitString g = make_digit_string(std::fabs(value), significant);
  // A carry out of the field rounds the digit string up; the second
  // layout cannot carry again, the bound is only a guard.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int result = formatter.run(g);
    if (result != kFormatAgain) return result;
  }
  return formatter.overflow();
}

int count_significant_digits(double value, int significant_digits) {
  if (special_value_kind(value) != 0 || !is_finite_bits(value)) return 0;
  return make_digit_string(std::fabs(value), std::clamp(significant_digits, 1, kMaxDigits)).significant();
}

int fit_decimals(double value, int width, std::int16_t& decimals) {
  if (special_value_kind(value) != 0 || !is_finite_bits(value)) return 0;
  const DigitString g = make_digit_string(std::fabs(value), std::clamp(width + 1, 1, 14));
  const int s = value < 0.0 ? 1 : 0;
  const int room = width - s - 1;
  const int e = g.zero ? 0 : g.exponent;
  int fit;
  if (e > 0) {
    if (e > room) {
      decimals = 0;
      return 1;
    }
    fit = room - e;
  } else {
    fit = room;
  }
  if (e >= 0) {
    // Rounding that turns the leading nines into one more integer digit.
    const int shown = e + fit;
    bool nines = shown > 0;
    for (int k = 0; k < shown && nines; ++k) nines = g.at(k) == '9';
    if (nines && g.at(shown) >= '5') {
      if (fit == 0) {
        decimals = 0;
        return 1;
      }
      --fit;
    }
  }
  decimals = static_cast<std::int16_t>(std::max(0, std::min<int>(fit, decimals)));
  return 0;
}

}  // namespace qta
