// Values and marks of the tests.
#include "modules/nonparametrics/nonpar_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"

namespace qta {

// Supplies the tests' common rules for marks, case weights and case values, and the text helpers
// that build their fixed-width lines. Marks and special codes are sorted out before a number is
// formatted, so automatic decimals are worked out for ordinary values only.
float not_computed4() { return not_computed_marker4(); }


std::int32_t case_repeats(bool weighting, double weight) {
  // Written as a negated comparison so that a weight that is not a number also counts once.
  if (!weighting || !(weight >= 2.0)) return 1;
  const double n = std::ceil(weight);
  // Capped before the cast, which would be undefined for a value outside the 32-bit range.
  return n >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                            : static_cast<std::int32_t>(n);
}

double case_value8(std::span<const std::byte> record, int variable) {
  if (variable < 1) return special_value8(-1);
  return case_value_real8(record, case_value_place(variable));
}

std::string fixed_real_text(float value, int width, int decimals) {
  std::vector<char> buffer(static_cast<std::size_t>(std::max(width, 1)) + 24, ' ');
  const double v = is_not_computed(value) ? special_value8(-1) : widen_real4(value);
  // Ties the local buffer to the formatter, so it must come directly before format_real8; the
  // width must not be negative.
  set_number_format(0, width, std::max(decimals, 0), buffer, 0, 14);
  format_real8(v);
  return std::string(buffer.data(), static_cast<std::size_t>(width));
}

std::string auto_real_text(float value, int width) {
  if (is_not_computed(value) || special_value_kind(value) != 0) return fixed_real_text(value, width, 0);
  return fixed_real_text(value, width, auto_decimals(value));
}

std::string integer_text(std::int32_t value, int width) {
  std::string s = std::to_string(value);
  // A number too long for the width is kept whole, so 12345 in width 3 gives 5 characters.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string squeezed_name(std::string_view name) {
  std::string s;
  for (char c : name)
    if (c != ' ' && c != '\0') s += c;
  return s;
}

std::string padded_text(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, std::min(n, text.size())));
  s.resize(n, ' ');
  return s;
}

void place_text(std::string& line, int column, std::string_view text) {
  const auto at = static_cast<std::size_t>(std::max(column, 1) - 1);
  // Widens only when needed, then overwrites in place: "xy" at column 5 of "ab" gives "ab  xy".
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

}  // namespace qta
