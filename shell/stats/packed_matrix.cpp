// Index arithmetic of square and packed triangular matrices.
#include "shell/stats/packed_matrix.h"

#include <algorithm>

namespace qta {

// Maps 1-based rows and columns to 1-based items. One of two consecutive integers is even, so the
// halvings are exact.
std::int32_t triangle_count(std::int32_t n) { return n * (n + 1) / 2; }
std::int32_t triangle_count_strict(std::int32_t n) { return n * (n - 1) / 2; }
std::int32_t matrix_index(std::int32_t i, std::int32_t j, std::int32_t n) { return (i - 1) * n + j; }

std::int32_t packed_symmetric_index(std::int32_t i, std::int32_t j) {
  // Ordering the pair gives (2, 3) and (3, 2) the same item, 3 * 2 / 2 + 2 = 5.
  const std::int32_t m = std::max(i, j);
  const std::int32_t k = std::min(i, j);
  return m * (m - 1) / 2 + k;
}

}  // namespace qta
