// The parameter, covariance and correlation tables.
#include "modules/nonlinear/parameter_tables.h"

#include <algorithm>
#include <string>

#include "modules/nonlinear/iteration_driver.h"
#include "modules/nonlinear/loss.h"
#include "modules/nonlinear/loss_hessian.h"
#include "modules/nonlinear/model_parameters.h"
#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "modules/nonlinear/parameter_errors.h"
#include "shell/stats/f_distribution.h"
#include "shell/stats/packed_sweep.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr int kTableLeadingDimension = 10;
constexpr int kSheetLeadingDimension = kMaxParameters;
constexpr std::string_view kTooFew = " Too few Q-N iterations; cannot compute standard errors. ";
constexpr std::string_view kIllConditioned = " Matrix ill conditioned; cannot compute standard errors.";
constexpr std::string_view kCannotCompute = " Covariance matrix cannot be computed.";
// A pivot of the unit-diagonal Hessian this close to zero is taken as zero: the
// second differences carry relative errors up to about 1e-6 (loss_hessian.h),
// so a smaller share of a parameter's curvature cannot be told from none.
constexpr double kRankShare = 1e-6;

// Kept between calls and handed out by reference through inversion_failed(), so a change made
// outside decides whether the covariances are shown.
std::uint8_t g_inversion_failed = 0;
ErrorFactors g_error_factors = ErrorFactors::by_differences;

// Inverts the factors into the work area; a failure shows its message.
std::int16_t invert(double s) {
  NonlinearWorkArea& ws = nonlinear_work_area();
  ParameterErrorWork& e = ws.errors;
  const std::int16_t n = ws.parameter_count;
  // There is nothing to invert here, so the flag that invert_hessian_factors would have set is set
  // by hand. The covariance and sheet arrays keep their earlier contents.
  if (g_error_factors == ErrorFactors::singular) {
    g_inversion_failed = 1;
    sound_beep();
    show_error_and_wait(kIllConditioned);
    return inversion_result::kIllConditioned;
  }
  const std::int16_t result =
      invert_hessian_factors(e.factors, e.variances, e.covariance, e.scratch, e.sheet,
                             kSheetLeadingDimension, n, n * (n + 1) / 2, g_inversion_failed, s);
  if (result == inversion_result::kTooFewIterations) {
    sound_beep();
    show_error_and_wait(kTooFew);
  } else if (result != inversion_result::kInverted) {
    // Bad arguments end here as well and show the same message as an ill-conditioned matrix.
    sound_beep();
    show_error_and_wait(kIllConditioned);
  }
  return result;
}

std::vector<std::string> parameter_names() {
  const std::int16_t n = nonlinear_work_area().parameter_count;
  std::array<FixedText<8>, kMaxParameters> names;
  build_parameter_names(names, "Breakpt.");
  std::vector<std::string> out;
  // Each name is copied into a string of its own, because the views point into the local array,
  // which ends with this function. Only the first n of the 50 slots are taken.
  for (int k = 0; k < n; ++k) out.emplace_back(names[static_cast<std::size_t>(k)].view());
  return out;
}

ResultSheet square_sheet(const std::vector<std::string>& names, const std::array<std::string, 3>& title) {
  const std::int16_t n = nonlinear_work_area().parameter_count;
  ResultSheet sheet;
  // Copies the whole 50 x 50 area, since the leading dimension stays 50 whatever n is. As a copy,
  // the finished sheet is unaffected when the shared matrix is later turned into correlations in
  // place.
  sheet.values4.assign(nonlinear_work_area().errors.sheet.begin(), nonlinear_work_area().errors.sheet.end());
  sheet.ld = kSheetLeadingDimension;
  sheet.rows = n;
  sheet.columns = n;
  sheet.row_labels = names;
  sheet.heading_1.assign(static_cast<std::size_t>(n), std::string(8, ' '));
  sheet.heading_2 = names;
  sheet.title = title;
  sheet.title_width = 40;
  sheet.label_heading = "Paramet.";
  return sheet;
}

void show_preparing() {
  set_input_field_colour();
  std::string text = " Preparing output, wait...";
  // Padded with blanks to the 33 characters that the next call passes as its width.
  text.resize(33, ' ');
  put_text_at(23, 6, 33, text);
  set_normal_colour();
}

}  // namespace

std::uint8_t& inversion_failed() { return g_inversion_failed; }

ErrorFactors error_factors() { return g_error_factors; }

ErrorFactors prepare_error_factors() {
  NonlinearWorkArea& ws = nonlinear_work_area();
  const std::int16_t n = ws.parameter_count;
  ParameterErrorWork& e = ws.errors;
  // The clamp keeps the view inside the 50-element array even if the parameter count is out of
  // range.
  const std::span<const double> estimates = std::span<const double>(ws.estimates).first(static_cast<std::size_t>(
      std::clamp<int>(n, 0, kMaxParameters)));
  const LossAt loss = [](std::span<const double> parameters) {
    double value = 0.0;
    evaluate_loss(parameters, 0, value);
    return value;
  };
  std::array<double, kPackedCapacity> hessian{};
  // The starting assumption, which stands when the differences fail, when the Hessian has full
  // rank but is not positive definite, and when its factoring fails.
  g_error_factors = ErrorFactors::quasi_newton;
  if (loss_hessian_by_differences(loss, estimates, n, hessian)) {
    const SymmetricShape shape = symmetric_shape(hessian, n, kRankShare);
    if (shape == SymmetricShape::singular) g_error_factors = ErrorFactors::singular;
    else if (shape == SymmetricShape::positive_definite && factor_positive_definite(hessian, n))
      g_error_factors = ErrorFactors::by_differences;
  }
  // The inversion reads its factors by rows, so the quasi-Newton ones must have been through
  // repack_hessian_factors before this point. In the singular case they are copied too, but
  // invert() returns before reading them.
  e.factors = g_error_factors == ErrorFactors::by_differences ? hessian : ws.quasi_newton.hessian;
  // The results read the sum of squares of the last evaluation: that of the estimates.
  loss(estimates);
  return g_error_factors;
}

ResultSheet build_parameter_table(float n_effective, bool with_rescaling, double s) {
  NonlinearWorkArea& ws = nonlinear_work_area();
  NonlinearResultsState& state = nonlinear_results_state();
  const std::int16_t n = ws.parameter_count;
  if (state.standard_errors_available) {
    invert(s);
    // Clearing the flag drops the table to its estimate row and makes later calls skip the
    // inversion, so the message is not repeated each time the table is built.
    if (g_inversion_failed) state.standard_errors_available = 0;
  }
  std::vector<double> table(static_cast<std::size_t>(kTableLeadingDimension) * kMaxParameters, 0.0);
  // The fraction is cut off, not rounded: 27.9 cases count as 27.
  const auto valid = static_cast<std::int32_t>(n_effective);
  // This call can set g_inversion_failed itself when no degrees of freedom are left. That comes
  // after the check above, so the table keeps four rows with missing codes in the last three, and
  // the covariance tables are refused afterwards.
  const std::int32_t df = fill_parameter_table(
      table, kTableLeadingDimension, std::span<const double>(ws.estimates).first(static_cast<std::size_t>(n)),
      ws.errors.variances, ws.errors.covariance, n, valid, state.standard_errors_available != 0, g_inversion_failed,
      [](float f, float df1, float df2) { return static_cast<double>(f_test_p_level(f, df1, df2)); });

  ResultSheet sheet;
  sheet.eight_byte = true;
  sheet.values8 = std::move(table);
  sheet.ld = kTableLeadingDimension;
  // The table always has 10 cells per column, but only the rows counted here belong to the sheet;
  // without standard errors that is the estimate alone.
  sheet.rows = state.standard_errors_available ? 4 : 1;
  sheet.columns = n;
  std::string t = "t(" + std::to_string(df) + ")";
  // The label is brought to eight characters like its neighbours: "t(24)" gains three blanks.
  t.resize(8, ' ');
  sheet.row_labels = {"Estimate", "Std.Err.", t, "p-level "};
  sheet.heading_1.assign(static_cast<std::size_t>(n), std::string(8, ' '));
  sheet.heading_2 = parameter_names();
  sheet.title[0] = "Parameter Estimates";
  sheet.title_width = 19;
  if (state.standard_errors_available && g_error_factors == ErrorFactors::quasi_newton) {
    // The Hessian of the loss is not positive definite (the estimates are not
    // at a minimum) or could not be had: the approximation stands in.
    sheet.title[0] = "Parameter Estimates (Q-N Std.Err.)";
    sheet.title_width = 34;
  }
  if (state.standard_errors_available && with_rescaling) {
    sheet.title[1] = "Standard Errors were computed";
    sheet.title[2] = "after rescaling MS error to 1.";
    sheet.title_width = 30;
  }
  sheet.label_heading = "Param.  ";
  return sheet;
}

std::int16_t show_parameter_table(float n_effective, bool with_rescaling, double s) {
  ResultSheet sheet = build_parameter_table(n_effective, with_rescaling, s);
  for (;;) {
    // Worked out anew on each pass, so the column follows the cell length that F8 has just
    // changed.
    sheet.column_width = sheet.cell_length + 2;
    show_result_sheet(sheet);
    if (sheet.ending_key != scan_key::kF8) break;  // F8: the other cell width
    // Subtracting from 24 switches between the two lengths: 24 - 8 = 16 and 24 - 16 = 8.
    sheet.cell_length = 24 - sheet.cell_length;
  }
  return 1;
}

std::int16_t show_parameter_covariances(bool with_rescaling, double s) {
  NonlinearWorkArea& ws = nonlinear_work_area();
  const NonlinearResultsState& state = nonlinear_results_state();
  const std::int16_t n = ws.parameter_count;
  // The flag may come from a failed inversion or from the degrees-of-freedom check of the
  // parameter table; either refuses both matrices before anything is computed.
  if (g_inversion_failed) {
    sound_beep();
    show_error_and_wait(kCannotCompute);
    return 1;
  }
  show_preparing();
  const std::vector<std::string> names = parameter_names();
  if (state.standard_errors_available) {
    // The inversion is repeated with the s of this call, so the matrices match the current
    // scaling. invert() has already shown its message when it fails. Without standard errors this
    // step is skipped and the packed covariances are used as they stand.
    if (invert(s) != inversion_result::kInverted) return 1;
  }
  // Needed even though a successful inversion fills the sheet: when that step is skipped, the
  // sheet may still hold the correlations left by an earlier call, while the packed matrix still
  // holds covariances.
  fill_covariance_sheet(ws.errors.covariance, ws.errors.sheet, kSheetLeadingDimension, n);
  const bool rescaled = state.standard_errors_available && with_rescaling;
  std::array<std::string, 3> title{"Covariance Matrix of Parameter Estimates", "", ""};
  if (rescaled) {
    title[1] = "Variances of parameter estimates were";
    title[2] = "computed after rescaling MS error to 1.";
  }
  ResultSheet covariances = square_sheet(names, title);
  show_result_sheet(covariances);

  set_input_field_colour();
  put_text_at(25, 2, 15, " Computing ... ");
  set_normal_colour();
  // Overwrites the shared sheet matrix, so the covariance sheet has to be built before this; the
  // second square_sheet call then picks up the correlations.
  covariances_to_correlations(ws.errors.sheet, kSheetLeadingDimension, n);
  title[0] = "Correlation Matrix of Parameter Estimates";
  ResultSheet correlations = square_sheet(names, title);
  // The title is one character longer than the covariance title, for which square_sheet sets 40.
  correlations.title_width = 41;
  show_result_sheet(correlations);
  return 2;
}

}  // namespace qta
