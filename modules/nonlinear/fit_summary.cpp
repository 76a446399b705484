// The fit summary computations and the scores pass.
#include "modules/nonlinear/fit_summary.h"

#include <algorithm>
#include <cmath>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/loss.h"
#include "modules/nonlinear/loss_context.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

// Derives the fit figures from the finished loss and the stored rows, and prepares the context in
// which the loss is evaluated. The context must be set before an evaluation, since it fixes where
// the case values are read. The scores pass sets it itself, evaluates once at the estimates and
// copies the leading rows' scores into this shared record.
CaseScores g_scores;

}  // namespace

double OutcomeGroups::intercept_only_loss() const {
  const double nt = total();
  // An empty group would need the logarithm of 0, so the marker is returned instead. With 30 and
  // 70 cases the result is -(30 ln 0.3 + 70 ln 0.7), about 61.09.
  if (!(n0 > 0.0 && n1 > 0.0)) return not_computed_marker8();
  return -(n0 * std::log(n0 / nt) + n1 * std::log(n1 / nt));
}

OutcomeGroups count_outcome_groups() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const int row_length = values_per_case(nonlinear_run_settings());
  const int k = model.independent_count;
  const bool counts = model.input_contents == kInputCodesAndCounts;
  OutcomeGroups g;
  for (std::int32_t i = 1; i <= model.valid_cases; ++i) {
    double y = 0.0;
    fetch_matrix_value(i, k + 1, row_length, y);
    double weight = 1.0;
    // With counts a row stands for several cases and adds its count; otherwise it adds 1.
    if (counts) fetch_matrix_value(i, k + 2, row_length, weight);
    if (y < 0.5) g.n0 += weight;
    else g.n1 += weight;
  }
  return g;
}

FitValues compute_fit_values(double loss, double sum_of_squares, double dependent_sd, std::int32_t valid_cases,
                             std::int16_t model_type, const OutcomeGroups& groups) {
  FitValues f;
  const double marker = not_computed_marker8();
  // The standard deviation has divisor N, so its square times N is the sum of squares about the
  // mean: 2 and 50 cases give 200.
  f.total_variation = dependent_sd > 0.0 ? dependent_sd * dependent_sd * valid_cases : marker;
  if ((model_type == kModelLogit || model_type == kModelProbit) && groups.total() > 0.0) {
    const double nt = groups.total();
    // For a 0/1 outcome the same sum follows from the group sizes: 30 and 70 give 0.3 * 0.7 * 100
    // = 21.
    f.total_variation = (groups.n0 / nt) * (groups.n1 / nt) * nt;
  }
  f.proportion = marker;
  const double t = f.total_variation;
  // Keeps the division from meeting a zero or marker total. The marker is recognised by its bits,
  // which works whatever kind of value it is.
  if (t != 0.0 && real8_bits(t) != real8_bits(marker)) {
    // A user's loss need not be a sum of squares, so that is passed separately. A total of 200
    // with 50 left gives a proportion of 0.75 and r of about 0.866; a negative proportion leaves
    // the marker in place.
    const double fitted = model_type == kModelUser ? sum_of_squares : loss;
    const double pv = (t - fitted) / t;
    if (pv >= 0.0) {
      f.proportion = pv;
      f.proportion_valid = true;
      f.r = std::sqrt(pv);
    }
  }
  return f;
}

CaseScores& case_scores() { return g_scores; }

void set_case_evaluation_context(int scores_switch) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const int row_length = values_per_case(run);
  const bool in_memory = all_values_in_work_array();
  CaseMatrix matrix;
  if (in_memory) {
    // Multiplied in 64 bits so that a large case count cannot overflow before the clamp limits it
    // to the work array.
    const std::int64_t used = static_cast<std::int64_t>(model.valid_cases) * row_length;
    matrix.values = store_work_array().first(static_cast<std::size_t>(std::clamp<std::int64_t>(used, 0, kWorkArrayValues)));
  } else {
    matrix.store = &case_store_elements();
  }
  set_evaluation_context(model.valid_cases, static_cast<std::int16_t>(row_length), run.loss_variable_count, matrix,
                         nonlinear_work_area().parameter_count, model.model_type, run.method, run.loss_type,
                         model.input_contents, scores_switch, widen_real4(run.breakpoint), in_memory ? 1 : 0);
}

int run_scores_pass() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  NonlinearWorkArea& ws = nonlinear_work_area();
  const int row_length = values_per_case(run);
  set_case_evaluation_context(0);
  double loss = 0.0;
  const auto n = static_cast<std::size_t>(std::clamp<int>(ws.parameter_count, 0, kMaxParameters));
  // The switch was set to 0 just above for this evaluation, and the loop below reads its scores
  // from the first two values of each row, so it must come after.
  const bool failed = evaluate_loss(std::span<const double>(ws.estimates).first(n), 0, loss);
  g_scores.count = std::clamp<std::int32_t>(model.valid_cases, 0, kCaseListLimit);
  for (std::int32_t i = 1; i <= g_scores.count; ++i) {
    double p = 0.0;
    double r = 0.0;
    fetch_matrix_value(i, 1, row_length, p);
    fetch_matrix_value(i, 2, row_length, r);
    g_scores.predicted[static_cast<std::size_t>(i - 1)] = static_cast<float>(p);
    g_scores.residual[static_cast<std::size_t>(i - 1)] = static_cast<float>(r);
  }
  // The evaluations of the estimation go on without scores.
  evaluation_context().scores_switch = 1;
  return failed ? 1 : 0;
}

}  // namespace qta
