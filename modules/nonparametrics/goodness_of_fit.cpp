/*
 * Judges how well a fitted distribution matches the data, by a chi-square over classes and by the
 * largest gap between two cumulative curves. The chi-square path merges thin classes into a
 * neighbour in one forward pass, then hands the sum and the reduced degrees of freedom to
 * compute_chi_square_p. Both Kolmogorov-Smirnov paths scale their largest gap by sqrt(n) and pass
 * it to ks_p_level, which looks it up in a small table. The continuous path also watches
 * distribution_invalid_flag, which it clears before the first call of the cdf and after each
 * skipped value.
 */
#include "modules/nonparametrics/goodness_of_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "shell/core/number_special.h"
#include "shell/stats/chi_square.h"
#include "shell/stats/incomplete_gamma.h"

namespace qta {
namespace {

struct KsCritical {
  double lambda;
  float p;
};
constexpr std::array<KsCritical, 5> kKsCritical{
    {{1.63, 0.01f}, {1.36, 0.05f}, {1.22, 0.10f}, {1.14, 0.15f}, {1.07, 0.20f}}};

double term(double o, double e) { return e > 0.0 ? (o - e) * (o - e) / e : 0.0; }

}  // namespace

void chi_square_pooled(std::span<float> observed, std::span<float> expected, int k, int s, std::int16_t& df,
                       float& chi_square, float& p) {
  int degrees = k - s - 1;
  double sum = 0.0;
  int last_kept = -1;  // the latest class that kept its own term
  for (int i = 0; i < k; ++i) {
    const double e = expected[i];
    if (e < kPoolingThreshold) {
      --degrees;
      // Carrying forward can cascade: expected 1, 1, 4 becomes 1, 2, 6, so only the third class
      // adds a term and two degrees are lost.
      if (i < k - 1) {
        observed[i + 1] += observed[i];
        expected[i + 1] += expected[i];
        continue;
      }
      if (last_kept >= 0) {
        // The last class joins the nearest class with its own term; the pair's
        // term replaces that one.
        sum -= term(observed[last_kept], expected[last_kept]);
        sum += term(static_cast<double>(observed[last_kept]) + observed[i],
                    static_cast<double>(expected[last_kept]) + expected[i]);
        continue;
      }
    }
    sum += term(observed[i], e);
    last_kept = i;
  }
  chi_square = static_cast<float>(sum);
  if (degrees <= 0) {
    df = 0;
    p = not_computed_marker4();
    return;
  }
  df = static_cast<std::int16_t>(degrees);
  compute_chi_square_p(chi_square, df, p);
}

void ks_p_level(double lambda, float& p) {
  for (const KsCritical& c : kKsCritical)
    if (lambda > c.lambda) {
      p = c.p;
      return;
    }
  p = not_computed_marker4();
}

void ks_test_categorized(std::span<const float> cumulative_percent_observed,
                         std::span<const float> cumulative_percent_expected, double n, double& d, float& p) {
  d = 0.0;
  const std::size_t k = std::min(cumulative_percent_observed.size(), cumulative_percent_expected.size());
  for (std::size_t i = 0; i < k; ++i)
    d = std::max(d, std::fabs(static_cast<double>(cumulative_percent_observed[i]) - cumulative_percent_expected[i]));
  d /= 100.0;
  ks_p_level(d * std::sqrt(n), p);
}

int ks_test_continuous(std::span<const float> sorted_values, const std::function<double(double)>& cdf,
                       const std::function<bool()>& poll_break, double& d, float& p) {
  const double n = static_cast<double>(sorted_values.size());
  d = 0.0;
  double f0 = 0.0;
  distribution_invalid_flag() = 0;
  for (std::size_t j = 1; j <= sorted_values.size(); ++j) {
    if (poll_break && poll_break()) return 1;
    const double f = cdf(sorted_values[j - 1]);
    if (distribution_invalid_flag() != 0) {
      distribution_invalid_flag() = 0;
      continue;
    }
    if (f == not_computed_marker8()) continue;
    const double fj = static_cast<double>(j) / n;
    // F is compared with the step curve just before and at the value, since the largest gap can
    // lie on either side of the jump.
    d = std::max(d, std::max(std::fabs(f0 - f), std::fabs(fj - f)));
    f0 = fj;
  }
  ks_p_level(d * std::sqrt(n), p);
  return 0;
}

}  // namespace qta
