// The fitting data pass: estimates worked out by hand, weights as copies,
// the validity rule and the pass's three messages.
#include "modules/nonparametrics/fitting_data_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/nonparametrics/case_data_access.h"
#include "shell/core/number_special.h"
#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Feeds the values straight into the accumulator, so the estimates are tested without a data file,
// weights or missing codes.
FitAccumulator accumulate(const std::vector<float>& xs) {
  FitAccumulator a;
  for (float x : xs) add_fit_value(a, x);
  return a;
}

TEST(FitEstimates, ZerosAndOnesAndValuesFromOne) {
  DistributionFitSettings s;
  const FitAccumulator a = accumulate({0, 1, 1, 0});
  EXPECT_TRUE(a.whole_numbers);
  EXPECT_TRUE(a.zero_one);
  store_fit_estimates(a, s);
  EXPECT_FLOAT_EQ(s.bernoulli_p, 0.5f);
  EXPECT_FLOAT_EQ(s.geometric_p, 2.0f / 3.0f);  // zeros in the data: 1 / (mean + 1)
  EXPECT_FLOAT_EQ(s.poisson_lambda, 0.5f);
  // The variance divides by n - 1: four deviations of 0.5 give squares summing to 1, over 3.
  EXPECT_FLOAT_EQ(s.variance, 1.0f / 3.0f);
  // 1, 2, 3, 4: geometric on 1, 2, ... by 1 / mean; normal, gamma by moments.
  DistributionFitSettings t;
  const FitAccumulator b = accumulate({1, 2, 3, 4});
  EXPECT_FALSE(b.zero_one);
  store_fit_estimates(b, t);
  EXPECT_FLOAT_EQ(t.geometric_p, 0.4f);
  EXPECT_FLOAT_EQ(t.mean, 2.5f);
  // Squares about the mean 2.5 sum to 5, over n - 1 = 3. By moments alpha is then mean squared /
  // variance = 3.75 and beta is variance / mean = 2/3.
  EXPECT_FLOAT_EQ(t.variance, 5.0f / 3.0f);
  EXPECT_FLOAT_EQ(t.alpha, 2.5f * 2.5f / (5.0f / 3.0f));
  EXPECT_FLOAT_EQ(t.beta, (5.0f / 3.0f) / 2.5f);
  EXPECT_FLOAT_EQ(t.lambda, 0.4f);
  EXPECT_FLOAT_EQ(t.trials, 4.0f);
  EXPECT_FLOAT_EQ(t.degrees_of_freedom, 2.5f);
  EXPECT_EQ(t.bernoulli_p, 0.0f) << "set only for zero-one data";
  // ln 1 .. ln 4: mean ln(24)/4.
  EXPECT_NEAR(t.log_mean, std::log(24.0) / 4.0, 1e-6);
  // With a zero and a negative value the log moments use the positive values alone.
  DistributionFitSettings u;
  const FitAccumulator c = accumulate({-1.5f, 0, 1, std::exp(2.0f)});
  EXPECT_FALSE(c.whole_numbers);
  store_fit_estimates(c, u);
  // Only 1 and e squared have logarithms to use, 0 and 2: mean 1, and variance (1 + 1) / (2 - 1) =
  // 2.
  EXPECT_NEAR(u.log_mean, 1.0, 1e-6);
  EXPECT_NEAR(u.log_variance, 2.0, 1e-5);
}

TEST(FitEstimates, ValidityRule) {
  EXPECT_TRUE(valid_value(static_cast<double>(1.0E15f), -9.0));
  EXPECT_FALSE(valid_value(static_cast<double>(std::nextafter(1.0E15f, 2.0E15f)), -9.0));
  // The limit is 1.0E15 rounded to 4 bytes, 999999986991104. The 8-byte 1.0E15 lies above it and
  // is refused, while the 4-byte value equals it and passes.
  EXPECT_FALSE(valid_value(1.0E15, -9.0));
  EXPECT_FALSE(valid_value(-9.0, -9.0));
  EXPECT_FALSE(valid_value(special_value8(-1), -9.0));
  // Widened to 8 bytes, 0.1f is about 0.1000000015 and differs from 0.1, so it does not match the
  // missing code. The code must have gone through the same rounding to match, as on the next line.
  EXPECT_TRUE(valid_value(static_cast<double>(0.1f), 0.1));  // a 4-byte value against an 8-byte code
  EXPECT_FALSE(valid_value(static_cast<double>(0.1f), static_cast<double>(0.1f)));
}

class FitPass : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    // Selection and weights are global state that the pass reads, so each test starts with both
    // off. TearDown resets the weights again, or a later test would weight its cases by variable
    // 2.
    selection_active() = 0;
    weight_state() = WeightState{};
  }
  void TearDown() override {
    weight_state() = WeightState{};
    DataFileTest::TearDown();
  }
  void open(const std::vector<std::vector<test::FixtureValue>>& rows, bool weighted) {
    test::RawFixture f;
    f.names = {"X", "W"};
    f.missing = {-9.0, -9999.0};
    f.rows = rows;
    // A failed ASSERT in a helper ends only the helper; the calling test would go on with its own
    // checks.
    ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("f.qta"), "f.qta", f).result, 0);
    weight_state().on = weighted;
    weight_state().variable = 2;
  }
};

TEST_F(FitPass, WeightsGiveCopiesAndMissingValuesStayOut) {
  // The weights 1.7, 2.0, 2.5 and 1 give 1, 2, 3 and 1 copies, so they are neither simply cut nor
  // simply rounded. The case with X = -9 adds nothing despite its weight 3, and unweighted_cases
  // counts the four cases used. The mean is (5 + 12 + 21 + 8) / 7.
  open({{5, 1.7}, {6, 2.0}, {-9, 3}, {7, 2.5}, {8, 1}}, true);
  FitPassResult r;
  ASSERT_EQ(read_fit_values(1, -9.0, r), 0);
  EXPECT_EQ(r.n, 7);
  EXPECT_EQ(fit_values(), (std::vector<float>{5, 6, 6, 7, 7, 7, 8}));
  EXPECT_EQ(r.unweighted_cases, 4.0);
  EXPECT_TRUE(r.whole_numbers);
  EXPECT_FLOAT_EQ(distribution_fit_settings().mean, 46.0f / 7.0f);
}

TEST_F(FitPass, ThreeValuesAreNotEnough) {
  open({{1, 1}, {2, 1}, {-9, 1}, {3, 1}}, false);
  FitPassResult r;
  EXPECT_EQ(read_fit_values(1, -9.0, r), 1);
  EXPECT_TRUE(shown(" not enough valid cases   Press any key... ", 25));
}

TEST_F(FitPass, The16001stValueIsLeftOutWithTheMessage) {
  std::vector<std::vector<test::FixtureValue>> rows;
  for (int i = 1; i <= 16001; ++i) rows.push_back({static_cast<double>(i % 7), 1});
  open(rows, false);
  FitPassResult r;
  ASSERT_EQ(read_fit_values(1, -9.0, r), 0);
  // Passing the limit is not an error: the pass still returns 0 and keeps the first 16000 values,
  // unlike the case of too few values, which returns 1.
  EXPECT_EQ(r.n, 16000);
  EXPECT_EQ(fit_values().size(), 16000u);
  EXPECT_TRUE(shown(" two many valid cases   Press any key... ", 25));
}

}  // namespace
}  // namespace qta
