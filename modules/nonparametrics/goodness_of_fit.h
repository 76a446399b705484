// Goodness-of-fit tests of a fitted distribution: the chi-square test over
// the classes with expected frequencies below 3.0 pooled, and the one-sample
// Kolmogorov-Smirnov test on the sorted values or on the cumulative percent
// columns of the classes. K-S p-levels come from the asymptotic critical
// values of lambda = d sqrt(N) (no correction for estimated parameters).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace qta {

constexpr double kPoolingThreshold = 3.0;

// Chi-square over k classes with s estimated parameters; df = k - s - 1 less
// one per pooled class. The arrays are copies: they are pooled in place. p is
// the marker and df 0 when df <= 0.
void chi_square_pooled(std::span<float> observed, std::span<float> expected, int k, int s, std::int16_t& df,
                       float& chi_square, float& p);

// .01, .05, .10, .15 or .20 for the first of 1.63, 1.36, 1.22, 1.14, 1.07
// that lambda exceeds; the marker (not significant) otherwise.
void ks_p_level(double lambda, float& p);

// d = the largest |cumulative % observed - cumulative % expected| / 100.
void ks_test_categorized(std::span<const float> cumulative_percent_observed,
                         std::span<const float> cumulative_percent_expected, double n, double& d, float& p);

// d over the ascending values against cdf (a value whose F sets the
// invalid-values flag, cleared first, or is the marker, is skipped). poll_break is called
// before each value; true ends the test with result 1, else the result is 0.
int ks_test_continuous(std::span<const float> sorted_values, const std::function<double(double)>& cdf,
                       const std::function<bool()>& poll_break, double& d, float& p);

}  // namespace qta
