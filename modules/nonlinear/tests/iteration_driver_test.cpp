// Iteration driver: every status the minimisers return, reached with fake
// losses, with the driver's messages, questions, return values and flags; the
// continuation that keeps the quasi-Newton factors; the quasi-Newton phase of
// the combined methods; the iteration lines.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "modules/nonlinear/iteration_driver.h"
#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/quasi_newton.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"
#include "modules/nonlinear/tests/nonlinear_screen_test_support.h"

namespace qta::test {
namespace {

// Runs the driver on losses given as plain functions and records what it asks of its services. The
// work area and run settings are reached through global accessors, so a test fills them with
// set_up_run before run_estimation. The method numbers used below are 1 for Simplex, 2 for
// quasi-Newton, 5 for Hooke-Jeeves followed by quasi-Newton, 6 for Rosenbrock and 7 for Rosenbrock
// followed by quasi-Newton.
class IterationDriverTest : public NonlinearScreenTest {
 protected:
  // n parameters from `start`, all steps `step`, with the method and limit.
  void set_up_run(std::vector<double> start, double step, std::int16_t method, std::int16_t maxit = 50,
                  float criterion = 1e-7f) {
    // The parameter count comes from the length of the start vector, and only that many start
    // values and steps are written; later entries of the work area keep what they held.
    NonlinearWorkArea& ws = nonlinear_work_area();
    ws.parameter_count = static_cast<std::int16_t>(start.size());
    for (std::size_t k = 0; k < start.size(); ++k) {
      ws.start_values[k] = start[k];
      ws.step_sizes[k] = step;
    }
    NonlinearRunSettings& run = nonlinear_run_settings();
    run.method = method;
    run.maximum_iterations = maxit;
    run.convergence_criterion = criterion;
  }
  // The hooks capture the fixture by pointer, so changing fail_loss, polls or stop_at_poll after
  // this call still affects the run. The services must not outlive the test object.
  EstimationServices services(Analytic f) {
    EstimationServices s;
    s.loss = [this, f](std::span<const double> x) -> std::optional<double> {
      // The point is recorded before the failure switch is looked at, so evaluations also counts
      // the calls that fail.
      evaluations.emplace_back(x.begin(), x.end());
      if (fail_loss) return std::nullopt;
      return f(x);
    };
    // With stop_at_poll at 0 the polls are not even counted and the run is never broken off; with
    // n it is stopped at poll n exactly. A second run in the same test needs polls set back to 0.
    s.poll_user_break = [this] { return stop_at_poll != 0 && ++polls == stop_at_poll; };
    s.report = [this](std::string_view text, std::string_view second, int column) {
      // Joins both texts and the column into one string, so a single comparison checks all three
      // arguments.
      reported.push_back(std::string(text) + "|" + std::string(second) + "|" + std::to_string(column));
    };
    return s;
  }
  std::vector<double> estimates(int n) const {
    const auto& e = nonlinear_work_area().estimates;
    return {e.begin(), e.begin() + n};
  }
  std::vector<std::vector<double>> evaluations;
  std::vector<std::string> reported;
  bool fail_loss = false;
  int polls = 0;
  int stop_at_poll = 0;
};

// The row of a prompt depends on the path: the question about viewing results appears on row 25
// after a failure message, but on row 24 after more iterations were declined.
constexpr const char* kReached = " Reached convergence; press any key to view results ... ";
constexpr const char* kMore = "Exceeded maximum number of iterations; 30 more iterations? ";
constexpr const char* kView = "View results anyway? ";

TEST_F(IterationDriverTest, QuasiNewtonConvergesToTheResultsWithStandardErrors) {
  set_up_run({0.0, 0.0}, 0.5, 2);
  double loss = 0.0;
  // Cleared first, so that the 1 expected after the run must have been set during it.
  processing_idle_flag() = 0;
  EXPECT_EQ(run_estimation(services(separable_quadratic), loss), run_result::kShowResults);
  EXPECT_EQ(nonlinear_results_state().standard_errors_available, 1);
  EXPECT_TRUE(shown(kReached, 23));
  EXPECT_EQ(processing_idle_flag(), 1);
  EXPECT_NEAR(estimates(2)[0], 0.3, 1e-4);
  EXPECT_NEAR(estimates(2)[1], -1.7, 1e-4);
  EXPECT_NEAR(loss, 1.0, 1e-8);
  // The heading with n = 2 has no note about the first 5 parameters.
  EXPECT_EQ(last_row(15).substr(2, 34), "Iteration    Loss      Parameters ");
  EXPECT_EQ(last_row(15).find("first 5"), std::string::npos);
}

// A Simplex run has no quasi-Newton phase to supply standard errors, so the flag must be 0 even
// though the fit converged and its results are shown. The estimates are held to 1e-2 only, against
// 1e-4 for quasi-Newton on the same loss.
TEST_F(IterationDriverTest, SimplexAloneLeavesNoStandardErrors) {
  set_up_run({0.0, 0.0}, 1.0, 1);
  double loss = 0.0;
  EXPECT_EQ(run_estimation(services(separable_quadratic), loss), run_result::kShowResults);
  EXPECT_EQ(nonlinear_results_state().standard_errors_available, 0);
  EXPECT_NEAR(estimates(2)[0], 0.3, 1e-2);
  EXPECT_NEAR(estimates(2)[1], -1.7, 1e-2);
  EXPECT_TRUE(shown(kReached, 23));
}

// Each of these endings returns kBack without offering the results. The user's own stop differs
// from the other two in that it shows no message and waits for no key.
TEST_F(IterationDriverTest, FailuresGoBackWithTheirMessages) {
  struct Case {
    const char* what;
    std::int16_t method;
    float criterion;
    Analytic loss;
    bool fail_loss;
    int stop_at_poll;
    const char* message;  // on row 25 at a wait; nullptr: no message at all
  };
  const Case cases[] = {
      {"-99 user stop", 2, 1e-7f, separable_quadratic, false, 1, nullptr},
      {"999 loss not evaluable", 2, 1e-7f, separable_quadratic, true, 0,
       " Error in function; change start values/precision/step size."},
      // The Simplex refuses a criterion of 0 (its code 1 reads as 0).
      {"0 internal error", 1, 0.0f, separable_quadratic, false, 0, " System error 0 in iterative estimation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the recorded waits, the poll count and both failure switches
    // are set anew each time. Otherwise a message from an earlier case could satisfy the check of
    // a later one.
    waits.clear();
    set_up_run({0.0, 0.0}, 0.5, c.method, 50, c.criterion);
    fail_loss = c.fail_loss;
    stop_at_poll = c.stop_at_poll;
    polls = 0;
    double loss = 0.0;
    EXPECT_EQ(run_estimation(services(c.loss), loss), run_result::kBack);
    if (c.message) {
      EXPECT_TRUE(shown(c.message, 25));
    } else {
      EXPECT_TRUE(waits.empty());
    }
    EXPECT_EQ(times_shown(kView), 0);
  }
}

// With destination 2 and style 2 the failure also goes to the report hook, in a single call: the
// two halves of the sentence are separate arguments and 56 is the column passed with them.
TEST_F(IterationDriverTest, IllegalFunctionCallIsReportedOnOneLine) {
  shared_settings().word(kOutputDestination) = 2;
  shared_settings().word(kReportStyle) = 2;
  set_up_run({0.0, 0.0}, 0.5, 2);
  fail_loss = true;
  double loss = 0.0;
  EXPECT_EQ(run_estimation(services(separable_quadratic), loss), run_result::kBack);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "An illegal function call occured; change start values, |precision, or step size |56");
}

// The loss fails as in the test above, which did produce a report line; with destination 3 and
// style 1 the hook must not be called at all.
TEST_F(IterationDriverTest, NothingIsReportedWithTheBriefStyle) {
  shared_settings().word(kOutputDestination) = 3;
  shared_settings().word(kReportStyle) = 1;
  set_up_run({0.0, 0.0}, 0.5, 2);
  fail_loss = true;
  double loss = 0.0;
  run_estimation(services(separable_quadratic), loss);
  EXPECT_TRUE(reported.empty());
}

TEST_F(IterationDriverTest, VanishedDirectionAsksBeforeTheResults) {
  // A minimum of exactly 0: at it the central differences vanish and the
  // search direction with them (status 2).
  auto exact_zero = [](std::span<const double> x) {
    return (x[0] - 0.3) * (x[0] - 0.3) + 10.0 * (x[1] + 1.7) * (x[1] + 1.7);
  };
  shared_settings().word(kOutputDestination) = 2;
  shared_settings().word(kReportStyle) = 3;
  set_up_run({0.0, 0.0}, 0.5, 2);
  // The space dismisses the message about redundant predictors and the y answers the question that
  // follows it.
  type(" y");
  double loss = 0.0;
  EXPECT_EQ(run_estimation(services(exact_zero), loss), run_result::kShowResults);
  EXPECT_TRUE(shown(" Predictors are probably very redundant; estimates suspect.", 25));
  EXPECT_TRUE(shown(kView, 25));
  EXPECT_EQ(nonlinear_results_state().standard_errors_available, 1);
  // The report has its own wording, without the leading space of the screen text. The second text
  // is empty and the column 0, which gives the ending ||0.
  EXPECT_EQ(reported, (std::vector<std::string>{"Predictors are probably very redundant; current estimates suspect||0"}));

  // The same with a loss above 1E20 goes back without the question.
  waits.clear();
  type(" ");
  // The factor 1e30 keeps the valley visible on top of 1e21, where neighbouring doubles lie about
  // 1.3e5 apart. Unscaled, the 28.99 at the start would be lost in rounding and the loss would
  // look constant.
  EXPECT_EQ(run_estimation(services([&](std::span<const double> x) { return 1e21 + 1e30 * exact_zero(x); }), loss),
            run_result::kBack);
  EXPECT_EQ(times_shown(kView), 0);
}

TEST_F(IterationDriverTest, TooFewQuasiNewtonIterationsClearsTheStandardErrors) {
  // From the minimum itself no step helps: the search stops after 2 iterations.
  set_up_run({0.0}, 0.5, 2);
  type(" y");  // the message's key, then the answer
  double loss = 0.0;
  auto at_minimum = [](std::span<const double> x) { return 1.0 + x[0] * x[0]; };
  // The loss here is 1, far below 1E20, so the question is asked and y leads to the results.
  // Viewing them and having standard errors are separate matters: the flag stays 0.
  EXPECT_EQ(run_estimation(services(at_minimum), loss), run_result::kShowResults);
  EXPECT_EQ(nonlinear_results_state().standard_errors_available, 0);
  EXPECT_TRUE(shown(" Too few Q-N iterations, cannot compute standard errors.", 25));
  EXPECT_TRUE(shown(kView, 25));
}

TEST_F(IterationDriverTest, AFailedFitAboveTenToTheTwentyOffersNoResults) {
  // A constant loss of 1E21: the quasi-Newton search ends at once (status 5)
  // and the failure text replaces the too-few-iterations text.
  set_up_run({0.0}, 0.5, 2);
  double loss = 0.0;
  processing_idle_flag() = 0;
  EXPECT_EQ(run_estimation(services([](std::span<const double>) { return 1e21; }), loss), run_result::kBack);
  EXPECT_TRUE(shown(" Estimation failed; change estimation method/start values.", 25));
  EXPECT_EQ(times_shown(kView), 0);
  // The idle flag is set on the failing way out as well as after convergence.
  EXPECT_EQ(processing_idle_flag(), 1);
}

TEST_F(IterationDriverTest, RosenbrockWithoutNewDirectionsAsksTheFinalQuestion) {
  // Direction 2's progress cancels to 0: no new set of directions.
  set_up_run({0.0, 0.0}, 1.0, 6);
  // The space dismisses the failure message and n refuses the results, hence kBack. The scripted
  // losses lie far below 1E20, so the question does appear, unlike in the test with the constant
  // 1e21.
  type(" n");
  double loss = 0.0;
  EXPECT_EQ(run_estimation(services(scripted({10, 9, 8, 7, 7.5, 7.2, 6})), loss), run_result::kBack);
  EXPECT_TRUE(shown(" Estimation failed; change estimation method/start values.", 25));
  EXPECT_TRUE(shown(kView, 25));
  EXPECT_EQ(nonlinear_results_state().standard_errors_available, 0);
}

// The same scripted losses as in the test above, but with method 7 the Rosenbrock failure does not
// end the run: after its message the driver goes on to the quasi-Newton phase.
TEST_F(IterationDriverTest, CombinedRosenbrockGoesOnWithQuasiNewtonAfterAFailure) {
  set_up_run({0.0, 0.0}, 1.0, 7);
  // One key is enough for the Rosenbrock message, since the next phase starts without a question
  // in between.
  type(" ");
  double loss = 0.0;
  run_estimation(services(scripted({10, 9, 8, 7, 7.5, 7.2, 6})), loss);
  EXPECT_TRUE(shown(" Estimation failed; change estimation method/start values.", 25));
  // The quasi-Newton phase ran with steps of 0.25 from the Rosenbrock result.
  EXPECT_EQ(nonlinear_work_area().step_sizes[0], 0.25);
  EXPECT_EQ(nonlinear_work_area().step_sizes[1], 0.25);
  // The offset of a quasi-Newton difference is the step times 1e-4 in single precision: 0.25 *
  // 1e-4 = 2.5e-5. With the original step of 1 it would be 1e-4, so finding a point at this
  // distance from the final estimate shows both that the phase ran and that it used the new step.
  const double z = 0.25 * 9.999999747378752e-05;
  bool quasi_newton_difference = false;
  for (const auto& p : evaluations) quasi_newton_difference |= std::fabs(p[0] - (estimates(2)[0] + z)) < 1e-12;
  EXPECT_TRUE(quasi_newton_difference);
}

TEST_F(IterationDriverTest, CombinedHookeJeevesThenQuasiNewton) {
  set_up_run({0.0, 0.0}, 1.0, 5);
  double loss = 0.0;
  const std::int16_t result = run_estimation(services(narrow_valley), loss);
  EXPECT_EQ(result, run_result::kShowResults);
  // The run began with steps of 1, so 0.25 shows that the driver replaced them for the second
  // phase.
  EXPECT_EQ(nonlinear_work_area().step_sizes[0], 0.25);
  EXPECT_NEAR(estimates(2)[0], 1.0, 1e-2);
  EXPECT_NEAR(estimates(2)[1], 1.0, 2e-2);
}

TEST_F(IterationDriverTest, IterationLimitDeclinedThenResultsViewedAnyway) {
  set_up_run({-1.2, 1.0}, 0.5, 2, 5);
  // The n declines 30 more iterations and the y then asks for the results. Both prompts read from
  // the same queue, so the order of the letters matters.
  type("ny");
  double loss = 0.0;
  EXPECT_EQ(run_estimation(services(narrow_valley), loss), run_result::kShowResults);
  EXPECT_TRUE(shown(kMore, 24));
  EXPECT_TRUE(shown(kView, 24));
  EXPECT_EQ(times_shown(kReached), 0);
  // Five quasi-Newton iterations are enough for standard errors, whereas the search that stopped
  // after 2 had them cleared. Ending at the limit does not clear them.
  EXPECT_EQ(nonlinear_results_state().standard_errors_available, 1);
}

TEST_F(IterationDriverTest, IterationLimitDeclinedAndResultsRefused) {
  set_up_run({-1.2, 1.0}, 0.5, 2, 5);
  // The second n refuses the results; it is the only change from the test above and turns
  // kShowResults into kBack.
  type("nn");
  double loss = 0.0;
  EXPECT_EQ(run_estimation(services(narrow_valley), loss), run_result::kBack);
}

TEST_F(IterationDriverTest, ThirtyMoreIterationsKeepTheQuasiNewtonFactors) {
  // What the first call leaves, run by hand: 5 iterations, then 30 more from
  // its estimates in mode 3 with its factors.
  QuasiNewtonFactors factors;
  Trace first_trace;
  const Outcome first = run_quasi_newton(recording_hooks(first_trace, narrow_valley), {-1.2, 1.0}, 0.5, 1e-7, 5,
                                         factors);
  // Fatal, because the continuation by hand has a meaning only if the first call really stopped at
  // its limit.
  ASSERT_EQ(first.status, estimation_status::kIterationLimit);
  Trace second_trace;
  // The factors object filled by the first call is passed on, and the last argument selects mode
  // 3, which continues from it. The start is first.x, not the original start.
  const Outcome second = run_quasi_newton(recording_hooks(second_trace, narrow_valley), first.x, 0.5, 1e-7, 30,
                                          factors, 3);

  set_up_run({-1.2, 1.0}, 0.5, 2, 5);
  type("y");  // 30 more
  type("nn");  // should the second call stop at its limit too
  double loss = 0.0;
  run_estimation(services(narrow_valley), loss);
  EXPECT_TRUE(shown(kMore, 24));
  // Compared without a tolerance: the driver must repeat the same arithmetic step by step. If it
  // rebuilt the factors or began from another point, the iterations would take a different path.
  EXPECT_EQ(estimates(2), second.x);
  EXPECT_EQ(loss, second.loss);
  // The equal count also rules out evaluations of the driver's own, such as one more look at the
  // loss between the two calls.
  EXPECT_EQ(evaluations.size(), first_trace.evaluations.size() + second_trace.evaluations.size());
}

TEST_F(IterationDriverTest, IterationLinesCycleThroughRowsSixteenToTwentyTwo) {
  NonlinearWorkArea& ws = nonlinear_work_area();
  ws.parameter_count = 6;
  iteration_display_state().row = 15;
  const std::vector<double> p = {1.5, -2.25, 3.0, 4.0, 5.0, 6.0};
  for (std::int16_t i = 0; i <= 8; ++i) show_iteration_line(i, 100.0 + i, p, 6);
  // Line 7 went to row 16 again, line 8 to row 17; row 18 was blanked for the next.
  EXPECT_EQ(screen_row(16).substr(2, 4), "   7");
  EXPECT_EQ(screen_row(17).substr(2, 4), "   8");
  EXPECT_EQ(screen_row(18).substr(2, 77), std::string(77, ' '));
  EXPECT_EQ(screen_row(19).substr(2, 4), "   3");
  // The loss at column 17 and five parameters from column 29, 8 wide.
  EXPECT_EQ(screen_row(17).substr(16, 8), "108.0000");
  // Each parameter field starts 9 places after the one before, so the fifth is at 28 + 4 * 9 = 64.
  // The text is cut to 8 characters including the sign, which costs -2.25000 one decimal against
  // 1.500000.
  EXPECT_EQ(screen_row(17).substr(28, 8), "1.500000");
  EXPECT_EQ(screen_row(17).substr(37, 8), "-2.25000");
  EXPECT_EQ(screen_row(17).substr(64, 8), "5.000000");
  // The sixth parameter was passed in with the others but must not appear on the line.
  EXPECT_EQ(screen_row(17).find("6.0"), std::string::npos);
}

// The two losses go to consecutive rows and must print alike. Without the cap, 1e300 would show a
// different exponent from 1e36.
TEST_F(IterationDriverTest, IterationLineCapsTheLossAtTenToTheThirtySix) {
  iteration_display_state().row = 15;
  const std::vector<double> p = {0.0};
  show_iteration_line(0, 1e300, p, 1);
  show_iteration_line(1, 1e36, p, 1);
  EXPECT_EQ(screen_row(16).substr(16, 8), screen_row(17).substr(16, 8));
}

TEST_F(IterationDriverTest, HeadingNotesTheFirstFiveParameters) {
  set_up_run({0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.5, 2);
  // Only the heading matters here, so the run is stopped at its first poll. Six parameters are one
  // more than a line can show, which brings in the note that the run with two parameters must not
  // have.
  stop_at_poll = 1;
  double loss = 0.0;
  run_estimation(services([](std::span<const double> x) {
                   double s = 1.0;
                   for (double v : x) s += (v - 1.0) * (v - 1.0);
                   return s;
                 }),
                 loss);
  EXPECT_EQ(screen_row(15).substr(2, 59), "Iteration    Loss      Parameters (first 5 parameters only)");
}

}  // namespace
}  // namespace qta::test
