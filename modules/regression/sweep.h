// The sweep operator on the regression's work matrix and the small
// statistics read off the swept matrix.
//
// The work matrix is the packed lower triangle by rows of a symmetric matrix
// of order n (8-byte reals): element (i, j), j <= i, 1-based, at index
// i(i-1)/2 + j. Rows 1..m are the independents, row m+1 the dependent, rows
// m+2..n the other variables of the set. The status list gives, per work
// row, the position in the matrix variable set (its absolute value) and
// membership (negative = swept into the equation).
//
// sweep_in and sweep_out are the sweep of shell/stats/packed_sweep.h and its
// reverse, which also mark the row's membership; after sweeping the
// independents of a correlation matrix, a(i,y) = beta_i, a(y,y) = 1 - R^2 and
// the swept block is -(R_xx)^-1. No routine tests its pivot: callers guard
// through the tolerance and residual tests. Tested on matrices of order up to
// 21 with condition numbers below 1e8.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// Markers of the F statistics.
constexpr double kNoRemovalF = 999999.0;
constexpr double kNoEntryF = -999999.0;

struct SweepMatrix {
  std::span<double> a;                // packed triangle
  std::span<std::int16_t> status;     // status[i] for work row i; status[0] unused
  int n = 0;                          // order
  int m = 0;                          // independents; the dependent's row is m + 1
  std::int16_t intercept = 1;         // 1 with intercept, 2 through the origin
  std::int32_t cases = 0;             // N
  std::span<const double> means;      // by position in the matrix variable set, from 1 at [0]
  std::span<const double> sds;        // divisor N

  int y() const { return m + 1; }
  double& at(int i, int j);
  double at(int i, int j) const;
  int position(int row) const;        // |status row|
  bool in_equation(int row) const;    // status < 0
};

std::int32_t packed_index(int i, int j);  // 0-based index of (i, j), either order

void sweep_in(SweepMatrix& w, int k);
void sweep_out(SweepMatrix& w, int k);
// min(k's own tolerance, the tolerance each row of the equation would have
// after k enters); 1.0 for k = 0, 0.0 when k is (nearly) collinear.
double tolerance_if_entered(const SweepMatrix& w, int k);
// q: variables in the equation before k enters.
double f_to_enter(const SweepMatrix& w, int k, int q, std::int32_t cases);
// q: variables in the equation with k.
double f_to_remove(const SweepMatrix& w, int k, int q, std::int32_t cases);
// a(y,y) after k would enter; 1.0 for k = 0.
double residual_if_entered(const SweepMatrix& w, int k);
// 0 when no row qualifies; ties go to the lower row.
int pick_variable_to_enter(const SweepMatrix& w);
int pick_variable_to_remove(const SweepMatrix& w);
// The next member (sign +1) or non-member (sign -1) in a meaningful order:
// step order for forward (+1) and backward (-1) runs, skipping variables
// whose step was reversed later; else work-row order. 0 when none is left.
int next_equation_variable(const SweepMatrix& w, int& position, int last_step, int sign, int method,
                           std::span<const std::int16_t> step_entries);
// N sd^2 with intercept, N mean^2 + N sd^2 without; v a position from 1.
double total_sum_of_squares(const SweepMatrix& w, int v);
// The in-equation block becomes the inverse of the raw cross-product
// matrix (centred with intercept), and back.
void scale_to_weight_covariances(SweepMatrix& w, bool& flag);
void unscale_weight_covariances(SweepMatrix& w);

}  // namespace qta
