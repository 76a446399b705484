// The computations of the estimation driver.
#include "modules/regression/estimation_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "modules/regression/regression_records.h"

namespace qta {

namespace {

// A single-precision limit compared after widening.
const double kSingularLimit = static_cast<double>(1.0e-25f);

// Gives the fixed widths the stop record uses: 80 characters for the screen row, 60 for the
// printed report.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string too_few_cases_text() {
  return regression_definition().intercept == kWithIntercept
             ? padded("no. of indep. vars. >= (N-1); cannot invert corr. matrix  ", 60)
             : padded("no. of indep. vars. >= N; cannot invert corr. matrix  ", 60);
}

// Fewer cases than the equation needs when it holds `size` variables.
bool too_few_cases(int size) {
  const std::int32_t n = regression_settings().valid_cases;
  // At least one degree of freedom must remain for the residual. With 5 cases and an intercept, 3
  // variables pass and 4 are refused (5 - 1 <= 4); without an intercept 4 pass and 5 are refused.
  return regression_definition().intercept == kWithIntercept ? n - 1 <= size : n <= size;
}

// Leaves the reason at kStopNone and the step at 0; a caller that knows better sets them
// afterwards.
EstimationStop error_stop(std::string message, std::string stop_text) {
  EstimationStop s;
  s.error = true;
  s.message = padded(message, 80);
  s.stop_text = padded(stop_text, 60);
  return s;
}

}  // namespace

std::string_view stop_reason_message(int reason) {
  switch (reason) {
    case kStopMaxSteps: return "Reached maximum number of steps.";
    case kStopNoEntry: return "No other F to enter exceeds specified limit.";
    case kStopNoRemoval: return "No other F to remove is less than specified limit.";
    case kStopTolerance: return " Minimum tolerance less than specified limit; select lower minimum tolerance.";
    case kStopNoResidual: return " No unexplained variance after next step.";
    default: return "";
  }
}

// The computations each ask for their own matrix over the same records, so a backward run_stepwise
// goes on from the state enter_all_independents left behind.
SweepMatrix work_sweep_matrix() {
  RegressionDefinition& d = regression_definition();
  RegressionMatrixBlock& b = regression_matrix_block();
  return SweepMatrix{b.work, d.independents, matrix_order(), d.independent_count, d.intercept,
                     regression_settings().valid_cases, b.means, b.standard_deviations};
}

void translate_variable_lists() {
  RegressionDefinition& d = regression_definition();
  const RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  // Compares without regard to sign and returns the place of the first match, counted from 1: in a
  // set holding 12, 5, 9 the number 9 becomes 3. A number without a match is returned as it is.
  auto position_of = [&](std::int16_t number) {
    for (int j = 1; j <= n; ++j)
      if (std::abs(b.variables[static_cast<std::size_t>(j - 1)]) == std::abs(number)) return static_cast<std::int16_t>(j);
    return number;
  };
  for (int i = 1; i <= d.independent_count; ++i)
    d.independents[static_cast<std::size_t>(i)] = position_of(d.independents[static_cast<std::size_t>(i)]);
  for (int i = 1; i <= d.dependent_count; ++i)
    d.dependents[static_cast<std::size_t>(i)] = position_of(d.dependents[static_cast<std::size_t>(i)]);
}

void build_work_matrix(int dependent_position) {
  RegressionDefinition& d = regression_definition();
  RegressionMatrixBlock& b = regression_matrix_block();
  const int n = matrix_order();
  const int m = d.independent_count;
  // Drops the signs left in the list by an earlier equation, so that the comparisons below work on
  // plain positions.
  for (int i = 1; i <= m; ++i) {
    auto& s = d.independents[static_cast<std::size_t>(i)];
    s = static_cast<std::int16_t>(std::abs(s));
  }
  d.independents[static_cast<std::size_t>(m + 1)] = static_cast<std::int16_t>(dependent_position);
  int row = m + 1;
  // Appends the unused positions in ascending order. With n = 5, independents 4 and 2 and
  // dependent 5, the list becomes 4, 2, 5, 1, 3. The test on row keeps the list within n even if a
  // variable occurs twice in it.
  for (int p = 1; p <= n && row < n; ++p) {
    bool used = p == dependent_position;
    for (int i = 1; i <= m && !used; ++i) used = d.independents[static_cast<std::size_t>(i)] == p;
    if (!used) d.independents[static_cast<std::size_t>(++row)] = static_cast<std::int16_t>(p);
  }
  SweepMatrix w = work_sweep_matrix();
  const bool origin = d.intercept != kWithIntercept;
  for (int i = 1; i <= n; ++i) {
    const int pi = w.position(i);
    const auto ki = static_cast<std::size_t>(pi - 1);
    for (int j = 1; j <= i; ++j) {
      const int pj = w.position(j);
      const auto kj = static_cast<std::size_t>(pj - 1);
      double x = b.correlation(pi, pj);
      // Turns a correlation back into a mean product about zero. With r = 0.5, deviations 2 and 3
      // and means 1 and 4, it gives 0.5 * 2 * 3 + 1 * 4 = 7.
      if (origin) x = x * b.standard_deviations[ki] * b.standard_deviations[kj] + b.means[ki] * b.means[kj];
      if (b.variable_invalid[ki] != 0 || b.variable_invalid[kj] != 0) x = 0.0;
      w.at(i, j) = x;
    }
  }
  // The elements off the diagonal are scaled first, while the diagonal still holds the raw moments
  // they are divided by; then it is set to 1. With moments 5 and 25, the 7 above becomes 7 /
  // sqrt(125), about 0.626.
  if (origin) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j < i; ++j) {
        const double f = std::sqrt(w.at(i, i) * w.at(j, j));
        // A variable that cannot be computed has a zero diagonal, so the test on f avoids a
        // division by zero.
        w.at(i, j) = f > 0.0 ? w.at(i, j) / f : 0.0;
      }
    for (int i = 1; i <= n; ++i)
      if (b.variable_invalid[static_cast<std::size_t>(w.position(i) - 1)] == 0) w.at(i, i) = 1.0;
  }
  // Comes after the scaling, which would otherwise reset the diagonal to 1 and lose lambda. The
  // dependent's element is left alone because R-square is read as 1 minus it.
  if (d.word(kRidgeWord) == 2)
    for (int i = 1; i <= n; ++i)
      if (i != m + 1) w.at(i, i) += d.lambda;
}

EstimationStop check_equation_pairs(int dependent_position) {
  const RegressionDefinition& d = regression_definition();
  const RegressionMatrixBlock& b = regression_matrix_block();
  std::uint8_t worst = 0;
  // Index 0 stands for the dependent, so each variable is paired with those before it: two
  // independents give three pairs. The highest mark found decides the message.
  for (int i = 0; i <= d.independent_count; ++i) {
    const int pi = i == 0 ? dependent_position : std::abs(d.independents[static_cast<std::size_t>(i)]);
    for (int j = 0; j < i; ++j) {
      const int pj = j == 0 ? dependent_position : std::abs(d.independents[static_cast<std::size_t>(j)]);
      if (pi != pj) worst = std::max(worst, b.pair_mark(pi, pj));
    }
  }
  if (worst == 0) return {};
  const std::string_view text = worst == kPairMarkFewCases ? " Some variable pairs have too few valid cases."
                                                           : " Some variable pairs have no variance.";
  return error_stop(std::string(text), std::string(text.substr(1)));
}

EstimationStop enter_all_independents(const std::function<void(int)>& progress) {
  RegressionDefinition& d = regression_definition();
  const int m = d.independent_count;
  if (too_few_cases(m))
    return error_stop(d.intercept == kWithIntercept
                          ? "no. of indep vars. >= (N-1); multiple regression impossible     "
                          : "no. of indep vars. >= valid N; multiple regression impossible   ",
                      too_few_cases_text());
  SweepMatrix w = work_sweep_matrix();
  for (int i = 1; i <= m; ++i) {
    if (progress) progress(i);
    // Both tests precede the sweep, which divides by the pivot: a variable nearly determined by
    // those already entered would leave almost nothing to divide by.
    if (tolerance_if_entered(w, i) < kSingularLimit) {
      EstimationStop s = error_stop(" Minimum tolerance less than 1.0E-25, matrix ill conditioned.",
                                    "minimum tolerance less than 1.0E-25, matrix ill conditioned ");
      s.message_2 = " Select fewer independent variables.";
      return s;
    }
    if (residual_if_entered(w, i) < kSingularLimit) {
      EstimationStop s = error_stop(std::string(stop_reason_message(kStopNoResidual)),
                                    "multiple R=1; cannot invert matrix of independent variables ");
      s.reason = kStopNoResidual;
      return s;
    }
    sweep_in(w, i);
  }
  // Set after the last sweep, so a refused equation leaves the former size in place.
  regression_run_state().equation_size = static_cast<std::int16_t>(m);
  const double r2 = 1.0 - w.at(m + 1, m + 1);
  // The standard method stores under m, to match the step m + 1 returned below. Backward stores
  // under 0, the state before its first removal.
  if (regression_settings().method == kMethodStandard)
    d.r_square[static_cast<std::size_t>(m)] = r2;
  else
    d.r_square[0] = r2;
  EstimationStop s;
  s.step = m + 1;
  return s;
}

EstimationStop run_stepwise(const std::function<int(int step)>& before_action,
                            const std::function<void(const StepEvent&)>& after_action,
                            const std::function<void(int step)>& at_step_start) {
  RegressionDefinition& d = regression_definition();
  const std::int16_t method = regression_settings().method;
  const std::int32_t cases = regression_settings().valid_cases;
  std::int16_t& q = regression_run_state().equation_size;
  // Forward starts from an empty equation. Backward keeps the size and the R-square at index 0
  // that enter_all_independents stored, so that call must come first.
  if (method == kMethodForward) {
    q = 0;
    d.r_square[0] = 0.0;
  }
  SweepMatrix w = work_sweep_matrix();
  const int y = w.y();
  EstimationStop stop;
  int s = 1;
  for (; s <= kLastStep; ++s) {
    if (at_step_start) at_step_start(s);
    stop.reason = kStopNone;
    // With a limit of 10 the loop stops at s = 11, after ten completed steps.
    if (d.steps < s) {
      stop.reason = kStopMaxSteps;
      break;
    }
    const int k = pick_variable_to_enter(w);
    const double t = tolerance_if_entered(w, k);
    // The candidate for entry is judged before either F, so a tolerance below the limit ends the
    // loop even where a removal could follow.
    if (static_cast<double>(d.minimum_tolerance) > t) {
      stop.reason = kStopTolerance;
      break;
    }
    if (residual_if_entered(w, k) < kSingularLimit) {
      stop.reason = kStopNoResidual;
      break;
    }
    const double f_in = f_to_enter(w, k, q, cases);
    // An F equal to its limit qualifies, for entry here and for removal below.
    bool can_enter = !(static_cast<double>(d.f_to_enter) > f_in);
    const int r = pick_variable_to_remove(w);
    const double f_out = f_to_remove(w, r, q, cases);
    bool can_remove = !(static_cast<double>(d.f_to_remove) < f_out);
    if (!can_enter && !can_remove) {
      stop.reason = method == kMethodForward ? kStopNoEntry : kStopNoRemoval;
      break;
    }
    // One action per step. When both are possible, forward removes first and backward enters
    // first; the other variable is considered again in the next step.
    if (can_enter && can_remove) {
      if (method == kMethodForward)
        can_enter = false;
      else
        can_remove = false;
    }
    // Called before the matrix or the size changes, so the results shown here are those of the
    // equation after step s - 1.
    if (before_action && before_action(s) != 0) {
      stop.step = -1;
      return stop;
    }
    StepEvent e;
    e.step = s;
    if (can_enter) {
      if (too_few_cases(q + 1)) {
        EstimationStop failed = error_stop("no. of indep vars. > valid N; multiple regression impossible    ",
                                           too_few_cases_text());
        failed.step = s;
        return failed;
      }
      ++q;
      d.step_entries[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(k);
      sweep_in(w, k);
      d.r_square[static_cast<std::size_t>(s)] = 1.0 - w.at(y, y);
      e.row = k;
      e.f = f_in;
      e.tolerance = t;
      e.multiple_r = std::sqrt(std::max(0.0, d.r_square[static_cast<std::size_t>(s)]));
    } else {
      --q;
      // The sign records the direction: a positive row was entered, a negative one removed.
      d.step_entries[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(-r);
      sweep_out(w, r);
      const double ayy = w.at(y, y);
      // Rounding can lift the dependent's diagonal to 1 or slightly above; R is then taken as 0
      // rather than the root of a negative number.
      e.multiple_r = ayy < 1.0 ? std::sqrt(1.0 - ayy) : 0.0;
      d.r_square[static_cast<std::size_t>(s)] = e.multiple_r * e.multiple_r;
      e.entered = false;
      e.row = r;
      e.f = f_out;
    }
    if (after_action) after_action(e);
  }
  // After a break, s is the step that was not performed. If all 99 steps run, it is 100 and the
  // reason stays kStopNone.
  stop.step = s;
  return stop;
}

}  // namespace qta
