// Estimation and result tables on an eight-case fixture whose least-squares
// answers were worked out apart (exact rational arithmetic on the normal
// equations): y on x1 and x2 with and without intercept, ridge on the
// correlation scale, and a forward run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_utilities.h"
#include "modules/regression/result_tables.h"
#include "shell/stats/f_distribution.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/core/shared_settings.h"
#include "shell/data/data_file_format.h"
#include "shell/screen/screen_save_stack.h"
#include "tests/headless.h"

namespace qta {
namespace {

const std::vector<std::vector<double>> kData{{1, 2, 3, 4, 5, 6, 7, 8},
                                             {2, 1, 4, 3, 6, 5, 8, 9},
                                             {3.1, 4.2, 8.9, 9.1, 14.8, 14.2, 20.1, 22.5}};

// Means, SDs (divisor N) and correlations into the matrix block; three
// variables, file numbers 1..3.
void load_fixture(std::int16_t method, std::int16_t intercept, const std::vector<int>& xs) {
  // The tables show their busy notice and progress bar on a screen of their own.
  static test::TempDir screen;
  test::use_script_console(screen, "");
  static const LinearAddress save_area = allocate_dos_block(kScreenSaveAreaBytes / 16);
  set_screen_save_area(save_area, kScreenSaveAreaBytes);
  reset_regression_records();
  RegressionMatrixBlock& b = regression_matrix_block();
  RegressionSettings& s = regression_settings();
  s.variable_count = 3;
  s.valid_cases = 8;
  s.method = method;
  const char* names[] = {"X1", "X2", "Y"};
  for (int v = 0; v < 3; ++v) {
    double m = 0;
    for (double x : kData[v]) m += x;
    m /= 8;
    double ss = 0;
    for (double x : kData[v]) ss += (x - m) * (x - m);
    b.means[v] = m;
    b.standard_deviations[v] = std::sqrt(ss / 8);
    b.variables[v] = static_cast<std::int16_t>(v + 1);
    b.names[v] = names[v];
    b.valid_n[v] = 8;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j <= i; ++j) {
      double c = 0;
      for (int k = 0; k < 8; ++k) c += (kData[i][k] - b.means[i]) * (kData[j][k] - b.means[j]);
      b.correlation(i + 1, j + 1) = c / 8 / (b.standard_deviations[i] * b.standard_deviations[j]);
    }
  RegressionDefinition& d = regression_definition();
  d.intercept = intercept;
  d.independent_count = static_cast<std::int16_t>(xs.size());
  for (std::size_t k = 0; k < xs.size(); ++k) d.independents[k + 1] = static_cast<std::int16_t>(xs[k]);
  d.dependent_count = 1;
  d.dependents[1] = 3;
  d.steps = 2;
  translate_variable_lists();
  build_work_matrix(3);
}

TEST(Estimation, StandardWithIntercept) {
  load_fixture(kMethodStandard, kWithIntercept, {1, 2});
  const EstimationStop stop = enter_all_independents({});
  ASSERT_FALSE(stop.error);
  EXPECT_EQ(stop.step, 3);
  const EquationSummary s = compute_equation_summary(stop.step, 3);
  ASSERT_TRUE(s.valid);
  EXPECT_NEAR(s.r_square, 0.9976964902776343, 1e-12);
  EXPECT_NEAR(s.adjusted_r_square, 0.996775086388688, 1e-12);
  EXPECT_NEAR(s.f, 1082.8003899772768, 1e-3);
  EXPECT_EQ(s.df2, 5);
  EXPECT_NEAR(s.see, 0.39954631133569585, 1e-10);
  EXPECT_NEAR(s.b0, -0.48823529411764705, 1e-10);
  EXPECT_NEAR(s.se_b0, 0.3115034668223908, 1e-10);
  EXPECT_NEAR(s.t_b0, -0.48823529411764705 / 0.3115034668223908, 1e-5);

  results_tables(kTableWeights, stop.step, 3);
  ResultTableBuffer& t = result_table_buffer();
  ASSERT_EQ(t.rows, 2);
  EXPECT_NEAR(t.cell8(1, 3), 1.4651960784313725, 1e-10);
  EXPECT_NEAR(t.cell8(2, 3), 1.2647058823529411, 1e-10);
  EXPECT_NEAR(t.cell8(1, 4), 0.17015820826531264, 1e-10);
  EXPECT_NEAR(t.cell8(2, 4), 0.1480236324742011, 1e-10);
  EXPECT_NEAR(t.cell8(2, 5), 1.2647058823529411 / 0.1480236324742011, 1e-8);
  const double p_weight = t.cell8(2, 6);
  EXPECT_EQ(std::string(result_sheet_texts().heading_2.data() + 32, 8), "t(    5)");

  results_tables(kTableWeightCovariances, stop.step, 3);
  EXPECT_NEAR(t.cell4(1, 1), 0.028953815840061514, 1e-7);
  EXPECT_NEAR(t.cell4(2, 1), -0.023476066897347173, 1e-7);
  EXPECT_NEAR(t.cell4(2, 2), 0.021910995770857363, 1e-7);
  results_tables(kTableWeightCorrelations, stop.step, 3);
  EXPECT_FLOAT_EQ(t.cell4(1, 1), 1.0f);
  EXPECT_NEAR(t.cell4(1, 2), -0.023476066897347173 / std::sqrt(0.028953815840061514 * 0.021910995770857363), 1e-6);

  results_tables(kTableAnova, stop.step, 3);
  EXPECT_NEAR(t.cell4(3, 1), 346.50875, 1e-3);
  EXPECT_NEAR(t.cell4(2, 1), 0.798186274509804, 1e-5);
  EXPECT_NEAR(t.cell4(1, 4), 1082.8004, 0.05);
  EXPECT_EQ(t.cell4(3, 2), kEmptyCellMarker);

  // In the equation: x2's partial p equals its weights-table p, and the
  // matrix is left as it was.
  const std::vector<double> before(regression_matrix_block().work.begin(), regression_matrix_block().work.begin() + 6);
  results_tables(kTableIn, stop.step, 3);
  EXPECT_NEAR(t.cell4(2, 7), p_weight, 1e-6);
  EXPECT_NEAR(t.cell4(2, 6), 1.2647058823529411 / 0.1480236324742011, 1e-4);
  EXPECT_NEAR(t.cell4(2, 5), 0.9320546490018001 * 0.9320546490018001, 1e-6);
  for (std::size_t e = 0; e < before.size(); ++e) EXPECT_NEAR(regression_matrix_block().work[e], before[e], 1e-12);
  EXPECT_EQ(std::string(result_sheet_texts().heading_2.data() + 40, 8), "t(    5)");
}

TEST(Estimation, StandardThroughTheOrigin) {
  load_fixture(kMethodStandard, kThroughOrigin, {1, 2});
  const EstimationStop stop = enter_all_independents({});
  const EquationSummary s = compute_equation_summary(stop.step, 3);
  EXPECT_NEAR(s.r_square, 0.9992169835336134, 1e-12);
  EXPECT_NEAR(s.adjusted_r_square, 0.9989559780448178, 1e-12);
  EXPECT_NEAR(s.f, 3828.337, 0.01);
  EXPECT_EQ(s.df2, 6);
  EXPECT_NEAR(s.see, 0.4454116938978274, 1e-10);
  EXPECT_FALSE(s.intercept_row);
  results_tables(kTableWeights, stop.step, 3);
  ResultTableBuffer& t = result_table_buffer();
  EXPECT_NEAR(t.cell8(1, 3), 1.3706989247311827, 1e-10);
  EXPECT_NEAR(t.cell8(2, 3), 1.2725806451612902, 1e-10);
  EXPECT_NEAR(t.cell8(1, 4), 0.17738469711453866, 1e-10);
  EXPECT_NEAR(t.cell8(2, 4), 0.16492072411381334, 1e-10);
  results_tables(kTableWeightCovariances, stop.step, 3);
  EXPECT_NEAR(t.cell4(2, 1), -0.028798777315296568, 1e-7);
  results_tables(kTableAnova, stop.step, 3);
  EXPECT_NEAR(t.cell4(3, 1), 1520.21, 1e-2);
}

TEST(Estimation, RidgeOnTheCorrelationScale) {
  load_fixture(kMethodStandard, kWithIntercept, {1, 2});
  regression_definition().word(kRidgeWord) = 2;
  regression_definition().lambda = 0.1;
  build_work_matrix(3);
  SweepMatrix w = work_sweep_matrix();
  EXPECT_NEAR(w.at(1, 1), 1.1, 1e-15);
  EXPECT_NEAR(w.at(3, 3), 1.0, 1e-15);
  const EstimationStop stop = enter_all_independents({});
  EXPECT_NEAR(w.at(3, 1), 0.48392478421883156, 1e-12);
  EXPECT_NEAR(w.at(3, 2), 0.4823228061807064, 1e-12);
  EXPECT_NEAR(compute_equation_summary(stop.step, 3).r_square, 0.948598283044227, 1e-12);
  results_tables(kTableWeights, stop.step, 3);
  EXPECT_EQ(std::string(result_sheet_texts().title.data(), 24), "Ridge Regression Weights");
  EXPECT_EQ(std::string(result_sheet_texts().title.data() + 62, 25), "Ridge regression, lambda=");
}

// Every table is computed under the busy notice, with the progress bar on
// row 19, and leaves the screen-save stack at its base level and the 8-byte
// switch as the data file's value width says.
TEST(Estimation, TheTablesCommonFrame) {
  load_fixture(kMethodStandard, kWithIntercept, {1, 2});
  const EstimationStop stop = enter_all_independents({});
  ASSERT_FALSE(stop.error);
  const auto text_at = [](int row, int column, int length) {
    std::string t;
    for (int c = column; c < column + length; ++c) t += static_cast<char>(cell_char(row, c));
    return t;
  };
  for (const int code : {kTableWeightCovariances, kTableAnova}) {
    SCOPED_TRACE(code);
    push_screen_area(2, 2, 10, 2);
    data_description().value_width = 4;
    data_description().eight_byte_values = true;
    results_tables(code, stop.step, 3);
    EXPECT_EQ(screen_save_stack().depth, 1);
    EXPECT_FALSE(data_description().eight_byte_values);
    EXPECT_EQ(shared_settings().progress_row, 19);
  }
  // The box for the tables asked for from a sheet, the hint line otherwise.
  EXPECT_EQ(text_at(19, 30, 28), " COMPUTING - Please wait ...");
  EXPECT_EQ(text_at(22, 37, 28), " COMPUTING - Please wait ...");
}

TEST(Estimation, ForwardRunAndItsTables) {
  load_fixture(kMethodForward, kWithIntercept, {2, 1});
  regression_definition().f_to_enter = 1.0f;
  regression_definition().f_to_remove = 0.0f;
  std::vector<int> entered;
  const EstimationStop stop = run_stepwise({}, [&](const StepEvent& e) { entered.push_back(e.entered ? e.row : -e.row); });
  EXPECT_EQ(stop.reason, kStopMaxSteps);
  EXPECT_EQ(stop.step, 3);
  // x1 (work row 2) first: its r with y is the larger.
  EXPECT_EQ(entered, (std::vector<int>{2, 1}));
  const RegressionDefinition& d = regression_definition();
  EXPECT_NEAR(d.r_square[1], 0.9640657050679164, 1e-12);
  EXPECT_NEAR(d.r_square[2], 0.9976964902776343, 1e-12);
  results_tables(kTableStepwise, stop.step, 3);
  ResultTableBuffer& t = result_table_buffer();
  ASSERT_EQ(t.rows, 2);
  // Row 2: the F of x2 given x1 with 5 df, t^2 of x2's weight.
  const double f2 = std::pow(1.2647058823529411 / 0.1480236324742011, 2);
  EXPECT_NEAR(t.cell4(2, 5), f2, 1e-3);
  EXPECT_NEAR(t.cell4(2, 6), f_test_p_level(static_cast<float>(f2), 1.0f, 5.0f), 1e-6);
  // Row 1: x1 alone, F with 6 df and its own p.
  EXPECT_NEAR(t.cell4(1, 5), 160.97141300087003, 1e-2);
  EXPECT_NEAR(t.cell4(1, 6), f_test_p_level(160.97141f, 1.0f, 6.0f), 1e-6);
  EXPECT_EQ(t.cell4(2, 7), 2.0f);
  // Weights listed in step order.
  results_tables(kTableWeights, stop.step, 3);
  EXPECT_EQ(std::string(result_sheet_texts().row_labels.data(), 8), "X1      ");
}

TEST(Estimation, StopReasons) {
  // A high F-to-enter stops a forward run at once with q = 0.
  load_fixture(kMethodForward, kWithIntercept, {1, 2});
  regression_definition().f_to_enter = 10000.0f;
  EstimationStop stop = run_stepwise({}, {});
  EXPECT_EQ(stop.reason, kStopNoEntry);
  EXPECT_EQ(stop.step, 1);
  EXPECT_EQ(regression_run_state().equation_size, 0);
  // A minimum tolerance above x2's after x1 (1 - r12^2 = 0.131) stops with reason 4.
  load_fixture(kMethodForward, kWithIntercept, {1, 2});
  regression_definition().minimum_tolerance = 0.2f;
  regression_definition().f_to_enter = 1.0f;
  stop = run_stepwise({}, {});
  EXPECT_EQ(stop.reason, kStopTolerance);
  EXPECT_EQ(stop.step, 2);
  // Backward with limits 11/10 removes nothing here: both F above 10.
  load_fixture(kMethodBackward, kWithIntercept, {1, 2});
  regression_definition().f_to_enter = 11.0f;
  regression_definition().f_to_remove = 10.0f;
  ASSERT_FALSE(enter_all_independents({}).error);
  stop = run_stepwise({}, {});
  EXPECT_EQ(stop.reason, kStopNoRemoval);
  EXPECT_NEAR(regression_definition().r_square[0], 0.9976964902776343, 1e-12);
}

TEST(Estimation, ErrorExits) {
  // Two identical independents.
  load_fixture(kMethodStandard, kWithIntercept, {1, 1});
  EstimationStop stop = enter_all_independents({});
  EXPECT_TRUE(stop.error);
  EXPECT_EQ(stop.message.substr(0, 61), " Minimum tolerance less than 1.0E-25, matrix ill conditioned.");
  EXPECT_EQ(stop.message.size(), 80u);
  EXPECT_EQ(stop.stop_text, "minimum tolerance less than 1.0E-25, matrix ill conditioned ");
  // Too few cases: 8 cases, 7 independents is refused by N - 1 <= m.
  load_fixture(kMethodStandard, kWithIntercept, {1, 2});
  regression_settings().valid_cases = 3;
  stop = enter_all_independents({});
  EXPECT_TRUE(stop.error);
  EXPECT_EQ(stop.stop_text.substr(0, 29), "no. of indep. vars. >= (N-1);");
  // A forward entry is judged by the size of the equation: with N = 3 the
  // second variable cannot enter (N - 1 <= q + 1), at step 2, and the
  // equation keeps its one variable.
  load_fixture(kMethodForward, kWithIntercept, {1, 2});
  regression_settings().valid_cases = 3;
  regression_definition().f_to_enter = 0.0f;
  stop = run_stepwise({}, {});
  EXPECT_TRUE(stop.error);
  EXPECT_EQ(stop.step, 2);
  EXPECT_EQ(regression_run_state().equation_size, 1);
  EXPECT_EQ(regression_definition().step_entries[2], 0);
  EXPECT_EQ(stop.message.substr(0, 30), "no. of indep vars. > valid N; ");
}

TEST(Estimation, PredictionTable) {
  load_fixture(kMethodStandard, kWithIntercept, {1, 2});
  const EstimationStop stop = enter_all_independents({});
  const EquationSummary s = compute_equation_summary(stop.step, 3);
  const std::vector<double> b{raw_weight(1, 3), raw_weight(2, 3)};
  const std::vector<float> x{1.0f, 1.0f};
  const std::vector<FixedText<8>> names{"X1", "X2"};
  prediction_table(b, x, names, s.b0, true, "Y");
  ResultTableBuffer& t = result_table_buffer();
  EXPECT_EQ(t.rows, 5);
  EXPECT_NEAR(t.cell4(5, 3), -0.48823529411764705 + 1.4651960784313725 + 1.2647058823529411, 1e-6);
  EXPECT_EQ(t.cell4(4, 1), kRuleRowMarker);
  prediction_table(b, std::vector<float>{0.0f, 0.0f}, names, s.b0, false, "Y");
  EXPECT_EQ(t.rows, 4);
  EXPECT_EQ(t.cell4(4, 3), 0.0f);
}

}  // namespace
}  // namespace qta
