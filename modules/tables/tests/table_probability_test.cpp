// Probability functions against closed forms and published critical values.
#include "modules/tables/table_probability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace qta {
namespace {

TEST(TableProbability, ZeroStatistics) {
  EXPECT_NEAR(f_probability(0.0f, 3, 17), 1.0f, 1e-6);
  float p = 0;
  t_probability(0.0f, 7, p);
  EXPECT_NEAR(p, 0.5f, 1e-6);
}

TEST(TableProbability, TTailsAgainstClosedForms) {
  // df 1: 1/2 - atan(t)/pi; df 2: 1/2 - t / (2 sqrt(2 + t^2)).
  for (double t : {0.1, 0.5, 1.0, 2.0, 6.3, 30.0}) {
    float p = 0;
    t_probability(static_cast<float>(t), 1, p);
    EXPECT_NEAR(p, 0.5 - std::atan(t) / std::numbers::pi, 3e-7) << t;
    t_probability(static_cast<float>(-t), 2, p);
    EXPECT_NEAR(p, 0.5 - t / (2 * std::sqrt(2 + t * t)), 3e-7) << t;
  }
}

TEST(TableProbability, TTailsAtPublishedCriticalValues) {
  struct Case {
    int df;
    double t;  // upper 2.5 % point
    double tolerance;
  };
  const Case cases[] = {{1, 12.706205, 3e-7},  {2, 4.302653, 3e-7},   {5, 2.570582, 3e-7},
                        {10, 2.228139, 3e-7},  {20, 2.085963, 3e-7},  {30, 2.042272, 3e-7},
                        {60, 2.000298, 1e-4},  {120, 1.979930, 1e-4}, {1000, 1.962339, 1e-4},
                        {10000, 1.960201, 1.5e-3}};
  for (const Case& c : cases) {
    float p = 0;
    t_probability(static_cast<float>(c.t), c.df, p);
    EXPECT_NEAR(p, 0.025, c.tolerance) << c.df;
  }
}

TEST(TableProbability, DegreesOfFreedomAboveTheClampAreTheClamp) {
  EXPECT_EQ(clamp_df(12000), 10000);
  EXPECT_EQ(clamp_df(10000), 10000);
  EXPECT_EQ(clamp_df(37), 37);
  float p12000 = 0, p10000 = 0;
  t_probability(1.5f, 12000, p12000);
  t_probability(1.5f, 10000, p10000);
  EXPECT_EQ(p12000, p10000);
  float f12000 = 0;
  f_probability_long(1.2f, 12000, 40000, f12000);
  EXPECT_EQ(f12000, f_probability(1.2f, 10000, 10000));
}

TEST(TableProbability, FTailsAgainstClosedForms) {
  // df1 = 2: (1 + 2F/df2)^(-df2/2); df2 = 2: 1 - (df1 F / (df1 F + 2))^(df1/2).
  for (double f : {0.2, 1.0, 3.5, 10.0}) {
    EXPECT_NEAR(f_probability(static_cast<float>(f), 2, 9), std::pow(1 + 2 * f / 9, -4.5), 1e-6) << f;
    EXPECT_NEAR(f_probability(static_cast<float>(f), 5, 2), 1 - std::pow(5 * f / (5 * f + 2), 2.5), 1e-6) << f;
  }
}

// Q(df/2, x/2) by the closed forms: even df the Poisson sum, odd df erfc
// plus the half-integer sum, each term in logarithms.
double chi_square_tail_closed_form(int df, double x) {
  const double h = x / 2;
  double sum = 0;
  if (df % 2 == 0) {
    for (int i = 0; i < df / 2; ++i) sum += std::exp(i * std::log(h) - h - std::lgamma(i + 1.0));
    return sum;
  }
  sum = std::erfc(std::sqrt(h));
  for (int i = 1; i <= (df - 1) / 2; ++i) sum += std::exp((i - 0.5) * std::log(h) - h - std::lgamma(i + 0.5));
  return sum;
}

TEST(TableProbability, ChiSquareTailIsExactOverTheTablesDf) {
  for (int df : {1, 2, 3, 4, 7, 20, 99, 100, 400, 1000, 2400, 2401}) {
    // Around the centre and in the upper tail.
    for (double z : {-1.0, 0.0, 1.645, 3.0}) {
      const double x = std::max(0.05, df + z * std::sqrt(2.0 * df));
      float p = 0;
      chi_square_probability(static_cast<float>(x), static_cast<std::int16_t>(df), p);
      const double expected = chi_square_tail_closed_form(df, static_cast<float>(x));
      EXPECT_NEAR(p, expected, 1e-6 * std::max(expected, 1e-3)) << df << " " << x;
    }
  }
}

TEST(TableProbability, ChiSquareAtPublishedFivePercentPoints) {
  // The F(df, 1000) form gave 0.0525 at 20 df; the tail must be 0.05.
  const std::pair<int, double> points[] = {{1, 3.841459}, {10, 18.307038}, {20, 31.410433}, {100, 124.342113}};
  for (auto [df, x] : points) {
    float p = 0;
    chi_square_probability(static_cast<float>(x), static_cast<std::int16_t>(df), p);
    EXPECT_NEAR(p, 0.05, 2e-7) << df;
  }
}

TEST(TableProbability, AFractionThatDoesNotConvergeRaisesTheWarningAndStillAnswers) {
  // A NaN statistic never meets the fraction's test, so all 1000 terms run;
  // the fraction ran on (n / 2, 1 / 2) = (3.5, 0.5) or exchanged.
  BetaWarning warning;
  float p = 0;
  t_probability(std::nanf(""), 7, p, &warning);
  EXPECT_TRUE(warning.raised);
  EXPECT_TRUE((warning.a == 3.5f && warning.b == 0.5f) || (warning.a == 0.5f && warning.b == 3.5f));
  EXPECT_TRUE(std::isnan(p));
  BetaWarning none;
  t_probability(2.0f, 7, p, &none);
  EXPECT_FALSE(none.raised);
  const std::string text = beta_warning_text(12.5f, 3.0f);
  ASSERT_EQ(text.size(), 127u);
  EXPECT_EQ(text.substr(0, 52), " WARNING; A or B too big: A=  12.50000, B=   3.00000");
  EXPECT_EQ(text.find_first_not_of(' ', 52), std::string::npos);
}

}  // namespace
}  // namespace qta
