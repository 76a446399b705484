// The summary of one estimated equation.
#include "modules/regression/equation_summary.h"

#include <algorithm>
#include <cmath>

#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "shell/core/number_special.h"
#include "shell/stats/f_distribution.h"

namespace qta {

// Turns the swept correlation matrix of one equation into its summary: fit, F test, standard error
// of estimate and, where there is one, the intercept with its test. Weights in the matrix are
// standardized, and variable_scale supplies the unit that brings them back: the standard deviation
// with an intercept, or a root mean square about zero without one. compute_equation_summary checks
// the degrees of freedom before it calls intercept_standard_error, which relies on that check for
// its division.
double variable_scale(int v) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  const auto k = static_cast<std::size_t>(v - 1);
  const double s = b.standard_deviations[k];
  if (regression_definition().intercept == kWithIntercept) return s;
  const double n = regression_settings().valid_cases;
  const double mean = b.means[k];
  return n > 1.0 ? std::sqrt((n * mean * mean + n * s * s) / (n - 1.0)) : 0.0;
}

double raw_weight(int row, int dependent_position) {
  const SweepMatrix w = work_sweep_matrix();
  const double sv = variable_scale(w.position(row));
  return sv > 0.0 ? w.at(w.y(), row) * variable_scale(dependent_position) / sv : not_computed_marker8();
}

double intercept_standard_error(bool, bool, int dependent_position, double x) {
  const int k = regression_run_state().equation_size;
  if (k < 1 || regression_definition().intercept != kWithIntercept) return not_computed_marker8();
  SweepMatrix w = work_sweep_matrix();
  const RegressionMatrixBlock& b = regression_matrix_block();
  bool flag = false;
  // The matrix is rescaled in place for the sum below and must be scaled back before returning,
  // since later readers expect the standardized form.
  scale_to_weight_covariances(w, flag);
  double q = 0.0;
  for (int c = 1; c <= w.n; ++c) {
    if (!w.in_equation(c)) continue;
    // The sum is a quadratic form in the distances of x from the predictor means; x = 0 gives the
    // error of the intercept itself.
    const double tc = x - b.means[static_cast<std::size_t>(w.position(c) - 1)];
    for (int d = 1; d <= w.n; ++d) {
      if (!w.in_equation(d)) continue;
      const double td = x - b.means[static_cast<std::size_t>(w.position(d) - 1)];
      q += tc * w.at(c, d) * td;
    }
  }
  const std::int32_t n = w.cases;
  const double mse = w.at(w.y(), w.y()) * total_sum_of_squares(w, dependent_position) / (n - k - 1);
  unscale_weight_covariances(w);
  const double v = (1.0 / n + q) * mse;
  return v >= 0.0 ? std::sqrt(v) : not_computed_marker8();
}

EquationSummary compute_equation_summary(int step, int dependent_position) {
  const RegressionDefinition& d = regression_definition();
  const RegressionMatrixBlock& b = regression_matrix_block();
  const SweepMatrix w = work_sweep_matrix();
  const int k = regression_run_state().equation_size;
  const std::int32_t n = w.cases;
  const double myy = w.at(w.y(), w.y());
  EquationSummary s;
  // Step 1 reads entry 0; the clamp keeps other step numbers inside the table.
  s.r_square = d.r_square[static_cast<std::size_t>(std::clamp(step - 1, 0, 100))];
  s.multiple_r = std::sqrt(std::max(0.0, s.r_square));
  s.df1 = k;
  const bool with = d.intercept == kWithIntercept;
  // An equation that uses up the cases ends here: 10 cases and 9 predictors with an intercept
  // leave no degrees of freedom to divide by.
  s.valid = (with ? k + 1 < n : k < n) && s.r_square > 0.0;
  if (!s.valid) return s;
  double f = 0.0;
  if (with) {
    s.df2 = n - k - 1;
    // With R square 0.5, 11 cases and 2 predictors this gives 1 - 0.5 * 10 / 8 = 0.375.
    s.adjusted_r_square = 1.0 - (1.0 - s.r_square) * (n - 1) / static_cast<double>(n - k - 1);
    // A perfect fit leaves no residual to divide by, so F takes a fixed value.
    if (s.r_square == 1.0)
      f = kPerfectFitF;
    else if (s.r_square < 1.0 && k > 0)
      f = ((1.0 - myy) / k) / (myy / (n - k - 1));
  } else {
    s.df2 = n - k;
    const double r2 = 1.0 - myy;
    s.adjusted_r_square = 1.0 - n * (1.0 - r2) / static_cast<double>(n - k);
    if (s.r_square == 1.0)
      f = kPerfectFitF;
    else if (s.r_square < 1.0 && k > 0)
      f = (r2 / k) / ((1.0 - r2) / (n - k));
  }
  s.f = static_cast<float>(std::max(0.0, f));
  s.p = f_test_p_level(s.f, static_cast<float>(k), static_cast<float>(std::min(s.df2, kEquationDfCap)));
  const double see2 = myy * total_sum_of_squares(w, dependent_position) / s.df2;
  s.see = see2 > 0.0 ? std::sqrt(see2) : not_computed_marker8();
  s.intercept_row = with && k > 0;
  if (!s.intercept_row) return s;
  const auto ky = static_cast<std::size_t>(dependent_position - 1);
  // Starts from the mean of the dependent and takes off each predictor's raw weight times its
  // mean.
  double b0 = b.means[ky];
  for (int i = 1; i <= w.m; ++i) {
    if (!w.in_equation(i)) continue;
    const auto kv = static_cast<std::size_t>(w.position(i) - 1);
    b0 -= (b.standard_deviations[ky] / b.standard_deviations[kv]) * w.at(w.y(), i) * b.means[kv];
  }
  s.b0 = b0;
  s.se_b0 = intercept_standard_error(false, false, dependent_position, 0.0);
  s.df_b0 = n - k - 1;
  if (is_value8(s.se_b0) != 0 && s.se_b0 > 0.0) {
    s.t_b0 = static_cast<float>(b0 / s.se_b0);
    // The square of t is an F with 1 numerator degree of freedom, so the F routine gives the
    // two-sided level.
    s.p_b0 = f_test_p_level(s.t_b0 * s.t_b0, 1.0f, static_cast<float>(std::min(s.df_b0, kWeightDfCap)));
  } else {
    s.se_b0 = not_computed_marker8();
  }
  return s;
}

}  // namespace qta
