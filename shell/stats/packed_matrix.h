// Packed symmetric matrices: the lower triangle with its diagonal stored by
// rows, 1-based, as 8-byte reals; element (i, j) of n rows sits at item
// max(i, j) (max(i, j) - 1) / 2 + min(i, j), n (n + 1) / 2 items in all.
// Square tables are row-major. Exact integer arithmetic for n up to 46,340
// (the 32-bit product); tests cover n = 1 .. 180 and both halves of the
// triangle.
#pragma once

#include <cstdint>

namespace qta {

// n (n + 1) / 2 and n (n - 1) / 2.
std::int32_t triangle_count(std::int32_t n);
std::int32_t triangle_count_strict(std::int32_t n);
// (i - 1) n + j: element (i, j) of a row-major table with n columns.
std::int32_t matrix_index(std::int32_t i, std::int32_t j, std::int32_t n);
// Element (i, j) of a packed lower triangle with its diagonal, by rows.
std::int32_t packed_symmetric_index(std::int32_t i, std::int32_t j);

}  // namespace qta
