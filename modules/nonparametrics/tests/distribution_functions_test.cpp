// Interval probabilities of the fitted distributions against closed forms:
// erf for the normal and lognormal, e^-x for the exponential and chi-square
// on 2 df, Poisson sums for whole gamma shapes, and direct sums for the
// discrete distributions.
#include "modules/nonparametrics/distribution_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "modules/nonparametrics/romberg_integration.h"
#include "shell/core/number_special.h"
#include "shell/stats/incomplete_gamma.h"

namespace qta {
namespace {

// erfc keeps its relative precision in the lower tail, where 1 + erf would cancel; the case from 2
// to 4, at z = -4 and -3, depends on that.
double phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Each term comes from the one before by the factor lambda / (j + 1), so no factorial is formed.
// For lambda 3 the terms are 1, 3 and 4.5 times e^-3.
double poisson_upto(double lambda, int k) {
  double term = std::exp(-lambda), sum = 0.0;
  for (int j = 0; j <= k; ++j) {
    sum += term;
    term *= lambda / (j + 1);
  }
  return sum;
}

// The binomial coefficient is built from log gammas, for example 120 for n = 10 and j = 3, and so
// needs no large factorials.
double binomial_upto(int n, double p, int k) {
  double sum = 0.0;
  for (int j = 0; j <= k; ++j)
    sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0)) * std::pow(p, j) *
           std::pow(1.0 - p, n - j);
  return sum;
}

// F(b) - F(a) through fitted_cdf, with the flag required clear.
double interval(const DistributionParameters& d, double a, double b) {
  // The flag is shared and stays set once raised, so it is cleared before the two calls whose
  // success it reports.
  distribution_invalid_flag() = 0;
  // Both calls get the same two variables, so whatever the first evaluation leaves in them is
  // there for the second. The calls must stay in this order.
  bool first = true;
  double start = 0.0;
  const double fa = fitted_cdf(d, a, first, start);
  const double fb = fitted_cdf(d, b, first, start);
  EXPECT_EQ(distribution_invalid_flag(), 0);
  return fb - fa;
}

TEST(Romberg, ExponentialFromZeroToOneIsOneMinusInverseE) {
  DistributionParameters d;
  d.lambda = 1.0;
  double integral = 0.0;
  ASSERT_EQ(romberg_integrate([&d](double x) { return exponential_density(d, x); }, 0.0, 1.0, integral), 0);
  // The tolerance is relative, about 6e-9 for a value of 0.632.
  EXPECT_NEAR(integral, 1.0 - std::exp(-1.0), 1e-8 * (1.0 - std::exp(-1.0)));
}

TEST(Romberg, ZeroIntegralFarInTheTailConverges) {
  DistributionParameters d;
  d.variance = 1.0;
  // The start value of -1 proves that the routine writes the zero itself. Near 40 the density is
  // about exp(-800), below the smallest double, so every sample is 0 and a purely relative
  // convergence test could not be met.
  double integral = -1.0;
  ASSERT_EQ(romberg_integrate([&d](double x) { return normal_density(d, x); }, 40.0, 41.0, integral), 0);
  EXPECT_EQ(integral, 0.0);
}

TEST(Romberg, FailsOnTheMarkerOfAZeroVariance) {
  DistributionParameters d;
  d.variance = 0.0;
  double integral = 0.0;
  EXPECT_EQ(romberg_integrate([&d](double x) { return normal_density(d, x); }, -1.0, 1.0, integral), 1);
  // The density called just above may have raised the flag already; clearing it ties the check
  // below to fitted_cdf.
  distribution_invalid_flag() = 0;
  bool first = true;
  double start = 0.0;
  EXPECT_EQ(fitted_cdf(d, 0.5, first, start), not_computed_marker8());
  EXPECT_EQ(distribution_invalid_flag(), 1);
}

TEST(FittedCdf, ContinuousIntervalProbabilitiesMatchClosedForms) {
  DistributionParameters normal;
  normal.mean = 10.0;
  normal.variance = 4.0;
  // The intervals lie on both sides of this minimum: 2 to 4 is wholly below it and 9 to 11 above,
  // so the differences must hold in either direction.
  normal.data_minimum = 5.0;
  DistributionParameters exponential;
  exponential.kind = FitDistribution::exponential;
  exponential.lambda = 0.5;
  DistributionParameters gamma;
  gamma.kind = FitDistribution::gamma;
  gamma.alpha = 3.0;
  gamma.beta = 2.0;
  gamma.lower = 4.0;  // the distribution function does not depend on the lower limit
  DistributionParameters lognormal;
  lognormal.kind = FitDistribution::lognormal;
  // Mean and variance are those of the logarithm. With a standard deviation of 0.5, x = 1 becomes
  // (0 - 1) / 0.5 = -2.
  lognormal.mean = 1.0;
  lognormal.variance = 0.25;
  lognormal.lower = 50.0;
  DistributionParameters chi2;
  chi2.kind = FitDistribution::chi_square;
  // On 2 degrees of freedom the distribution function is 1 - e^(-x/2); on 1 it is 1 -
  // erfc(sqrt(x/2)), so 3.84 enters as 1.92.
  chi2.nu = 2.0;
  DistributionParameters chi1 = chi2;
  chi1.nu = 1.0;
  // Closed form for shape 3 in units of the scale: with beta 2, the interval from 1 to 3 becomes
  // 0.5 to 1.5.
  const auto gamma3_cdf = [](double x) { return 1.0 - std::exp(-x) * (1.0 + x + x * x / 2.0); };
  struct Case { const DistributionParameters* d; double a, b, expected; };
  const Case cases[] = {
      {&normal, 9.0, 11.0, phi(0.5) - phi(-0.5)},
      {&normal, 13.0, 16.0, phi(3.0) - phi(1.5)},
      {&normal, 2.0, 4.0, phi(-3.0) - phi(-4.0)},
      {&exponential, 0.0, 1.0, 1.0 - std::exp(-0.5)},
      {&exponential, 3.0, 7.5, std::exp(-1.5) - std::exp(-3.75)},
      {&gamma, 1.0, 3.0, gamma3_cdf(1.5) - gamma3_cdf(0.5)},
      {&gamma, 8.0, 20.0, gamma3_cdf(10.0) - gamma3_cdf(4.0)},
      {&lognormal, 1.0, 2.0, phi((std::log(2.0) - 1.0) / 0.5) - phi(-2.0)},
      {&lognormal, 3.0, 8.0, phi((std::log(8.0) - 1.0) / 0.5) - phi((std::log(3.0) - 1.0) / 0.5)},
      {&chi2, 0.0, 1.0, 1.0 - std::exp(-0.5)},
      {&chi2, 2.0, 6.0, std::exp(-1.0) - std::exp(-3.0)},
      {&chi1, 0.5, 3.84, std::erfc(std::sqrt(0.25)) - std::erfc(std::sqrt(1.92))},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(interval(*c.d, c.a, c.b), c.expected, 1e-6 * c.expected)
        << static_cast<int>(c.d->kind) << " (" << c.a << ", " << c.b << "]";
}

TEST(FittedCdf, RectangularIsClippedLinear) {
  DistributionParameters d;
  d.kind = FitDistribution::rectangular;
  d.lower = 2.0;
  d.upper = 6.0;
  bool first = true;
  double start = 0.0;
  EXPECT_EQ(fitted_cdf(d, 1.0, first, start), 0.0);
  // One unit into a range of four: (3 - 2) / (6 - 2) = 0.25. Outside the range the result is
  // exactly 0 or 1.
  EXPECT_DOUBLE_EQ(fitted_cdf(d, 3.0, first, start), 0.25);
  EXPECT_EQ(fitted_cdf(d, 9.0, first, start), 1.0);
}

TEST(FittedCdf, GammaAtZeroAndLognormalAtZeroAreMarkers) {
  DistributionParameters gamma;
  gamma.kind = FitDistribution::gamma;
  gamma.alpha = 2.0;
  gamma.beta = 1.0;
  DistributionParameters lognormal;
  lognormal.kind = FitDistribution::lognormal;
  lognormal.variance = 1.0;
  for (const DistributionParameters* d : {&gamma, &lognormal}) {
    // Cleared on each pass, or the flag raised for the gamma case would satisfy the check for the
    // lognormal one.
    distribution_invalid_flag() = 0;
    bool first = true;
    double start = 0.0;
    EXPECT_EQ(fitted_cdf(*d, 0.0, first, start), not_computed_marker8());
    EXPECT_EQ(distribution_invalid_flag(), 1);
  }
}

TEST(FittedCdf, DiscreteDistributionFunctionsCountWholeNumbersUpToX) {
  DistributionParameters binomial;
  binomial.kind = FitDistribution::binomial;
  binomial.trials = 10.0;
  binomial.mean = 3.0;  // p = 0.3
  DistributionParameters poisson;
  poisson.kind = FitDistribution::poisson;
  poisson.lambda = 3.0;
  DistributionParameters geometric;
  geometric.kind = FitDistribution::geometric;
  geometric.p = 0.5;
  struct Case { const DistributionParameters* d; double x, expected; };
  // A value between whole numbers counts like the one below it, so 3.5 gives the binomial sum up
  // to 3. The geometric variable starts at 1: nothing has accumulated at 0, and at 3 the sum is 1
  // - 0.5^3 = 0.875.
  const Case cases[] = {
      {&binomial, -1.0, 0.0},
      {&binomial, 0.0, std::pow(0.7, 10)},
      {&binomial, 3.0, binomial_upto(10, 0.3, 3)},
      {&binomial, 3.5, binomial_upto(10, 0.3, 3)},
      {&binomial, 9.0, binomial_upto(10, 0.3, 9)},
      {&binomial, 10.0, 1.0},
      {&poisson, 0.0, std::exp(-3.0)},
      {&poisson, 4.0, poisson_upto(3.0, 4)},
      {&poisson, 12.0, poisson_upto(3.0, 12)},
      {&geometric, 0.0, 0.0},
      {&geometric, 1.0, 0.5},
      {&geometric, 3.0, 0.875},
  };
  for (const Case& c : cases) {
    distribution_invalid_flag() = 0;
    bool first = true;
    double start = 0.0;
    // The small absolute part leaves some room where the expected value is 0 and the relative part
    // vanishes.
    EXPECT_NEAR(fitted_cdf(*c.d, c.x, first, start), c.expected, 1e-6 * c.expected + 1e-12)
        << static_cast<int>(c.d->kind) << " x=" << c.x;
    EXPECT_EQ(distribution_invalid_flag(), 0);
  }
}

TEST(DiscreteProbabilities, ClassesOfWholeNumbers) {
  // The Poisson class (2, 4] for lambda 3 is Q(5, 3) - Q(3, 3).
  const double expected = std::exp(-3.0) * (27.0 / 6.0 + 81.0 / 24.0);
  EXPECT_NEAR(poisson_cdf(3.0, 4.0) - poisson_cdf(3.0, 2.0), expected, 1e-6 * expected);
  // This is the probability of at least the given number of successes: certain for 0, p^n for all
  // 10, and impossible for 11.
  EXPECT_EQ(binomial_upper_tail(10.0, 0.3, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(binomial_upper_tail(10.0, 0.3, 10.0), std::pow(0.3, 10));
  EXPECT_EQ(binomial_upper_tail(10.0, 0.3, 11.0), 0.0);

  EXPECT_DOUBLE_EQ(geometric_cdf(0.5, 3.0), 0.875);
  // 2.4 counts as 2 whole trials, giving 1 - 0.75^2 = 0.4375.
  EXPECT_DOUBLE_EQ(geometric_cdf(0.25, 2.4), 1.0 - 0.75 * 0.75);
  double probability = -1.0;
  // The lower end is excluded: the values 2 and 3 contribute 0.25 + 0.125 = 0.375.
  EXPECT_EQ(geometric_interval_probability(0.5, 1.0, 3.0, probability), 0);
  EXPECT_DOUBLE_EQ(probability, 0.375);
  // A lower end below 1 is valid here and takes nothing away, leaving 0.5 + 0.25, although
  // geometric_cdf itself returns the marker below 1.
  EXPECT_EQ(geometric_interval_probability(0.5, 0.2, 2.0, probability), 0);
  EXPECT_DOUBLE_EQ(probability, 0.75);
  // The rows are a value below the first trial, one too large for a signed 32-bit integer, and the
  // two degenerate probabilities 0 and 1.
  const double bad[][2] = {{0.5, 0.4}, {0.5, 3.0e9}, {0.0, 3.0}, {1.0, 3.0}};
  for (const auto& c : bad) {
    distribution_invalid_flag() = 0;
    EXPECT_EQ(geometric_cdf(c[0], c[1]), not_computed_marker8()) << c[0] << " " << c[1];
    EXPECT_EQ(distribution_invalid_flag(), 1);
  }
}

TEST(Densities, ValuesAndMarkers) {
  DistributionParameters d;
  d.mean = 1.0;
  d.variance = 4.0;
  EXPECT_NEAR(normal_density(d, 1.0), 1.0 / (2.0 * std::sqrt(2.0 * M_PI)), 1e-7);
  d.lambda = 2.0;
  // The density is the bare formula, not cut to 0 for negative x; callers must keep to the valid
  // range themselves.
  EXPECT_DOUBLE_EQ(exponential_density(d, -1.0), 2.0 * std::exp(2.0));
  d.mean = 0.0;
  d.variance = 1.0;
  // At x = 1 the logarithm is 0 and the factor 1/x is 1, so the value is the peak of the standard
  // normal density.
  EXPECT_NEAR(lognormal_density(d, 1.0), 1.0 / std::sqrt(2.0 * M_PI), 1e-7);
  for (double x : {0.0, -2.0}) {
    distribution_invalid_flag() = 0;
    EXPECT_EQ(lognormal_density(d, x), not_computed_marker8());
    EXPECT_EQ(distribution_invalid_flag(), 1);
  }
}

}  // namespace
}  // namespace qta
