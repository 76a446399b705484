// The computations of the 2 x 2 table, Friedman and Cochran, sign test,
// Kruskal-Wallis and median test, Wilcoxon and the rank correlations,
// against values worked out by hand or with exact integer arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/nonparametrics/friedman_cochran.h"
#include "modules/nonparametrics/kruskal_wallis_median.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "modules/nonparametrics/rank_correlations.h"
#include "modules/nonparametrics/rank_test_run.h"
#include "modules/nonparametrics/sign_test.h"
#include "modules/nonparametrics/two_by_two_table.h"
#include "modules/nonparametrics/wilcoxon_pairs.h"

namespace qta {
namespace {

// 4-byte results: about 1e-6 relative; p-levels by the F(1, 32000) route
// stay within 0.5 % of the exact tail at these sizes.
constexpr double kFloat = 2e-6;

::testing::AssertionResult near_rel(double actual, double expected, double rel) {
  // The scale is max(1, |expected|), so `rel` acts as a relative bound above 1 and an absolute
  // bound below it. An expected 20 with 2e-6 allows 4e-5, while an expected 0.01 still allows
  // 2e-6. Very small expected values need a `rel` scaled down by the caller.
  if (std::fabs(actual - expected) <= rel * std::max(1.0, std::fabs(expected))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " vs " << expected;
}

// One 2 x 2 table with the results expected for it. With N = a + b + c + d, `phi` is chi / N and
// `v` is chi (N - 1) / N. For 20 10 10 20, N is 60 and ad - bc is 300, so chi is 60 x 300^2 / 30^4
// = 20 / 3 and phi is 1 / 9.
struct TableCase {
  float a, b, c, d;
  double chi, v, phi, fisher;  // fisher < 0: "N TOO LARGE"
};

TEST(TwoByTwoTable, StatisticsOfATableOfCases) {
  const TableCase cases[] = {
      {10, 0, 0, 10, 20.0, 19.0, 1.0, 1.0 / 184756.0},  // 10!10!/20!
      {1, 0, 0, 1, 2.0, 1.0, 1.0, 0.5},
      {20, 10, 10, 20, 20.0 / 3.0, 59.0 / 60.0 * 20.0 / 3.0, 1.0 / 9.0, 0.009691594130894984},
      {50, 0, 0, 50, 100.0, 99.0, 1.0, 9.911653021418339e-30},  // N = 100 computes
      {51, 0, 0, 50, 101.0, 100.0, 1.0, -1.0},                 // N = 101 does not
      {98, 1, 1, 0, 100.0 / 99.0 / 99.0, 99.0 / 100.0 * 100.0 / 99.0 / 99.0, 1.0 / 99.0 / 99.0, 0.99},
  };
  for (const TableCase& t : cases) {
    SCOPED_TRACE(testing::Message() << t.a << " " << t.b << " " << t.c << " " << t.d);
    const TwoByTwoResults r = compute_2x2_table(t.a, t.b, t.c, t.d);
    ASSERT_FALSE(r.zero_margin);
    EXPECT_TRUE(near_rel(r.chi_square, t.chi, kFloat));
    EXPECT_TRUE(near_rel(r.v_square, t.v, kFloat));
    EXPECT_TRUE(near_rel(r.phi_square, t.phi, kFloat));
    // A negative `fisher` is a marker, not a probability, so it must be tested before the ratio
    // below uses it. The tables with N = 100 and N = 101 pin both sides of the size limit.
    if (t.fisher < 0) {
      EXPECT_TRUE(r.fisher_too_large);
    } else {
      EXPECT_FALSE(r.fisher_too_large);
      // Probabilities here go down to about 1e-29, where the absolute floor in near_rel would
      // accept even 0. Multiplying the tolerance by the expected value restores a true relative
      // bound of 1e-5, and the ratio states the same bound directly.
      EXPECT_TRUE(near_rel(r.fisher, t.fisher, 1e-5 * std::max(1e-300, t.fisher)) || std::fabs(r.fisher / t.fisher - 1) < 1e-5)
          << r.fisher;
    }
  }
  // The chi-square p of 6.667 on 1 df: exact tail 0.0098233.
  const TwoByTwoResults r = compute_2x2_table(20, 10, 10, 20);
  EXPECT_NEAR(r.chi_square_p, 0.0098233, 0.0098233 * 0.005);
}

TEST(TwoByTwoTable, ZeroMarginsAndMcNemar) {
  // The first table has an empty row and the second an empty column. Either makes the product of
  // the margins zero, which is the divisor of chi-square.
  EXPECT_TRUE(compute_2x2_table(0, 0, 5, 5).zero_margin);
  EXPECT_TRUE(compute_2x2_table(3, 0, 4, 0).zero_margin);
  // The A/D form of McNemar divides by a + d, which is 0 here, so both its statistic and its p
  // carry the not-computed mark while the B/C form still gives a number.
  const TwoByTwoResults off = compute_2x2_table(0, 5, 5, 0);
  EXPECT_TRUE(is_not_computed(off.mcnemar_ad));
  EXPECT_TRUE(is_not_computed(off.mcnemar_ad_p));
  EXPECT_FLOAT_EQ(off.mcnemar_bc, 0.1f);  // (|5 - 5| - 1)^2 / 10, not clamped
  const TwoByTwoResults diag = compute_2x2_table(10, 0, 0, 10);
  // The continuity correction applies to equal counts here as well: (|10 - 10| - 1)^2 / 20 = 0.05.
  EXPECT_FLOAT_EQ(diag.mcnemar_ad, 0.05f);
  EXPECT_TRUE(is_not_computed(diag.mcnemar_bc));
  EXPECT_DOUBLE_EQ(factorial_real(5), 120.0);
  EXPECT_DOUBLE_EQ(factorial_real(0), 1.0);
}

// Ranks 1 2 3 and 3 2 1 add up to 4 for every variable, so the rank sums do not vary and both
// statistics are a computed 0, not the not-computed mark.
TEST(FriedmanCochran, OppositeCasesGiveNoConcordance) {
  FriedmanCochranTotals t = start_friedman_cochran(3, false, 0, 1);
  const std::vector<double> missing(3, -9.0);
  ASSERT_TRUE(add_friedman_cochran_case(t, std::vector<double>{1, 2, 3}, missing, 1));
  ASSERT_TRUE(add_friedman_cochran_case(t, std::vector<double>{3, 2, 1}, missing, 1));
  // One missing value rejects the whole case. The false return must leave the totals untouched,
  // which the final check of n = 2 confirms.
  EXPECT_FALSE(add_friedman_cochran_case(t, std::vector<double>{3, -9, 1}, missing, 1));
  const FriedmanResults r = finish_friedman(t);
  EXPECT_EQ(r.rank_sum, (std::vector<float>{4, 4, 4}));
  EXPECT_FLOAT_EQ(r.concordance, 0.0f);
  EXPECT_FLOAT_EQ(r.chi_square, 0.0f);
  EXPECT_EQ(t.n, 2);
}

TEST(FriedmanCochran, TiesWithinCasesAgreeWithTheTieCorrectedFormula) {
  // Cases (1,2,2), (3,1,2), (2,2,2), (1,3,2): rank sums 7, 8.5, 8.5;
  // chi-square 12 x 1.5 / (48 - 30 / 2) = 18 / 33, W = 1.5 / (4 (8 - 2.5)).
  FriedmanCochranTotals t = start_friedman_cochran(3, false, 0, 1);
  const std::vector<double> missing(3, -9.0);
  for (const auto& c : std::vector<std::vector<double>>{{1, 2, 2}, {3, 1, 2}, {2, 2, 2}, {1, 3, 2}})
    ASSERT_TRUE(add_friedman_cochran_case(t, c, missing, 1));
  const FriedmanResults r = finish_friedman(t);
  EXPECT_EQ(r.rank_sum, (std::vector<float>{7, 8.5f, 8.5f}));
  EXPECT_TRUE(near_rel(r.chi_square, 18.0 / 33.0, kFloat));
  EXPECT_TRUE(near_rel(r.concordance, 1.5 / 22.0, kFloat));
  // The average rank correlation is (n W - 1) / (n - 1) with n = 4 cases. W is 1.5 / 22 here, so
  // the result is about -0.242; a negative value is legitimate.
  EXPECT_TRUE(near_rel(r.average_r, (4.0 * 1.5 / 22.0 - 1.0) / 3.0, kFloat));
  EXPECT_TRUE(near_rel(r.average_rank[2], 8.5 / 4.0, kFloat));
  EXPECT_EQ(r.df, 2);
}

// With all three values tied in both cases the tie-corrected denominator is 2 x 3 x 4 - 48 / 2 =
// 0. The rank sums remain usable, but everything derived from that division has to be marked
// instead of becoming NaN.
TEST(FriedmanCochran, EveryCaseTiedLeavesTheStatisticsNotComputed) {
  FriedmanCochranTotals t = start_friedman_cochran(3, false, 0, 1);
  const std::vector<double> missing(3, -9.0);
  add_friedman_cochran_case(t, std::vector<double>{2, 2, 2}, missing, 1);
  add_friedman_cochran_case(t, std::vector<double>{5, 5, 5}, missing, 1);
  const FriedmanResults r = finish_friedman(t);
  EXPECT_EQ(r.rank_sum, (std::vector<float>{4, 4, 4}));  // (k + 1) / 2 each
  EXPECT_TRUE(is_not_computed(r.chi_square));
  EXPECT_TRUE(is_not_computed(r.p));
  EXPECT_TRUE(is_not_computed(r.concordance));
  EXPECT_TRUE(is_not_computed(r.average_r));
  // A single case gives no basis for comparing rankings, so the result reports this through
  // `enough_cases`.
  FriedmanCochranTotals one = start_friedman_cochran(3, false, 0, 1);
  add_friedman_cochran_case(one, std::vector<double>{1, 2, 3}, missing, 1);
  EXPECT_FALSE(finish_friedman(one).enough_cases);
}

TEST(FriedmanCochran, CochranQAndItsZeroDenominator) {
  // Q = (k - 1)(k sum T^2 - (sum T)^2) / (k sum L - sum L^2) = 2 x 18 / 8.
  FriedmanCochranTotals t = start_friedman_cochran(3, true, 0, 1);
  const std::vector<double> missing(3, -9.0);
  // The column totals T are 4, 4, 1 and the case totals L are 2, 1, 3, 1, 2. That gives 3 x 33 -
  // 81 = 18 above and 3 x 9 - 19 = 8 below, hence Q = 4.5.
  for (const auto& c : std::vector<std::vector<double>>{{1, 1, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0}})
    ASSERT_TRUE(add_friedman_cochran_case(t, c, missing, 1));
  EXPECT_FALSE(add_friedman_cochran_case(t, std::vector<double>{1, 2, 0}, missing, 1));  // 2 is no code
  // 40000 does not fit a signed 16-bit integer, so a value has to be matched against the codes
  // without being forced into that type first.
  EXPECT_FALSE(add_friedman_cochran_case(t, std::vector<double>{1, 40000, 0}, missing, 1));
  const CochranResults r = finish_cochran(t);
  ASSERT_TRUE(r.computed);
  EXPECT_TRUE(near_rel(r.q, 4.5, kFloat));
  EXPECT_NEAR(r.p, 0.1053992, 0.1053992 * 0.005);
  // Percentages are per variable over the five accepted cases: four ones in the first and four
  // zeros in the third. Had a rejected case been counted, both would move away from 80.
  EXPECT_TRUE(near_rel(r.percent_one[0], 80.0, kFloat));
  EXPECT_TRUE(near_rel(r.percent_zero[2], 80.0, kFloat));
  // Cases made up of ones alone contribute k L - L^2 = 9 - 9 = 0, so the denominator of Q vanishes
  // whatever the repeats are.
  FriedmanCochranTotals ones = start_friedman_cochran(3, true, 0, 1);
  add_friedman_cochran_case(ones, std::vector<double>{1, 1, 1}, missing, 1);
  add_friedman_cochran_case(ones, std::vector<double>{1, 1, 1}, missing, 3);
  EXPECT_FALSE(finish_cochran(ones).computed);
  // `n` adds up the repeats, 1 + 3, whereas `unweighted` counts the two cases as read.
  EXPECT_EQ(ones.n, 4);
  EXPECT_EQ(ones.unweighted, 2.0);
}

TEST(FriedmanCochran, RepeatsEqualDuplicatedCases) {
  const std::vector<double> missing(3, -9.0);
  FriedmanCochranTotals weighted = start_friedman_cochran(3, false, 0, 1);
  FriedmanCochranTotals copies = start_friedman_cochran(3, false, 0, 1);
  // A weight of 2.5 stands for three repeats and 1.5 for one, which is why the loop below adds
  // three copies of the first case and a single copy of the second.
  add_friedman_cochran_case(weighted, std::vector<double>{1, 3, 2}, missing, case_repeats(true, 2.5));
  add_friedman_cochran_case(weighted, std::vector<double>{2, 2, 1}, missing, case_repeats(true, 1.5));
  for (int i = 0; i < 3; ++i) add_friedman_cochran_case(copies, std::vector<double>{1, 3, 2}, missing, 1);
  add_friedman_cochran_case(copies, std::vector<double>{2, 2, 1}, missing, 1);
  const FriedmanResults a = finish_friedman(weighted), b = finish_friedman(copies);
  // These comparisons are exact on purpose: a repeat count must produce the very same totals as
  // entering the case that many times, not merely close ones.
  EXPECT_EQ(a.rank_sum, b.rank_sum);
  EXPECT_EQ(a.chi_square, b.chi_square);
  EXPECT_EQ(a.mean, b.mean);
  EXPECT_EQ(a.sd, b.sd);
}

TEST(SignTest, BalancedSplitKeepsTheUnclampedCorrection) {
  SignTestCounts s;
  for (int i = 0; i < 5; ++i) add_sign_test_pair(s, 2, 1, 1);  // y < x
  for (int i = 0; i < 5; ++i) add_sign_test_pair(s, 1, 2, 1);
  add_sign_test_pair(s, 3, 3, 4);  // tied: means only
  // Ties drop out of n, leaving 5 against 5. The correction is subtracted even from a zero
  // difference, so z = (|5 - 5| - 1) / sqrt(10) = -0.316, and p is taken from |z|.
  const SignTestRow r = finish_sign_test(s);
  EXPECT_EQ(r.n, 10.0f);
  EXPECT_FLOAT_EQ(r.percent, 50.0f);
  EXPECT_NEAR(r.z, -0.3162278, 2e-6);
  EXPECT_NEAR(r.p, 0.7518296, 1e-6);  // 2 (1 - Phi(0.316))
  // The tied pair still enters the descriptive counts with its four repeats, giving 10 + 4 = 14.
  EXPECT_EQ(s.count_x, 14.0f);
  SignTestCounts all_below;
  add_sign_test_pair(all_below, 5, 1, 3);
  // The percentage is the share of untied pairs with y below x; here that is all three repeats.
  EXPECT_FLOAT_EQ(finish_sign_test(all_below).percent, 100.0f);
  SignTestCounts tied;
  add_sign_test_pair(tied, 1, 1, 1);
  const SignTestRow none = finish_sign_test(tied);
  // With ties alone, n is a real 0 and z is marked because it would divide by sqrt(0). The row for
  // a pair that was not computed differs in that n is marked too.
  EXPECT_EQ(none.n, 0.0f);
  EXPECT_TRUE(is_not_computed(none.z));
  EXPECT_TRUE(is_not_computed(sign_test_row_not_computed().n));
}

// The counts must be held in more than 16 bits, since 40000 exceeds 32767, and one repeat argument
// alone can pass that limit.
TEST(SignTest, CountsPassThirtyTwoThousand) {
  SignTestCounts s;
  add_sign_test_pair(s, 2, 1, 40000);
  add_sign_test_pair(s, 1, 2, 1);
  EXPECT_EQ(s.n, 40001);
  EXPECT_EQ(s.c, 40000);
  const SignTestRow r = finish_sign_test(s);
  EXPECT_NEAR(r.percent, 100.0 * 40000.0 / 40001.0, 1e-3);
}

TEST(KruskalWallisMedian, UntiedGroupsAndTheMedianTable) {
  // Groups 1: 1 2 3, 2: 4 5 6 7, 3: 8 9; R = 6, 22, 17; H = 12/90 x 277.5 - 30 = 7.
  const std::vector<std::int16_t> codes{1, 2, 3};
  const std::vector<float> g{2, 1, 3, 2, 1, 2, 3, 1, 2}, x{5, 2, 9, 4, 1, 7, 8, 3, 6};
  // The values arrive unsorted with the groups mixed, so ranking has to carry each group along
  // with its value. The sum of R^2 / n is 36/3 + 484/4 + 289/2 = 277.5.
  const KruskalWallisResults r = kruskal_wallis_median(codes, g, x);
  EXPECT_EQ(r.counts, (std::vector<float>{3, 4, 2}));
  EXPECT_EQ(r.rank_sums, (std::vector<float>{6, 22, 17}));
  EXPECT_TRUE(near_rel(r.h, 7.0, kFloat));
  EXPECT_NEAR(r.p, std::exp(-3.5), std::exp(-3.5) * 0.005);  // chi-square 2 df
  // Odd N: the middle value; below 3, 2, 0 and above 0, 2, 2.
  EXPECT_FLOAT_EQ(r.median, 5.0f);
  const std::vector<float> observed(r.median_table.begin(), r.median_table.begin() + 6);
  // The observed counts lie in pairs, below then above, group by group. The value 5 equals the
  // median and is counted below, which gives group 2 its 2 and 2.
  EXPECT_EQ(observed, (std::vector<float>{3, 0, 2, 2, 0, 2}));
  // Expected counts start at index 6 and observed minus expected at index 12, in the same pair
  // order. Group 1 has 3 of the 9 values and 5 of the 9 lie below, so its first expected count is
  // 15 / 9.
  EXPECT_NEAR(r.median_table[6], 3.0 * 5.0 / 9.0, 1e-6);
  EXPECT_NEAR(r.median_table[12], 3.0 - 3.0 * 5.0 / 9.0, 1e-6);
  EXPECT_NEAR(r.chi_square, 4.95, 1e-5);
  // Even N: the mean of the two middle values.
  const std::vector<float> g8(g.begin(), g.end() - 1), x8{5, 2, 9, 4, 1, 7, 8, 3};
  // Dropping the last value, 6, leaves 1 2 3 4 5 7 8 9, whose middle values are 4 and 5.
  EXPECT_FLOAT_EQ(kruskal_wallis_median(codes, g8, x8).median, 4.5f);
}

TEST(KruskalWallisMedian, TiesEmptyGroupsEqualValuesAndTooFewValues) {
  // 1: 1 2 2, 2: 2 3 3: ranks 1 3 3 | 3 5.5 5.5, T = 30; H = 2.3333 / (1 - 30/210).
  const std::vector<std::int16_t> two{1, 2};
  const KruskalWallisResults ties =
      kruskal_wallis_median(two, std::vector<float>{1, 1, 1, 2, 2, 2}, std::vector<float>{1, 2, 2, 2, 3, 3});
  EXPECT_TRUE(near_rel(ties.h, 2.7222222, 1e-5));
  EXPECT_EQ(ties.df, 1);
  const std::vector<std::int16_t> three{1, 2, 3};
  const KruskalWallisResults empty =
      kruskal_wallis_median(three, std::vector<float>{1, 1, 2, 2}, std::vector<float>{1, 2, 3, 4});
  // Code 3 has no values, so R^2 / n has no meaning for it. The empty group is marked itself and
  // takes H and its p with it.
  EXPECT_TRUE(is_not_computed(empty.rank_sums[2]));
  EXPECT_TRUE(is_not_computed(empty.h));
  EXPECT_TRUE(is_not_computed(empty.p));
  const KruskalWallisResults equal =
      kruskal_wallis_median(two, std::vector<float>{1, 1, 2, 2}, std::vector<float>{4, 4, 4, 4});
  // Four equal values make the tie correction 1 - 60 / 60 = 0, so H cannot be formed. The median
  // table is judged separately, with no value above the median.
  EXPECT_TRUE(is_not_computed(equal.h));
  EXPECT_FLOAT_EQ(equal.chi_square, 0.0f);  // a result: chi-square 0, p 1
  EXPECT_FLOAT_EQ(equal.median_p, 1.0f);
  EXPECT_EQ(equal.median_table[1], 0.0f);
  const KruskalWallisResults two_values =
      kruskal_wallis_median(two, std::vector<float>{1, 2}, std::vector<float>{1, 2});
  // Two values are too few for the ranking part, which leaves its counts at zero, yet the median
  // is still found.
  EXPECT_EQ(two_values.counts, (std::vector<float>{0, 0}));
  EXPECT_TRUE(is_not_computed(two_values.h));
  EXPECT_FLOAT_EQ(two_values.median, 1.5f);
  // A group value that matches no code is counted nowhere.
  const KruskalWallisResults stray =
      kruskal_wallis_median(two, std::vector<float>{1, 2, 7, 1}, std::vector<float>{1, 2, 3, 4});
  // The first four cells are the below and above counts of the two codes. They add up to 3 because
  // the value with group 7 is left out.
  EXPECT_FLOAT_EQ(stray.median_table[0] + stray.median_table[1] + stray.median_table[2] + stray.median_table[3], 3.0f);
}

TEST(Wilcoxon, SignedRanks) {
  const std::vector<float> first{1, 0, 3, 4, 0}, second{0, 2, 0, 0, 5};  // d = 1 -2 3 4 -5
  // The first argument is the number of valid pairs to report and is passed through unchanged; the
  // ranking works on the five pairs given. R+ = 1 + 3 + 4 = 8 and R- = 2 + 5 = 7, T is the
  // smaller, and z = (7.5 - 7) / sqrt(13.75).
  const WilcoxonRow r = wilcoxon_matched_pairs(7, first, second);
  EXPECT_EQ(r.valid_n, 7.0f);
  EXPECT_FLOAT_EQ(r.t, 7.0f);
  EXPECT_NEAR(r.z, 0.1348400, 1e-6);
  EXPECT_NEAR(r.p, 0.8927384, 0.8927384 * 0.005);
  // |d| = 2, 2 share rank 1.5: R+ = 1.5 + 3 + 4, R- = 1.5.
  const WilcoxonRow tied = wilcoxon_matched_pairs(4, std::vector<float>{2, 0, 3, 4}, std::vector<float>{0, 2, 0, 0});
  EXPECT_FLOAT_EQ(tied.t, 1.5f);
  // The mean of T is 4 x 5 / 4 = 5 and its variance 4 x 5 x 9 / 24 = 7.5. The variance is not
  // reduced for the tied ranks.
  EXPECT_NEAR(tied.z, 3.5 / std::sqrt(7.5), 1e-6);
  const WilcoxonRow two = wilcoxon_matched_pairs(9, std::vector<float>{1, 2}, std::vector<float>{2, 1});
  EXPECT_EQ(two.valid_n, 9.0f);
  EXPECT_TRUE(is_not_computed(two.t));
  EXPECT_TRUE(is_not_computed(two.p));
}

TEST(RankCorrelations, SmallCaseOfThePart) {
  const std::vector<float> x{1, 2, 3}, y{1, 3, 2};
  float tau = 0, z = 0, p = 0, gamma = 0, gz = 0, gp = 0;
  // Two pairs agree in order and one disagrees, so S = 1 out of 3. Without ties tau and gamma
  // coincide, and z uses the variance (4n + 10) / (9n (n - 1)) = 22 / 54.
  ASSERT_EQ(kendall_tau_gamma(x, y, 3, tau, z, p, CorrelationKind::kendall, {}), 0);
  ASSERT_EQ(kendall_tau_gamma(x, y, 3, gamma, gz, gp, CorrelationKind::gamma, {}), 0);
  EXPECT_FLOAT_EQ(tau, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(gamma, 1.0f / 3.0f);
  EXPECT_NEAR(z, (1.0 / 3.0) / std::sqrt(22.0 / 54.0), 1e-6);
  EXPECT_NEAR(p, 0.6015081, 1e-6);
  EXPECT_EQ(gz, z);
  float d2 = 0, r = 0, t = 0, sp = 0;
  spearman_r(3, x, y, d2, r, t, sp);
  EXPECT_FLOAT_EQ(d2, 2.0f);
  // The rank differences are 0, -1, 1, so r = 1 - 6 x 2 / (3 x 8) = 0.5 and t = 0.5 sqrt(1 /
  // 0.75).
  EXPECT_FLOAT_EQ(r, 0.5f);
  EXPECT_NEAR(t, std::sqrt(1.0 / 3.0), 1e-6);
  EXPECT_NEAR(sp, 2.0 / 3.0, 1e-5);  // t on 1 df: 1 - 2 atan(t) / pi
}

TEST(RankCorrelations, TiesConstantsPerfectAgreementAndTinyDifferences) {
  // Mid-ranks 1 2.5 2.5 4 and 1 2 3.5 3.5: Pearson on them is 5/6; t on 2 df gives p = 1/6.
  const std::vector<float> x{1, 2, 2, 3}, y{1, 2, 3, 3};
  float d2 = 0, r = 0, t = 0, p = 0;
  spearman_r(4, x, y, d2, r, t, p);
  EXPECT_NEAR(r, 5.0 / 6.0, 1e-6);
  EXPECT_NEAR(t, 2.1320072, 1e-5);
  EXPECT_NEAR(p, 1.0 / 6.0, 1e-5);
  float tau = 0, z = 0, kp = 0;
  kendall_tau_gamma(x, y, 4, tau, z, kp, CorrelationKind::kendall, {});
  EXPECT_FLOAT_EQ(tau, 0.8f);  // S = 4 over sqrt(5 x 5)
  kendall_tau_gamma(x, y, 4, tau, z, kp, CorrelationKind::gamma, {});
  // Gamma divides by the untied pairs alone: four agree, none disagree, and the two tied pairs
  // drop out, so it reaches 1 where tau stays at 0.8.
  EXPECT_FLOAT_EQ(tau, 1.0f);
  const std::vector<float> constant{7, 7, 7, 7};
  spearman_r(4, x, constant, d2, r, t, p);
  // A constant variable has no spread in its ranks and no untied pairs, so both coefficients would
  // divide by zero.
  EXPECT_TRUE(is_not_computed(r));
  kendall_tau_gamma(x, constant, 4, tau, z, kp, CorrelationKind::kendall, {});
  EXPECT_TRUE(is_not_computed(tau));
  const std::vector<float> up{1, 2, 3, 4}, up10{10, 20, 30, 40};
  spearman_r(4, up, up10, d2, r, t, p);
  EXPECT_EQ(r, 1.0f);
  // With r exactly 1 the divisor 1 - r^2 of t is zero, so r is reported while t and p are marked.
  EXPECT_TRUE(is_not_computed(t));
  EXPECT_TRUE(is_not_computed(p));
  // Differences whose product underflows still count as concordant.
  const std::vector<float> tiny{1e-30f, 2e-30f, 3e-30f};
  // The product of two such differences is near 1e-60, far below the smallest float, so
  // concordance has to be decided from the signs and not from a float product.
  kendall_tau_gamma(tiny, tiny, 3, tau, z, kp, CorrelationKind::kendall, {});
  EXPECT_FLOAT_EQ(tau, 1.0f);
  // A break ends the loop.
  int polls = 0;
  // The first callback is polled during the loop and asks for a stop on its second call. The
  // return value 1 then tells the caller that the pass was broken off, against 0 for a finished
  // one.
  KendallProgress stop{[&] { return ++polls == 2; }, {}};
  EXPECT_EQ(kendall_tau_gamma(up, up10, 4, tau, z, kp, CorrelationKind::kendall, stop), 1);
}

TEST(NonparValues, ValidityRuleErfcAndAutoDecimals) {
  // The upper limit is the float nearest to 1e15, which is 999999986991104, and it is itself
  // valid. The double 1e15 lies slightly above it and is refused.
  EXPECT_TRUE(valid_value(static_cast<double>(1.0e15f), -9.0));
  EXPECT_FALSE(valid_value(static_cast<double>(std::nextafter(1.0e15f, 2.0e15f)), -9.0));
  EXPECT_FALSE(valid_value(1.0e15, -9.0));
  EXPECT_FALSE(valid_value(-9.0, -9.0));
  EXPECT_FALSE(valid_value(std::nan(""), -9.0));
  EXPECT_NEAR(erfc(0.0f), 1.0f, 2e-7);
  EXPECT_NEAR(erfc(1.0f), std::erfc(1.0), 2e-7);
  // Negative arguments follow erfc(-x) = 2 - erfc(x). The result is above 1, where floats are
  // spaced twice as far apart, hence the doubled tolerance.
  EXPECT_NEAR(erfc(-0.5f), 2.0 - std::erfc(0.5), 4e-7);
  EXPECT_EQ(auto_decimals(123.4f), 5);
  EXPECT_EQ(auto_decimals(-5.0f), 6);
  EXPECT_EQ(auto_decimals(0.0f), 7);
  EXPECT_EQ(auto_decimals(0.05f), 8);
  // Neither plain rounding nor truncation fits these values: 2.5 gives 3, but 1.7 gives 1. With
  // weighting off, the weight is ignored and the case counts once.
  EXPECT_EQ(case_repeats(true, 2.5), 3);
  EXPECT_EQ(case_repeats(true, 2.0), 2);
  EXPECT_EQ(case_repeats(true, 1.7), 1);
  EXPECT_EQ(case_repeats(false, 5.0), 1);
}

}  // namespace
}  // namespace qta
