// The ten fixed transformations, their names and the extended variable set.
#include "modules/regression/nonlinear_components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "modules/regression/regression_records.h"
#include "shell/core/number_special.h"

namespace qta {

// Computes the chosen transformations of a value and adds matching variables to the matrix set.
// The switches in the definition record, where 2 means chosen, drive both jobs: transform_value
// packs the results in table order, and extend_variable_set creates names, numbers and origins in
// that same order for each selected variable. The two orders must stay alike, or values would land
// under the wrong names. Transformation numbers run from 1 to 10 and index this table, in_range
// and transformed alike.
const std::array<TransformationText, 10> kTransformationTexts{{
    {"X**2", "(X to the power of 2)", "-5.0E+08 to 5.0E+08", " V"},
    {"X**3", "(X to the power of 3)", "-5.0E+05 to 5.0E+05", " V"},
    {"X**4", "(X to the power of 4)", "-5.0E+04 to 5.0E+04", " V"},
    {"X**5", "(X to the power of 5)", "-5.0E+03 to 5.0E+03", " V"},
    {"SQRT(X)", "(square root)", "X greater or equal 0", "SQR-V"},
    {"LN(X)", "(natural log)", "X greater than 0", " LN-V"},
    {"LOG(X)", "(log 10)", "X greater than 0", "LOG-V"},
    {"e**X", "", "-40 to +40", " e**V"},
    {"10**X", "", "-18 to +18", "10**V"},
    {"1/X", "", "X not equal 0", "  1/V"},
}};

namespace {

constexpr double kSmallestDivisor = 1.0e-15;

// Limits are inclusive except for the logarithms, which refuse 0. A NaN fails every comparison and
// so counts as outside for each transformation. At the limits the results stay moderate: 5000**5
// is 3.125E+18 and 10**18 is 1E+18.
bool in_range(int k, double x) {
  switch (k) {
    case 1: return x >= -5.0e8 && x <= 5.0e8;
    case 2: return x >= -5.0e5 && x <= 5.0e5;
    case 3: return x >= -5.0e4 && x <= 5.0e4;
    case 4: return x >= -5000.0 && x <= 5000.0;
    case 5: return x >= 0.0;
    case 6:
    case 7: return x > 0.0;
    case 8: return x >= -40.0 && x <= 40.0;
    case 9: return x >= -18.0 && x <= 18.0;
    default: return std::fabs(x) >= kSmallestDivisor;
  }
}

double transformed(int k, double x) {
  switch (k) {
    case 1: return x * x;
    case 2: return x * x * x;
    case 3: return x * x * x * x;
    case 4: return x * x * x * x * x;
    case 5: return std::sqrt(x);
    case 6: return std::log(x);
    case 7: return std::log10(x);
    case 8: return std::exp(x);
    case 9: return std::pow(10.0, x);
    default: return 1.0 / x;
  }
}

}  // namespace

double not_computed_marker() { return widen_real4(real4_from_bits(kNotComputedBits)); }

// Compares bit patterns, so only the exact widened marker matches, not a value merely close to it.
bool is_not_computed_marker(double x) { return real8_bits(x) == real8_bits(not_computed_marker()); }

int transform_value(std::span<double, 10> values, std::span<const std::int16_t, 10> switches) {
  // x must be saved first, because the fill below overwrites values[0].
  const double x = values[0];
  const double marker = not_computed_marker();
  std::fill(values.begin(), values.end(), marker);
  bool outside = false;
  std::size_t next = 0;
  for (int k = 1; k <= kTransformationCount; ++k) {
    if (switches[static_cast<std::size_t>(k - 1)] != 2) continue;
    // The place is used up even when x is out of range, so later results keep their positions.
    // With X**2 and SQRT(X) chosen, x = -4 gives 16, then the marker, and the return is 1.
    const std::size_t place = next++;
    // The ranges are tested on x, so that no result leaves the data range.
    if (!in_range(k, x)) {
      outside = true;
      continue;
    }
    values[place] = transformed(k, x);
  }
  return outside ? 1 : 0;
}

int transform_value(std::span<double, 10> values) {
  return transform_value(values, std::span<const std::int16_t, 10>(regression_definition().transformations));
}

// Lays the name out in fixed columns, cuts it to 8 characters and then drops the blanks: k = 2
// with variable 3 goes from " V  3**3" to "V3**3". Variable numbers are held to 0..999 to fit the
// three columns.
FixedText<8> transformed_variable_name(int k, int variable) {
  char laid_out[32];
  const TransformationText& t = kTransformationTexts.at(static_cast<std::size_t>(k - 1));
  const int number = std::clamp(variable, 0, 999);
  const int power = std::clamp(k + 1, 2, 5);
  if (k <= 4) std::snprintf(laid_out, sizeof laid_out, " V%3d**%d", number, power);
  else std::snprintf(laid_out, sizeof laid_out, "%.*s%3d", static_cast<int>(t.prefix.size()), t.prefix.data(), number);
  std::string name;
  for (const char c : std::string_view(laid_out).substr(0, 8))
    if (c != ' ') name += c;
  return FixedText<8>(name);
}

// Steps at least once, so repeated calls with the same counter give distinct numbers. With 1 and 3
// selected, a counter starting at 0 yields 2, 4, 5.
void next_free_variable_number(std::int16_t& number, std::span<const std::int16_t> selected) {
  do {
    ++number;
  } while (std::find(selected.begin(), selected.end(), number) != selected.end());
}

void extend_variable_set(int value_width) {
  RegressionSettings& s = regression_settings();
  RegressionDefinition& d = regression_definition();
  RegressionMatrixBlock& b = regression_matrix_block();
  const int v = std::clamp<int>(s.variable_count, 0, kMaxMatrixVariables);
  int chosen = 0;
  for (const std::int16_t sw : d.transformations) chosen += sw == 2 ? 1 : 0;
  // Three variables with two transformations give 9. The cap can cut this short, in which case the
  // last variables lose their derived ones.
  const int n = std::min(v * (1 + chosen), kMaxMatrixVariables);
  d.expanded_count = static_cast<std::int16_t>(n);
  // Covers the first v entries only; the numbers written to later slots need no search because the
  // counter never goes back.
  const std::span<const std::int16_t> selected(b.variables.data(), static_cast<std::size_t>(v));
  // The missing code of the file's width: -9999 is the same in both.
  const double code = value_width == 8 ? -9999.0 : static_cast<double>(-9999.0f);
  int p = v;
  std::int16_t number = 0;
  for (int i = 1; i <= v; ++i) {
    // Source 0 and kind 0 mark a variable taken directly from the file.
    b.derived_source[static_cast<std::size_t>(i - 1)] = 0;
    b.derived_kind[static_cast<std::size_t>(i - 1)] = 0;
    for (int k = 1; k <= kTransformationCount && p < n; ++k) {
      if (d.transformations[static_cast<std::size_t>(k - 1)] != 2) continue;
      const auto slot = static_cast<std::size_t>(p++);
      // The name uses the source's data-file number, while the slot itself gets a free number that
      // no selected variable has.
      b.names[slot] = transformed_variable_name(k, b.variables[static_cast<std::size_t>(i - 1)]);
      next_free_variable_number(number, selected);
      b.variables[slot] = number;
      b.missing_codes[slot] = code;
      // This is the position in the selection, from 1, not the data-file number.
      b.derived_source[slot] = static_cast<std::int16_t>(i);
      b.derived_kind[slot] = static_cast<std::int16_t>(k);
    }
  }
}

}  // namespace qta
