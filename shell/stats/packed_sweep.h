// The sweep operator on a packed symmetric matrix (packed_matrix.h's layout:
// the lower triangle with its diagonal by rows, element (i, j) at
// packed_symmetric_index(i, j) - 1 of the span).
//
// Algorithm: the symmetric sweep (Goodnight 1979, "A tutorial on the SWEEP
// operator"): on pivot k with d = a(k, k), a(i, j) -= a(i, k) a(j, k) / d off
// row and column k, a(i, k) /= d, a(k, k) = -1 / d. Sweeping every pivot of a
// positive definite matrix once leaves minus its inverse; sweeping the
// independents of a correlation matrix leaves the regression on them. The
// reverse sweep takes one pivot back out. Accuracy: the rounding of 8-byte
// Gaussian elimination without pivoting, about eps times the condition
// number. Tests cover orders 1 to 6 against exact inverses (diagonal,
// 2 x 2, the 3 x 3 Hilbert matrix), a pivot under the limit, and sweeps in
// and out in any order.
//
// symmetric_shape sweeps the matrix scaled to a unit diagonal, so that each
// pivot is the share of its variable not explained by the pivots before it
// (1 - R^2); a pivot within rank_share of zero counts as zero. Tests cover full-rank definite and indefinite matrices, exact and
// nearly aliased rows, and zero and negative diagonals.
#pragma once

#include <span>

namespace qta {

// Sweeps pivot k (1-based) of the packed symmetric matrix of order n. False,
// with the matrix unchanged, when |a(k, k)| < pivot_limit (a limit of 0 tests
// nothing).
bool sweep_packed_pivot(std::span<double> a, int n, int k, double pivot_limit);
// Undoes sweep_packed_pivot on pivot k.
void reverse_sweep_packed_pivot(std::span<double> a, int n, int k);

enum class SymmetricShape {
  positive_definite,
  singular,    // rank below n: a zero diagonal or a pivot within rank_share of zero
  indefinite,  // full rank, but a negative diagonal or pivot
};
SymmetricShape symmetric_shape(std::span<const double> a, int n, double rank_share);

}  // namespace qta
