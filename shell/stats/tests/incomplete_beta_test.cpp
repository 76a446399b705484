// The regularised incomplete beta in both precisions against closed forms
// and binomial tails, the Lanczos log-gamma against the library's, and the
// status of a fraction that reaches its term limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/stats/incomplete_beta.h"

namespace qta {
namespace {

// P(X >= k) for X ~ binomial(n, p) = I_p(k, n - k + 1), summed directly.
double binomial_at_least(int n, double p, int k) {
  double sum = 0;
  for (int j = k; j <= n; ++j)
    sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) + j * std::log(p) +
                    (n - j) * std::log1p(-p));
  return sum;
}

TEST(RegularizedIncompleteBeta, ClosedFormsAndBinomialTailsInBothPrecisions) {
  struct Case {
    double a, b, x, expected;
  };
  std::vector<Case> cases{
      {2.5, 3, 0, 0},
      {2.5, 3, 1, 1},
      {1, 1, 0.3, 0.3},                        // I_x(1, 1) = x
      {3, 1, 0.6, 0.216},                      // I_x(a, 1) = x^a
      {2, 2, 0.5, 0.5},                        // symmetric
      {0.5, 0.5, 0.25, 1.0 / 3.0},             // (2 / pi) asin(sqrt(x))
  };
  struct Binomial {
    int n;
    double p;
    int k;
  };
  for (const Binomial& c : {Binomial{10, 0.3, 1}, Binomial{10, 0.3, 3}, Binomial{10, 0.3, 8}, Binomial{20, 0.75, 12},
                            Binomial{20, 0.75, 19}, Binomial{50, 0.1, 5}, Binomial{120, 0.5, 60}})
    cases.push_back({static_cast<double>(c.k), c.n - c.k + 1.0, c.p, binomial_at_least(c.n, c.p, c.k)});
  for (const Case& c : cases) {
    const IncompleteBeta<double> d = regularized_incomplete_beta(c.a, c.b, c.x, 5000);
    EXPECT_EQ(d.status, BetaStatus::converged) << c.a << " " << c.b << " " << c.x;
    EXPECT_NEAR(d.value, c.expected, 1e-6 * std::max(c.expected, 1e-3)) << c.a << " " << c.b << " " << c.x;
    const IncompleteBeta<float> f = regularized_incomplete_beta(static_cast<float>(c.a), static_cast<float>(c.b),
                                                                static_cast<float>(c.x), 1000);
    EXPECT_EQ(f.status, BetaStatus::converged) << c.a << " " << c.b << " " << c.x;
    EXPECT_NEAR(f.value, c.expected, 2e-5 * std::max(c.expected, 1e-2)) << c.a << " " << c.b << " " << c.x;
    // The fraction rounded to 4 bytes keeps about 7 digits.
    const IncompleteBeta<double> r = regularized_incomplete_beta(c.a, c.b, c.x, 5000, true);
    EXPECT_NEAR(r.value, d.value, 2e-7 * std::max(d.value, 1e-3));
  }
}

TEST(RegularizedIncompleteBeta, OutsideTheDomainAndAtTheTermLimit) {
  const IncompleteBeta<double> outside = regularized_incomplete_beta(2.0, 3.0, 1.5, 5000);
  EXPECT_EQ(outside.status, BetaStatus::out_of_domain);
  EXPECT_EQ(outside.value, 1.0);
  EXPECT_EQ(regularized_incomplete_beta(2.0f, 3.0f, -0.1f, 1000).status, BetaStatus::out_of_domain);
  // A NaN never meets the stopping test, so every term runs.
  for (int terms : {1, 1000}) {
    const BetaFraction<float> f = beta_continued_fraction(2.0f, 3.0f, std::nanf(""), terms);
    EXPECT_FALSE(f.converged);
    EXPECT_TRUE(std::isnan(f.value));
  }
  // Large a and b need more than a handful of terms: the limit names the arguments the fraction ran with.
  const IncompleteBeta<double> few = regularized_incomplete_beta(400.0, 300.0, 0.6, 3);
  EXPECT_EQ(few.status, BetaStatus::not_converged);
  EXPECT_EQ(few.fraction_a, 300.0);  // x is above (a + 1) / (a + b + 2): the fraction runs on 1 - x
  EXPECT_EQ(few.fraction_b, 400.0);
  EXPECT_EQ(regularized_incomplete_beta(400.0, 300.0, 0.6, 5000).status, BetaStatus::converged);
}

TEST(LogGammaLanczos, AgreesWithTheLibraryInBothPrecisions) {
  for (double x : {0.5, 1.0, 1.5, 2.5, 5.0, 7.0, 30.5, 5000.0, 16000.0}) {
    const double exact = std::lgamma(x);
    EXPECT_NEAR(log_gamma_lanczos(x), exact, 2e-9 * std::max(1.0, std::fabs(exact))) << x;
    // The 4-byte result: its spacing near 37,600 at x = 5000.
    EXPECT_NEAR(log_gamma_lanczos(static_cast<float>(x)), exact, 4e-7 * std::max(1.0, std::fabs(exact)) + 1e-6) << x;
  }
  EXPECT_NEAR(log_gamma_lanczos(0.5), 0.5 * std::log(std::numbers::pi), 1e-9);
}

}  // namespace
}  // namespace qta
