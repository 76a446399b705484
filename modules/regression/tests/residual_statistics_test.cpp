// The residual statistics of an eight-case fixture (y on x1 and x2) whose
// answers were worked out apart in exact rational arithmetic on the normal
// equations: fitted values, residuals, e / s, the standard error of the fit
// sqrt(h MSE), Mahalanobis (N - 1)(h - 1/N) (N h through the origin), e /
// (1 - h) and Cook's distances; with and without intercept. Then the
// Durbin-Watson sums, the summary rows, the extreme-case list, the casewise
// line, the plotting positions and the list of kept variables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_utilities.h"
#include "modules/regression/residual_equation.h"
#include "modules/regression/residual_scores.h"
#include "modules/regression/residual_screen.h"
#include "modules/regression/residual_statistics.h"

namespace qta {
namespace {

// Tests of the residual calculations against figures worked out beforehand. load_equation turns
// raw data into the shared regression records and enters every independent; take_residual_equation
// then draws a ResidualEquation from those records, and case_residual_row fills one row of nine
// columns from it. The records are global, so a test that needs an equation loads it first. The
// later tests feed small hand-made inputs straight to the serial sums, summary rows, extreme-case
// list, casewise line, plotting positions and kept-variable routines. Data is held by variable,
// not by case.
const std::vector<std::vector<double>> kData{{1, 2, 3, 4, 5, 6, 7, 8},
                                             {2, 1, 4, 3, 6, 5, 8, 9},
                                             {3.1, 4.2, 8.9, 9.1, 14.8, 14.2, 20.1, 22.5}};

// y (the last row) on the others.
void load_equation(std::int16_t intercept, const std::vector<std::vector<double>>& data = kData) {
  const int v_count = static_cast<int>(data.size());
  const int n = static_cast<int>(data[0].size());
  // The records are shared by the tests, so each load starts from a reset and fills in all that
  // the fit needs.
  reset_regression_records();
  RegressionMatrixBlock& b = regression_matrix_block();
  RegressionSettings& s = regression_settings();
  s.variable_count = static_cast<std::int16_t>(v_count);
  s.valid_cases = n;
  s.method = kMethodStandard;
  for (int v = 0; v < v_count; ++v) {
    double m = 0;
    for (double x : data[v]) m += x;
    m /= n;
    double ss = 0;
    for (double x : data[v]) ss += (x - m) * (x - m);
    b.means[v] = m;
    // The divisor is n here and in the covariance below, so the two cancel and each diagonal
    // correlation comes out as 1. For x1 = 1..8 the sum of squares is 42 and the deviation sqrt(42
    // / 8) = 2.291.
    b.standard_deviations[v] = std::sqrt(ss / n);
    b.variables[v] = static_cast<std::int16_t>(v + 1);
    b.valid_n[v] = n;
  }
  // Only the lower triangle with its diagonal is filled. The correlation accessor counts from 1
  // while the means and deviations count from 0, hence the i + 1 and j + 1.
  for (int i = 0; i < v_count; ++i)
    for (int j = 0; j <= i; ++j) {
      double c = 0;
      for (int k = 0; k < n; ++k) c += (data[i][k] - b.means[i]) * (data[j][k] - b.means[j]);
      b.correlation(i + 1, j + 1) = c / n / (b.standard_deviations[i] * b.standard_deviations[j]);
    }
  RegressionDefinition& d = regression_definition();
  d.intercept = intercept;
  d.independent_count = static_cast<std::int16_t>(v_count - 1);
  // The definition's lists start at slot 1. With three variables, independents[1] = 1,
  // independents[2] = 2 and dependents[1] = 3.
  for (int v = 1; v < v_count; ++v) d.independents[static_cast<std::size_t>(v)] = static_cast<std::int16_t>(v);
  d.dependent_count = 1;
  d.dependents[1] = static_cast<std::int16_t>(v_count);
  // The order matters: the lists and correlations must be filled before this point, and the work
  // matrix must exist before the independents are entered into it.
  translate_variable_lists();
  build_work_matrix(v_count);
  const EstimationStop stop = enter_all_independents({});
  // ASSERT_FALSE returns from the function it stands in, which is why this helper has to return
  // void. After an error stop the intercept below is not stored.
  ASSERT_FALSE(stop.error);
  const EquationSummary sum = compute_equation_summary(stop.step, v_count);
  // The intercept is known only after the summary, so it is stored last, before a test asks for
  // the residual equation. Without an intercept row it is 0.
  d.intercept_value = sum.intercept_row ? sum.b0 : 0.0;
}

using Expected = std::array<double, 9>;
// Columns: y, fitted, e, standardized fitted, e / s, standard error of the fit, Mahalanobis,
// deleted residual, Cook. Case 1: h = 3.00245 / 7 + 1/8 = 0.55392, so the deleted residual is
// -0.40637 / 0.44608 = -0.91099, and Cook is 1.01708^2 * 0.55392 / (3 * 0.44608^2) = 0.9599, with
// three coefficients counted.
const std::vector<Expected> kRowsWithIntercept{
    {3.1, 3.506372549, -0.406372549, -1.22461752, -1.017084972, 0.2973659675, 3.00245098, -0.910989011, 0.9598846499},
    {4.2, 3.706862745, 0.4931372549, -1.196088567, 1.234243042, 0.262417853, 2.144607843, 0.8672413793, 0.6774495863},
    {8.9, 8.966176471, -0.06617647059, -0.4477092558, -0.1656290365, 0.2111978388, 1.080882353, -0.09183673469, 0.00492064518},
    {9.1, 9.166666667, -0.06666666667, -0.4191803027, -0.1668559183, 0.2306781704, 1.458333333, -0.1, 0.006960224365},
    {14.8, 14.42598039, 0.3740196078, 0.329199008, 0.9361107767, 0.1791199545, 0.5318627451, 0.4680981595, 0.09195430167},
    {14.2, 14.62647059, -0.4264705882, 0.3577279611, -1.067387124, 0.262417853, 2.144607843, -0.75, 0.5066633913},
    {20.1, 19.88578431, 0.2142156863, 1.106107272, 0.5361473256, 0.2255322851, 1.355392157, 0.3143884892, 0.06575987164},
    {22.5, 22.61568627, -0.1156862745, 1.494561404, -0.2895440935, 0.2683156198, 2.281862745, -0.2107142857, 0.04181095763}};
// Same columns, but the distance is N h and Cook divides by two coefficients, as there is no
// intercept. Case 1: h = 1.01075 / 8 = 0.12634, so the deleted residual is -0.81586 / 0.87366 =
// -0.93385.
const std::vector<Expected> kRowsThroughOrigin{
    {3.1, 3.915860215, -0.8158602151, -1.21621516, -1.831699136, 0.1583212003, 1.010752688, -0.9338461538, 0.2776849622},
    {4.2, 4.013978495, 0.1860215054, -1.201832574, 0.4176394736, 0.1945894629, 1.52688172, 0.2299003322, 0.02542385372},
    {8.9, 9.202419355, -0.3024193548, -0.4412892784, -0.6789659072, 0.1649207241, 1.096774194, -0.3504672897, 0.04243937612},
    {9.1, 9.300537634, -0.2005376344, -0.4269066919, -0.4502298372, 0.238881234, 2.301075269, -0.281509434, 0.05744781557},
    {14.8, 14.48897849, 0.3110215054, 0.3336366033, 0.6982787153, 0.1945894629, 1.52688172, 0.3843853821, 0.07107157014},
    {14.2, 14.58709677, -0.3870967742, 0.3480191899, -0.8690763613, 0.2911982141, 3.419354839, -0.676056338, 0.4923418309},
    {20.1, 19.77553763, 0.3244623656, 1.108562485, 0.7284549778, 0.238881234, 2.301075269, 0.4554716981, 0.1503870377},
    {22.5, 22.4188172, 0.0811827957, 1.496025426, 0.1822646258, 0.2643174238, 2.817204301, 0.1253112033, 0.01393653889}};

void expect_rows(const std::vector<Expected>& expected) {
  ResidualEquation e;
  ASSERT_TRUE(take_residual_equation(3, e));
  // The copy is taken after take_residual_equation, so the comparison at the end covers what the
  // per-case calls do to the shared work block, not what the take itself does.
  const std::vector<double> work_before(regression_matrix_block().work.begin(), regression_matrix_block().work.end());
  SerialSums sums;
  for (int c = 0; c < 8; ++c) {
    const std::vector<double> x{kData[0][c], kData[1][c]};
    ResidualRow row{};
    case_residual_row(e, kData[2][c], x, ResidualSwitches::all(), row);
    // The tolerance is relative above 1 and absolute below it: 22.5 may differ by 0.00045, while
    // Cook's 0.0049 is held to 0.00002.
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(row[k], expected[c][k], 2e-5 * std::max(1.0, std::fabs(expected[c][k]))) << "case " << c + 1 << " column " << k + 1;
    accumulate_serial_sums(sums, kData[2][c] - predict_case(e, x));
  }
  // The swept block is back as it was.
  for (std::size_t i = 0; i < work_before.size(); ++i) EXPECT_EQ(regression_matrix_block().work[i], work_before[i]);
}

TEST(ResidualStatistics, EveryColumnWithIntercept) {
  load_equation(kWithIntercept);
  expect_rows(kRowsWithIntercept);
}

TEST(ResidualStatistics, EveryColumnThroughTheOrigin) {
  load_equation(kThroughOrigin);
  expect_rows(kRowsThroughOrigin);
}

// x = 0 0 0 0 1: the last case alone fixes its fit, h = 1/5 + 0.8^2 / 0.8
// = 1, so e / (1 - h) and Cook's distance are not computed; its residual is 0.
TEST(ResidualStatistics, LeverageOfOneLeavesDeletedResidualAndCookUndefined) {
  load_equation(kWithIntercept, {{0, 0, 0, 0, 1}, {1, 2, 4, 3, 7}});
  ResidualEquation e;
  ASSERT_TRUE(take_residual_equation(2, e));
  ResidualRow row{};
  const std::vector<double> x{1.0};
  case_residual_row(e, 7.0, x, ResidualSwitches::all(), row);
  EXPECT_NEAR(row[1], 7.0f, 1e-5);
  EXPECT_NEAR(row[2], 0.0f, 1e-5);
  // The distance stays finite at h = 1, since it does not divide by 1 - h: 4 * (1 - 0.2) = 3.2.
  EXPECT_NEAR(row[6], 4.0f * 0.8f, 1e-5);  // (N - 1)(h - 1/N)
  // The marker is a stored code, not a computed result, so it is compared exactly.
  EXPECT_EQ(row[7], kNotComputedMarker);
  EXPECT_EQ(row[8], kNotComputedMarker);
  // The first case shares x = 0 with three others, so its fit is the mean of 1, 2, 4, 3 = 2.5.
  // Here h = 1/5 + 0.2^2 / 0.8 = 0.25, and the deleted residual -1.5 / 0.75 = -2 is computed as
  // usual.
  const std::vector<double> x0{0.0};
  case_residual_row(e, 1.0, x0, ResidualSwitches::all(), row);
  EXPECT_NEAR(row[2], 1.0f - 2.5f, 1e-5);
  EXPECT_NEAR(row[7], -1.5f / 0.75f, 1e-5);  // h = 0.25
}

TEST(ResidualStatistics, TooFewCasesForTheEquation) {
  load_equation(kWithIntercept);
  // Only the case count changes after a good fit, so the refusal comes from the degrees of
  // freedom: 3 - 2 - 1 = 0.
  regression_settings().valid_cases = 3;  // N - 1 = k
  ResidualEquation e;
  EXPECT_FALSE(take_residual_equation(3, e));
}

// The residuals of the fixture's fit with intercept: r = -0.67431 < 0, so
// 4 - d with d = 3.10235 (both by hand from the residuals above).
TEST(ResidualStatistics, DurbinWatsonAndSerialCorrelation) {
  SerialSums s;
  // Residuals go in by case order, because each one is paired with the one before it; another
  // order would give other sums.
  for (double e : {-0.406372549, 0.4931372549, -0.06617647059, -0.06666666667, 0.3740196078, -0.4264705882,
                   0.2142156863, -0.1156862745})
    accumulate_serial_sums(s, e);
  double d = 0, r = 0;
  ASSERT_TRUE(durbin_watson(s, d, r));
  EXPECT_NEAR(r, -0.6743109996, 1e-8);
  EXPECT_NEAR(d, 4.0 - 3.1023499187, 1e-8);
  // 1 2 3 -1 -2: Se2 19, Sp2 15, Sep 7, Sd2 19.
  SerialSums p;
  // Sep is 2 + 6 - 3 + 2 = 7 and Sd2 is 1 + 1 + 16 + 1 = 19. Since r is positive, d stays 19 / 19
  // = 1 and is not taken from 4.
  for (double e : {1.0, 2.0, 3.0, -1.0, -2.0}) accumulate_serial_sums(p, e);
  ASSERT_TRUE(durbin_watson(p, d, r));
  EXPECT_DOUBLE_EQ(r, 7.0 / 15.0);
  EXPECT_DOUBLE_EQ(d, 1.0);
  // One residual has no predecessor, so there is no pair to work from and the routine reports
  // false.
  SerialSums one;
  accumulate_serial_sums(one, 2.0);
  EXPECT_FALSE(durbin_watson(one, d, r));
}

TEST(ResidualStatistics, SummaryRowsSkipValuesNotComputed) {
  ResidualTable t;
  const float values[] = {4, 1, kNotComputedMarker, 3};
  for (int r = 1; r <= 4; ++r) {
    t.at(r, 1) = values[r - 1];
    t.at(r, 2) = static_cast<float>(r);
  }
  // Row 5 becomes the rule and rows 6 to 9 the minimum, maximum, mean and median. Column 1 has
  // three usable values, so its mean is 8 / 3 and not 8 / 4, and its median comes from 1, 3, 4.
  add_summary_rows(t, 4);
  EXPECT_EQ(t.at(5, 1), kRuleRowMarker);
  EXPECT_EQ(t.at(6, 1), 1.0f);
  EXPECT_EQ(t.at(7, 1), 4.0f);
  EXPECT_NEAR(t.at(8, 1), 8.0f / 3.0f, 1e-6);
  EXPECT_EQ(t.at(9, 1), 3.0f);   // odd count: the middle value
  EXPECT_EQ(t.at(9, 2), 2.5f);   // even count: the mean of the two middle ones
  // The page rows keep their order.
  EXPECT_EQ(t.at(1, 1), 4.0f);
}

TEST(ResidualStatistics, ExtremeCasesLargestFirstLaterCaseAboveAnEqualOne) {
  auto page_of = [](std::vector<std::pair<int, float>> rows) {
    std::vector<ExtremeCase> page;
    for (const auto& [n, v] : rows) {
      ExtremeCase e;
      e.case_number = n;
      // row[4] is the fifth column, e / s, and matches the 5 passed to the merge, which counts
      // columns from 1.
      e.row[4] = v;
      page.push_back(e);
    }
    return page;
  };
  std::vector<ExtremeCase> list;
  // Ranking is by absolute value. The first page gives 2, 3, 1; from the second, case 4 with -2
  // goes above both equal cases and case 5 goes last.
  merge_extreme_cases(list, page_of({{1, 2.0f}, {2, -3.0f}, {3, 2.0f}}), 5);
  merge_extreme_cases(list, page_of({{4, -2.0f}, {5, 0.5f}}), 5);
  std::vector<int> order;
  for (const ExtremeCase& e : list) order.push_back(e.case_number);
  EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1, 5}));
  // A full list: a smaller value stays out, an equal one enters above.
  list.clear();
  std::vector<std::pair<int, float>> hundred;
  for (int n = 1; n <= 100; ++n) hundred.push_back({n, 1.0f + static_cast<float>(n)});
  merge_extreme_cases(list, page_of(hundred), 5);
  // Case n holds n + 1, so the list ends with case 2 at 3.0 and case 1 at 2.0. The 1.5 is too
  // small to enter; the 2.0 of case 102 goes in above case 1 and pushes it past the limit of 100.
  merge_extreme_cases(list, page_of({{101, 1.5f}, {102, 2.0f}}), 5);
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list.front().case_number, 100);
  EXPECT_EQ(list[98].case_number, 2);
  EXPECT_EQ(list[99].case_number, 102);  // case 1 fell off
}

TEST(ResidualStatistics, CasewiseLineGlyphs) {
  const std::string mid = casewise_line(0.0f, -3.0f, 3.0f, false);
  ASSERT_EQ(mid.size(), 34u);
  EXPECT_EQ(mid[1], '\xFA');
  EXPECT_EQ(mid[6], '\xFA');
  // step (6 + 6/15) / 31: 0 is below -3 + 15 steps first.
  EXPECT_EQ(mid.find('\xFE'), 15u);
  // Values beyond the limits are not dropped: they land on the first or last place, 1 or 32, with
  // a glyph of their own.
  EXPECT_EQ(casewise_line(-4.0f, -3.0f, 3.0f, false)[1], '\xDC');
  EXPECT_EQ(casewise_line(9.0f, -3.0f, 3.0f, false)[32], '\xDC');
  // Outlier mode: 51 positions, step 10.4 / 51, the band between -2 and +2 left out.
  const std::string out = casewise_line(2.1f, -5.0f, 5.0f, true);
  ASSERT_EQ(out.size(), 54u);
  // The value 2.1 lies about 20 steps from -2.1, yet the two take neighbouring places, 16 and 15,
  // since the band between takes no room. For -2.1, -5 + 15 * 0.2039 = -1.94 is the first step
  // above it.
  EXPECT_EQ(out.find('\xFE'), 16u);
  EXPECT_EQ(casewise_line(-2.1f, -5.0f, 5.0f, true).find('\xFE'), 15u);
}

TEST(ResidualStatistics, PlottingPositions) {
  // With true the results follow (3N + 3i - 1) / (6N + 1), as in (6 + 3 - 1) / 13. With false they
  // follow (3i - 1) / (3N + 1), and a tied rank of 1.5 out of 2 falls at exactly one half.
  EXPECT_DOUBLE_EQ(residual_plot_position(1, 2, true), 8.0 / 13.0);
  EXPECT_DOUBLE_EQ(residual_plot_position(2, 2, true), 11.0 / 13.0);
  EXPECT_DOUBLE_EQ(residual_plot_position(1, 1, true), 5.0 / 7.0);
  EXPECT_DOUBLE_EQ(residual_plot_position(1.5, 2, false), 3.5 / 7.0);
}

TEST(ResidualScores, KeptVariablesSortedDuplicatesRefused) {
  std::vector<std::int16_t> a{7, 3, 5};
  EXPECT_TRUE(sort_kept_variables(a));
  EXPECT_EQ(a, (std::vector<std::int16_t>{3, 5, 7}));
  // The equal pair is tried apart, in front and at the back, so a check of neighbours before
  // sorting would not be enough.
  for (std::vector<std::int16_t> b : {std::vector<std::int16_t>{3, 5, 3}, {3, 3, 5}, {5, 3, 3}})
    EXPECT_FALSE(sort_kept_variables(b));
  std::vector<std::int16_t> none;
  EXPECT_TRUE(sort_kept_variables(none));
  const ScoreVariables s = regression_score_variables();
  // Names are compared over their full width of eight, so the leading blank of the sixth one
  // counts.
  ASSERT_EQ(s.names.size(), 8u);
  EXPECT_EQ(std::string(s.names[0].view()), "PREDICTD");
  EXPECT_EQ(std::string(s.names[5].view()), " MAHALAN");
  EXPECT_EQ(std::string(s.names[7].view()), "COOK_DIS");
  EXPECT_EQ(s.words[3], (std::array<std::uint8_t, 2>{8, 2}));
  EXPECT_EQ(s.missing_values[6], -9999.0);
}

TEST(ResidualScreen, KindsToColumnsAndNames) {
  const std::pair<int, std::string_view> expected[] = {{3, "Raw residuals"},         {5, "Standard residuals"},
                                                       {7, "Mahalanobis distances"}, {8, "Deleted residuals"},
                                                       {9, "Cook's distances"}};
  for (int kind = 1; kind <= 5; ++kind) {
    // The outputs are cleared on each pass, so a kind that sets nothing cannot pass on the values
    // of the kind before.
    int column = 0, length = 0;
    std::string_view name;
    residual_kind_column(kind, column, name, length);
    EXPECT_EQ(column, expected[kind - 1].first);
    EXPECT_EQ(name, expected[kind - 1].second);
  }
}

}  // namespace
}  // namespace qta
