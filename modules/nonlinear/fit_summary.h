// The fit summary of a nonlinear estimation: the outcome groups of logit
// and probit data, the log-likelihood of the intercept-only model, the
// proportion of variance accounted for, the chi-square test of a
// maximum-likelihood fit, and the scores pass that leaves the predicted
// value and the residual of each case.
//
// Reals that the results keep as 4-byte reals (N, p-levels, the scores)
// stay float. The not-computed marker is -8.88E-36 (number_special.h).
#pragma once

#include <array>
#include <cstdint>

#include "modules/nonlinear/estimation_records.h"

namespace qta {

struct OutcomeGroups {
  double n0 = 0.0;  // dependent below 0.5 (weighted by the counts with codes and counts)
  double n1 = 0.0;
  double total() const { return n0 + n1; }
  // Minus the log-likelihood of the intercept-only model; the marker when a group is empty.
  double intercept_only_loss() const;
};
OutcomeGroups count_outcome_groups();

struct FitValues {
  double total_variation = 0.0;  // T, or the marker
  double proportion = 0.0;       // PV, or the marker (also when negative)
  bool proportion_valid = false;
  double r = 0.0;
};
// PV = (T - loss) / T with T = s_y^2 x valid cases (s_y with divisor N), for
// logit and probit T = N0 N1 / Nt; the user model takes the sum of squared
// residuals in place of the loss.
FitValues compute_fit_values(double loss, double sum_of_squares, double dependent_sd, std::int32_t valid_cases,
                             std::int16_t model_type, const OutcomeGroups& groups);

// The predicted values and residuals of the first min(valid cases, 2100)
// rows, from the scores pass.
struct CaseScores {
  std::int32_t count = 0;
  std::array<float, kCaseListLimit> predicted{};
  std::array<float, kCaseListLimit> residual{};
};
CaseScores& case_scores();

// One evaluation at the estimates in scores mode: the rows' columns 1 and 2
// become the predicted value and the residual. 0, or 1 when the loss could
// not be evaluated.
int run_scores_pass();

// The evaluation context over the stored cases (in the work array or the
// case store) and the current model; scores switch 0 stores predicted
// values and residuals, 1 does not.
void set_case_evaluation_context(int scores_switch);

}  // namespace qta
