// P(a, x), Q(a, x) and I_x(a, b) against closed forms: e^-x, erfc, Poisson
// sums and binomial sums.
#include "shell/stats/incomplete_gamma.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qta {
namespace {

// Q(n, x) for whole n: P(Poisson(x) <= n - 1).
double poisson_sum_q(int n, double x) {
  // The term starts as the Poisson probability of 0.
  double term = std::exp(-x), sum = 0.0;
  for (int k = 0; k < n; ++k) {
    sum += term;
    // Turns x^k / k! into x^(k+1) / (k+1)!, so no factorial or power is formed. The sum takes the
    // term first: for n = 3, x = 1.5 it is e^-1.5 (1 + 1.5 + 1.125), about 0.8088.
    term *= x / (k + 1);
  }
  return sum;
}

// P(X >= k) for X ~ binomial(n, p), the tail that I_p(k, n - k + 1) must equal. The coefficients
// go through log-gamma, so no large factorial is formed. For n = 10, p = 0.3, k = 1 it gives 1 -
// 0.7^10, about 0.9718.
double binomial_at_least(int n, double p, int k) {
  double sum = 0.0;
  for (int j = k; j <= n; ++j)
    sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0)) * std::pow(p, j) *
           std::pow(1.0 - p, n - j);
  return sum;
}

TEST(RegularizedIncompleteGamma, BothSettingsOnBothBranches) {
  struct Case { double a, x, q; };
  // The shapes 1, 0.5 and 10 each have an x on both sides of a + 1; for a = 10 these are 6 and 15
  // around 11.
  const Case cases[] = {
      {1.0, 0.3, std::exp(-0.3)},            {1.0, 4.0, std::exp(-4.0)},
      {0.5, 0.2, std::erfc(std::sqrt(0.2))}, {0.5, 2.5, std::erfc(std::sqrt(2.5))},
      {10.0, 6.0, poisson_sum_q(10, 6.0)},   {10.0, 15.0, poisson_sum_q(10, 15.0)},
      {60.0, 80.0, poisson_sum_q(60, 80.0)},
  };
  struct Use { GammaSettings settings; double tolerance; };
  const Use uses[] = {{kChiSquareGamma, 1e-13}, {kFittingGamma, 1e-6}};
  for (const Use& u : uses)
    for (const Case& c : cases) {
      const IncompleteGamma g = regularized_incomplete_gamma(c.a, c.x, u.settings);
      EXPECT_TRUE(g.converged) << "a=" << c.a << " x=" << c.x;
      // The tolerance is relative to q, so a small tail is held as tightly as a large one: 1e-13
      // at q = e^-4 allows only about 1.8e-15.
      EXPECT_NEAR(g.q, c.q, u.tolerance * c.q) << "a=" << c.a << " x=" << c.x;
      // Compared without a tolerance: p and q must be exact complements after rounding, not just
      // two close results.
      EXPECT_EQ(g.p + g.q, 1.0) << "a=" << c.a << " x=" << c.x;
    }
}

TEST(RegularizedIncompleteGamma, ReportsTheTermLimit) {
  GammaSettings few = kChiSquareGamma;
  // Only the term limit changes. With a = 50, x = 45 lies below a + 1 = 51 and x = 52 above it, so
  // both expansions run out of terms.
  few.max_terms = 3;
  EXPECT_FALSE(regularized_incomplete_gamma(50.0, 45.0, few).converged);  // series
  EXPECT_FALSE(regularized_incomplete_gamma(50.0, 52.0, few).converged);  // fraction
  // The other form of the fraction has to report the limit too.
  few.fraction = GammaFraction::renormalised;
  EXPECT_FALSE(regularized_incomplete_gamma(50.0, 52.0, few).converged);
}

TEST(GammaQ, MatchesClosedFormsOnBothBranches) {
  struct Case { double a, x, expected; };
  const Case cases[] = {
      {1.0, 0.3, std::exp(-0.3)},          {1.0, 4.0, std::exp(-4.0)},
      {0.5, 0.2, std::erfc(std::sqrt(0.2))}, {0.5, 2.5, std::erfc(std::sqrt(2.5))},
      {3.0, 1.5, poisson_sum_q(3, 1.5)},   {3.0, 7.0, poisson_sum_q(3, 7.0)},
      {10.0, 6.0, poisson_sum_q(10, 6.0)}, {10.0, 15.0, poisson_sum_q(10, 15.0)},
      {60.0, 55.0, poisson_sum_q(60, 55.0)}, {60.0, 80.0, poisson_sum_q(60, 80.0)},
  };
  for (const Case& c : cases) {
    // The flag is shared between calls, so it is cleared for each case; otherwise the check below
    // could read what an earlier call left.
    distribution_invalid_flag() = 0;
    // No probability is -1, so a call that leaves q unwritten fails.
    double q = -1.0;
    gamma_q(c.a, c.x, q);
    EXPECT_NEAR(q, c.expected, 1e-6 * c.expected) << "a=" << c.a << " x=" << c.x;
    EXPECT_EQ(distribution_invalid_flag(), 0);
  }
}

TEST(GammaQ, FailsWithFlagOutsideItsDomainAndAtZero) {
  // x = 0 counts as a failure here, although Q(2, 0) is 1 in exact arithmetic. q starts at 0, so
  // the 1 must come from the call.
  const double bad[][2] = {{2.0, 0.0}, {0.0, 1.0}, {-1.0, 1.0}, {2.0, -0.5}};
  for (const auto& c : bad) {
    distribution_invalid_flag() = 0;
    double q = 0.0;
    gamma_q(c[0], c[1], q);
    EXPECT_EQ(q, 1.0);
    EXPECT_EQ(distribution_invalid_flag(), 1) << "a=" << c[0] << " x=" << c[1];
  }
  double p = 0.0, lg = 0.0;
  distribution_invalid_flag() = 0;
  // The series refuses x = 0 by itself: it returns 1 as its status and raises the same flag.
  EXPECT_EQ(gamma_series(p, 2.0, 0.0, lg), 1);
  EXPECT_EQ(distribution_invalid_flag(), 1);
}

TEST(RegularizedIncompleteBeta, GivesBinomialTailsOnBothBranches) {
  struct Case { int n; double p; int k; };
  const Case cases[] = {{10, 0.3, 1}, {10, 0.3, 3}, {10, 0.3, 8}, {20, 0.75, 12}, {20, 0.75, 19}, {50, 0.1, 5}};
  for (const Case& c : cases) {
    distribution_invalid_flag() = 0;
    const double expected = binomial_at_least(c.n, c.p, c.k);
    // The tail from k maps to a = k, b = n - k + 1: 12 or more of 20 becomes a = 12, b = 9.
    EXPECT_NEAR(regularized_incomplete_beta(c.k, c.n - c.k + 1.0, c.p), expected, 1e-6 * expected)
        << c.n << " " << c.p << " " << c.k;
    EXPECT_EQ(distribution_invalid_flag(), 0);
  }
  // The ends of the range are exact values, with no rounding allowed.
  EXPECT_EQ(regularized_incomplete_beta(2.0, 3.0, 0.0), 0.0);
  EXPECT_EQ(regularized_incomplete_beta(2.0, 3.0, 1.0), 1.0);
  distribution_invalid_flag() = 0;
  // Beyond 1 only the flag is checked; the returned value is ignored.
  regularized_incomplete_beta(2.0, 3.0, 1.5);
  EXPECT_EQ(distribution_invalid_flag(), 1);
}

}  // namespace
}  // namespace qta
