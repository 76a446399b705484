// Estimation settings screen: the limits of the iteration count and the
// criterion with their messages, the method menu and its parameter limit
// (checked again when the estimation starts), the default steps by method,
// the piecewise model's estimated breakpoint, and refused step sizes.
#include <gtest/gtest.h>

#include <string>

#include "modules/nonlinear/estimation_screen.h"
#include "modules/nonlinear/results_screen.h"
#include "modules/nonlinear/tests/nonlinear_screen_test_support.h"

namespace qta::test {
namespace {

class EstimationScreenTest : public NonlinearScreenTest {
 protected:
  void SetUp() override {
    NonlinearScreenTest::SetUp();
    estimation_data_source().column_summary = [](int column) {
      // Column 3 of the piecewise fixture is the dependent: mean 7, range 2..12.
      return column == 3 ? ColumnSummary{7.0, 2.0, 2.0, 12.0} : ColumnSummary{};
    };
  }
  void TearDown() override {
    estimation_data_source() = EstimationDataSource{};
    NonlinearScreenTest::TearDown();
  }
  // A logit model with k independent variables (k + 1 parameters).
  void logit(int k) {
    NonlinearModelSettings& model = nonlinear_model_settings();
    model.model_type = kModelLogit;
    model.independent_count = static_cast<std::int16_t>(k);
    model.valid_cases = 100;
    nonlinear_run_settings().column_map.count = static_cast<std::int16_t>(k + 1);
  }
  // Runs the screen with the keys and Escape after them.
  void run(const std::string& text) {
    type(text);
    press(key::kEscape);
    EXPECT_EQ(estimation_screen(), 1);
  }
  std::string row_at_last_wait(int row) const { return last_row(row); }
};

TEST_F(EstimationScreenTest, IterationLimitsGiveTheHintAndFifty) {
  struct Case {
    const char* typed;
    int expected;
    bool hint;
  };
  const Case cases[] = {{"4", 50, true}, {"1000", 50, true}, {"5", 5, false}, {"999", 999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    waits.clear();
    logit(1);
    nonlinear_run_settings().maximum_iterations = 50;
    type("i");
    type(c.typed);
    press(key::kEnter);
    run("");
    EXPECT_EQ(nonlinear_run_settings().maximum_iterations, c.expected);
    const std::string row15 = row_at_last_wait(15);
    EXPECT_EQ(row15.substr(40, 3), std::to_string(c.expected).insert(0, 3 - std::to_string(c.expected).size(), ' '));
    // 5 <= N <= 999 with the code-page 437 sign.
    EXPECT_EQ(row15.find(std::string("5 \xF3 N \xF3 999")) != std::string::npos, c.hint);
  }
  // Escape in the field sets 50 as well.
  nonlinear_run_settings().maximum_iterations = 20;
  type("i");
  press(key::kEscape);
  run("");
  EXPECT_EQ(nonlinear_run_settings().maximum_iterations, 50);
}

TEST_F(EstimationScreenTest, CriterionLimitsWithTheirMessage) {
  struct Case {
    const char* typed;
    float expected;
    bool message;
  };
  const Case cases[] = {{"15", 0.01f, true}, {"10", 0.01f, true}, {"1E-9", 1e-7f, true},
                        {"0.001", 0.001f, false}, {"0.0000001", 1e-7f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    waits.clear();
    logit(1);
    nonlinear_run_settings().convergence_criterion = 1e-4f;
    type("c");
    type(c.typed);
    press(key::kEnter);
    run("");
    EXPECT_EQ(nonlinear_run_settings().convergence_criterion, c.expected);
    EXPECT_EQ(last_row(24).find(" Minimum = 0.0000001; maximum < 10.0.") == 0, c.message);
  }
}

TEST_F(EstimationScreenTest, RefusedTextGetsItsMessageAndTheNewValueReplacesIt) {
  struct Case {
    char option;
    int row, message_column;
    const char* refused;
    const char* message;
    bool backspace;  // pressed before the new value (at position 1 it changes nothing)
    const char* typed;
  };
  const Case cases[] = {
      {'i', 15, 46, "xyz", " CORRECT IT ", false, "150"},
      {'i', 15, 46, "xyz", " CORRECT IT ", true, "150"},
      {'c', 16, 45, "1E39", " TOO  LARGE ", true, ".002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.option) + c.refused + (c.backspace ? " <BS>" : ""));
    waits.clear();
    logit(1);
    nonlinear_run_settings().maximum_iterations = 50;
    nonlinear_run_settings().convergence_criterion = 1e-4f;
    type(std::string(1, c.option) + c.refused);
    press(key::kEnter);
    if (c.backspace) press(key::kBackspace);
    type(c.typed);
    press(key::kEnter);
    run("");
    const auto message_at = [&](const WaitSnapshot& w) {
      return w.rows.at(static_cast<std::size_t>(c.row - 1)).substr(static_cast<std::size_t>(c.message_column - 1), 12);
    };
    int shown = 0;
    for (const auto& w : waits) shown += message_at(w) == c.message ? 1 : 0;
    // At every key of the new entry, up to its Enter.
    EXPECT_EQ(shown, static_cast<int>(std::string(c.typed).size()) + (c.backspace ? 2 : 1));
    EXPECT_EQ(message_at(waits.back()), std::string(12, ' '));
    if (c.option == 'i') EXPECT_EQ(nonlinear_run_settings().maximum_iterations, 150);
    else EXPECT_EQ(nonlinear_run_settings().convergence_criterion, 0.002f);
  }
}

TEST_F(EstimationScreenTest, RosenbrockRefusedAboveThirtyParameters) {
  for (int k : {30, 29}) {  // 31 and 30 parameters
    SCOPED_TRACE(k);
    waits.clear();
    logit(k);
    nonlinear_run_settings().method = 2;
    const bool refused = k == 30;
    type("e6");
    if (refused) press(key::kEnter);  // the message's key
    run("");
    EXPECT_EQ(nonlinear_run_settings().method, refused ? 2 : 6);
    EXPECT_EQ(shown(" Too many parameters for this method; choose different method.", 25), refused);
  }
}

TEST_F(EstimationScreenTest, MethodMenuMapsItsFirstTwoItemsAndTheStepTexts) {
  logit(1);
  nonlinear_run_settings().method = 4;
  type("e2");  // menu item 2 is the Simplex, code 1
  run("");
  EXPECT_EQ(nonlinear_run_settings().method, 1);
  EXPECT_NE(last_row(18).find("Simplex"), std::string::npos);
  EXPECT_NE(last_row(19).find("1.0 for all parameters"), std::string::npos);

  waits.clear();
  type("e1");  // item 1: quasi-Newton, code 2
  run("");
  EXPECT_EQ(nonlinear_run_settings().method, 2);
  EXPECT_NE(last_row(19).find(".50 for all parameters"), std::string::npos);

  waits.clear();
  type("e4");
  run("");
  EXPECT_EQ(nonlinear_run_settings().method, 4);
  EXPECT_NE(last_row(19).find("2.0 for all parameters"), std::string::npos);
  // The next estimation's steps are the method's default.
  apply_default_settings();
  EXPECT_EQ(nonlinear_work_area().step_sizes[0], 2.0);
  EXPECT_EQ(nonlinear_work_area().step_sizes[1], 2.0);
}

TEST_F(EstimationScreenTest, MethodChoiceClearsThePreviousModelEvenWhenLeftWithEscape) {
  logit(1);
  previous_model().set = 1;
  type("e");
  press(key::kEscape);
  run("");
  EXPECT_EQ(previous_model().set, 0);
}

TEST_F(EstimationScreenTest, PiecewiseModelWithAnEstimatedBreakpoint) {
  NonlinearModelSettings& model = nonlinear_model_settings();
  NonlinearRunSettings& run_settings = nonlinear_run_settings();
  model.model_type = kModelPiecewiseLinear;
  model.independent_count = 2;
  model.valid_cases = 40;
  run_settings.breakpoint = kBreakpointEstimated;
  run_settings.column_map.count = 3;
  run_settings.column_map.names[0] = FixedText<8>{"AGE"};
  run_settings.column_map.names[1] = FixedText<8>{"DOSE"};
  run("");
  EXPECT_TRUE(shown("Number of parameters to be estimated: 7", 5));  // 2 (k + 1) + 1
  EXPECT_TRUE(shown("Breakpoint is: estimated by program", 8));
  const NonlinearWorkArea& ws = nonlinear_work_area();
  EXPECT_EQ(ws.parameter_count, 7);
  EXPECT_EQ(ws.start_values[6], 7.0);  // the mean of the dependent
  EXPECT_EQ(ws.step_sizes[6], 1.0);    // its range / 10
  EXPECT_EQ(ws.start_values[0], static_cast<double>(0.1f));
  std::array<FixedText<8>, kMaxParameters> names;
  build_parameter_names(names, "Breakpnt");
  const char* expected[] = {"Const.B0", "AGE     ", "DOSE    ", "Const.B0", "AGE     ", "DOSE    ", "Breakpnt"};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(names[static_cast<std::size_t>(k)].view(), expected[k]);
}

TEST_F(EstimationScreenTest, UserStepOfZeroIsRefusedWhenTheEstimationStarts) {
  logit(1);
  type("pn");   // step sizes, new values
  type("y0");   // a common value of 0
  press(key::kEnter);
  press(key::kEnter);  // leave the list
  press(key::kEnter);  // estimate
  press(key::kEnter);  // the message's key
  run("");
  EXPECT_TRUE(shown(" Step sizes must be above 0; change the step sizes.", 25));
  EXPECT_EQ(nonlinear_work_area().step_sizes[0], 0.0);
}

}  // namespace
}  // namespace qta::test
