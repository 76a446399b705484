// Densities, interval probabilities and distribution functions of the ten
// fitted distributions, in 8-byte reals, on the 8-byte parameter copies.
// A value that cannot be computed is the not-computed marker -8.88E-36 with
// the invalid-values flag (shell/stats/incomplete_gamma.h) set.
// pi is the 4-byte value 3.14159274 widened, in every sqrt(2 pi).
// Accuracy: integrals to 1E-8 relative (Romberg), incomplete gamma and beta
// to about 1E-7; tests compare interval probabilities with closed forms and
// reference values to 1E-6 relative.
#pragma once

#include <cstdint>

namespace qta {

enum class FitDistribution : std::int16_t {
  normal = 1,
  rectangular,
  exponential,
  gamma,
  lognormal,
  chi_square,
  binomial,
  poisson,
  geometric,
  bernoulli,
};

// The 8-byte copies of the fitting's limits and parameters.
struct DistributionParameters {
  FitDistribution kind = FitDistribution::normal;
  double mean = 0.0;      // normal; lognormal: mean of ln x; binomial: mean of the data
  double variance = 0.0;  // normal; lognormal: variance of ln x
  double lambda = 0.0;    // exponential, Poisson
  double alpha = 0.0;     // gamma shape
  double beta = 0.0;      // gamma scale
  double nu = 0.0;        // chi-square degrees of freedom
  double trials = 0.0;    // binomial n, a whole number
  double p = 0.0;         // geometric, Bernoulli
  double lower = 0.0;     // lower class limit
  double upper = 0.0;     // upper class limit
  double data_minimum = 0.0;
};

double normal_density(const DistributionParameters& d, double x);
// lambda exp(-lambda x), with no test of x.
double exponential_density(const DistributionParameters& d, double x);
// The marker (and the flag) for a log variance <= 0 or x <= 0.
double lognormal_density(const DistributionParameters& d, double x);

// Where the normal and lognormal distribution functions start integrating:
// min(mu - 10 sigma, data minimum - sigma), and 1E-10 for the lognormal.
double normal_integration_start(const DistributionParameters& d);
constexpr double kLognormalStart = 1.0E-10;

// The binomial p = mean / n.
double binomial_p(const DistributionParameters& d);
// P(X >= k) for X ~ binomial(n, p).
double binomial_upper_tail(double n, double p, double k);
// P(X <= k) = Q(k + 1, lambda) for k >= 0, 0 below.
double poisson_cdf(double lambda, double k);
// P(X <= k), k the nearest whole number to x, on 1, 2, ...; the marker for
// x > 2.0E9, x < 1, p <= 0 or p >= 1.
double geometric_cdf(double p, double x);
// P(a < X <= b); geometric_cdf(b) alone when a rounds below 1. Result 0.
int geometric_interval_probability(double p, double a, double b, double& probability);

// F(x) for the continuous K-S test; on the first call of a test (first_call
// set) the starting point is fixed in start and the flag cleared. Discrete
// distributions give P(X <= floor x). The marker with the flag on failure.
double fitted_cdf(const DistributionParameters& d, double x, bool& first_call, double& start);

}  // namespace qta
