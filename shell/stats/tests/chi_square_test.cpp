// The chi-square upper tail against closed forms and table values, and the
// p-level of the F route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "shell/stats/chi_square.h"

namespace qta {
namespace {

// Q(df / 2, x / 2) for even df by the Poisson sum e^-m (1 + m + ... + m^(k-1) / (k-1)!),
// m = x / 2, k = df / 2, its terms formed in logarithms.
double even_df_upper_tail(double x, int df) {
  const double m = x / 2.0;
  double sum = 0.0;
  for (int j = 0; j < df / 2; ++j) sum += std::exp(j * std::log(m) - m - std::lgamma(j + 1.0));
  return sum;
}

TEST(ChiSquare, UpperTailMatchesClosedForms) {
  struct Case {
    double x;
    int df;
  };
  // Both sides of x = a + 1, where the series gives way to the fraction.
  const Case cases[] = {{0.001, 1}, {0.5, 1},   {3.841459, 1}, {25.0, 1},    {0.2, 2},      {6.0, 2},
                        {1.0, 4},   {9.0, 10},  {11.0, 10},    {60.0, 40},   {150.0, 100},  {99.0, 100},
                        {950.0, 1000}, {1100.0, 1000}, {29900.0, 30000}, {30403.0, 30000}, {31000.0, 30000}};
  for (const Case& c : cases) {
    const double expected = c.df == 1 ? std::erfc(std::sqrt(c.x / 2.0)) : even_df_upper_tail(c.x, c.df);
    // Both sides form x^a e^-x / Gamma(a) in logarithms of size about a + x.
    const double tolerance = (1e-13 + 2e-15 * (c.x + c.df)) * expected + 1e-15;
    EXPECT_NEAR(chi_square_upper_tail(c.x, c.df), expected, tolerance) << c.x << " " << c.df;
    EXPECT_NEAR(regularized_gamma_p(c.df / 2.0, c.x / 2.0) + regularized_gamma_q(c.df / 2.0, c.x / 2.0), 1.0, 1e-14);
  }
  // Far tails keep their relative accuracy: e^-115 and erfc(sqrt(60)).
  EXPECT_NEAR(chi_square_upper_tail(230.0, 2) / std::exp(-115.0), 1.0, 1e-12);
  EXPECT_NEAR(chi_square_upper_tail(120.0, 1) / std::erfc(std::sqrt(60.0)), 1.0, 1e-10);
}

TEST(ChiSquare, UpperTailAtTableCriticalValues) {
  // Upper 5 % and 1 % points of odd degrees of freedom, as printed to 4 decimals.
  struct Case {
    double x;
    int df;
    double p;
  };
  const Case cases[] = {{7.8147, 3, 0.05}, {11.0705, 5, 0.05}, {15.0863, 5, 0.01},
                        {43.7730, 30, 0.05}, {124.3421, 100, 0.05}, {135.8067, 100, 0.01}};
  for (const Case& c : cases) EXPECT_NEAR(chi_square_upper_tail(c.x, c.df), c.p, 2e-6) << c.x << " " << c.df;
}

TEST(ChiSquare, UpperTailOutsideItsDomain) {
  EXPECT_EQ(chi_square_upper_tail(0.0, 3), 1.0);
  EXPECT_EQ(chi_square_upper_tail(-2.0, 3), 1.0);
  EXPECT_EQ(chi_square_upper_tail(2.0, 0), -1.0);
  EXPECT_EQ(regularized_gamma_q(-1.0, 1.0), -1.0);
  EXPECT_EQ(regularized_gamma_p(1.0, -1.0), -1.0);
  EXPECT_EQ(regularized_gamma_p(2.5, 0.0), 0.0);
}

TEST(ChiSquare, PLevelThroughTheFDistribution) {
  struct Case {
    float chi;
    std::int16_t df;
    double p;  // the chi-square upper tail: erfc(sqrt(x / 2)) for 1 df, exp(-x / 2) for 2
    double tolerance;
  };
  const Case cases[] = {
      {12.173f, 1, 0.00048486260097536655, 2e-5},
      {5.0f, 2, 0.0820849986238988, 1e-3},
      {3.0f, 0, 1.0, 0.0},   // no degrees of freedom
      {3.0f, -2, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    float p = -1.0f;
    compute_chi_square_p(c.chi, c.df, p);
    EXPECT_NEAR(p, c.p, c.tolerance) << c.chi << " " << c.df;
  }
}

}  // namespace
}  // namespace qta
