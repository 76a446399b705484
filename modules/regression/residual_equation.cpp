// The equation of the residual pass and the statistics of one case.
#include "modules/regression/residual_equation.h"

#include <cmath>

#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_utilities.h"
#include "modules/regression/sweep.h"

namespace qta {

// Everything the case statistics need is copied into e, so later calls do not read the work
// matrix. The weights, sums of squares and residual share are read before the block is rescaled,
// the inverse while it is.
bool take_residual_equation(int dependent_position, ResidualEquation& e) {
  const RegressionDefinition& d = regression_definition();
  const RegressionMatrixBlock& b = regression_matrix_block();
  e = ResidualEquation();
  e.intercept = d.intercept == kWithIntercept;
  e.cases = regression_settings().valid_cases;
  e.k = regression_run_state().equation_size;
  // Keeps the residual degrees of freedom positive: N = 5 with k = 4 gives 4 <= 4 and is refused.
  // At this point e holds only the intercept switch, N and k.
  if (static_cast<double>(e.cases) - 1.0 <= e.k) return false;
  SweepMatrix w = work_sweep_matrix();
  std::vector<int> rows;
  for (int i = 1; i <= w.n; ++i)
    if (w.in_equation(i)) rows.push_back(i);
  // The size is counted again from the rows found, so k agrees with the lengths of the lists and
  // the inverse.
  e.k = static_cast<int>(rows.size());
  e.b0 = e.intercept ? d.intercept_value : 0.0;
  e.mean_prediction = e.b0;
  // i is a row of the work matrix and p its position in the variable set; the matrix is addressed
  // by i, the means by p - 1.
  for (const int i : rows) {
    const int p = w.position(i);
    const double weight = raw_weight(i, dependent_position);
    const double mean = b.means[static_cast<std::size_t>(p - 1)];
    e.positions.push_back(p);
    e.weights.push_back(weight);
    e.means.push_back(mean);
    e.mean_prediction += weight * mean;
  }
  e.dependent_mean = b.means[static_cast<std::size_t>(dependent_position - 1)];
  e.total_ss = total_sum_of_squares(w, dependent_position);
  e.residual_share = w.at(w.y(), w.y());
  // The block is copied while rescaled and put back at once, so that no way
  // out of the pass can leave the work matrix in its other form.
  bool flag = false;
  scale_to_weight_covariances(w, flag);
  const auto k = static_cast<std::size_t>(e.k);
  e.inverse.assign(k * k, 0.0);
  for (std::size_t m = 0; m < k; ++m)
    for (std::size_t j = 0; j < k; ++j) e.inverse[m * k + j] = w.at(rows[m], rows[j]);
  unscale_weight_covariances(w);
  return true;
}

// x must hold at least as many values as there are weights; the loop does not check its length.
double predict_case(const ResidualEquation& e, std::span<const double> x) {
  double p = e.b0;
  for (std::size_t j = 0; j < e.weights.size(); ++j) p += e.weights[j] * x[j];
  return p;
}

void case_residual_row(const ResidualEquation& e, double observed, std::span<const double> x,
                       const ResidualSwitches& on, ResidualRow& row) {
  const float nc = kNotComputedMarker;
  row.fill(0.0f);
  const double predicted = predict_case(e, x);
  const double residual = observed - predicted;
  row[0] = static_cast<float>(observed);
  row[1] = static_cast<float>(predicted);
  const double n = static_cast<double>(e.cases);
  // The intercept costs one more degree of freedom: N = 30 and k = 3 leave 26 with it and 27
  // without.
  const double df = e.intercept ? n - e.k - 1.0 : n - e.k;
  const double ss_res = e.residual_share * e.total_ss;
  const double mse = ss_res / df;
  if (on.residuals) {
    row[2] = static_cast<float>(residual);
    // The sum of squares explained by the equation. Through the origin it is about zero, so N
    // times the squared mean prediction is taken off to centre it before it serves as a variance.
    double g = (1.0 - e.residual_share) * e.total_ss;
    if (!e.intercept) g -= n * e.mean_prediction * e.mean_prediction;
    const double centre = e.intercept ? e.dependent_mean : e.mean_prediction;
    row[3] = g > 0.0 ? static_cast<float>((predicted - centre) / std::sqrt(g / (n - 1.0))) : nc;
    row[4] = ss_res > 0.0 ? static_cast<float>(residual / std::sqrt(mse)) : nc;
  }
  // The remaining statistics all need the quadratic form, whose cost grows with the square of k,
  // so it is skipped when none is wanted.
  if (!(on.prediction_error || on.mahalanobis || on.deleted || on.cook)) return;
  const auto k = static_cast<std::size_t>(e.k);
  // d'Sd over the lower triangle of the symmetric block: one pass per case
  // over k(k+1)/2 elements.
  std::array<double, 101> d{};
  for (std::size_t m = 0; m < k; ++m) d[m] = e.intercept ? x[m] - e.means[m] : x[m];
  double q = 0.0;
  for (std::size_t m = 0; m < k; ++m) {
    const double* row = e.inverse.data() + m * k;
    double off = 0.0;
    for (std::size_t j = 0; j < m; ++j) off += row[j] * d[j];
    // Each element below the diagonal stands for two equal ones, hence the factor 2. For k = 2 the
    // sum is S11 d1 d1 + 2 S21 d1 d2 + S22 d2 d2.
    q += d[m] * (2.0 * off + row[m] * d[m]);
  }
  const double distance = e.intercept ? q * (n - 1.0) : q * n;
  // The leverage of the case. With N = 21 and q = 0.2 the distance is 4 and h = 4 / 20 + 1 / 21,
  // about 0.248; through the origin the distance is 4.2 and h is 0.2. A case at the means has h =
  // 1 / N.
  const double h = e.intercept ? distance / static_cast<double>(e.cases - 1) + 1.0 / n : distance / n;
  if (on.prediction_error) {
    const double v = h * mse;
    // A zero variance is shown as 0 with an intercept, but as not computed through the origin.
    row[5] = (e.intercept ? v >= 0.0 : v > 0.0) ? static_cast<float>(std::sqrt(v)) : nc;
  }
  if (on.mahalanobis) row[6] = static_cast<float>(distance);
  // A leverage of 1 or an exact fit leaves both undefined.
  const bool defined = 1.0 - h > 0.0 && mse > 0.0;
  const double deleted = residual / (1.0 - h);
  if (on.deleted) row[7] = defined ? static_cast<float>(deleted) : nc;
  if (on.cook) {
    const double parameters = e.intercept ? e.k + 1.0 : static_cast<double>(e.k);
    // With a deleted residual of 2, h = 0.25, 4 parameters and a mean square of 1 this gives 4 *
    // 0.25 / 4 = 0.25.
    row[8] = defined ? static_cast<float>(deleted * deleted * h / (parameters * mse)) : nc;
  }
}

// The first residual has no predecessor and enters only se2, so sp2 lacks the last residual.
// Residuals 1, -1, 2 give se2 = 6, sp2 = 2, sep = -3 and sd2 = 13.
void accumulate_serial_sums(SerialSums& s, double residual) {
  s.se2 += residual * residual;
  if (s.any) {
    s.sp2 += s.previous * s.previous;
    s.sep += residual * s.previous;
    s.sd2 += (residual - s.previous) * (residual - s.previous);
  }
  s.previous = residual;
  s.any = true;
}

// On false d and r are left untouched. For the sums se2 = 6, sp2 = 2, sep = -3 and sd2 = 13, r is
// -1.5 and d is 4 - 13 / 6, about 1.83.
bool durbin_watson(const SerialSums& s, double& d, double& r) {
  if (!(s.sp2 > 0.0 && s.se2 > 0.0)) return false;
  r = s.sep / s.sp2;
  d = r >= 0.0 ? s.sd2 / s.se2 : 4.0 - s.sd2 / s.se2;
  return true;
}

}  // namespace qta
