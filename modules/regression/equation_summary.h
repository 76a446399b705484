// The summary of one estimated equation, read off the swept work matrix:
// multiple R, R-square, adjusted R-square, F with its df and p, the
// standard error of estimate and the intercept row. Notation: y = m + 1,
// Myy = a(y,y), k = q, N the valid cases; with intercept the fit is centred,
// without it R-square is uncentred (moments about zero).
#pragma once

#include <cstdint>

namespace qta {

constexpr double kPerfectFitF = 99999.0;
constexpr std::int32_t kEquationDfCap = 30000;
constexpr std::int32_t kWeightDfCap = 32000;

struct EquationSummary {
  bool valid = false;          // enough cases and R-square > 0: the fit statistics exist
  double multiple_r = 0.0;
  double r_square = 0.0;
  double adjusted_r_square = 0.0;
  float f = 0.0f;
  float p = 0.0f;
  std::int32_t df1 = 0;
  std::int32_t df2 = 0;
  double see = 0.0;            // or the not-computed marker
  bool intercept_row = false;  // with intercept and k > 0
  double b0 = 0.0;
  double se_b0 = 0.0;          // or the marker (then t and p are not shown)
  float t_b0 = 0.0f;
  float p_b0 = 0.0f;
  std::int32_t df_b0 = 0;
};

// R-square is R-square[step - 1] of the definition record.
EquationSummary compute_equation_summary(int step, int dependent_position);

// The standard error of the prediction where every independent equals x;
// x = 0 gives the intercept's. The marker for k < 1 or without intercept.
double intercept_standard_error(bool flag_1, bool flag_2, int dependent_position, double x);

// The dependent's scale: s_y with intercept, q_y = sqrt((N mean^2 + N s^2) /
// (N - 1)) without; the same for any position v.
double variable_scale(int v);
// B of work row i: beta s_y / s_v (scales without intercept).
double raw_weight(int row, int dependent_position);

}  // namespace qta
