// The iteration driver and the iteration lines.
#include "modules/nonlinear/iteration_driver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "modules/nonlinear/hooke_jeeves.h"
#include "modules/nonlinear/loss.h"
#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "modules/nonlinear/quasi_newton.h"
#include "modules/nonlinear/rosenbrock.h"
#include "modules/nonlinear/simplex.h"
#include "platform/video_memory.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Carries an estimation from the start values to an outcome: it picks a minimiser by method
// number, runs it on the shared work area and turns its status into a message, a question or
// another pass. run_estimation loops, one search per pass, and repeats when the user grants more
// iterations or when a combined method goes on to quasi-Newton. The minimisers reach the loss, the
// iteration lines and the user's break through hooks made from the services. Start values and step
// sizes must be in the work area before the call. The standard_errors_available flag also marks
// the quasi-Newton phase while the loop runs.
NonlinearResultsState g_results_state;
IterationDisplayState g_display_state;

// Fixed values handed to the minimisers; 1E-4 and 1.2 are single-precision
// constants widened.
constexpr double kDifferenceStep = static_cast<double>(1e-4f);
constexpr double kFirstReduction = 0.5;
constexpr double kPatternFactor = static_cast<double>(1.2f);
constexpr double kExpansion = 2.0;
constexpr double kContraction = 0.5;
// A loss beyond this size in either direction counts as no fit, and the user is not offered the
// results.
constexpr double kFailedFit = 1e20;
// Keeps the displayed loss within single precision, to which it is narrowed.
constexpr double kDisplayCap = static_cast<double>(1e36f);
constexpr std::int16_t kMoreIterations = 30;
constexpr double kQuasiNewtonPhaseStep = 0.25;

constexpr int kHeadingRow = 15;
constexpr int kFirstLineRow = 16;
constexpr int kLastLineRow = 22;
constexpr int kNoticeRow = 23;
constexpr char kVerticalFrame = static_cast<char>(0xB3);
constexpr char kHorizontalFrame = static_cast<char>(0xC4);

constexpr std::string_view kHeading = "Iteration    Loss      Parameters ";
constexpr std::string_view kFirstFive = "(first 5 parameters only)";
constexpr std::string_view kComputing = " Computing; please wait ";
constexpr std::string_view kErrorInFunction = " Error in function; change start values/precision/step size.";
constexpr std::string_view kRedundant = " Predictors are probably very redundant; estimates suspect.";
constexpr std::string_view kFailed = " Estimation failed; change estimation method/start values.";
constexpr std::string_view kTooFew = " Too few Q-N iterations, cannot compute standard errors.";
constexpr std::string_view kSystemError = " System error 0 in iterative estimation.";
constexpr std::string_view kMoreQuestion = "Exceeded maximum number of iterations; 30 more iterations? ";
constexpr std::string_view kViewAnyway = "View results anyway? ";
constexpr std::string_view kPerformingQuasiNewton = " Performing quasi-Newton estimation ... ";
constexpr std::string_view kReachedConvergence = " Reached convergence; press any key to view results ... ";

constexpr std::string_view kReportIllegalCall = "An illegal function call occured; change start values, ";
constexpr std::string_view kReportIllegalCallEnd = "precision, or step size ";
// The first part is 55 characters long with its closing blank, so a second part at column 56
// follows on without a gap.
constexpr int kReportIllegalCallEndColumn = 56;
constexpr std::string_view kReportRedundant = "Predictors are probably very redundant; current estimates suspect";
constexpr std::string_view kReportFailed =
    " Estimation failed probably due to rounding errors, try different method ";
constexpr std::string_view kReportTooFew = "Too few quasi-newton iterations; standard errors cannot be computed";

void put_text(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

void frame_rule(int row, int column, int count) {
  set_output_position(row, column);
  fill_cells(count, kHorizontalFrame, colour_attribute(4));
}

void show_computing_notice() {
  set_input_field_colour();
  put_text(kNoticeRow, 6, kComputing);
  show_busy_marker();
}

// One beep, the message on the bottom row, a key.
void show_driver_error(std::string_view text) {
  sound_beep();
  show_error_and_wait(text);
}

// Methods that search without derivatives first, by simplex (3), Hooke-Jeeves (5) or Rosenbrock
// (7), and then go on with quasi-Newton.
bool is_combined(std::int16_t method) { return method == 3 || method == 5 || method == 7; }

void set_finished() { processing_idle_flag() = 1; }

// "View results anyway? " at the row; yes shows the results.
std::int16_t ask_view_results(int row) {
  set_input_field_colour();
  put_text(row, 1, kViewAnyway);
  const int answer = read_yes_no_escape();
  set_normal_colour();
  set_finished();
  // Only an answer of 0 shows the results; no and Esc both go back.
  return answer == 0 ? run_result::kShowResults : run_result::kBack;
}

// Goes back without asking when the loss is too large to be a fit.
std::int16_t final_question(double loss) {
  if (std::fabs(loss) > kFailedFit) {
    set_finished();
    return run_result::kBack;
  }
  return ask_view_results(25);
}

}  // namespace

NonlinearResultsState& nonlinear_results_state() { return g_results_state; }
IterationDisplayState& iteration_display_state() { return g_display_state; }

// Report lines are written only for destinations 2 and 3, and only with a report style above 1.
bool report_is_printed() {
  const SharedSettings& s = shared_settings();
  const int destination = s.word(kOutputDestination);
  return (destination == 2 || destination == 3) && s.word(kReportStyle) > 1;
}

EstimationServices module_estimation_services() {
  EstimationServices services;
  services.loss = [](std::span<const double> p) -> std::optional<double> {
    double l = 0.0;
    // A true return from evaluate_loss means there is no usable loss; it reaches the minimisers as
    // an empty optional.
    if (evaluate_loss(p, 0, l)) return std::nullopt;
    return l;
  };
  services.poll_user_break = [] { return poll_user_break() == 1; };
  services.report = [](std::string_view text, std::string_view second, int second_column) {
    report_text_line(text, second, second_column);
  };
  return services;
}

// Writes the lines in a ring over rows 16 to 22, going back to 16 after 22. The row is kept in the
// display state, so lines continue where they were when a search is resumed.
void show_iteration_line(std::int16_t iteration, double loss, std::span<const double> parameters, std::int16_t n) {
  int row = g_display_state.row + 1;
  if (row > kLastLineRow) row = kFirstLineRow;
  g_display_state.row = static_cast<std::int16_t>(row);
  // Blanks the row the next line will use, so that a gap separates the newest line from the
  // oldest: after row 22 it is row 16 that is cleared.
  clear_span_at(row < kLastLineRow ? row + 1 : kFirstLineRow, 3, 77);

  set_highlight_colour();
  show_integer_at(row, 3, iteration, 4);
  const double shown = std::fabs(loss) > kDisplayCap ? kDisplayCap : loss;
  show_real_auto_decimals_at(row, 17, static_cast<float>(shown), 8);
  // Bounded by the five columns and by the span itself. The values start at columns 29, 38, 47, 56
  // and 65.
  const int count = std::min<int>({n, 5, static_cast<int>(parameters.size())});
  for (int k = 0; k < count; ++k) {
    show_real_auto_decimals_at(row, 29 + 9 * k, static_cast<float>(parameters[static_cast<std::size_t>(k)]), 8);
  }
  set_normal_colour();
}

std::int16_t run_estimation(double& loss) { return run_estimation(module_estimation_services(), loss); }

std::int16_t run_estimation(const EstimationServices& services, double& loss) {
  NonlinearWorkArea& ws = nonlinear_work_area();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  NonlinearResultsState& state = g_results_state;
  const std::int16_t n = ws.parameter_count;
  const std::int16_t method = run.method;
  // The clamped count is for the copies and loops here. The minimisers get n as it is;
  // hooke_jeeves_minimize answers a count outside 1..50 with status 0, which ends below as a
  // system error.
  const auto nn = static_cast<std::size_t>(std::clamp<int>(n, 0, kMaxParameters));

  state.standard_errors_available = 0;
  loss = 0.0;
  bool continuation = false;

  for (int row = kHeadingRow; row <= kLastLineRow; ++row) clear_span_at(row, 2, 78);
  set_frame_colour();
  put_char_at(21, 1, kVerticalFrame);
  put_char_at(21, 80, kVerticalFrame);
  set_normal_colour();
  put_text(kHeadingRow, 3, kHeading);
  if (n > 5) put_text(kHeadingRow, 3 + static_cast<int>(kHeading.size()), kFirstFive);

  // Starts below any valid step, so steps of 0.5 and 2 give 2. If it is still not positive when a
  // search needs it, 1 is used instead.
  double largest_step = -1.0;
  for (std::size_t k = 0; k < nn; ++k) {
    largest_step = std::max(largest_step, ws.step_sizes[k]);
    // Hooke-Jeeves takes the estimates as its base point and copies them over the exploration
    // point at each restart, so they must hold the start values before its first pass.
    if (method == 4 || method == 5) ws.estimates[k] = ws.start_values[k];
    ws.base_point[k] = ws.start_values[k];
  }
  // The first iteration line moves one down from here, to row 16.
  g_display_state.row = kHeadingRow;
  std::int16_t quasi_newton_mode = 1;
  std::int16_t limit = run.maximum_iterations;

  MinimiserHooks hooks;
  hooks.objective = objective_of(services.loss);
  hooks.iteration_line = [n](int iteration, double value, std::span<const double> parameters) {
    show_iteration_line(static_cast<std::int16_t>(iteration), value, parameters, n);
  };
  hooks.user_break = services.poll_user_break;
  hooks.set_processing_finished = [](bool finished) { processing_idle_flag() = finished ? 1 : 0; };

  const bool printed = report_is_printed();
  // Drops the line unless a report is being written and the services can take it.
  auto report = [&](std::string_view text, std::string_view second = {}, int column = 0) {
    if (printed && services.report) services.report(text, second, column);
  };

  bool quasi_newton_phase_starts = false;
  for (;;) {
    // The notice of the quasi-Newton phase stands on the same row; skipping the computing notice
    // for that one pass keeps it readable.
    if (!quasi_newton_phase_starts) show_computing_notice();
    quasi_newton_phase_starts = false;
    set_normal_colour();
    std::int16_t status = 0;
    const double criterion = static_cast<double>(run.convergence_criterion);

    // Tested before the method numbers, so that once the flag is set a combined method runs
    // quasi-Newton instead of repeating its first search.
    if (method == 2 || state.standard_errors_available) {
      // Only the first pass of method 2 begins at the start values. A continued run, or the second
      // phase of a combined method, goes on from the estimates already found.
      if (!continuation && !state.standard_errors_available) {
        std::copy_n(ws.start_values.begin(), nn, ws.estimates.begin());
      }
      if (method == 2) state.standard_errors_available = 1;
      QuasiNewtonFactors& q = ws.quasi_newton;
      quasi_newton_minimize(hooks, n, ws.estimates, loss, q.gradient, q.hessian, kFirstReduction,
                            ws.step_sizes, kDifferenceStep, criterion, quasi_newton_mode, limit, 1, status);
    } else if (method == 1 || method == 3) {
      SimplexWork& s = ws.simplex;
      simplex_minimize(hooks, n, ws.base_point, ws.estimates, loss, criterion, ws.step_sizes, 1, limit, status,
                       s.vertices, s.pstar, s.p2star, s.pbar, s.y);
      // Brings the simplex codes into the set that the switch below tests.
      status = translate_simplex_status(status);
    } else if (method == 4 || method == 5) {
      if (largest_step <= 0.0) largest_step = 1.0;
      // The step length is halved in place, so a continued run resumes with the reduced step and
      // not with the initial one.
      hooke_jeeves_minimize(hooks, n, loss, largest_step, criterion, ws.base_point, ws.estimates, ws.exploration,
                            kPatternFactor, limit, status);
    } else if (method == 6 || method == 7) {
      if (largest_step <= 0.0) largest_step = 1.0;
      RosenbrockWork& r = ws.rosenbrock;
      rosenbrock_minimize(hooks, n, largest_step, criterion, kExpansion, kContraction, loss, ws.base_point,
                          ws.estimates, r.x0, r.progress, r.steps, r.progress_vectors, r.directions,
                          r.orthogonalised, r.norms, r.success, r.failure, limit, status);
    }
    // Redraws the frame line over the notice.
    frame_rule(kNoticeRow, 6, 50);

    bool end_of_search = false;
    switch (status) {
      case estimation_status::kUserStop:
        return run_result::kBack;
      case estimation_status::kLossNotEvaluable:
        show_driver_error(kErrorInFunction);
        report(kReportIllegalCall, kReportIllegalCallEnd, kReportIllegalCallEndColumn);
        wait_for_key_at(25, 1);
        return run_result::kBack;
      case estimation_status::kEstimatesSuspect:
        show_driver_error(kRedundant);
        report(kReportRedundant);
        return final_question(loss);
      case estimation_status::kSearchFailed:
        show_driver_error(kFailed);
        report(kReportFailed);
        // A failed first search does not end a combined method: quasi-Newton still gets a try from
        // the estimates reached. The other methods stop with the question.
        if (!is_combined(method)) return final_question(loss);
        end_of_search = true;
        break;
      case estimation_status::kTooFewQuasiNewtonIterations:
        show_driver_error(std::fabs(loss) > kFailedFit ? kFailed : kTooFew);
        // The flag was set before the search ran and has to be taken back, since no standard
        // errors can be had from it.
        state.standard_errors_available = 0;
        report(kReportTooFew);
        return final_question(loss);
      // Yes leads to another pass of the same search with a limit of 30, and this can be repeated
      // as often as the limit is met. Any other answer ends the run, with the offer of the results
      // if the loss is a fit.
      case estimation_status::kIterationLimit: {
        sound_beep();
        set_normal_colour();
        put_text(24, 1, kMoreQuestion);
        const int answer = read_yes_no_escape();
        clear_rows(24, 1);
        if (answer == 0) {
          // The simplex and Rosenbrock calls are given the base point as well as the estimates;
          // without this copy it would not hold the point reached so far.
          std::copy_n(ws.estimates.begin(), nn, ws.base_point.begin());
          limit = kMoreIterations;
          quasi_newton_mode = 3;
          continuation = true;
          continue;
        }
        if (std::fabs(loss) > kFailedFit) {
          set_finished();
          return run_result::kBack;
        }
        return ask_view_results(24);
      }
      case estimation_status::kConverged:
        clear_rows(24, 2);
        end_of_search = true;
        break;
      default:
        show_driver_error(kSystemError);
        return run_result::kBack;
    }
    if (!end_of_search) continue;

    set_output_position(kNoticeRow, 6);
    set_input_field_colour();
    // Reached after the first search of a combined method. The flag set here sends the next pass
    // to quasi-Newton and keeps this branch from being taken twice.
    if (is_combined(method) && !state.standard_errors_available) {
      // Puts back the user's limit, which a continued first search had replaced by 30.
      limit = run.maximum_iterations;
      put_text(kNoticeRow, 6, kPerformingQuasiNewton);
      state.standard_errors_available = 1;
      // Overwrites the step sizes in the shared work area, so they have to be filled again before
      // another estimation.
      std::fill_n(ws.step_sizes.begin(), nn, kQuasiNewtonPhaseStep);
      // A continued first search leaves the mode at 3, while this phase begins a new quasi-Newton
      // run.
      quasi_newton_mode = 1;
      quasi_newton_phase_starts = true;
      continue;
    }
    put_text(kNoticeRow, 6, kReachedConvergence);
    set_normal_colour();
    // Holds the last iteration lines on the screen until a key is pressed; only then is the notice
    // replaced and the finished flag set.
    wait_key();
    frame_rule(kNoticeRow, 6, 60);
    show_computing_notice();
    set_finished();
    return run_result::kShowResults;
  }
}

}  // namespace qta
