// Whole estimations from the estimation screen to the results, in process:
// rows stored in the case store as the data pass leaves them, keys for the
// screens, the printed report in a disk report file and the result tables
// taken from the sheet viewer. The expected values come from
// tests/reference/fit_references.py (Gauss-Newton and Newton-Raphson fits in
// plain Python, standard errors from the exact Hessian of the loss; the user
// model's data and answer are the classic Michaelis-Menten example, Vm 212.68,
// K 0.06412).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/estimation_screen.h"
#include "modules/nonlinear/fit_summary.h"
#include "modules/nonlinear/formula_compiler.h"
#include "modules/nonlinear/parameter_tables.h"
#include "modules/nonlinear/results_screen.h"
#include "modules/nonlinear/tests/nonlinear_screen_test_support.h"
#include "shell/core/units.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/output/result_sheet.h"

namespace qta::test {
namespace {

const std::vector<double> kGrowthY = {6.349859,  6.867245,  6.367377,  6.941518,  7.523312,  7.107725,  7.786644,
                                      8.465067,  8.170395,  8.995071,  9.816351,  9.695015,  10.724227, 11.754668,
                                      11.881721, 13.19976,  14.534437, 15.01737,  16.745098, 18.520328};
const std::vector<double> kBinaryX = {
    -2.0,    -1.8974, -1.7949, -1.6923, -1.5897, -1.4872, -1.3846, -1.2821, -1.1795, -1.0769,
    -0.9744, -0.8718, -0.7692, -0.6667, -0.5641, -0.4615, -0.359,  -0.2564, -0.1538, -0.0513,
    0.0513,  0.1538,  0.2564,  0.359,   0.4615,  0.5641,  0.6667,  0.7692,  0.8718,  0.9744,
    1.0769,  1.1795,  1.2821,  1.3846,  1.4872,  1.5897,  1.6923,  1.7949,  1.8974,  2.0};
const std::vector<double> kBinaryY = {1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1,
                                      0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1};

class EstimationRunTest : public NonlinearScreenTest {
 protected:
  void SetUp() override {
    NonlinearScreenTest::SetUp();
    previous_model() = PreviousModel{};
    inversion_failed() = 0;
    result_sheet_viewer() = [this](ResultSheet& sheet) {
      sheets.push_back(sheet);
      sheet.ending_key = 0;
      return 1;
    };
  }
  void TearDown() override {
    close_case_store();
    result_sheet_viewer() = nullptr;
    estimation_data_source() = EstimationDataSource{};
    NonlinearScreenTest::TearDown();
  }
  // Rows of stored values (without the case number); the names of the columns.
  void store(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& names) {
    const int columns = static_cast<int>(names.size());
    const int length = columns + 1;
    ASSERT_EQ(open_case_store(static_cast<std::int32_t>(rows.size()) * length), 0);
    all_values_in_work_array() = true;  // as the data pass starts a store
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      for (int c = 1; c <= columns; ++c) put_matrix_value(row, c, length, rows[i][static_cast<std::size_t>(c - 1)]);
      put_matrix_value(row, length, length, static_cast<double>(row));
    }
    stats.assign(static_cast<std::size_t>(columns), ColumnSummary{});
    for (int c = 0; c < columns; ++c) {
      double sum = 0.0, sq = 0.0, lo = 1e300, hi = -1e300;
      for (const auto& r : rows) {
        const double v = r[static_cast<std::size_t>(c)];
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      const double mean = sum / static_cast<double>(rows.size());
      for (const auto& r : rows) sq += (r[static_cast<std::size_t>(c)] - mean) * (r[static_cast<std::size_t>(c)] - mean);
      stats[static_cast<std::size_t>(c)] = {mean, std::sqrt(sq / static_cast<double>(rows.size())), lo, hi};
    }
    estimation_data_source().column_summary = [this](int column) {
      return column >= 1 && column <= static_cast<int>(stats.size()) ? stats[static_cast<std::size_t>(column - 1)]
                                                                       : ColumnSummary{};
    };
    NonlinearModelSettings& model = nonlinear_model_settings();
    model.valid_cases = static_cast<std::int32_t>(rows.size());
    file_names.clear();
    for (const auto& n : names) file_names.push_back(FixedText<8>{n});
  }
  // A built-in model on the first k columns with the dependent after them.
  void built_in(std::int16_t type, int k, std::int16_t loss_type) {
    NonlinearModelSettings& model = nonlinear_model_settings();
    NonlinearRunSettings& run = nonlinear_run_settings();
    model.model_type = type;
    model.independent_count = static_cast<std::int16_t>(k);
    for (int j = 0; j < k; ++j) model.independent_variables[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j + 1);
    model.input_contents = kInputCodesNoCounts;
    run.dependent_variable = static_cast<std::int16_t>(k + 1);
    run.loss_type = loss_type;
    std::vector<double> missing(file_names.size(), -9999.0);
    ASSERT_GT(build_column_map(model, run, file_names, missing), 0);
  }
  void open_report() {
    create_unit(6, FixedText<40>{"report.txt"});
    report_page_state().output_unit = 6;
    shared_settings().word(kOutputDestination) = 2;
    shared_settings().word(kReportStyle) = 3;
  }
  std::string report() {
    close_unit(6);
    std::ifstream in(dir.file("report.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The number after the text in the report.
  static double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
  }
  // Criterion 1E-7, estimate, a key after convergence, the parameter table, leave.
  // A search that ends with its estimates suspect asks whether to view the
  // results: "y" answers it, and the results menu ignores it otherwise.
  void estimate_and_show_parameters(const char* criterion = "0.0000001") {
    type(std::string("c") + criterion);
    press(key::kEnter);
    press(key::kEnter);  // estimate
    type(" ");           // the convergence notice
    type("y");
    type("p");
    press(key::kEscape);  // leave the results
    press(key::kEscape);  // (should the results not have been reached)
  }
  const ResultSheet* parameter_sheet() const {
    for (const auto& s : sheets)
      if (s.title[0].starts_with("Parameter Estimates")) return &s;
    return nullptr;
  }
  std::vector<ColumnSummary> stats;
  std::vector<FixedText<8>> file_names;
  std::vector<ResultSheet> sheets;
};

TEST_F(EstimationRunTest, ExponentialGrowthByLeastSquares) {
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({static_cast<double>(i), kGrowthY[static_cast<std::size_t>(i)]});
  store(rows, {"X", "Y"});
  built_in(kModelExponentialGrowth, 1, kLossLeastSquares);
  shared_settings().word(kInputFileState) = 3;
  shared_settings().input_file_name = FixedText<40>{"growth.qta"};
  shared_settings().input_file_header = FixedText<79>{"twenty years of growth"};
  open_report();
  estimate_and_show_parameters();
  EXPECT_EQ(estimation_screen(), 1);
  EXPECT_TRUE(shown("Number of parameters to be estimated: 3", 5));

  const std::string text = report();
  // The settings block is headed by the data file's block.
  const std::size_t header = text.find("data file: growth.qta");
  ASSERT_NE(header, std::string::npos) << text;
  EXPECT_LT(header, text.find("twenty years of growth"));
  EXPECT_LT(text.find("twenty years of growth"), text.find("Model is: "));
  EXPECT_NE(text.find("Estimation method: quasi-Newton"), std::string::npos);
  EXPECT_NEAR(number_after(text, "Final value: "), 1.5025124909800103, 1.5e-6);
  EXPECT_NEAR(number_after(text, "Proportion of variance accounted for: "), 0.9940150329476538, 1e-6);

  const ResultSheet* p = parameter_sheet();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->rows, 4);
  EXPECT_EQ(p->row_labels[2], "t(17)   ");
  EXPECT_EQ(p->heading_2, (std::vector<std::string>{"Const.C ", "Const.B0", "X       "}));
  const double estimates[] = {5.182291252190234, 0.2014157257758143, 0.1250676569315025};
  // From the exact Hessian of the sum of squares (not Gauss-Newton's J'J).
  const double errors[] = {0.3373909114454058, 0.1746807902292662, 0.008444052960084375};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(p->value(1, c), estimates[c - 1], 2e-3 * std::fabs(estimates[c - 1]) + 1e-4);
    EXPECT_NEAR(p->value(2, c), errors[c - 1], 1e-4 * errors[c - 1]);
    EXPECT_NEAR(p->value(3, c), p->value(1, c) / p->value(2, c), 1e-9 * std::fabs(p->value(3, c)));
  }
}

TEST_F(EstimationRunTest, LogitAndProbitByMaximumLikelihood) {
  struct Case {
    std::int16_t type;
    double loss;
    double b0, b1, se0, se1;
    double chi, p;
  };
  const Case cases[] = {
      {kModelLogit, 21.970395405595774, 0.5312074334327987, 0.9784751090892871, 0.3778505403548367,
       0.35409742612133543, 9.900142549548967, 0.001652659696936336},
      {kModelProbit, 22.037804947605625, 0.3165956031667059, 0.5726547228300786, 0.22055966608832298,
       0.19343194610799935, 9.765323465529264, 0.0017783422432454273},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < kBinaryX.size(); ++i) rows.push_back({kBinaryX[i], kBinaryY[i]});
    store(rows, {"DOSE", "DIED"});
    built_in(c.type, 1, kLossMaximumLikelihood);
    sheets.clear();
    keys.clear();
    open_report();
    estimate_and_show_parameters();
    EXPECT_EQ(estimation_screen(), 1);
    const std::string text = report();
    EXPECT_NEAR(number_after(text, "Final value: "), c.loss, 1e-6);
    EXPECT_NEAR(number_after(text, "No. of 0's: "), 16.0, 1e-9);
    EXPECT_NEAR(number_after(text, "No. of 1's: "), 24.0, 1e-9);
    EXPECT_NEAR(number_after(text, "for this model = "), 2 * c.loss, 1e-4);
    EXPECT_NEAR(number_after(text, "intercept only: "), 2 * 26.920466680370257, 1e-4);
    EXPECT_NEAR(number_after(text, "Chi-square = "), c.chi, 1e-4);
    EXPECT_NEAR(number_after(text, "p = "), c.p, 1e-4);

    const ResultSheet* p = parameter_sheet();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->rows, 4);
    EXPECT_NEAR(p->value(1, 1), c.b0, 1e-3);
    EXPECT_NEAR(p->value(1, 2), c.b1, 1e-3);
    // Maximum-likelihood errors: the inverse Hessian as it stands (scale 1).
    EXPECT_NEAR(p->value(2, 1), c.se0, 1e-4 * c.se0);
    EXPECT_NEAR(p->value(2, 2), c.se1, 1e-4 * c.se1);
    EXPECT_EQ(p->title[1], "Standard Errors were computed");
    close_case_store();
  }
}

TEST_F(EstimationRunTest, UserModelMichaelisMenten) {
  const std::vector<double> conc = {0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10};
  const std::vector<double> rate = {76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200};
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < conc.size(); ++i) rows.push_back({conc[i], rate[i]});
  store(rows, {"CONC", "RATE"});
  NonlinearModelSettings& model = nonlinear_model_settings();
  NonlinearRunSettings& run = nonlinear_run_settings();
  model.model_type = kModelUser;
  model.file_variable_count = 2;
  run.model_statement = FixedText<kStatementFieldLength>{"RATE = VM*CONC/(K+CONC)"};
  run.loss_statement = FixedText<kStatementFieldLength>{"( PRED - OBS ) ** 2"};
  ASSERT_EQ(compile_user_statement(0, file_names, model, run).error_number, kCompiledOk);
  ASSERT_EQ(compile_user_statement(1, file_names, model, run).error_number, kCompiledOk);
  std::vector<double> missing(file_names.size(), -9999.0);
  ASSERT_GT(build_column_map(model, run, file_names, missing), 0);
  model.valid_cases = 12;
  // Start values near the answer: a user model has no default that reaches it from 0.1.
  type("s");
  type("nn");  // new values, item by item
  type("200");
  press(key::kEnter);
  type("0.1");
  press(key::kEnter);
  press(key::kEnter);  // leave the list
  open_report();
  estimate_and_show_parameters();
  EXPECT_EQ(estimation_screen(), 1);
  const std::string text = report();
  EXPECT_NE(text.find("User defined start values:"), std::string::npos) << text;
  EXPECT_NEAR(number_after(text, "Final value: "), 1195.4488144393595, 1e-3);
  const ResultSheet* p = parameter_sheet();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->heading_2, (std::vector<std::string>{"VM      ", "K       "}));
  EXPECT_NEAR(p->value(1, 1), 212.68374314253606, 0.05);
  EXPECT_NEAR(p->value(1, 2), 0.06412128168156705, 5e-5);
  ASSERT_EQ(p->rows, 4);
  // From the exact Hessian of the sum of squares.
  EXPECT_NEAR(p->value(2, 1), 7.160668008082683, 1e-4 * 7.160668008082683);
  EXPECT_NEAR(p->value(2, 2), 0.008711241249365185, 1e-4 * 0.008711241249365185);
}

// Standard errors come from the Hessian of the loss at the estimates, whichever
// method found them: a straight line by least squares (exact OLS errors,
// worked out here in closed form) and the logit by maximum likelihood
// (Newton-Raphson in fit_references.py), to 1e-4 relative.
TEST_F(EstimationRunTest, StandardErrorsAreExactAfterEveryMethodWithQuasiNewton) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<double> y = {3.1, 4.2, 4.3, 5.3, 5.2, 6.4, 6.7, 6.8, 7.9, 8.2, 8.3, 9.4};
  // OLS: b = Sxy / Sxx, a = ybar - b xbar, s^2 = RSS / (N - 2),
  // se(b) = sqrt(s^2 / Sxx), se(a) = sqrt(s^2 (1 / N + xbar^2 / Sxx)).
  const double count = static_cast<double>(x.size());
  double xbar = 0.0, ybar = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    xbar += x[i] / count;
    ybar += y[i] / count;
  }
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - xbar) * (x[i] - xbar);
    sxy += (x[i] - xbar) * (y[i] - ybar);
  }
  const double slope = sxy / sxx;
  const double intercept = ybar - slope * xbar;
  double rss = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) rss += std::pow(y[i] - intercept - slope * x[i], 2);
  const double s2 = rss / (count - 2.0);
  const double line_errors[] = {std::sqrt(s2 * (1.0 / count + xbar * xbar / sxx)), std::sqrt(s2 / sxx)};
  const double logit_errors[] = {0.3778505403548367, 0.35409742612133543};

  struct Method {
    const char* keys;  // the method menu's item
    const char* name;
  };
  const Method methods[] = {{"e1", "quasi-Newton"},
                            {"e3", "Simplex and quasi-Newton"},
                            {"e5", "Hooke-Jeeves and quasi-Newton"},
                            {"e7", "Rosenbrock and quasi-Newton"}};
  for (const Method& m : methods) {
    for (const bool line : {true, false}) {
      SCOPED_TRACE(std::string(m.name) + (line ? ", straight line" : ", logit"));
      sheets.clear();
      keys.clear();
      reset_nonlinear_work_area();
      reset_nonlinear_settings();
      if (line) {
        std::vector<std::vector<double>> rows;
        for (std::size_t i = 0; i < x.size(); ++i) rows.push_back({x[i], y[i]});
        store(rows, {"X", "Y"});
        NonlinearModelSettings& model = nonlinear_model_settings();
        NonlinearRunSettings& run = nonlinear_run_settings();
        model.model_type = kModelUser;
        model.file_variable_count = 2;
        run.model_statement = FixedText<kStatementFieldLength>{"Y = A + B*X"};
        run.loss_statement = FixedText<kStatementFieldLength>{"(PRED-OBS)**2"};
        ASSERT_EQ(compile_user_statement(0, file_names, model, run).error_number, kCompiledOk);
        ASSERT_EQ(compile_user_statement(1, file_names, model, run).error_number, kCompiledOk);
        std::vector<double> missing(file_names.size(), -9999.0);
        ASSERT_GT(build_column_map(model, run, file_names, missing), 0);
        model.valid_cases = static_cast<std::int32_t>(x.size());
      } else {
        std::vector<std::vector<double>> rows;
        for (std::size_t i = 0; i < kBinaryX.size(); ++i) rows.push_back({kBinaryX[i], kBinaryY[i]});
        store(rows, {"DOSE", "DIED"});
        built_in(kModelLogit, 1, kLossMaximumLikelihood);
      }
      type(m.keys);
      // Criterion 5E-4: a direct search that ends so close to the optimum that
      // the quasi-Newton phase needs fewer than 4 iterations offers no
      // standard errors; this one leaves it those iterations.
      estimate_and_show_parameters("0.0005");
      EXPECT_EQ(estimation_screen(), 1);
      EXPECT_EQ(nonlinear_run_settings().method, m.keys[1] == '1' ? 2 : m.keys[1] - '0');
      const ResultSheet* p = parameter_sheet();
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(p->rows, 4) << "no standard errors offered";
      EXPECT_EQ(p->title[1], line ? "" : "Standard Errors were computed");
      const double* exact = line ? line_errors : logit_errors;
      for (int c = 1; c <= 2; ++c) {
        EXPECT_NEAR(p->value(2, c), exact[c - 1], 1e-4 * exact[c - 1]) << "parameter " << c;
      }
      if (line) {
        EXPECT_NEAR(p->value(1, 1), intercept, 1e-4);
        EXPECT_NEAR(p->value(1, 2), slope, 1e-4);
      }
      close_case_store();
    }
  }
}

// The factors inverted for the standard errors: the Hessian's by differences
// when it is positive definite; the quasi-Newton ones when the loss has no
// curvature in a parameter (the estimated breakpoint of a piecewise model only
// picks the cases of each line, so the loss is flat in it between the data).
TEST_F(EstimationRunTest, QuasiNewtonFactorsStandOnlyWhereTheLossHasNoCurvature) {
  for (const bool piecewise : {false, true}) {
    SCOPED_TRACE(piecewise ? "piecewise" : "growth");
    sheets.clear();
    keys.clear();
    reset_nonlinear_work_area();
    reset_nonlinear_settings();
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 20; ++i) {
      const double x = i;
      const double y = piecewise ? (i < 10 ? 1.0 + 0.5 * x : -9.0 + 1.5 * x) + 0.1 * std::sin(2.1 * i)
                                 : kGrowthY[static_cast<std::size_t>(i)];
      rows.push_back({x, y});
    }
    store(rows, {"X", "Y"});
    built_in(piecewise ? kModelPiecewiseLinear : kModelExponentialGrowth, 1, kLossLeastSquares);
    if (piecewise) nonlinear_run_settings().breakpoint = kBreakpointEstimated;
    estimate_and_show_parameters();
    EXPECT_EQ(estimation_screen(), 1);
    const NonlinearWorkArea& ws = nonlinear_work_area();
    const std::int16_t n = ws.parameter_count;
    ASSERT_EQ(n, piecewise ? 5 : 3);
    const auto count = static_cast<std::size_t>(n * (n + 1) / 2);
    const bool same = std::equal(ws.errors.factors.begin(), ws.errors.factors.begin() + static_cast<long>(count),
                                 ws.quasi_newton.hessian.begin());
    EXPECT_EQ(same, piecewise);
    const ResultSheet* p = parameter_sheet();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rows, 4);
    // The table says where its standard errors come from when the approximation stands in.
    EXPECT_EQ(p->title[0], piecewise ? "Parameter Estimates (Q-N Std.Err.)" : "Parameter Estimates");
    close_case_store();
  }
}

class ResultsMenuTest : public EstimationRunTest {
 protected:
  void growth_data() {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 20; ++i) rows.push_back({static_cast<double>(i), kGrowthY[static_cast<std::size_t>(i)]});
    store(rows, {"X", "Y"});
    built_in(kModelExponentialGrowth, 1, kLossLeastSquares);
  }
  // The results menu as shown at the last wait before leaving.
  std::string menu_row(int item) const {
    for (auto w = waits.rbegin(); w != waits.rend(); ++w) {
      if (w->rows[1].find("Results") == std::string::npos) continue;
      const int row = item <= 9 ? 13 + item : 4 + item;
      const int column = item <= 9 ? 6 : 42;
      return w->rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1), 34);
    }
    return "";
  }
};

TEST_F(ResultsMenuTest, DifferenceOfferedOnlyAfterAModelWithAnotherParameterCount) {
  for (std::int16_t previous_n : {2, 3}) {
    SCOPED_TRACE(previous_n);
    growth_data();
    previous_model() = PreviousModel{1, 2.5, previous_n};
    waits.clear();
    keys.clear();
    type("c0.0000001");
    press(key::kEnter);
    press(key::kEnter);
    type(" ");
    type("d");
    press(key::kEscape);
    press(key::kEscape);
    EXPECT_EQ(estimation_screen(), 1);
    const bool offered = previous_n != 3;
    EXPECT_EQ(menu_row(7).find("d - Difference (prev.model)") == 0, offered) << menu_row(7);
    const ResultSheet* d = nullptr;
    for (const auto& s : sheets)
      if (s.title[0] == "Difference from previous model") d = &s;
    EXPECT_EQ(d != nullptr, offered);
    if (d) {
      ASSERT_EQ(d->columns, 4);  // least squares: no p column
      EXPECT_NEAR(d->value(1, 1), 2.5, 1e-6);
      EXPECT_EQ(d->value(1, 2), 2.0);
      EXPECT_NEAR(d->value(1, 3), 1.5025124909800103 - 2.5 < 0 ? 2.5 - 1.5025124909800103 : 0.0, 1e-5);
      EXPECT_EQ(d->value(1, 4), 1.0);
    }
    // Leaving keeps this fit as the previous model.
    EXPECT_EQ(previous_model().set, 1);
    EXPECT_EQ(previous_model().parameter_count, 3);
    sheets.clear();
    close_case_store();
  }
}

TEST_F(ResultsMenuTest, WithoutStandardErrorsTheCovarianceAndScaleItemsStayBlank) {
  // The results of a search without the quasi-Newton phase, at the known optimum.
  growth_data();
  prepare_estimation_settings();
  NonlinearWorkArea& ws = nonlinear_work_area();
  ws.estimates[0] = 5.182291252190234;
  ws.estimates[1] = 0.2014157257758143;
  ws.estimates[2] = 0.1250676569315025;
  nonlinear_results_state().standard_errors_available = 0;
  type("c");  // not offered: ignored
  type("p");
  press(key::kEscape);
  EXPECT_EQ(results_screen(1.5025124909800103, 20.0f), 1);
  EXPECT_EQ(menu_row(2), std::string(34, ' '));
  EXPECT_EQ(menu_row(8), std::string(34, ' '));
  EXPECT_EQ(menu_row(1).find("p - Parameters & standard errors"), 0u);
  ASSERT_EQ(sheets.size(), 1u);  // the parameter table, estimates only
  EXPECT_EQ(sheets[0].rows, 1);
  EXPECT_EQ(sheets[0].graph_mode, 0);
  EXPECT_NEAR(sheets[0].value(1, 3), 0.1250676569315025, 1e-12);
}

TEST_F(ResultsMenuTest, CaseListingsByCaseNumberWithObservedEqualToTheDependent) {
  growth_data();
  prepare_estimation_settings();
  NonlinearWorkArea& ws = nonlinear_work_area();
  ws.estimates[0] = 5.182291252190234;
  ws.estimates[1] = 0.2014157257758143;
  ws.estimates[2] = 0.1250676569315025;
  fill_case_number_table();
  type("reo");
  press(key::kEscape);
  EXPECT_EQ(results_screen(1.5025124909800103, 20.0f), 1);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].title[0], "Residual Values ");
  EXPECT_EQ(sheets[0].heading_1[0], "Residual");
  EXPECT_EQ(sheets[1].title[0], "Predicted Values");
  EXPECT_EQ(sheets[2].title[0], "Observed Values ");
  EXPECT_EQ(sheets[2].heading_1[0], "Observd.");
  EXPECT_EQ(sheets[2].label_heading, "Case    ");
  for (const ResultSheet& s : sheets) {  // graph mode 0, no hook of the module
    EXPECT_EQ(s.graph_mode, 0);
    EXPECT_FALSE(static_cast<bool>(s.graph_hook));
  }
  ASSERT_EQ(sheets[2].rows, 20);
  EXPECT_EQ(sheets[2].row_labels[0], "C:1     ");
  EXPECT_EQ(sheets[2].row_labels[19], "C:20    ");
  for (int i = 1; i <= 20; ++i) {
    const double x = i - 1;
    const double predicted = 5.182291252190234 + std::exp(0.2014157257758143 + 0.1250676569315025 * x);
    EXPECT_NEAR(sheets[1].value(i, 1), predicted, 1e-5);
    EXPECT_NEAR(sheets[0].value(i, 1), kGrowthY[static_cast<std::size_t>(i - 1)] - predicted, 1e-5);
    EXPECT_NEAR(sheets[2].value(i, 1), kGrowthY[static_cast<std::size_t>(i - 1)], 1e-5);
  }
}

TEST_F(ResultsMenuTest, ScalingSwitchGivesTheRescalingTitleAndTheLikelihoodScale) {
  growth_data();
  type("c0.0000001");
  press(key::kEnter);
  press(key::kEnter);
  type(" ");
  type("p");  // NO: the loss's own error variance
  type("a");  // YES
  type("p");
  type("a");  // back to NO
  type("p");
  press(key::kEscape);
  press(key::kEscape);
  EXPECT_EQ(estimation_screen(), 1);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].title[1], "");
  EXPECT_EQ(sheets[1].title[1], "Standard Errors were computed");
  EXPECT_EQ(sheets[1].title[2], "after rescaling MS error to 1.");
  EXPECT_EQ(sheets[2].title[1], "");
  // NO: s = 2 loss / (N - n); YES for least squares: s = 2. The ratio of the
  // variances is loss / (N - n).
  const double ratio = sheets[0].value(2, 1) / sheets[1].value(2, 1);
  EXPECT_NEAR(ratio * ratio, 1.5025124909800103 / 17.0, 1e-6);
  EXPECT_EQ(sheets[2].value(2, 1), sheets[0].value(2, 1));
}

}  // namespace
}  // namespace qta::test
