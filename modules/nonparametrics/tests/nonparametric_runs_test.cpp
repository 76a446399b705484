// The runs of the tests over small data files: weights against duplicated
// cases, the limits and their messages, the observed-versus-expected rows,
// the review list of group codes and the Kendall warning lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/nonparametrics/descriptive_statistics_run.h"
#include "modules/nonparametrics/friedman_cochran_run.h"
#include "modules/nonparametrics/group_codes.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "modules/nonparametrics/observed_expected.h"
#include "modules/nonparametrics/rank_correlations_run.h"
#include "modules/nonparametrics/sign_test_run.h"
#include "shell/core/number_special.h"
#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Compares bit patterns, so that a cell must hold exactly the given special code and not merely
// another marked value.
bool code_is(float v, int code) { return real4_bits(v) == real4_bits(special_value4(code)); }

class NonparRunTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    selection_active() = 0;
    weight_state() = WeightState{};
    // Stands in for the viewer: each sheet is copied, so the tests can read it after the run has
    // ended. Answering 1 lets the run finish without keys.
    result_sheet_viewer() = [this](ResultSheet& s) {
      sheets.push_back(s);
      return 1;
    };
  }
  void TearDown() override {
    // The hook captured this fixture's address, so it must be cleared before the fixture is
    // destroyed; a later sheet would otherwise be pushed into a dead object.
    result_sheet_viewer() = nullptr;
    weight_state() = WeightState{};
    DataFileTest::TearDown();
  }
  // Variables X, Y, Z and the weight W (4), missing code -9 each.
  void open(const std::vector<std::vector<test::FixtureValue>>& rows, bool weighted, int case_name_length = 0,
            std::vector<std::string> case_names = {}) {
    test::RawFixture f;
    f.names = {"X", "Y", "Z", "W"};
    f.missing = {-9.0, -9.0, -9.0, -9999.0};
    f.rows = rows;
    f.case_name_length = case_name_length;
    f.case_names = std::move(case_names);
    ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("n.qta"), "n.qta", f).result, 0);
    // The weight variable is set in either case; only the on flag decides whether column 4 acts as
    // a weight or as plain data.
    weight_state().on = weighted;
    weight_state().variable = 4;
  }
  // Counts matching rows over all recorded screens, each row once at most. A message seen on two
  // recorded screens counts twice, so a count of 1 also shows that it was not repeated.
  int shown_count(const std::string& text) const {
    int n = 0;
    for (const auto& w : waits)
      for (const auto& r : w.rows)
        if (r.find(text) != std::string::npos) ++n;
    return n;
  }
  std::vector<ResultSheet> sheets;
};

TEST_F(NonparRunTest, FriedmanWeightsEqualDuplicatedCases) {
  FriedmanCochranInput in;
  in.variables = {1, 2, 3};
  in.missing_codes = {-9, -9, -9};
  in.names = {"X", "Y", "Z"};
  // The weight 2.5 stands for three copies of the first case and 1.5 for one of the second, which
  // the unweighted file further down writes out row by row.
  open({{1, 3, 2, 2.5}, {2, 2, 1, 1.5}, {3, -9, 1, 4}, {3, 1, 2, 0}}, true);
  ASSERT_EQ(run_friedman_cochran(in), 1);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(in.valid_cases, 4);  // 3 + 1; the missing case and the weight 0 are out
  EXPECT_EQ(in.unweighted_cases, 2.0);
  // A copy, not a reference: the next run appends to the vector, which may move its elements.
  const ResultSheet weighted = sheets.back();
  open({{1, 3, 2, 1}, {1, 3, 2, 1}, {1, 3, 2, 1}, {2, 2, 1, 1}}, false);
  ASSERT_EQ(run_friedman_cochran(in), 1);
  EXPECT_EQ(sheets.back().values4, weighted.values4);
  EXPECT_EQ(sheets.back().title, weighted.title);
  EXPECT_EQ(weighted.title[0], "Friedman Anova and Kendall Coeff. of Concordance");
  EXPECT_EQ(weighted.title[1].substr(0, 28), "ANOVA Chi Sqr. (N =       4,");
  EXPECT_EQ(weighted.row_labels[1], "Y       ");
}

TEST_F(NonparRunTest, CochranAllOnesCannotBeComputed) {
  FriedmanCochranInput in;
  in.analysis_code = 72;
  in.variables = {1, 2};
  in.missing_codes = {-9, -9};
  in.names = {"X", "Y"};
  // Every case scores 1 on both variables, so the denominator of Q vanishes: k times the sum of
  // the row totals, less the sum of their squares, is 2 * 6 - 12 = 0. The percent column can still
  // be filled.
  open({{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}}, false);
  run_friedman_cochran(in);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].title[2], "Cochran's Q cannot be computed");
  EXPECT_EQ(sheets[0].title[1], "Number of valid cases: 3");
  EXPECT_FLOAT_EQ(sheets[0].at4(1, 2), 100.0f);
}

TEST_F(NonparRunTest, SignTestPairsSelfPairsAndLargeCounts) {
  SignTestInput in;
  in.first = {1};
  in.second = {1, 2};
  in.first_missing = {-9};
  in.second_missing = {-9, -9};
  in.first_names = {"X"};
  in.second_names = {"X", "Y"};
  // 40,000 untied pairs by weight, one more the other way, a tie and a
  // second-list missing code.
  open({{2, 1, 0, 40000}, {1, 2, 0, 1}, {3, 3, 0, 1}, {5, -9, 0, 1}}, true);
  ASSERT_EQ(run_sign_test(in), 1);
  ASSERT_EQ(in.rows.size(), 2u);
  // A variable paired with itself has only ties, so its row stays in the list but is marked as not
  // computed.
  EXPECT_TRUE(is_not_computed(in.rows[0].n));
  EXPECT_TRUE(is_not_computed(in.rows[0].p));
  // Ties and pairs with a missing value are left out: 40000 + 1. The count goes beyond 32767, the
  // most a signed 16-bit integer holds.
  EXPECT_EQ(in.rows[1].n, 40001.0f);
  EXPECT_NEAR(in.rows[1].percent, 100.0 * 40000.0 / 40001.0, 1e-3);
  const ResultSheet& s = sheets.at(0);
  EXPECT_EQ(s.row_labels[1], "X        & Y        ");
  EXPECT_EQ(s.label_heading, "V & v");
  EXPECT_TRUE(code_is(s.values4[0], -1));
  // Means plot: counts of the pair's two variables (valid pairs, ties included).
  EXPECT_EQ(in.means_plot[2 * 2 + 1], 40002.0f);
}

TEST_F(NonparRunTest, DescriptiveLimitAndOneMessagePerRun) {
  DescriptiveInput in;
  in.variables = {1, 2};
  in.missing_codes = {-9, -9};
  in.names = {"X", "Y"};
  // 16,001 values of each variable: the last one (a 9) is not used.
  open({{1, 1, 0, 16000}, {9, 9, 0, 1}}, true);
  ASSERT_EQ(run_descriptive_statistics(in), 1);
  ASSERT_EQ(in.rows.size(), 2u);
  EXPECT_EQ(in.rows[0].column[1], 16000.0);
  EXPECT_EQ(in.rows[0].column[6], 1.0);  // the maximum
  EXPECT_EQ(shown_count("Too many valid cases in data file."), 1);
  const ResultSheet& s = sheets.at(0);
  EXPECT_TRUE(s.eight_byte);
  EXPECT_EQ(s.column_formats[3], kTextColumnFormat);
  EXPECT_EQ(s.column_formats[1], kCountColumnFormat);
  EXPECT_EQ(s.heading_1[7], "25.000th");
}

TEST_F(NonparRunTest, ObservedExpectedRowsByCount) {
  struct Case {
    int cases, rows;
    bool sums, note;
  };
  // The sheet holds at most 625 rows. With 623 cases the separator and the Sum row just fit; 624
  // and 625 cases fill it without them; from 700 cases the first 625 are listed and a note goes
  // into the third title line.
  for (const Case c : {Case{623, 625, true, false}, Case{624, 624, false, false}, Case{625, 625, false, false},
                       Case{700, 625, false, true}}) {
    SCOPED_TRACE(c.cases);
    std::vector<std::vector<test::FixtureValue>> rows;
    for (int i = 0; i < c.cases; ++i) rows.push_back({static_cast<double>(i % 7), 3.0, 0, 1});
    open(rows, false);
    sheets.clear();
    ObservedExpectedInput in;
    in.observed = 1;
    in.expected = 2;
    in.observed_missing = in.expected_missing = -9;
    ASSERT_EQ(run_observed_expected(in), 1);
    ASSERT_EQ(sheets.size(), 1u);
    const ResultSheet& s = sheets[0];
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_EQ(s.title[2].empty(), !c.note);
    // (O - E)^2 / 3 over a 0..6 cycle; df covers every case.
    double chi = 0;
    // Taken over all cases, listed or not. One cycle of 7 gives 28 / 3, so 700 cases give 100
    // times that, although only 625 of them have rows.
    for (int i = 0; i < c.cases; ++i) chi += (i % 7 - 3.0) * (i % 7 - 3.0) / 3.0;
    EXPECT_NEAR(in.totals.chi_square, chi, 1e-6 * chi);
    EXPECT_EQ(s.title[1].substr(30, 8), integer_text(c.cases - 1, 8));
    EXPECT_EQ(s.row_labels[0], "C:     1  ");  // labels 10 wide
    if (c.sums) {
      // The separator row: its label is the line character of the DOS code page repeated over the
      // label width, and its cells hold special code -4 in place of numbers.
      EXPECT_EQ(s.row_labels[623], std::string(10, '\xC4'));
      EXPECT_EQ(real4_bits(s.at4(624, 2)), real4_bits(special_value4(-4)));
      EXPECT_EQ(s.row_labels[624], "     Sum  ");
      EXPECT_FLOAT_EQ(s.at4(625, 2), 3.0f * 623);
    }
  }
}

TEST_F(NonparRunTest, ObservedExpectedOneCaseWeightsAndCaseNames) {
  open({{4, 2, 0, 1}}, false);
  ObservedExpectedInput in;
  in.observed = 1;
  in.expected = 2;
  in.observed_missing = in.expected_missing = -9;
  // One case leaves no degree of freedom. The run still returns 1 but shows the message and no
  // sheet.
  EXPECT_EQ(run_observed_expected(in), 1);
  EXPECT_TRUE(sheets.empty());
  EXPECT_TRUE(shown("Not enough valid cases."));
  // The weight 3 writes the first case out as three rows, so there are four cases and df is 3.
  // Each of the three adds (4 - 2)^2 / 2 = 2 to chi-square, 6 in all.
  open({{4, 2, 0, 3}, {1, 0, 0, 1}}, true, 6, {"alpha", "beta"});
  ASSERT_EQ(run_observed_expected(in), 1);
  const ResultSheet& s = sheets.at(0);
  ASSERT_EQ(s.rows, 6);  // three identical rows, the E = 0 row, separator, Sum
  // Labels and titles are indexed from 0 but at4 counts rows and columns from 1, so row_labels[5]
  // and at4(6, ...) belong to the same Sum row.
  EXPECT_EQ(s.row_labels[0], "alpha   ");
  EXPECT_EQ(s.row_labels[2], "alpha   ");
  EXPECT_EQ(s.row_labels[3], "beta    ");
  EXPECT_FLOAT_EQ(s.at4(3, 4), 2.0f);  // (4 - 2)^2 / 2
  EXPECT_FLOAT_EQ(s.at4(4, 4), 0.0f);  // E = 0 adds nothing
  EXPECT_FLOAT_EQ(s.at4(6, 4), 6.0f);
  EXPECT_FLOAT_EQ(s.at4(6, 3), 7.0f);  // O - E of the E = 0 row counts
  EXPECT_EQ(s.row_labels[5], "     Sum");  // the name length + 2
  // chi-square 6 on 3 df: the exact tail 0.1116.
  EXPECT_NEAR(observed_expected_p(in.totals), 0.1116102, 1e-6);
}

TEST_F(NonparRunTest, ReviewListKeepsWholeCodesFromMinus99To999) {
  open({{3, 0, 0, 1}, {1000, 0, 0, 1}, {-100, 0, 0, 1}, {-99, 0, 0, 1}, {2.5, 0, 0, 1}, {3, 0, 0, 1},
        {999, 0, 0, 1}, {-9, 0, 0, 1}},
       false);
  ReviewCodes review;
  ASSERT_EQ(collect_variable_codes(1, kMostReviewCodes, review), 0);
  // 1000 and -100 are out of range, 2.5 is not whole, and the repeated 3 is listed once. The
  // variable's missing code -9 is kept like any other code.
  EXPECT_EQ(review.codes, (std::vector<std::int16_t>{-99, -9, 3, 999}));
  EXPECT_FALSE(review.cut);
  ASSERT_EQ(collect_variable_codes(1, 2, review), 0);
  // With room for two, the first two distinct codes in file order, 3 and -99, are kept and then
  // sorted. They are not the two lowest, which would be -99 and -9.
  EXPECT_EQ(review.codes, (std::vector<std::int16_t>{-99, 3}));
  EXPECT_TRUE(review.cut);
}

TEST_F(NonparRunTest, KendallWarnsAboveThousandCasesAndStopsOnBreak) {
  for (int n : {1000, 1001}) {
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] = static_cast<float>(i);
    std::string warning;
    float c = 0, z = 0, p = 0;
    const auto poll = [&] {
      // The warning stands on row 24 only while the computation runs, so it has to be read from
      // inside the poll. Returning false lets the computation go on.
      if (warning.empty()) warning = test::screen_row(24);
      return false;
    };
    ASSERT_EQ(kendall_on_screen(x, y, n, c, z, p, CorrelationKind::kendall, poll), 0);
    EXPECT_EQ(warning.find("Computation of Kendall's tau and Gamma is an N") != std::string::npos, n > 1000) << n;
    EXPECT_EQ(test::screen_row(24).find("Kendall"), std::string::npos);  // cleared after
    EXPECT_FLOAT_EQ(c, 1.0f);
  }
  std::vector<float> x{1, 2, 3, 4}, y{1, 2, 3, 4};
  float c = 0, z = 0, p = 0;
  EXPECT_EQ(kendall_on_screen(x, y, 4, c, z, p, CorrelationKind::gamma, [] { return true; }), 1);
}

TEST_F(NonparRunTest, CorrelationLayoutsAndSelfPairs) {
  open({{1, 1, 5, 1}, {2, 3, 5, 1}, {3, 2, 5, 1}, {-9, 1, 5, 1}}, false);
  RankCorrelationInput in;
  in.kind = CorrelationKind::kendall;
  in.layout = 3;
  in.first = {1, 2, 3};
  in.first_missing = {-9, -9, -9};
  in.first_names = {"X", "Y", "Z"};
  ASSERT_EQ(run_rank_correlations(in), 1);
  const ResultSheet& square = sheets.at(0);
  EXPECT_FLOAT_EQ(square.at4(1, 1), 1.0f);
  // The three complete pairs are (1,1), (2,3) and (3,2): two pairs of cases agree in order and one
  // does not, so tau is (2 - 1) / 3.
  EXPECT_FLOAT_EQ(square.at4(1, 2), 1.0f / 3.0f);  // pairwise: the missing X drops one case
  EXPECT_FLOAT_EQ(square.at4(2, 1), 1.0f / 3.0f);
  EXPECT_TRUE(code_is(square.at4(3, 1), -1));  // Z is constant
  EXPECT_EQ(square.graph_mode, kGraphModeHookOnly);
  EXPECT_EQ(square.heading_2[1], "Y       ");
  RankCorrelationInput detail = in;
  detail.layout = 1;
  detail.kind = CorrelationKind::spearman;
  detail.second = {1, 2};
  detail.second_missing = {-9, -9};
  detail.second_names = {"X", "Y"};
  // Appends a second sheet, which may move the first in memory, so the checks through the
  // reference square have to come before this call.
  run_rank_correlations(detail);
  const ResultSheet& rows = sheets.at(1);
  // Layout 1 gives a row to each pair of the two lists, 3 * 2 = 6, where layout 3 crosses the
  // first list with itself.
  ASSERT_EQ(rows.rows, 6);
  EXPECT_TRUE(code_is(rows.at4(1, 1), -1));  // X with itself
  EXPECT_FLOAT_EQ(rows.at4(2, 1), 3.0f);
  // The ranks of X and Y differ by 0, 1 and 1, so the coefficient is 1 - 6 * 2 / (3 * 8) = 0.5.
  EXPECT_FLOAT_EQ(rows.at4(2, 2), 0.5f);
  EXPECT_EQ(rows.row_labels[1], "X        & Y        ");
  EXPECT_EQ(rows.title[0], "Spearman Rank Order Correlations");
}

}  // namespace
}  // namespace qta
