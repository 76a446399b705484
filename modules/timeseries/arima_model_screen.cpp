// The model screen redraws itself after every entry: the seasonal lag and
// the backcasts follow the orders, and the execute key appears only when
// the model can be fitted. The run prepares a copy of the series; the
// series store changes only when the results screen is left.
#include "modules/timeseries/arima_model_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "modules/timeseries/arima_minimiser.h"
#include "modules/timeseries/arima_model.h"
#include "modules/timeseries/arima_report.h"
#include "modules/timeseries/arima_results_screen.h"
#include "modules/timeseries/integer_entry.h"
#include "modules/timeseries/series_input.h"
#include "modules/timeseries/series_routines.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_main.h"
#include "modules/timeseries/transformation_math.h"
#include "shell/core/key_codes.h"
#include "shell/data/value_entry.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/module_screen_parts.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

constexpr int kMessageRow = 20;
constexpr int kKeyRow = 22;
constexpr int kLogFirstRow = 13;
// Ten parameter columns of 7 fill the row from here to column 80.
constexpr int kParameterColumn = 12;
constexpr int kParameterStride = 7;
// Ten rows of log; the row below them, 23, is kept for the star line once the log is full.
constexpr int kLogLastRow = 22;
// The orders' fields, one blank after their labels' colons.
constexpr int kOrderColumn = 26;

// Text beyond 159 characters is cut off. The values go through C varargs, so a std::string must be
// passed as its c_str().
std::string format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// Writes exactly the text's length, so a shorter text leaves the tail of a longer one standing
// unless the row is cleared first.
void put(int row, int column, const std::string& text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// values is a view into the series store, with element 0 at place 1 and not at first; it must not
// be kept across a change of the store. first and last are 1-based places.
struct SeriesView {
  std::span<const float> values;
  int first = 0;
  int last = 0;
  std::string name;
  int cases() const { return last - first + 1; }
};

// Asking for Y when there is none gives X, so callers get the X series without a test of their
// own.
SeriesView chosen_series(char letter) {
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  if (letter == 'Y' && d.y_present) return {s.y(), d.y_first, d.y_last, d.y_name.str()};
  return {s.x(), d.x_first, d.x_last, d.x_name.str()};
}

// Resets the range to the whole chosen series, cut to its first 1080 cases, and moves the forecast
// origin to the end of that range. An earlier choice of range is lost, so this is called only when
// the series itself changes or the screen is entered.
void follow_series(ArimaModel& m) {
  const SeriesView v = chosen_series(m.series);
  m.first_case = v.first;
  m.last_case = std::min(v.last, v.first + kArimaRoom - 1);
  m.forecast_origin = m.last_case;
  m.first_forecast_case = m.last_case + 1;
}

float range_minimum(const ArimaModel& m) {
  float low = 0.0f, high = 0.0f;
  series_min_max(chosen_series(m.series).values, m.first_case, m.last_case, low, high);
  return low;
}

// Decides both whether the execute key is shown and whether Enter is obeyed, so the two cannot
// disagree. check_case_count returns true for a failure, hence the negation.
bool model_ready(const ArimaModel& m) {
  return m.orders.parameter_count() > 0 && !check_case_count(m) && check_total_length(m).empty();
}

// Inside the frame: its borders stay.
void clear_message_rows() {
  for (int row = kMessageRow; row <= kMessageRow + 1; ++row) clear_span_at(row, 2, 78);
}

void show_case_count_failure(const ArimaModel& m) {
  put(kMessageRow, 3, "  number of cases must be greater than  " + std::to_string(largest_lag(m.orders)) +
                          "[MAX(P+s*Ps,Q+s*Qs)]");
  put(kMessageRow + 1, 3, "number of parameters (P+Q+Ps+Qs) =" + std::to_string(m.orders.parameter_count()));
}

// Repaints everything from m, so an editor that cancels needs no repair of the screen: the next
// pass of run_arima draws the stored values again.
void draw_model_screen(const ArimaModel& m, const std::string& message) {
  const SeriesView v = chosen_series(m.series);
  offer_arima_help();
  clear_rows(1, module_screen_rows());
  draw_frame(1, 1, 80, 23, 1);
  set_highlight_colour();
  put(2, 25, "S-ARIMA (P,Q,Ps,Qs,S) model");
  set_normal_colour();
  put_hot_key_text_at(4, 7, 1, 11, "v - SERIES:");
  put(4, 19, std::string(1, m.series) + " - " + v.name);
  put_hot_key_text_at(5, 7, 1, 16, "n - from case No");
  put(5, 24, format("%4d", m.first_case));
  put(5, 29, "to case no ");
  put(5, 40, format("%5d", m.last_case));
  put_hot_key_text_at(6, 7, 1, 12, "l - Lambda =");
  put(6, 20, format("%-10.4g", m.lambda));
  put(6, 30, "m =");
  put(6, 34, format("%-12.6g", m.shift));
  put_hot_key_text_at(7, 7, 1, 15, "d - Difference:");
  put(7, 23, format("lag1 = %d, d = %d,   lag2 = %-2d, D = %d;", m.diff.lag1, m.diff.d, m.diff.lag2, m.diff.big_d));
  draw_frame(9, 3, 76, 8, 1);
  put(9, 6, " Model ");
  put(10, 14, "autoregressive");
  put(10, 50, "moving average");
  put(11, 17, "process");
  put(11, 53, "process");
  put_hot_key_text_at(13, 7, 1, 18, "P - P  (regular) :");
  put(13, kOrderColumn, integer_field_text(2, m.orders.p));
  put_hot_key_text_at(13, 44, 1, 18, "Q - q  (regular) :");
  put(13, kOrderColumn + 37, integer_field_text(2, m.orders.q));
  put_hot_key_text_at(14, 7, 1, 18, "p - Ps (seasonal):");
  put(14, kOrderColumn, integer_field_text(2, m.orders.ps));
  put_hot_key_text_at(14, 44, 1, 18, "q - Qs (seasonal):");
  put(14, kOrderColumn + 37, integer_field_text(2, m.orders.qs));
  put(15, 26, "Number of parameters: " + std::to_string(m.orders.parameter_count()));
  put_hot_key_text_at(17, 8, 1, 19, "s - seasonal lag S:");
  put(17, 27, format("%4d", m.orders.season));
  put_hot_key_text_at(17, 44, 1, 19, "b - Backcast cases:");
  put(17, 63, format("%4d", m.backcasts));
  // A message handed in takes precedence over the case-count failure, since both use the same
  // rows. Without parameters neither failure is shown and the key row asks for a parameter
  // instead.
  if (!message.empty()) put(kMessageRow, 3, message);
  else if (m.orders.parameter_count() > 0 && check_case_count(m)) show_case_count_failure(m);
  show_help_escape_hint(kKeyRow, 4);
  set_input_field_colour();
  if (model_ready(m)) put(kKeyRow, 30, "<cr> - execute");
  else put(kKeyRow, 22, " Select at least one parameter to estimate (P,p,Q,q) ");
  set_normal_colour();
}

// Lambda's and m's refusals stand after m's field, so that "m =" stays.
constexpr int kLambdaRow = 6;
// The field for m covers columns 34 to 45, so this leaves one blank after it.
constexpr int kLambdaErrorColumn = 47;

// Returns true only when the editor ends with 0. Callers edit a local copy and store it after a
// true result, so a cancelled entry does not reach the model.
bool enter_real(int column, int width, float& value) {
  ValueFieldSpec field{.row = kLambdaRow, .column = column, .width = width, .length = width, .real = true,
                       .variable = 0, .error_row = kLambdaRow, .error_column = kLambdaErrorColumn, .decimals = 4};
  int cursor = 1;
  std::int32_t code = 0;
  return edit_value_field(field, cursor, value, code) == 0;
}

void show_too_small() {
  sound_beep();
  set_input_field_colour();
  put(kLambdaRow, kLambdaErrorColumn, " TOO  SMALL ");
  set_normal_colour();
}

// Lambda is stored before the shift is asked for, so leaving the second field keeps the new lambda
// together with the shift that is on show. A refused lambda is replaced by the stored one before
// the field opens again.
void enter_lambda(ArimaModel& m) {
  float lambda = m.lambda;
  for (;;) {
    if (!enter_real(20, 9, lambda)) return;
    if (lambda >= 0.0f) break;
    show_too_small();
    lambda = m.lambda;
  }
  m.lambda = lambda;
  // Lambda 1 means no transformation. The shift has to be 0 then, because prepare_arima_series
  // does not add it while back_transform would still subtract it.
  if (lambda == 1.0f) {
    m.shift = 0.0f;
    return;
  }
  const float low = range_minimum(m);
  // Proposes the shift that brings the smallest value of the range to 1, whose log is 0: a minimum
  // of -3 gives a shift of 4.
  if (lambda == 0.0f) m.shift = 1.0f - low;
  // Shows the accepted lambda and the proposed shift before the shift's field opens over them.
  draw_model_screen(m, "");
  float shift = m.shift;
  for (;;) {
    if (!enter_real(34, 12, shift)) return;
    // Only the log is held to a lower bound here; for other powers the arguments are tested by
    // prepare_arima_series when the run starts.
    if (lambda != 0.0f || shift >= -low) break;
    show_too_small();
    shift = m.shift;
  }
  m.shift = shift;
}

// Edits a copy and stores it after the last field, so leaving at any point keeps the old
// differencing whole. n counts the entire series and not the chosen range; the range is tested
// afterwards through check_case_count in model_ready.
void enter_differencing(ArimaModel& m) {
  const int n = chosen_series(m.series).cases();
  Differencing d = m.diff;
  if (!enter_integer(7, 30, 2, 0, 1, d.lag1)) return;
  if (d.lag1 == 0) d.d = 0;
  else if (!enter_integer(7, 37, 2, 1, n - 2, d.d)) return;
  // Seasonal differencing may use up at most half of what regular differencing leaves. With n =
  // 100 and d = 1 the rest is 49, so lag2 = 12 allows D up to 4, which drops 48 cases. A lag2 of 0
  // takes the other branch and never reaches the division.
  const int rest = (n - d.d) / 2;
  if (!enter_integer(7, 49, 3, 0, rest, d.lag2)) return;
  if (d.lag2 == 0) d.big_d = 0;
  else if (!enter_integer(7, 57, 2, 1, rest / d.lag2, d.big_d)) return;
  m.diff = d;
}

// One editor for all four orders, chosen by the member pointer. The new value is tried on a copy,
// so a refused order leaves the model as it was.
void enter_order(ArimaModel& m, int row, int column, int ArimaOrders::* order) {
  int value = m.orders.*order;
  if (!enter_integer(row, column, 2, 0, 9, value)) return;
  // The trial still has the season from before the change. recompute_model sets the new one on the
  // next pass of run_arima, and model_ready then tests the case count again.
  ArimaModel trial = m;
  trial.orders.*order = value;
  // Each field accepts up to 9, so the total must be held to 10 here: the start values and limits
  // are arrays of that size.
  if (trial.orders.parameter_count() > kMostArimaParameters) {
    draw_model_screen(m, "");
    clear_message_rows();
    put(kMessageRow + 1, 3, "number of parameters (P+Q+Ps+Qs) =" + std::to_string(trial.orders.parameter_count()));
    sound_beep();
    // Waits for a key because the next pass redraws the screen and would wipe the message at once.
    wait_key();
    return;
  }
  if (check_case_count(trial)) {
    draw_model_screen(m, "");
    clear_message_rows();
    show_case_count_failure(trial);
    sound_beep();
    wait_key();
    return;
  }
  m.orders.*order = value;
}

std::string exit_message(int code) {
  switch (code) {
    case minimiser_exit::kRoundingErrors: return " Rounding error exceeds limit; try a smaller value for Eps.";
    case minimiser_exit::kEvaluationLimit: return " Max. number of iterations exceeded ";
    case minimiser_exit::kZeroDirection: return " Division by zero error ";
    case minimiser_exit::kNotPositiveDefinite: return " The parameters are too redundant and cannot be estimated.";
    default: break;
  }
  // The text ends in a blank that the last digit of the code replaces, so code -99 would show as
  // 9. Converged and break runs do not get here from estimate, which handles both earlier.
  std::string text = " General failure in estimation procedure, error= ";
  text.back() = static_cast<char>('0' + std::abs(code) % 10);
  return text;
}

std::string status_message(int status) {
  if (status == uss_status::kNonStationary) return " Model is non-stationary ";
  std::string text = " General failure in estimation procedure, error= ";
  text.back() = static_cast<char>('0' + status % 10);
  return text;
}

// The estimation screen. Its reals are fields of three decimals, shown as
// their editor shows them.
ValueFieldSpec thousandths_field(int row, int column) {
  return {.row = row, .column = column, .width = 6, .length = 6, .real = true, .variable = 0, .error_row = 11,
          .error_column = 60, .decimals = 3};
}

std::string thousandths_text(double value) {
  // Row and column are placeholders: only the field's width and decimals matter for the text.
  return value_field_text(thousandths_field(1, 1), static_cast<float>(value), 0);
}

// Paints the settings from s and m only. The line for the sums of squares iterations is left out
// when uss_offered is false, matching run_estimation, which then ignores its key.
void draw_estimation_screen(const ArimaModel& m, const EstimationSettings& s, bool uss_offered) {
  const ArimaOrders& o = m.orders;
  offer_arima_help();
  clear_rows(1, module_screen_rows());
  set_highlight_colour();
  put(1, 5, format("fitting   the S-ARIMA (P,Q,Ps,Qs,S) model  (%d,%d,%d,%d,%d)", o.p, o.q, o.ps, o.qs, o.season));
  set_normal_colour();
  if (uss_offered) {
    put_hot_key_text_at(3, 3, 1, 29, "u - max. number of iterations");
    put(3, 33, "in the unconditional sums of squares estimation:");
    put(4, 33, integer_field_text(3, m.backcast_iterations));
  }
  put_hot_key_text_at(5, 3, 1, 29, "i - max. number of iterations");
  put(5, 33, "in the parmtr. estimation procedure:");
  put(5, 70, integer_field_text(3, s.max_evaluations));
  put_hot_key_text_at(6, 3, 1, 55, "a - required Accuracy limit in parameter approximation:");
  put(6, 60, thousandths_text(s.step_limit));
  put_hot_key_text_at(7, 3, 1, 23, "v - starting values and");
  put_hot_key_text_at(7, 28, 1, 38, "c - convergence limits for parameters:");
  put(8, 1, "parameter:");
  put(9, 1, "st. value: ");
  put(10, 1, "cv. limit: ");
  const std::vector<std::string> labels = parameter_labels(o);
  for (int k = 0; k < o.parameter_count(); ++k) {
    const int column = kParameterColumn + kParameterStride * k;
    std::string label = labels[static_cast<std::size_t>(k)];
    // The labels can carry leading blanks; these are dropped so that each one starts at its
    // column's left edge.
    label.erase(0, label.find_first_not_of(' '));
    put(8, column, label);
    put(9, column, thousandths_text(s.start[static_cast<std::size_t>(k)]));
    put(10, column, thousandths_text(s.limit[static_cast<std::size_t>(k)]));
  }
  show_help_escape_hint(24, 4);
  set_input_field_colour();
  put(24, 30, "<cr> - execute");
  set_normal_colour();
}

// A real whose thousandfold (as an integer) must lie in low .. high.
bool enter_thousandths(int row, int column, int low, int high, double& value) {
  for (;;) {
    // Each round starts again from the stored value, so a refused entry is discarded.
    float v = static_cast<float>(value);
    const ValueFieldSpec field = thousandths_field(row, column);
    int cursor = 1;
    std::int32_t code = 0;
    if (edit_value_field(field, cursor, v, code) != 0) return false;
    // Rounds to the nearest thousandth, halves away from zero: 0.05 gives 50.5 and then 50, -0.05
    // gives -50. Plain truncation could turn a value held slightly below 0.05 into 49.
    const double thousand = std::trunc(static_cast<double>(v) * 1000.0 + (v < 0 ? -0.5 : 0.5));
    // The clamp keeps the conversion to a 32-bit integer defined for huge entries; anything it
    // cuts is still far outside the ranges used here and is refused.
    if (check_value_range(11, 60, static_cast<std::int32_t>(std::clamp(thousand, -1.0e6, 1.0e6)), low, high) == 0) {
      value = static_cast<double>(v);
      return true;
    }
    sound_beep();
  }
}

// A scrolling log of ten lines with a star line below it for the evaluation in progress. row_ is
// the next free row and may stand one past the last, which tells line() to scroll. The text of
// each line is kept because scrolling repaints it from memory.
class IterationLog {
 public:
  void clear() {
    // Clears rows 13 to 23, the star's row included. lines_ need not be emptied, since all ten
    // entries are rewritten before the next scroll reads them.
    clear_rows(kLogFirstRow, kLogLastRow - kLogFirstRow + 2);
    row_ = kLogFirstRow;
  }
  void line(int evaluations, double f, std::span<const double> x) {
    if (row_ > kLogLastRow) {
      // Moves rows 14 to 22 up by one, dropping the oldest line, and then repaints them so that
      // row 22 is free for the new one.
      for (int r = kLogFirstRow; r < kLogLastRow; ++r) lines_[static_cast<std::size_t>(r - kLogFirstRow)] = lines_[static_cast<std::size_t>(r - kLogFirstRow + 1)];
      row_ = kLogLastRow;
      for (int r = kLogFirstRow; r < kLogLastRow; ++r) {
        clear_span_at(r, 2, 78);
        put(r, 2, lines_[static_cast<std::size_t>(r - kLogFirstRow)]);
      }
    }
    const std::string text = iteration_line_text(evaluations, f, x);
    lines_[static_cast<std::size_t>(row_ - kLogFirstRow)] = text;
    // An earlier star line may still stand in this row, so it is wiped first.
    clear_span_at(row_, 2, 78);
    put(row_, 2, text);
    ++row_;
  }
  void star(double f, std::span<const double> x) {
    // One row below the next free line, but never below row 23: with row_ at 13 the star goes to
    // 14, with row_ at 22 or 23 it goes to 23.
    const int row = std::min(row_, kLogLastRow) + 1;
    clear_span_at(row, 2, 78);
    put(row, 2, "  *");
    put(row, 5, iteration_line_text(0, f, x));  // whole fields, to column 80 at most
  }

 private:
  int row_ = kLogFirstRow;
  std::array<std::string, kLogLastRow - kLogFirstRow + 1> lines_{};
};

void show_run_message(const std::string& text) {
  sound_beep();
  show_message_and_wait(static_cast<int>(text.size()), text, true);
  print_run_message(text);
}

// The fit itself; true when the results screen should open.
bool estimate(ArimaModel& m, EstimationSettings& s, const PreparedSeries& prepared) {
  const int k = m.orders.parameter_count();
  ArimaObjective objective(prepared.w, m.orders, m.backcasts, m.backcast_iterations);
  IterationLog log;
  log.clear();
  objective.on_evaluation = [&](double f, std::span<const double> x) { log.star(f, x); };
  objective.start_run();
  std::vector<double> x(s.start.begin(), s.start.begin() + k);
  // h is a packed triangle: 3 parameters need 3 * 4 / 2 = 6 elements.
  std::vector<double> g(static_cast<std::size_t>(k)), h(static_cast<std::size_t>(k * (k + 1) / 2));
  MinimiserSettings ms;
  ms.accuracy.assign(s.limit.begin(), s.limit.begin() + k);
  ms.step_floor_factor = s.step_limit;
  ms.max_evaluations = s.max_evaluations;
  MinimiserHooks hooks;
  hooks.objective = [&](std::span<const double> p, double& v) { return objective.evaluate(p, v); };
  hooks.iteration_line = [&](int evaluations, double f, std::span<const double> p) {
    log.line(evaluations, f, p);
    print_iteration_line(evaluations, f, p);
  };
  hooks.user_break = [] { return poll_user_break() != 0; };
  double f = 0.0;
  MinimiserResult result;
  // A non-zero return means the objective aborted. The reason is then in the objective's status
  // and not in result.exit_code.
  if (minimise_quasi_newton(hooks, x, f, g, h, ms, result) != 0) {
    m.uss_status = objective.status();
    show_run_message(status_message(objective.status()));
    return false;
  }
  // Kept as the next start values even after a break or an exhausted limit, so another run carries
  // on from where this one stopped.
  std::copy(x.begin(), x.end(), s.start.begin());
  if (result.exit_code == minimiser_exit::kBreak) return false;
  if (result.exit_code != minimiser_exit::kConverged) {
    show_run_message(exit_message(result.exit_code));
    return false;
  }
  // The Hessian of the sum of squares itself; the minimiser's factors when
  // it cannot be had or is not positive definite.
  auto plain = [&](std::span<const double> p, double& v) {
    // Every evaluation gets a fresh reversed copy and fresh work space, so none of the Hessian's
    // points depends on what another left behind.
    std::vector<double> w = copy_series_reversed(prepared.w, m.backcasts);
    UssWork work;
    return compute_uss(w, static_cast<int>(prepared.w.size()), p, m.orders, m.backcasts, m.backcast_iterations, work, v);
  };
  // Steps of the convergence limits, at most 0.01: a coarse limit would
  // reach across the curvature.
  std::vector<double> steps(ms.accuracy);
  // A limit of 0.005 is used as it stands, while one of 0.05 is cut to 0.01.
  for (double& h_i : steps) h_i = std::min(h_i, 0.01);
  std::vector<double> hessian;
  const bool numeric = central_difference_hessian(plain, x, steps, hessian) && positive_definite(hessian, k);
  // h is repacked into the layout the covariance step takes, the same one
  // central_difference_hessian fills.
  if (!numeric) hessian = repack_symmetric(h, k);
  double s_value = 0.0;
  // The last evaluation of the minimiser need not have been at the estimates. Evaluating once more
  // at x makes the sum of squares, cases, residuals and status belong to them; the callback is
  // removed first so that no star line is drawn.
  objective.start_run();
  objective.on_evaluation = nullptr;
  objective.evaluate(x, s_value);
  m.uss_status = objective.status();
  ArimaCovariance covariance;
  if (!compute_arima_covariance(objective.sum_of_squares(), objective.cases(), hessian, k, covariance)) {
    show_run_message(exit_message(minimiser_exit::kNotPositiveDefinite));
    return false;
  }
  if (m.uss_status != 0) {
    show_run_message(status_message(m.uss_status));
    return false;
  }
  // The shared fit is written only after every check has passed, so a failed or interrupted run
  // leaves the previous fit in place.
  ArimaFit& fit = arima_fit();
  fit.present = true;
  fit.model = m;
  fit.estimates = x;
  fit.sum_of_squares = objective.sum_of_squares();
  fit.covariance = covariance;
  fit.series = prepared;
  fit.residuals = objective.residuals_in_time_order();
  fit.series_name = chosen_series(m.series).name;
  return true;
}

// The estimation screen; 0 back to the model screen.
int run_estimation(ArimaModel& m, const PreparedSeries& prepared) {
  EstimationSettings& s = estimation_settings();
  const ArimaOrders& o = m.orders;
  for (;;) {
    // Iterating on the backcasts is offered only with backcasts and at least one moving-average
    // term. Otherwise the count is set to 0, and run_arima puts it back to 10 on its next pass.
    const bool uss_offered = m.backcasts > 0 && o.q + o.qs > 0;
    if (!uss_offered) m.backcast_iterations = 0;
    draw_estimation_screen(m, s, uss_offered);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 0;
    if (kind == 1) continue;
    // Setting bit 0x20 folds capitals onto small letters. Enter is no letter, so it is compared
    // with the unfolded key below.
    const char c = static_cast<char>(key | 0x20);
    if (c == 'u' && uss_offered) {
      enter_integer(4, 33, 3, 0, 999, m.backcast_iterations);
    } else if (c == 'i') {
      enter_integer(5, 70, 3, 0, 999, s.max_evaluations);
    } else if (c == 'a') {
      enter_thousandths(6, 60, 1, 999, s.step_limit);
    } else if (c == 'v') {
      // Leaving one field ends the walk through the parameters; the values entered before it stay.
      for (int k = 0; k < o.parameter_count(); ++k)
        if (!enter_thousandths(9, kParameterColumn + kParameterStride * k, -1999, 1999, s.start[static_cast<std::size_t>(k)])) break;
    } else if (c == 'c') {
      for (int k = 0; k < o.parameter_count(); ++k)
        if (!enter_thousandths(10, kParameterColumn + kParameterStride * k, 1, 999, s.limit[static_cast<std::size_t>(k)])) break;
    } else if (key == key_code::kEnter) {
      // The model is printed before the fit starts, so that it stands above the iteration lines
      // estimate prints.
      print_model_block(m, s, chosen_series(m.series).name);
      put(12, 2, "  eval.   sum of squares   parameters");
      if (estimate(m, s, prepared)) {
        show_arima_results();
        // The store now holds the fitted series: the range follows it.
        follow_series(m);
      }
      // Success and failure both lead back to the model screen.
      return 0;
    }
  }
}

// Screens the range before any fitting: a constant series, values that are too large and an
// impossible transformation each end the run with a message. The minimum and maximum found here
// are also what prepare_arima_series tests, so they must come from the same range.
void start_run(ArimaModel& m) {
  const SeriesView v = chosen_series(m.series);
  float low = 0.0f, high = 0.0f;
  series_min_max(v.values, m.first_case, m.last_case, low, high);
  if (low == high) {
    report_zero_variance();
    return;
  }
  if (values_too_large(low, high)) {
    report_values_too_large();
    return;
  }
  // Lives here for the whole estimation, which only reads it; a successful fit keeps its own copy.
  PreparedSeries prepared;
  const PrepareFailure failure = prepare_arima_series(v.values, m, low, high, prepared);
  if (failure == PrepareFailure::kOverflow) {
    sound_beep();
    show_message_and_wait(46, " Overflow expected in  Z(i):=(Z(i)+m)**lambda ", true);
    return;
  }
  if (failure == PrepareFailure::kNegativeArgument) {
    sound_beep();
    show_message_and_wait(40, " Invalid transformation (negative arg.) ", true);
    return;
  }
  m.cases = static_cast<int>(prepared.w.size());
  m.cases_with_backcasts = m.cases + m.backcasts;
  run_estimation(m, prepared);
}

}  // namespace

// Drives the model screen until it is left, which returns 1. Every pass recomputes the dependent
// fields, redraws and handles one key. The model outlives the call, whereas the start values and
// convergence limits are reset on each entry.
int run_arima() {
  ArimaModel& m = arima_model();
  reset_start_values(estimation_settings());
  const SeriesDescriptor& d = series_descriptor();
  // The model may remember Y from an earlier visit although the store no longer has that series.
  if (m.series == 'Y' && !d.y_present) m.series = 'X';
  follow_series(m);
  std::string message;
  for (;;) {
    // Undoes the 0 that run_estimation sets when the iterations are not offered.
    m.backcast_iterations = 10;
    recompute_model(m, chosen_series(m.series).cases());
    // A message left by the last key, such as a refused backcast count, is shown first; only
    // without one is the current model's length checked.
    if (message.empty()) message = check_total_length(m);
    draw_model_screen(m, message);
    message.clear();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    if (kind == 1) continue;
    const char c = static_cast<char>(key);
    const SeriesView v = chosen_series(m.series);
    switch (c | 0x20) {
      case 'v':
        if (d.y_present) {
          const char other = m.series == 'X' ? 'Y' : 'X';
          if (chosen_series(other).last > kLongestFourierOrArimaSeries) {
            sound_beep();
            show_message_and_wait(40, " max. is 1024 cases in series for ARIMA", true);
            break;
          }
          m.series = other;
          follow_series(m);
        }
        break;
      case 'n': {
        int first = m.first_case, last = m.last_case;
        // The first case stops one short of the series' end, so that at least one case can follow
        // it.
        if (!enter_integer(5, 24, 4, v.first, v.last - 1, first)) break;
        last = std::min(last, first + kArimaRoom - 1);
        // Moving the start past the old end reopens the range to the end of the series: with a
        // range of 1 to 150, a new start of 200 takes the series' last case or case 1279,
        // whichever is smaller.
        if (last <= first) last = std::min(v.last, first + kArimaRoom - 1);
        m.first_case = first;
        m.last_case = last;
        draw_model_screen(m, "");
        if (!enter_integer(5, 40, 5, first + 1, std::min(v.last, first + kArimaRoom - 1), last)) break;
        m.last_case = last;
        m.forecast_origin = last;
        m.first_forecast_case = last + 1;
        break;
      }
      case 'l': enter_lambda(m); break;
      case 'd': enter_differencing(m); break;
      case 's': {
        // Edits the season as entered and not the one in use. recompute_model derives the latter,
        // so the entry survives while the model has no seasonal terms.
        int s = m.entered_season;
        if (enter_integer(17, 27, 4, 0, v.cases() / 2, s)) m.entered_season = s;
        break;
      }
      case 'b': {
        int b = m.backcasts;
        if (!enter_integer(17, 63, 4, 0, kArimaRoom, b)) break;
        // Tested on a copy, so a refused count changes nothing. With a largest lag of 13, for
        // example, 5 backcasts are refused while 0 is allowed.
        ArimaModel trial = m;
        trial.backcasts = b;
        message = check_total_length(trial);
        if (!message.empty()) sound_beep();
        else m.backcasts = b;
        break;
      }
      default: break;
    }
    // The orders: P and Q for the regular, p and q for the seasonal terms.
    if (c == 'P') enter_order(m, 13, kOrderColumn, &ArimaOrders::p);
    else if (c == 'Q') enter_order(m, 13, kOrderColumn + 37, &ArimaOrders::q);
    else if (c == 'p') enter_order(m, 14, kOrderColumn, &ArimaOrders::ps);
    else if (c == 'q') enter_order(m, 14, kOrderColumn + 37, &ArimaOrders::qs);
    // model_ready is asked again here because the Enter key arrives whether or not the screen
    // offers it.
    if (key == key_code::kEnter && model_ready(m)) start_run(m);
  }
}

}  // namespace qta
