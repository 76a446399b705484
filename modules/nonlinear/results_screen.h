// The results screen of a nonlinear estimation: the fit summary on the
// screen and, once per visit, in the report; the menu of result views
// (parameters, covariances, case listings, means, the difference to the
// previous model, the mean-square-error scaling, saving the scores, the
// residual plots). Rows and columns are 1-based on an 80 x 25 screen.
#pragma once

#include <cstdint>

#include "shell/output/result_sheet.h"

namespace qta {

// The fit kept when the results were last left, for the difference item.
// The model screen and the method choice clear `set` when the model or the
// method changes.
struct PreviousModel {
  std::uint8_t set = 0;
  double loss = 0.0;
  std::int16_t parameter_count = 0;
};
PreviousModel& previous_model();

// What one visit of the results screen keeps.
struct ResultsVisit {
  std::int16_t mse_choice = 1;  // 1 NO, 2 YES
  double scale = 0.0;           // the covariance scale factor of the choice
  float cached_p = -1.0f;
  bool case_names = false;      // the file's case names label the listings
};
ResultsVisit& results_visit();

// Shows the results for the final loss and the effective N; 1 when left
// with Escape (the only way out).
std::int16_t results_screen(double loss, float n_effective);

// The choice's "NO " / "YES" at row 21, column 32, and the scale factor.
void show_scale_setting(double loss, std::int32_t valid_cases, std::int16_t n, std::int16_t choice, double& s);

// The means sheet of the analysis variables (standard deviations with
// divisor N - 1).
ResultSheet build_means_sheet();
void show_means_sheet();

// The difference sheet against the previous model.
ResultSheet build_difference_sheet(double loss, std::int16_t n);

// What residual plots do with a plot code (10 to 14); set by the graphs.
// Result 1 redraws the whole screen, 2 and 3 are graph errors.
using ResidualPlotHook = int (*)(int code);
ResidualPlotHook& residual_plot_hook();

}  // namespace qta
