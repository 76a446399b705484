// The correlation builders on one small data file: a numeric missing code,
// a constant variable, a sparse pair, a value of 2.0E+15 and frequency
// weights 1.5 and 2.5 (used once and three times), read through the case
// reader. The expected values were worked out by the two-pass formulas over
// the rows written out with their weights (standard deviations with divisor
// N); a 4-byte 2.0E+15 is 1999999980000000.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "modules/regression/correlation_pass.h"
#include "modules/regression/nonlinear_components.h"
#include "modules/regression/regression_records.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::FixtureValue;

class CorrelationBuildersTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_regression_records();
    selection_active() = 0;
    weight_state() = WeightState{};
  }
  void TearDown() override {
    weight_state() = WeightState{};
    DataFileTest::TearDown();
  }

  // X1 X2 X3 K W; X2's code is -9, X3's -99; W the weight (variable 5).
  static test::RawFixture fixture() {
    test::RawFixture f;
    f.names = {"X1", "X2", "X3", "K", "W"};
    f.missing = {-9999.0, -9.0, -99.0, -9999.0, -9999.0};
    f.rows = {{1, 2, 5, 7, 1.5}, {2, 1, 3, 7, 2.5}, {3, 4, -99, 7, 1}, {4, 3, 2, 7, 1},
              {5, 6, 2.0e15, 7, 1}, {6, -9, 1, 7, 1}, {7, -9, -99, 7, 0}};
    return f;
  }

  // Opens the fixture, weighted by W, with the first n variables selected.
  void open(int n) {
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("cases.qta"), "cases.qta", fixture());
    ASSERT_EQ(opened.result, kHeaderAccepted);
    weight_state().on = true;
    weight_state().variable = 5;
    RegressionSettings& s = regression_settings();
    RegressionMatrixBlock& b = regression_matrix_block();
    s.variable_count = static_cast<std::int16_t>(n);
    const auto& missing = fixture().missing;
    for (int i = 1; i <= n; ++i) {
      b.variables[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(i);
      b.missing_codes[static_cast<std::size_t>(i - 1)] = static_cast<double>(static_cast<float>(missing[static_cast<std::size_t>(i - 1)].number));
    }
    clear_matrix_statistics(n);
  }

  static void expect_variable(int i, std::int32_t n, double mean, double sd) {
    const RegressionMatrixBlock& b = regression_matrix_block();
    const auto k = static_cast<std::size_t>(i - 1);
    EXPECT_EQ(b.valid_n[k], n) << "variable " << i;
    EXPECT_NEAR(b.means[k], mean, 1e-9 * std::max(1.0, std::fabs(mean))) << "variable " << i;
    EXPECT_NEAR(b.standard_deviations[k], sd, 1e-9 * std::max(1.0, sd)) << "variable " << i;
  }
  static void expect_r(int i, int j, double r, double tolerance = 1e-9) {
    EXPECT_NEAR(regression_matrix_block().correlation(i, j), r, tolerance) << i << "," << j;
  }
};

TEST_F(CorrelationBuildersTest, CasewiseDropsLargeValuesAndLeavesTheConstantAsCovariance) {
  open(4);
  DataFileCaseSource source;
  int status = 0;
  EXPECT_EQ(correlations_casewise(status, source, false), 1);
  EXPECT_EQ(status, kStatusNoVariance);
  const RegressionSettings& s = regression_settings();
  EXPECT_EQ(s.cases_processed, 8);
  EXPECT_EQ(s.cases_before_weighting, 6.0);
  // The case of 2.0E+15 goes with the cases of a missing code: rows 1, 2
  // (three times) and 4 remain.
  EXPECT_EQ(s.valid_cases, 5);
  EXPECT_EQ(s.valid_before_weighting, 3.0);
  expect_variable(1, 5, 2.2, 0.9797958971132712);
  expect_variable(2, 5, 1.6, 0.8);
  expect_variable(3, 5, 3.2, 0.9797958971132712);
  expect_variable(4, 5, 7.0, 0.0);
  expect_r(2, 1, 0.6123724356957945);
  expect_r(3, 1, -0.875);
  expect_r(3, 2, -0.15309310892394865);
  const RegressionMatrixBlock& b = regression_matrix_block();
  for (int j = 1; j <= 3; ++j) {
    expect_r(4, j, 0.0);
    EXPECT_EQ(b.pair_mark(4, j), kPairMarkNoVariance);
  }
  EXPECT_EQ(b.variable_invalid[3], 1);
  EXPECT_EQ(b.correlation(4, 4), 1.0);
}

TEST_F(CorrelationBuildersTest, MeansModeSubstitutesTheMeansOfTheMeansPass) {
  open(3);
  DataFileCaseSource source;
  int status = 0;
  ASSERT_EQ(means_pass(status, source), 0);
  expect_variable(2, 7, 2.5714285714285716, 1.761261143705422);
  expect_variable(3, 6, 2.8333333333333335, 1.2133516482134197);
  ASSERT_EQ(correlations_casewise(status, source, true), 0);
  EXPECT_EQ(regression_settings().valid_cases, 8);
  // Valid N stays the means pass's; mean and SD come from the substituted data.
  expect_variable(1, 8, 3.125, 1.6153559979150107);
  expect_variable(2, 7, 2.5714285714285716, 1.647508942095828);
  // 2.0E+15 is replaced by X3's mean like its missing code.
  expect_variable(3, 6, 2.833333333333333, 1.0507933510765408);
  expect_r(2, 1, 0.6173106524133529);
  expect_r(3, 1, -0.822333533779828);
  expect_r(3, 2, -0.17191573408077873);
}

TEST_F(CorrelationBuildersTest, PairwiseNormalisesEveryValidPairAndTakesTheSmallestPairCount) {
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "4-byte accumulators" : "8-byte accumulators");
    reset_regression_records();
    open(4);
    DataFileCaseSource source;
    int status = 0;
    const int result = compact ? correlations_pairwise_compact(status, source) : correlations_pairwise(status, source);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(status, kStatusNoPairVariance);
    const double tolerance = compact ? 1e-6 : 1e-9;
    expect_variable(1, 8, 3.125, 1.6153559979150107);
    expect_variable(2, 7, 2.5714285714285716, 1.761261143705422);
    expect_variable(3, 6, 2.8333333333333335, 1.2133516482134197);
    expect_variable(4, 8, 7.0, 0.0);
    // The pairs are normalised although the constant was found first.
    expect_r(2, 1, 0.8342976876265132, tolerance);
    expect_r(3, 1, -0.9157484263009923, tolerance);
    expect_r(3, 2, -0.15309310892394865, tolerance);
    RegressionMatrixBlock& b = regression_matrix_block();
    EXPECT_EQ(b.pairs(2, 1), 7);
    EXPECT_EQ(b.pairs(3, 1), 6);
    EXPECT_EQ(b.pairs(3, 2), 5);
    EXPECT_EQ(b.pairs(4, 3), 6);
    EXPECT_EQ(regression_settings().valid_cases, 5);
    EXPECT_EQ(b.pair_mark(3, 2), 0);
    EXPECT_EQ(b.pair_mark(4, 1), kPairMarkNoVariance);
    expect_r(4, 1, 0.0);
  }
}

// Cases from a table: NaN stands for a missing value.
class TableSource : public CorrelationCaseSource {
 public:
  struct Row {
    std::vector<double> x;
    std::int32_t uses = 1;
  };
  explicit TableSource(std::vector<Row> rows) : rows_(std::move(rows)) {}
  void rewind() override { next_ = 0; }
  int next_case(std::span<double> values, std::span<std::uint8_t> states, std::int32_t& uses) override {
    if (next_ >= rows_.size()) return kSourceEnd;
    const Row& row = rows_[next_++];
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = std::isnan(row.x[i]) ? 0.0 : row.x[i];
      states[i] = std::isnan(row.x[i]) ? kValueMissing : kValuePresent;
    }
    uses = row.uses;
    return kSourceCase;
  }

 private:
  std::vector<Row> rows_;
  std::size_t next_ = 0;
};

// Each pair of a pairwise run must hold, bit for bit, what the same builder
// gives on the pair's two columns over the cases where both are present, and
// each variable what casewise deletion gives on its own column
// (and, with 8-byte sums, what casewise deletion gives there): the cases
// before the first incomplete one, the complete cases after it and the
// incomplete ones are summed by different loops.
TEST(PairwiseBuilders, EachPairHoldsWhatItsOwnCompleteCasesGive) {
  const double m = std::nan("");
  std::vector<TableSource::Row> rows;
  for (int k = 0; k < 40; ++k) {
    TableSource::Row row;
    for (int j = 0; j < 6; ++j) row.x.push_back(std::sin(1.7 * k + 0.9 * j) * 10.0 + j * j + 0.01 * k * k);
    row.uses = k % 7 == 3 ? 3 : 1;
    // Complete for the first 9 cases; then gaps at the ends, in the middle
    // and in runs, and complete cases between them.
    if (k >= 9 && k % 3 == 0) row.x[static_cast<std::size_t>(k % 6)] = m;
    if (k >= 9 && k % 5 == 1) row.x[2] = row.x[3] = m;
    if (k == 20) row.x[0] = row.x[5] = m;
    rows.push_back(row);
  }
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "4-byte accumulators" : "8-byte accumulators");
    const auto run = [compact](int n, std::vector<TableSource::Row> table, RegressionMatrixBlock& out) {
      reset_regression_records();
      regression_settings().variable_count = static_cast<std::int16_t>(n);
      clear_matrix_statistics(n);
      TableSource source(std::move(table));
      int status = 0;
      if (compact) correlations_pairwise_compact(status, source);
      else correlations_pairwise(status, source);
      out = regression_matrix_block();
    };
    RegressionMatrixBlock all;
    run(6, rows, all);
    // Each variable's mean and standard deviation: what casewise deletion
    // gives on its own present values.
    for (int i = 1; i <= 6 && !compact; ++i) {
      std::vector<TableSource::Row> column;
      for (const TableSource::Row& row : rows)
        if (!std::isnan(row.x[static_cast<std::size_t>(i - 1)])) column.push_back({{row.x[static_cast<std::size_t>(i - 1)]}, row.uses});
      reset_regression_records();
      regression_settings().variable_count = 1;
      clear_matrix_statistics(1);
      TableSource source(column);
      int status = 0;
      correlations_casewise(status, source, false);
      EXPECT_EQ(all.means[static_cast<std::size_t>(i - 1)], regression_matrix_block().means[0]) << i;
      EXPECT_EQ(all.standard_deviations[static_cast<std::size_t>(i - 1)], regression_matrix_block().standard_deviations[0]) << i;
    }
    for (int i = 2; i <= 6; ++i) {
      for (int j = 1; j < i; ++j) {
        std::vector<TableSource::Row> pair_rows;
        for (const TableSource::Row& row : rows) {
          const double xi = row.x[static_cast<std::size_t>(i - 1)], xj = row.x[static_cast<std::size_t>(j - 1)];
          if (!std::isnan(xi) && !std::isnan(xj)) pair_rows.push_back({{xj, xi}, row.uses});
        }
        RegressionMatrixBlock own;
        run(2, pair_rows, own);
        EXPECT_EQ(all.pairs(i, j), own.pairs(2, 1)) << i << "," << j;
        EXPECT_EQ(all.correlation(i, j), own.correlation(2, 1)) << i << "," << j;
        if (!compact) {
          reset_regression_records();
          regression_settings().variable_count = 2;
          clear_matrix_statistics(2);
          TableSource source(pair_rows);
          int status = 0;
          correlations_casewise(status, source, false);
          EXPECT_EQ(all.correlation(i, j), regression_matrix_block().correlation(2, 1)) << i << "," << j;
        }
      }
    }
  }
}

TEST_F(CorrelationBuildersTest, PairwiseLongKeepsLargeValuesAndNeedsThreePairs) {
  open(4);
  DataFileCaseSource source;
  int status = 0;
  EXPECT_EQ(correlations_pairwise_long(status, source), 1);
  EXPECT_EQ(status, kStatusNoPairVariance);
  expect_variable(1, 8, 3.125, 1.6153559979150107);
  expect_variable(3, 7, 285714281997460.7, 699854203119433.6);
  expect_r(2, 1, 0.8342976876265132);
  expect_r(3, 1, 0.4392292959596645);
  expect_r(3, 2, 0.9135002783911397);
  EXPECT_EQ(regression_settings().valid_cases, 6);
  EXPECT_EQ(regression_settings().cases_processed, 8);
}

TEST_F(CorrelationBuildersTest, CasewiseWithTwoValidCasesHasTooFewCases) {
  test::RawFixture f;
  f.names = {"A", "B"};
  f.rows = {{1, 2}, {2, 1}, {-9999, 3}};
  ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("two.qta"), "two.qta", f).result, kHeaderAccepted);
  regression_settings().variable_count = 2;
  regression_matrix_block().variables = {1, 2};
  regression_matrix_block().missing_codes = {-9999.0, -9999.0};
  DataFileCaseSource source;
  int status = 0;
  EXPECT_EQ(correlations_casewise(status, source, false), 1);
  EXPECT_EQ(status, kStatusFewCases);
  EXPECT_EQ(correlation_status_text(status), " Some variables have too few valid cases.");
}

TEST_F(CorrelationBuildersTest, DerivedValuesAreMissingWhenTheirSourceIs) {
  open(2);
  // X2**2 and LN(X2): X2's missing code -9 must not become 81.
  regression_definition().transformations = {2, 1, 1, 1, 1, 2, 1, 1, 1, 1};
  regression_matrix_block().variables[0] = 2;
  regression_matrix_block().missing_codes[0] = -9.0;
  regression_matrix_block().variables[1] = 1;
  regression_matrix_block().missing_codes[1] = -9999.0;
  extend_variable_set(4);
  ASSERT_EQ(matrix_order(), 6);
  clear_matrix_statistics(6);
  DataFileCaseSource source;
  int status = 0;
  ASSERT_EQ(correlations_pairwise(status, source), 0);
  const RegressionMatrixBlock& b = regression_matrix_block();
  // X2 over its 7 valid uses: 2, 1, 1, 1, 4, 3, 6; squares 4 1 1 1 16 9 36.
  EXPECT_EQ(b.valid_n[2], 7);
  EXPECT_NEAR(b.means[2], 68.0 / 7.0, 1e-12);
  EXPECT_EQ(b.valid_n[3], 7);
  EXPECT_NEAR(b.means[3], (std::log(2.0) + 3 * std::log(1.0) + std::log(4.0) + std::log(3.0) + std::log(6.0)) / 7.0,
              1e-12);
  // X1's squares are all valid: 8 uses.
  EXPECT_EQ(b.valid_n[4], 8);
}

}  // namespace
}  // namespace qta
