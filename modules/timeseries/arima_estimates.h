// The covariance matrix and standard errors of the seasonal ARIMA estimates:
// (2 S / n) times the inverse of the Hessian of the sum of squares at the
// estimates, the Hessian by central differences, the minimiser's factors
// when that one is of full rank but not positive definite; the inversion by
// sweeping.
//
// Packed symmetric matrices are the lower triangle by rows, 1-based:
// element (i, j) at packed_symmetric_index(i, j) - 1 of the span.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "modules/timeseries/arima_sum_of_squares.h"

namespace qta {

// Rebuilds H = L D L' from the minimiser's column-packed factors into a
// row-packed symmetric matrix.
std::vector<double> repack_symmetric(std::span<const double> factors, int k);

// The Hessian of f at x by central differences with the given steps, row
// packed: false when an evaluation failed (objective returned non-zero).
bool central_difference_hessian(const std::function<int(std::span<const double>, double&)>& f,
                                std::span<const double> x, std::span<const double> steps, std::vector<double>& hessian);

struct ArimaCovariance {
  std::vector<double> covariance;       // row packed
  std::vector<double> standard_errors;  // variance not above 0: left as the variance
  bool valid = false;
  bool approximate = false;  // from the minimiser's factors: that Hessian is not positive definite
};

// c = 2 S / n; covariance = c H^-1. False (singular) when a pivot is below 1e-25.
bool compute_arima_covariance(double sum_of_squares, int n, std::span<const double> hessian, int k,
                              ArimaCovariance& out);

// "   P(1)", "   Q(1)", "  Ps(1)", "  Qs(1)": the 8-character labels in parameter order.
std::vector<std::string> parameter_labels(const ArimaOrders& orders);

// The correlation matrix (row packed): r where both variances are above 0,
// the diagonal 1, else the not-computed value given.
std::vector<double> correlations_from_covariance(std::span<const double> covariance, int k, double not_computed);

}  // namespace qta
