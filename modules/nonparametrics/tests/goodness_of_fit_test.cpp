// Chi-square pooling and K-S statistics worked out by hand.
#include "modules/nonparametrics/goodness_of_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/core/number_special.h"
#include "shell/stats/chi_square.h"

namespace qta {
namespace {

TEST(ChiSquarePooled, PoolsSmallClassesAndCountsDegreesOfFreedom) {
  struct Case {
    std::vector<float> o, e;
    // Number of fitted parameters. The degrees of freedom are the classes left after pooling, less
    // s, less 1.
    int s;
    double chi_square;
    int df;
  };
  const Case cases[] = {
      // No pooling: (10-8)^2/8 + (5-6)^2/6 + (5-6)^2/6, df = 3 - 1 - 1.
      {{10, 5, 5}, {8, 6, 6}, 1, 0.5 + 1.0 / 6 + 1.0 / 6, 1},
      // Three classes, two parameters: df 0, not significant.
      {{10, 5, 5}, {8, 6, 6}, 2, 0.5 + 1.0 / 6 + 1.0 / 6, 0},
      // The first class (E 2) is pooled forward: (12-10)^2/10 + (8-10)^2/10 + 0.
      {{4, 8, 8, 10}, {2, 8, 10, 10}, 1, 0.4 + 0.4, 1},
      // The last class (E 1) joins the one before: its term (9-8)^2/8 becomes (13-9)^2/9.
      {{10, 7, 9, 4}, {10, 11, 8, 1}, 1, 0.0 + 16.0 / 11 + 16.0 / 9, 1},
  };
  for (const Case& c : cases) {
    std::vector<float> o = c.o, e = c.e;
    // The outputs start at impossible values, so that one left unset fails the checks.
    std::int16_t df = -1;
    float chi2 = -1.0f, p = -1.0f;
    chi_square_pooled(o, e, static_cast<int>(o.size()), c.s, df, chi2, p);
    EXPECT_NEAR(chi2, c.chi_square, 1e-6 * c.chi_square);
    EXPECT_EQ(df, c.df);
    if (c.df == 0) {
      // Without degrees of freedom there is no p level, so the marker is stored, while chi-square
      // itself is still given.
      EXPECT_EQ(p, not_computed_marker4());
    } else {
      float expected_p = 0.0f;
      // p must equal the result of compute_chi_square_p to the bit of its float value, but that
      // routine need only agree with the upper tail to 0.01.
      compute_chi_square_p(chi2, df, expected_p);
      EXPECT_EQ(p, expected_p);
      EXPECT_NEAR(p, chi_square_upper_tail(chi2, df), 0.01);
    }
  }
}

TEST(ChiSquarePooled, TenLargeClassesOfAOneParameterFitGiveEightDf) {
  // Ten classes of 20 need no pooling, which leaves 10 - 1 - 1 = 8. Equal columns make the
  // statistic exactly 0.
  std::vector<float> o(10, 20.0f), e(10, 20.0f);
  std::int16_t df = 0;
  float chi2 = -1.0f, p = 0.0f;
  chi_square_pooled(o, e, 10, 1, df, chi2, p);
  EXPECT_EQ(df, 8);
  EXPECT_EQ(chi2, 0.0f);
}

// p is a step function of lambda: 1.70 gives .01, 1.40 gives .05, and so on down to .20 at 1.10.
// At 1.07 no level is reached any more. A p of 0 in the table stands for the not-computed marker.
TEST(KsPLevel, CriticalValues) {
  const struct { double lambda; float p; } cases[] = {
      {1.70, 0.01f}, {1.40, 0.05f}, {1.30, 0.10f}, {1.20, 0.15f}, {1.10, 0.20f}, {1.07, 0.0f}, {1.00, 0.0f}};
  for (const auto& c : cases) {
    float p = -1.0f;
    ks_p_level(c.lambda, p);
    EXPECT_EQ(p, c.p == 0.0f ? not_computed_marker4() : c.p) << c.lambda;
  }
}

TEST(KsTest, ContinuousStatisticOfSortedValues) {
  // Uniform on [0, 1]: the largest gap is 1 - 0.7.
  const std::vector<float> values{0.125f, 0.375f, 0.75f};
  double d = 0.0;
  float p = 0.0f;
  EXPECT_EQ(ks_test_continuous(values, [](double x) { return x; }, nullptr, d, p), 0);
  // The widest gap follows the second value, 2/3 - 0.375 = 0.2917, against 0.2083 after the first
  // and 0.25 after the third. Lambda is about 0.2917 * sqrt(3) = 0.51, too small for a level.
  EXPECT_NEAR(d, std::fabs(2.0 / 3 - 0.375), 1e-12);
  EXPECT_EQ(p, not_computed_marker4());

  // Standard normal: the gaps at -1, 0, 2 against Phi.
  const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
  const std::vector<float> normal{-1.0f, 0.0f, 2.0f};
  ks_test_continuous(normal, phi, nullptr, d, p);
  // Each value gives two candidates, the distance to Phi just before and just after the sample
  // function steps up by 1/3. The largest here is Phi(2) - 2/3, about 0.3106, so a test of one
  // side only would miss it.
  const double expected = std::max({phi(-1.0), 1.0 / 3 - phi(-1.0), 0.5 - 1.0 / 3, 2.0 / 3 - 0.5, phi(2.0) - 2.0 / 3,
                                    1.0 - phi(2.0)});
  EXPECT_NEAR(d, expected, 1e-12);
}

TEST(KsTest, BreakEndsTheContinuousTestAndCategorizedUsesPercentColumns) {
  const std::vector<float> values{1.0f, 2.0f, 3.0f};
  int polls = 0;
  double d = -1.0;
  float p = 0.0f;
  // The break comes at the second of three values; the result 1 reports it, and the poll count
  // shows that the loop ended at once.
  EXPECT_EQ(ks_test_continuous(values, [](double) { return 0.5; }, [&polls] { return ++polls == 2; }, d, p), 1);
  EXPECT_EQ(polls, 2);

  const std::vector<float> observed{10.0f, 50.0f, 100.0f}, expected{20.0f, 45.0f, 100.0f};
  // The columns are cumulative percents, with differences 10, 5 and 0, so d is 10 / 100. The 169
  // is the number of cases, whose root 13 scales d to lambda.
  ks_test_categorized(observed, expected, 169.0, d, p);
  EXPECT_NEAR(d, 0.10, 1e-7);
  EXPECT_EQ(p, 0.10f);  // lambda = 0.1 * 13 = 1.30
}

}  // namespace
}  // namespace qta
