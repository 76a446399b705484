// The regression module's records.
#include "modules/regression/regression_records.h"

#include <algorithm>

namespace qta {

namespace {
// Turns a 1-based pair into a 0-based index; taking the larger number as the row makes (2, 3) and
// (3, 2) the same slot, 3 * 2 / 2 + 2 - 1 = 4. The last pair (100, 100) gives 5049. Both numbers
// must be at least 1: (3, 0) would give 2, the slot of (2, 2).
std::size_t packed(int i, int j) {
  const int m = std::max(i, j), k = std::min(i, j);
  return static_cast<std::size_t>(m * (m - 1) / 2 + k - 1);
}
}  // namespace

// The accessors use at(), so an index beyond the 5050 elements throws instead of touching other
// memory.
double& RegressionMatrixBlock::correlation(int i, int j) { return correlations.at(packed(i, j)); }
double RegressionMatrixBlock::correlation(int i, int j) const { return correlations.at(packed(i, j)); }
std::int32_t& RegressionMatrixBlock::pairs(int i, int j) { return pair_n.at(packed(i, j)); }
std::uint8_t& RegressionMatrixBlock::pair_mark(int i, int j) { return pair_invalid.at(packed(i, j)); }
std::uint8_t RegressionMatrixBlock::pair_mark(int i, int j) const { return pair_invalid.at(packed(i, j)); }

RegressionSettings& regression_settings() {
  static RegressionSettings settings;
  return settings;
}
RegressionRunState& regression_run_state() {
  static RegressionRunState state;
  return state;
}
RegressionDefinition& regression_definition() {
  static RegressionDefinition definition;
  return definition;
}
RegressionMatrixBlock& regression_matrix_block() {
  static RegressionMatrixBlock block;
  return block;
}
std::int16_t& sd_divisor_switch() {
  static std::int16_t value = 0;
  return value;
}

// Assigns fresh values to the existing objects, so references taken earlier stay valid but see the
// defaults, such as expanded_count -1 and empty file_means.
void reset_regression_records() {
  regression_settings() = {};
  regression_run_state() = {};
  regression_definition() = {};
  regression_matrix_block() = {};
  sd_divisor_switch() = 0;
}

// Only -1 means no extension; an expanded count of 0 is taken as it stands. With 3 variables
// selected and an expanded count of 5 the order is 5. The clamp keeps loops over the result inside
// the 100-element arrays. The argument is neither read nor written.
std::int16_t matrix_order(std::int16_t&) {
  const std::int16_t expanded = regression_definition().expanded_count;
  const std::int16_t n = expanded != -1 ? expanded : regression_settings().variable_count;
  return std::clamp<std::int16_t>(n, 0, kMaxMatrixVariables);
}

int matrix_order() {
  std::int16_t unused = 0;
  return matrix_order(unused);
}

}  // namespace qta
