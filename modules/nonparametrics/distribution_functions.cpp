// Continuous distribution functions integrate the density from a fixed
// start; the gamma, chi-square and Poisson ones use the incomplete gamma,
// the binomial the incomplete beta.
#include "modules/nonparametrics/distribution_functions.h"

#include <algorithm>
#include <cmath>

#include "modules/nonparametrics/romberg_integration.h"
#include "shell/core/number_special.h"
#include "shell/stats/incomplete_gamma.h"

namespace qta {
namespace {

// Evaluates densities and cumulative probabilities from one DistributionParameters. fitted_cdf is
// the common entry for tests: it picks the rule by kind, integrating a density for the normal,
// exponential and lognormal and using a closed form or an incomplete gamma or beta for the rest.
// The caller owns the first-call switch and the start point, so the values of one test share one
// lower limit. Failures come back as a marker value; marker_with_flag also raises an invalid flag
// that nothing here clears, so a caller resets it before a new computation.
constexpr double kPi4 = static_cast<double>(3.14159274f);  // single precision on purpose
constexpr double kSigmasBelowMean = 10.0;
constexpr double kGeometricLargest = 2.0E9;

double marker_with_flag() {
  distribution_invalid_flag() = 1;
  return not_computed_marker8();
}

// P(a, x) = 1 - Q(a, x).
double gamma_p(double a, double x) {
  double q = 1.0;
  gamma_q(a, x, q);
  return 1.0 - q;
}

// A nonzero status from the integration becomes the marker with the flag, so a half-finished
// integral is never returned as a probability.
double integral_or_marker(const DensityFunction& f, double a, double b) {
  double integral = 0.0;
  if (romberg_integrate(f, a, b, integral) != 0) return marker_with_flag();
  return integral;
}

}  // namespace

double normal_density(const DistributionParameters& d, double x) {
  if (d.variance <= 0.0) return not_computed_marker8();
  const double sigma = std::sqrt(d.variance);
  const double z = (x - d.mean) / sigma;
  return std::exp(-z * z / 2.0) / (std::sqrt(2.0 * kPi4) * sigma);
}

double exponential_density(const DistributionParameters& d, double x) { return d.lambda * std::exp(-d.lambda * x); }

double lognormal_density(const DistributionParameters& d, double x) {
  if (d.variance <= 0.0 || x <= 0.0) return marker_with_flag();
  const double sigma = std::sqrt(d.variance);
  const double u = std::log(x) - d.mean;
  return std::exp(-u * u / (2.0 * d.variance)) / (std::sqrt(2.0 * kPi4) * sigma * x);
}

double normal_integration_start(const DistributionParameters& d) {
  const double sigma = std::sqrt(std::max(d.variance, 0.0));
  // The start must lie below both the bulk of the curve and the smallest value: mean 0, variance 1
  // and a data minimum of -12 give -13, not -10.
  return std::min(d.mean - kSigmasBelowMean * sigma, d.data_minimum - sigma);
}

double binomial_p(const DistributionParameters& d) { return d.trials > 0.0 ? d.mean / d.trials : 0.0; }

double binomial_upper_tail(double n, double p, double k) {
  if (k <= 0.0) return 1.0;
  // For a whole k above n the second beta argument would be zero or less, so this case is answered
  // before the beta is called.
  if (k > n) return 0.0;
  if (k == n) return std::pow(p, n);
  return regularized_incomplete_beta(k, n - k + 1.0, p);
}

double poisson_cdf(double lambda, double k) {
  if (k < 0.0) return 0.0;
  double q = 1.0;
  gamma_q(k + 1.0, lambda, q);
  return q;
}

double geometric_cdf(double p, double x) {
  if (x > kGeometricLargest || x < 1.0 || p <= 0.0 || p >= 1.0) return marker_with_flag();
  // The sum p + p(1-p) + ... + p(1-p)^(k-1) in closed form: the term loop
  // would run up to 2E9 times.
  const double k = std::round(x);
  // This is 1 - (1 - p)^k; log1p and expm1 keep its digits when p is tiny. p = 0.5 and k = 3 give
  // 0.875.
  return -std::expm1(k * std::log1p(-p));
}

int geometric_interval_probability(double p, double a, double b, double& probability) {
  const double upper = geometric_cdf(p, b);
  if (std::round(a) < 1.0) {
    probability = upper;
    return 0;
  }
  const double below = geometric_cdf(p, a);
  // The marker is tested before subtracting, since a difference with it would look like an
  // ordinary number. With p = 0.5, a = 1 and b = 3 the result is 0.875 - 0.5 = 0.375.
  if (upper == not_computed_marker8() || below == not_computed_marker8())
    probability = not_computed_marker8();
  else
    probability = upper - below;
  return 0;
}

double fitted_cdf(const DistributionParameters& d, double x, bool& first_call, double& start) {
  if (first_call) {
    start = d.kind == FitDistribution::lognormal ? kLognormalStart : normal_integration_start(d);
    first_call = false;
  }
  switch (d.kind) {
    case FitDistribution::normal:
      return integral_or_marker([&d](double t) { return normal_density(d, t); }, start, x);
    case FitDistribution::rectangular:
      if (!(d.upper > d.lower)) return marker_with_flag();
      return std::clamp((x - d.lower) / (d.upper - d.lower), 0.0, 1.0);
    case FitDistribution::exponential:
      if (x <= 0.0) return 0.0;
      return integral_or_marker([&d](double t) { return exponential_density(d, t); }, 0.0, x);
    case FitDistribution::gamma:
      if (!(d.beta != 0.0) || x / d.beta <= 0.0) return marker_with_flag();
      return gamma_p(d.alpha, x / d.beta);
    case FitDistribution::lognormal:
      return integral_or_marker([&d](double t) { return lognormal_density(d, t); }, start, x);
    case FitDistribution::chi_square:
      if (x <= 0.0) return 0.0;
      return gamma_p(d.nu / 2.0, x / 2.0);
    case FitDistribution::binomial:
      if (x < 0.0) return 0.0;
      // P(X <= m) is 1 - P(X >= m + 1): x = 2.7 floors to 2 and asks for the tail from 3.
      return 1.0 - binomial_upper_tail(d.trials, binomial_p(d), std::floor(x) + 1.0);
    case FitDistribution::poisson:
      return poisson_cdf(d.lambda, std::floor(x));
    case FitDistribution::geometric:
      if (x < 1.0) return 0.0;
      return geometric_cdf(d.p, std::floor(x));
    case FitDistribution::bernoulli:
      if (x < 0.0) return 0.0;
      return x < 1.0 ? 1.0 - d.p : 1.0;
  }
  return marker_with_flag();
}

}  // namespace qta
