// The parameter table (estimates, standard errors, t values, p-levels) and
// the covariance and correlation tables of the estimates, computed from the
// Hessian of the loss at the estimates and shown as result sheets.
#pragma once

#include <cstdint>

#include "shell/output/result_sheet.h"

namespace qta {

// Where the factors that the tables invert come from.
enum class ErrorFactors {
  by_differences,  // the Hessian of the loss at the estimates, positive definite
  quasi_newton,    // the re-packed quasi-Newton ones: that Hessian is of full rank but not
                   // positive definite, or could not be computed
  singular,        // none: that Hessian is of lower rank (parameters the model cannot tell apart)
};

// After an estimation with standard errors: the factors that the tables
// invert. Evaluates the loss through the module's evaluation context, last at
// the estimates.
ErrorFactors prepare_error_factors();
// The outcome of the latest prepare_error_factors.
ErrorFactors error_factors();

// The outcome of the latest inversion or degrees-of-freedom check; kept
// across results screens.
std::uint8_t& inversion_failed();

// Builds the parameter table for n_effective cases and the scale factor s
// (inverting the factors when standard errors are available; a failure
// shows its message and clears standard_errors_available). with_rescaling:
// the mean-square-error choice is YES.
ResultSheet build_parameter_table(float n_effective, bool with_rescaling, double s);

// Shows the parameter table; F8 switches the cells between 8 and 16
// characters. Returns 1.
std::int16_t show_parameter_table(float n_effective, bool with_rescaling, double s);

// Shows the covariances, then the correlations: 2; 1 when refused or when
// the inversion failed (nothing shown).
std::int16_t show_parameter_covariances(bool with_rescaling, double s);

}  // namespace qta
