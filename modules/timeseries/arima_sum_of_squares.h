// The unconditional sum of squares of a multiplicative seasonal ARMA model
// on the prepared (transformed, differenced) series, with backforecasting:
//   (1 - sum phi_i B^i)(1 - sum Phi_j B^(S j)) w = (1 - sum theta_i B^i)(1 - sum Theta_j B^(S j)) a
// without a constant. The series arrives in reverse time order (the last
// case first), the home orientation, with room for the backcasts after it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qta {

struct ArimaOrders {
  int p = 0;       // regular autoregressive
  int q = 0;       // regular moving average
  int ps = 0;      // seasonal autoregressive
  int qs = 0;      // seasonal moving average
  int season = 0;  // S
  int parameter_count() const { return p + q + ps + qs; }
};

// max(P + S Ps, Q + S Qs).
int largest_lag(const ArimaOrders& orders);

// Status codes of one evaluation.
namespace uss_status {
constexpr int kComputed = 0;
constexpr int kNonStationary = 2;
constexpr int kNonInvertible = 3;
constexpr int kProductOrRoom = 4;
constexpr int kLagNotBelowCases = 5;
constexpr int kNegativeArgument = 6;
constexpr int kTooFewBackcasts = 7;
}  // namespace uss_status

// The residual work of one evaluation, n + b positions each, in the
// orientation of w; the final ones belong to a pass in the home orientation.
struct UssWork {
  std::vector<double> e;  // regular-filter residuals
  std::vector<double> a;  // final residuals
  int passes = 0;         // passes in either direction (for tests)
};

// Factorizes the packed lower triangle (rows) of an order-m symmetric matrix
// as L D L': 0, or 1 when a pivot is not above 1.11e-16 times its row's
// diagonal element (not positive definite).
int factorize_packed(std::span<double> matrix, int order);

// The Schur-Cohn tests of one factor: coefficients = the AR part (ar_order)
// then the MA part (ma_order). 0 both operators and their product have all
// roots outside the unit circle; 1 the AR operator fails, 2 the MA operator,
// 3 the product.
int test_arma_factor(std::span<const double> coefficients, int ar_order, int ma_order);

// The sum of squares over n + b positions; w holds n values (room for
// n + b). x: phi, theta, Phi, Theta. The status as above; S is left at 0
// when it is not 0.
int compute_uss(std::span<double> w, int n, std::span<const double> x, const ArimaOrders& orders, int backcasts,
                int max_iterations, UssWork& work, double& sum_of_squares);

// The minimiser's objective over one prepared series: the sum of squares,
// with the first value of a run standing in for any evaluation whose status
// is not 0, so a step into an invalid region is never an improvement. A
// first evaluation that fails aborts the run (its status tells why).
class ArimaObjective {
 public:
  // w: the series in time order.
  ArimaObjective(std::span<const double> w, const ArimaOrders& orders, int backcasts, int max_iterations);
  void start_run();
  // 0, or 1 when the first evaluation of the run failed.
  int evaluate(std::span<const double> x, double& value);
  int status() const { return status_; }
  double sum_of_squares() const { return sum_; }
  int cases() const { return n_; }
  int backcasts() const { return backcasts_; }
  const ArimaOrders& orders() const { return orders_; }
  // The final residuals of the last evaluation in time order (n values).
  std::vector<double> residuals_in_time_order() const;
  // Called after each evaluation with the sum of squares and the parameters.
  std::function<void(double, std::span<const double>)> on_evaluation;

 private:
  std::vector<double> w_;  // home orientation, room for the backcasts
  int n_ = 0;
  ArimaOrders orders_;
  int backcasts_ = 0;
  int max_iterations_ = 0;
  UssWork work_;
  int status_ = 0;
  double sum_ = 0.0;
  bool remembered_ = false;
  double start_value_ = 0.0;
};

}  // namespace qta
