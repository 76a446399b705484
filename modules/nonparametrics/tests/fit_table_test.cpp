// Fit tables against expected frequencies worked out from closed forms
// (the normal through erfc, the exponential and the chi-square on 2 df
// through exp, the Poisson, binomial and geometric by their sums), the
// pooling rule and the title lines by hand.
#include "modules/nonparametrics/fit_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "shell/core/number_special.h"

namespace qta {
namespace {

// Standard normal distribution function. Going through erfc keeps the relative precision far below
// the mean, where 1 minus a value near 1 would lose it: phi(-10) is tiny but not zero.
double phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Sets the class layout and leaves the distribution parameters to the test. The upper limit is
// derived from the other three, so they agree: layout(0.5, 1, 8) ends at 8.5.
DistributionFitSettings layout(float lower, float width, int k) {
  DistributionFitSettings s;
  s.lower = lower;
  s.width = width;
  s.categories = static_cast<std::int16_t>(k);
  s.upper = lower + width * static_cast<float>(k);
  return s;
}

// Gives n values in ascending order at equal steps, both ends included. n must be at least 2,
// because the step divides by n - 1.
std::vector<float> spread(int n, float from, float to) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1));
  return v;
}

// Passes an empty FitProgress, so no break is polled for, and a variable name padded to 8
// characters, which the Binomial title check below expects with its blanks.
FitOutcome run(DistributionFitSettings& s, int code, std::vector<float>& values, FitTables& t) {
  return compute_fit_tables(s, static_cast<std::int16_t>(code), values, "X       ", FitProgress{}, t);
}

// Checks column 5, the expected frequencies, against n times each probability. The list needs
// entries for classes 1 to k - 1 only; a k-th entry is ignored, because the last class is checked
// as the remainder. The tolerance is relative for expected values above 1 and absolute below.
void expect_expected(const FitTables& t, const std::vector<double>& probabilities, double tolerance) {
  const double n = t.n;
  double sum = 0.0;
  for (int i = 1; i < t.k; ++i) {
    const double e = n * probabilities[static_cast<std::size_t>(i - 1)];
    sum += t.table.at(i, 5);
    EXPECT_NEAR(t.table.at(i, 5), e, tolerance * std::max(1.0, e)) << "class " << i;
  }
  // The remainder is taken from the table's own column, not from the probabilities, and is held at
  // 0 when rounding carries the sum past n. Column 6 cumulates column 5, so its last row must come
  // back to n.
  EXPECT_NEAR(t.table.at(t.k, 5), std::max(0.0, n - sum), 1e-3) << "the last class takes the rest";
  EXPECT_FLOAT_EQ(t.table.at(t.k, 6), static_cast<float>(n));
}

TEST(FitTable, ABoundaryValueCountsInTheLowerClass) {
  // Classes end at 1, 2 and 3. The values 0.5, 1 and 1.00005 fall in the first, 2 in the second,
  // 2.5 and 3 in the third, so four of six are cumulated by class 2.
  DistributionFitSettings s = layout(0.0f, 1.0f, 3);
  // Deliberately not n / k, which would be 2. With 5/3 in the first two classes a remainder would
  // be 6 - 10/3 = 8/3, so the check of class 3 shows that the rectangular fit does not fill up its
  // last class.
  s.mean_frequency = 5.0f / 3.0f;
  // 1.00005 is less than w / 10^4 above the boundary 1.
  std::vector<float> v{2.0f, 0.5f, 1.0f, 1.00005f, 3.0f, 2.5f};
  FitTables t;
  ASSERT_EQ(run(s, 12, v, t), FitOutcome::done);
  EXPECT_EQ(t.table.at(1, 1), 3.0f);
  EXPECT_EQ(t.table.at(2, 1), 1.0f);
  EXPECT_EQ(t.table.at(3, 1), 2.0f);
  EXPECT_FLOAT_EQ(t.table.at(2, 4), 100.0f * 4.0f / 6.0f);
  EXPECT_FLOAT_EQ(t.table.at(3, 5), 5.0f / 3.0f);  // rectangular: every class the mean frequency
  EXPECT_FLOAT_EQ(t.table.at(1, 9), 3.0f - 5.0f / 3.0f);
}

TEST(FitTable, ContinuousExpectedFrequenciesMatchClosedForms) {
  {  // Normal mean 5, variance 4: the first class reaches down 10 sigma.
    DistributionFitSettings s = layout(0.0f, 1.0f, 10);
    s.mean = 5.0f;
    s.variance = 4.0f;
    std::vector<float> v = spread(200, 0.0f, 10.0f);
    FitTables t;
    ASSERT_EQ(run(s, 11, v, t), FitOutcome::done);
    // The first class runs from 5 - 10 * 2 = -15 up to 1, not from the lower limit 0, so it takes
    // phi(-2) - phi(-10), about 0.0228.
    std::vector<double> p{phi((1.0 - 5.0) / 2.0) - phi(-10.0)};
    // Class i covers i - 1 to i, standardized with the deviation 2, the root of the variance 4.
    for (int i = 2; i <= 10; ++i) p.push_back(phi((i - 5.0) / 2.0) - phi((i - 6.0) / 2.0));
    expect_expected(t, p, 1e-6);
  }
  {  // Exponential lambda 0.5.
    DistributionFitSettings s = layout(0.0f, 2.0f, 6);
    s.lambda = 0.5f;
    std::vector<float> v = spread(120, 0.0f, 12.0f);
    FitTables t;
    ASSERT_EQ(run(s, 13, v, t), FitOutcome::done);
    std::vector<double> p;
    // Each class is 2 wide and lambda is 0.5, so the exponent falls by 1 a class: class 1 holds 1
    // - exp(-1), about 0.632.
    for (int i = 1; i <= 6; ++i) p.push_back(std::exp(-0.5 * 2.0 * (i - 1)) - std::exp(-0.5 * 2.0 * i));
    expect_expected(t, p, 1e-6);
  }
  {  // Chi-square on 2 df from a lower limit of 0: F(x) = 1 - exp(-x / 2).
    DistributionFitSettings s = layout(0.0f, 1.0f, 8);
    s.degrees_of_freedom = 2.0f;
    std::vector<float> v = spread(80, 0.0f, 8.0f);
    FitTables t;
    ASSERT_EQ(run(s, 16, v, t), FitOutcome::done);
    std::vector<double> p;
    for (int i = 1; i <= 8; ++i) p.push_back(std::exp(-(i - 1) / 2.0) - std::exp(-i / 2.0));
    expect_expected(t, p, 1e-6);
  }
  {  // Gamma shape 2, scale 1.5: F(x) = 1 - exp(-x / 1.5)(1 + x / 1.5), from a lower limit of 0.5.
    DistributionFitSettings s = layout(0.5f, 1.0f, 8);
    s.alpha = 2.0f;
    s.beta = 1.5f;
    std::vector<float> v = spread(90, 0.6f, 9.0f);
    FitTables t;
    ASSERT_EQ(run(s, 14, v, t), FitOutcome::done);
    auto F = [](double x) { return 1.0 - std::exp(-x / 1.5) * (1.0 + x / 1.5); };
    // The first class takes all probability below its upper boundary, F(1.5), and not F(1.5) -
    // F(0.5): what lies under the lower limit 0.5 belongs to it too. Here that is 1 - 2 exp(-1),
    // about 0.264.
    std::vector<double> p{F(1.5)};
    for (int i = 2; i <= 8; ++i) p.push_back(F(0.5 + i) - F(0.5 + i - 1));
    expect_expected(t, p, 1e-6);
  }
  {  // Lognormal: log mean 1, log variance 0.25, from a lower limit of 0.5.
    DistributionFitSettings s = layout(0.5f, 1.0f, 8);
    s.log_mean = 1.0f;
    s.log_variance = 0.25f;
    std::vector<float> v = spread(100, 0.6f, 8.0f);
    FitTables t;
    ASSERT_EQ(run(s, 15, v, t), FitOutcome::done);
    // The divisor 0.5 is the root of the log variance 0.25. As in the gamma block, the first class
    // then starts from F(1.5) without taking off F(0.5).
    auto F = [](double x) { return phi((std::log(x) - 1.0) / 0.5); };
    std::vector<double> p{F(1.5)};
    for (int i = 2; i <= 8; ++i) p.push_back(F(0.5 + i) - F(0.5 + i - 1));
    expect_expected(t, p, 1e-6);
  }
}

TEST(FitTable, CountedDistributionsTakeTheWholeNumbersOfEachClass) {
  {  // Poisson lambda 5, classes {0,1}, {2}, ..., {>= 10}: all E above 3, df 10 - 1 - 1.
    DistributionFitSettings s = layout(0.0f, 1.0f, 10);
    s.poisson_lambda = 5.0f;
    std::vector<float> v;
    for (int i = 0; i < 1000; ++i) v.push_back(static_cast<float>(i % 11));
    FitTables t;
    ASSERT_EQ(run(s, 18, v, t), FitOutcome::done);
    std::vector<double> pmf;
    // Builds the probabilities by recurrence, P(x + 1) = P(x) * 5 / (x + 1), which needs no
    // factorials.
    double term = std::exp(-5.0);
    for (int x = 0; x <= 10; ++x) {
      pmf.push_back(term);
      term *= 5.0 / (x + 1);
    }
    // A boundary value belongs to the lower class, so class 1 with the upper boundary 1 takes both
    // 0 and 1. From class 2 on, each class holds the single whole number at its upper boundary.
    std::vector<double> p{pmf[0] + pmf[1]};
    for (int i = 2; i <= 10; ++i) p.push_back(pmf[static_cast<std::size_t>(i)]);
    expect_expected(t, p, 1e-6);
    EXPECT_EQ(t.df, 8);
  }
  {  // Binomial n 4, data mean 2 (p 0.5): {0,1} 5/16, {2} 6/16, {3} 4/16, {4} the rest.
    DistributionFitSettings s = layout(0.0f, 1.0f, 4);
    // The number of trials may not be below the upper limit, here 0 + 4 * 1 = 4; the table of
    // invalid parameters further down has the case with 3 trials. p follows as mean / trials = 2 /
    // 4.
    s.trials = 4.0f;
    s.mean = 2.0f;
    std::vector<float> v{0, 1, 1, 2, 2, 2, 3, 3, 4, 2, 1, 3, 2, 2, 3, 1};
    FitTables t;
    ASSERT_EQ(run(s, 17, v, t), FitOutcome::done);
    expect_expected(t, {5.0 / 16, 6.0 / 16, 4.0 / 16}, 1e-6);
    EXPECT_EQ(t.title[0].str(), "Variable X       ; distribution: Binomial    p = .5000000");
  }
  {  // Geometric p 0.5 on 1, 2, ...: boundaries 1, 2, 3 from the lower limit.
    // The first class ends at the lower limit itself: it counts the four 1s, the second the two
    // 2s, and the third takes 3 and 4 together. Of 8 values, 4 and 2 are expected in the first two
    // classes, leaving 2.
    DistributionFitSettings s = layout(1.0f, 1.0f, 3);
    s.geometric_p = 0.5f;
    std::vector<float> v{1, 1, 1, 1, 2, 2, 3, 4};
    FitTables t;
    ASSERT_EQ(run(s, 19, v, t), FitOutcome::done);
    EXPECT_EQ(t.table.at(1, 1), 4.0f);
    EXPECT_EQ(t.table.at(3, 1), 2.0f);
    expect_expected(t, {0.5, 0.25}, 1e-9);
  }
}

TEST(FitTable, PoolingAndTheChiSquareTitle) {
  // Three classes of a normal: df = 3 - 2 - 1 = 0, p not significant.
  DistributionFitSettings s = layout(-1.0f, 1.0f, 3);
  s.mean = 0.5f;
  s.variance = 1.0f;
  std::vector<float> v = spread(60, -1.0f, 2.0f);
  FitTables t;
  ASSERT_EQ(run(s, 11, v, t), FitOutcome::done);
  EXPECT_EQ(t.df, 0);
  // Fixed columns: 12 characters of heading, 8 for the statistic, 16 for the df part and 8 for p.
  // The statistic at 12 to 19 is not compared.
  EXPECT_EQ(std::string(t.title[2].view().substr(0, 12)), "Chi-Square: ");
  EXPECT_EQ(std::string(t.title[2].view().substr(20, 16)), ", df =   0, p = ");
  EXPECT_EQ(std::string(t.title[2].view().substr(36, 8)), "  n.s.  ");
  EXPECT_TRUE(t.title[1].is_blank()) << "no K-S test asked for";
}

TEST(FitTable, KolmogorovSmirnovTitleLine) {
  // Categorized: the cumulative percents of 40 values even on 0..4 against a
  // rectangular fit differ by at most 2.5 % (d .025, lambda .16: n.s.).
  DistributionFitSettings s = layout(0.0f, 1.0f, 4);
  s.ks_switch = 2;
  s.mean_frequency = 10.0f;
  std::vector<float> v;
  // Gives 0.05, 0.15, ... 3.95, ten values in each class. With a mean frequency of 10 both
  // cumulative columns read 25, 50, 75, 100, which makes d 0.
  for (int i = 0; i < 40; ++i) v.push_back(0.05f + 0.1f * static_cast<float>(i));
  FitTables t;
  ASSERT_EQ(run(s, 12, v, t), FitOutcome::done);
  EXPECT_EQ(std::string(t.title[1].view().substr(0, 23)), "Kolmogorov-Smirnov d = ");
  EXPECT_EQ(std::string(t.title[1].view().substr(31, 14)), ", p =   n.s.  ");
  EXPECT_NEAR(t.ks_d, 0.0, 1e-6);
  // Continuous: every value at 3.5 against the same line: d = 1 - 3.5/4
  // well away from it, lambda = .875 sqrt(40) = 5.5 > 1.63: p < .01.
  s.ks_switch = 3;
  // Just below 3.5 none of the sample is counted while the line already stands at 3.5 / 4 = 0.875;
  // after the step the gap is only 0.125. The larger of the two is d.
  std::vector<float> same(40, 3.5f);
  ASSERT_EQ(run(s, 12, same, t), FitOutcome::done);
  EXPECT_NEAR(t.ks_d, 0.875, 1e-6);
  EXPECT_EQ(std::string(t.title[1].view().substr(31, 10)), ", p <  .01");
}

TEST(FitTable, BreakDuringTheContinuousTestEndsWithoutResults) {
  DistributionFitSettings s = layout(0.0f, 1.0f, 4);
  s.ks_switch = 3;
  s.mean = 2.0f;
  s.variance = 1.0f;
  std::vector<float> v = spread(50, 0.0f, 4.0f);
  FitProgress progress;
  int polls = 0;
  // Answers true at the tenth poll alone. The count of exactly 10 afterwards shows that the
  // computation stops there and does not ask again.
  progress.poll_break = [&polls] { return ++polls == 10; };
  FitTables t;
  EXPECT_EQ(compute_fit_tables(s, 11, v, "X", progress, t), FitOutcome::broken);
  EXPECT_EQ(polls, 10);
}

TEST(FitTable, BernoulliHasEmptyTestLinesAndNoOuterLabels) {
  DistributionFitSettings s = layout(0.0f, 1.0f, 2);
  // Overrides the 2 that layout() derived: the two classes stand for the values 0 and 1. With p =
  // 0.25 and n = 8, 6 zeros and 2 ones are expected.
  s.upper = 1.0f;
  s.bernoulli_p = 0.25f;
  // Asks for the continuous K-S test on purpose, so that the blank title line below shows that the
  // Bernoulli fit ignores the switch.
  s.ks_switch = 3;
  std::vector<float> v{0, 0, 0, 1, 0, 0, 1, 0};
  FitTables t;
  ASSERT_EQ(run(s, 20, v, t), FitOutcome::done);
  EXPECT_EQ(t.table.at(1, 1), 6.0f);
  EXPECT_EQ(t.table.at(1, 5), 6.0f);
  EXPECT_EQ(t.table.at(2, 5), 2.0f);
  EXPECT_TRUE(t.title[1].is_blank());
  EXPECT_TRUE(t.title[2].is_blank());
  // The curve stands at each class's expected frequency.
  ASSERT_EQ(t.curve.size(), 50u);
  EXPECT_FLOAT_EQ(t.curve[0].y, 6.0f);
  EXPECT_FLOAT_EQ(t.curve[49].y, 2.0f);
  EXPECT_EQ(t.row_labels[0].str(), "       0");
  EXPECT_EQ(t.row_labels[1].str(), "       1");
}

TEST(FitTable, RowLabelsTakeTheFewestDecimalsThatMakeTheWidthWhole) {
  EXPECT_EQ(label_decimals(2.0f), 0);
  EXPECT_EQ(label_decimals(0.1f), 1);  // whole at 4-byte precision
  EXPECT_EQ(label_decimals(0.25f), 2);
  // No number of decimals tried makes a third whole, and -1 reports that.
  EXPECT_EQ(label_decimals(1.0f / 3.0f), -1);
  DistributionFitSettings s = layout(10.0f, 2.5f, 4);
  const auto labels = fit_row_labels(s, FitDistribution::normal, 4);
  // Labels are 8 wide and give the upper boundary with the decimals the width needs, one for 2.5.
  // The outer classes are open: in the DOS code page 437, 0xF3 is the less-or-equal sign and 0xEC
  // the infinity sign.
  EXPECT_EQ(labels[0].str(), "\xF3   12.5");
  EXPECT_EQ(labels[1].str(), "    15.0");
  EXPECT_EQ(labels[2].str(), "    17.5");
  EXPECT_EQ(labels[3].str(), "+\xEC (Inf)");
}

TEST(FitTable, ParametersThatDefineNoDistributionEndTheComputation) {
  struct Case {
    int code;
    float lower;
    // Lambdas without captures convert to plain function pointers, so each row can carry its own
    // change to the settings.
    void (*set)(DistributionFitSettings&);
  };
  const Case cases[] = {
      {11, 0.0f, [](DistributionFitSettings& s) { s.variance = 0.0f; }},
      {15, 0.5f, [](DistributionFitSettings& s) { s.log_variance = -1.0f; }},
      {13, 0.0f, [](DistributionFitSettings& s) { s.lambda = 0.0f; }},
      {13, 0.0f, [](DistributionFitSettings& s) { s.lambda = -2.0f; }},
      {14, 1.0f, [](DistributionFitSettings& s) { s.alpha = 2.0f; s.beta = 0.0f; }},
      {14, 1.0f, [](DistributionFitSettings& s) { s.alpha = 0.0f; s.beta = 1.0f; }},
      {14, 0.0f, [](DistributionFitSettings& s) { s.alpha = 2.0f; s.beta = 1.0f; }},  // lower limit 0
      {17, 0.0f, [](DistributionFitSettings& s) { s.trials = 0.0f; s.mean = 1.0f; }},
      {17, 0.0f, [](DistributionFitSettings& s) { s.trials = 2.0f; s.mean = 3.0f; }},  // p = 1.5
      {17, 0.0f, [](DistributionFitSettings& s) { s.trials = 3.0f; s.mean = 1.0f; }},  // upper 4 > n
      {18, 0.0f, [](DistributionFitSettings& s) { s.poisson_lambda = 0.0f; }},
      {19, 1.0f, [](DistributionFitSettings& s) { s.geometric_p = 1.0f; }},
      {20, 0.0f, [](DistributionFitSettings& s) { s.bernoulli_p = 1.5f; }},
      {12, 0.0f, [](DistributionFitSettings& s) { s.mean_frequency = -1.0f; }},
  };
  for (const Case& c : cases) {
    // Every parameter gets a usable value first and the row's change comes last, so that the
    // change, or the row's lower limit, is the cause of the refusal. The upper limit is the lower
    // one plus 4, which the row with 3 trials relies on.
    DistributionFitSettings s = layout(c.lower, 1.0f, 4);
    s.mean = 1.0f;
    s.variance = 1.0f;
    s.log_variance = 1.0f;
    s.lambda = 1.0f;
    s.alpha = s.beta = 1.0f;
    s.poisson_lambda = 1.0f;
    s.geometric_p = 0.5f;
    s.bernoulli_p = 0.5f;
    s.trials = 4.0f;
    c.set(s);
    std::vector<float> v{1, 2, 3, 1};
    FitTables t;
    EXPECT_EQ(run(s, c.code, v, t), FitOutcome::invalid) << "code " << c.code;
  }
}

TEST(FitTable, AClassFarInTheTailHasExpectedFrequencyZero) {
  DistributionFitSettings s = layout(-5.0f, 1.0f, 50);
  s.mean = 0.0f;
  s.variance = 1.0f;
  std::vector<float> v = spread(100, -3.0f, 3.0f);
  FitTables t;
  ASSERT_EQ(run(s, 11, v, t), FitOutcome::done);
  // Class 45 spans 39 to 40 deviations above the mean, where the distribution function is 1 to
  // double precision at both ends, so the difference is exactly 0. Class 5 spans -1 to 0 and
  // expects about 34.13 of 100.
  EXPECT_EQ(t.table.at(45, 5), 0.0f);
  EXPECT_NEAR(t.table.at(5, 5), 100.0 * (phi(0.0) - phi(-1.0)), 1e-4);
}

TEST(FitTable, GraphSeriesFollowTheSwitches) {
  DistributionFitSettings s = layout(0.0f, 1.0f, 4);
  s.mean_frequency = 2.0f;
  s.plot_switch = 2;
  s.frequency_switch = 2;
  std::vector<float> v{0.5f, 1.5f, 2.5f, 3.5f, 3.6f, 3.7f, 0.2f, 0.3f};
  FitTables t;
  ASSERT_EQ(run(s, 12, v, t), FitOutcome::done);
  // Both switches at 2 select column 4, the cumulative percent. Three of the eight values lie at
  // or below 1, so the first bar stands at x = 1, its class's upper boundary, with 37.5.
  EXPECT_EQ(t.graph_column, 4);
  ASSERT_EQ(t.bars.size(), 4u);
  EXPECT_FLOAT_EQ(t.bars[0].x, 1.0f);
  EXPECT_FLOAT_EQ(t.bars[0].y, 100.0f * 3.0f / 8.0f);
  ASSERT_EQ(t.curve.size(), 50u);
  // The cumulative percent of the rectangular curve climbs by 100 / 49 a point.
  EXPECT_NEAR(t.curve[0].y, 100.0 / 49.0, 1e-4);
  // Index 48 is the 49th point: 49 steps of 100 / 49 reach 100.
  EXPECT_NEAR(t.curve[48].y, 100.0, 1e-3);
}

}  // namespace
}  // namespace qta
