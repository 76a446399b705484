// The symmetric sweep and its reverse. Row and column k are read, never
// written, while the rest of the triangle changes, so the triangle is walked
// in storage order with column k copied aside.
#include "shell/stats/packed_sweep.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "shell/stats/packed_matrix.h"

namespace qta {
namespace {

// Sweeps a variable of a packed symmetric matrix in or out in place, and classifies a matrix by
// sweeping each pivot of a scaled copy in turn. Both sweeps gather the pivot column into a vector,
// since its elements lie scattered over the rows, and treat the pivot row, column and diagonal
// apart from the rest. packed_symmetric_index counts from 1, hence the subtraction here.
std::size_t at(int i, int j) { return static_cast<std::size_t>(packed_symmetric_index(i, j) - 1); }

// Column k (1-based, [0] unused).
std::vector<double> column_of(std::span<const double> a, int n, int k) {
  std::vector<double> column(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) column[static_cast<std::size_t>(i)] = a[at(i, k)];
  return column;
}

}  // namespace

bool sweep_packed_pivot(std::span<double> a, int n, int k, double pivot_limit) {
  const double d = a[at(k, k)];
  // A limit of 0 refuses nothing, so the caller must then exclude a zero pivot before the
  // divisions below.
  if (std::fabs(d) < pivot_limit) return false;
  const std::vector<double> column = column_of(a, n, k);
  std::size_t e = 0;
  for (int i = 1; i <= n; ++i) {
    const double aik = column[static_cast<std::size_t>(i)];
    // e follows storage order, so it must advance for the skipped pivot row and column too.
    for (int j = 1; j <= i; ++j, ++e)
      if (i != k && j != k) a[e] -= aik * column[static_cast<std::size_t>(j)] / d;
  }
  for (int i = 1; i <= n; ++i)
    if (i != k) a[at(i, k)] = column[static_cast<std::size_t>(i)] / d;
  a[at(k, k)] = -1.0 / d;
  return true;
}

void reverse_sweep_packed_pivot(std::span<double> a, int n, int k) {
  // Recovers the d of the forward sweep: a stored -0.25 gives 4.
  const double pivot = -1.0 / a[at(k, k)];
  a[at(k, k)] = pivot;
  for (int i = 1; i <= n; ++i)
    if (i != k) a[at(i, k)] = pivot * a[at(i, k)];
  // Copied only after the rescaling above, because the update needs the column as it was before
  // the forward sweep.
  const std::vector<double> column = column_of(a, n, k);
  std::size_t e = 0;
  for (int i = 1; i <= n; ++i) {
    const double aik = column[static_cast<std::size_t>(i)];
    for (int j = 1; j <= i; ++j, ++e)
      if (i != k && j != k) a[e] += aik * column[static_cast<std::size_t>(j)] / pivot;
  }
}

SymmetricShape symmetric_shape(std::span<const double> a, int n, double rank_share) {
  std::vector<double> scaled(a.begin(), a.begin() + triangle_count(n));
  std::vector<double> root(static_cast<std::size_t>(n) + 1, 0.0);
  bool negative = false;
  for (int i = 1; i <= n; ++i) {
    const double d = a[at(i, i)];
    // A zero here would become a zero divisor in the scaling.
    if (d == 0.0 || !std::isfinite(d)) return SymmetricShape::singular;
    negative = negative || d < 0.0;
    root[static_cast<std::size_t>(i)] = std::sqrt(std::fabs(d));
  }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j)
      scaled[at(i, j)] /= root[static_cast<std::size_t>(i)] * root[static_cast<std::size_t>(j)];
  // Earlier sweeps have already reduced this diagonal. With diagonals 4 and 9 and element 3
  // between them, the scaled element is 3 / (2 * 3) = 0.5 and the second pivot 1 - 0.25 = 0.75.
  for (int k = 1; k <= n; ++k) {
    const double pivot = scaled[at(k, k)];
    if (!std::isfinite(pivot) || std::fabs(pivot) <= rank_share) return SymmetricShape::singular;
    // Only noted, not returned, because a later pivot may still prove the matrix singular.
    negative = negative || pivot < 0.0;
    sweep_packed_pivot(scaled, n, k, 0.0);
  }
  return negative ? SymmetricShape::indefinite : SymmetricShape::positive_definite;
}

}  // namespace qta
