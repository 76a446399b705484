// Standard errors, covariances and correlations of the parameter estimates,
// from factors B = L D L' of the loss's Hessian (by differences, or the
// quasi-Newton approximation; loss_hessian.h): B is multiplied out from the
// factors, inverted by sweeping, and scaled: C = s B^-1.
//
// Packed symmetric matrices hold the lower triangle by rows: element (i, j),
// i >= j, 1-based, at 0-based position i(i-1)/2 + j - 1. The factors hold D(i)
// on the diagonal and L(i, j) below it.
// The sheet matrix is 4-byte reals, column by column (element (i, j) at
// (j-1) ld + i - 1). Cells without a value hold the missing code -1 (all bits
// set).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace qta {

// The missing code -1 as an 8-byte and as a 4-byte real.
double missing_value8();
float missing_value4();

namespace inversion_result {
constexpr std::int16_t kInverted = 0;
constexpr std::int16_t kTooFewIterations = 1;  // the factors are still those of B = I
constexpr std::int16_t kIllConditioned = 2;    // a pivot below 1E-25 in magnitude
constexpr std::int16_t kBadArguments = 3;      // n outside 1..50 or areas too small
}  // namespace inversion_result

// Mean-square-error choice of the results.
namespace mse_choice {
constexpr std::int16_t kNo = 1;   // the loss's own error variance
constexpr std::int16_t kYes = 2;  // the error variance taken as 1
}  // namespace mse_choice

// The covariance scale factor s. NO: 2 x loss / (valid cases - n). YES: the
// inverse Hessian of the loss as it stands (1, right for a negative
// log-likelihood), except for a least-squares loss, whose Hessian is twice the
// inverse covariance (2).
double covariance_scale_factor(std::int16_t choice, double loss, std::int32_t valid_cases, std::int16_t n,
                               bool least_squares_loss);

// Inverts the factors into C = s B^-1 (packed), the variances (diagonal of C,
// n values) and the sheet matrix (both triangles, 4-byte reals). `scratch`
// receives B. Result: 0, or a failure code above (nonzero: failed; the caller beeps and
// shows the matching message). inversion_failed: 1 after a failure, else 0.
std::int16_t invert_hessian_factors(std::span<const double> factors, std::span<double> variances,
                                    std::span<double> covariance, std::span<double> scratch, std::span<float> sheet,
                                    int leading_dimension, std::int16_t n, std::int32_t count,
                                    std::uint8_t& inversion_failed, double s);

// The p-level of an F value with (df1, df2) degrees of freedom.
using FTestPLevel = std::function<double(float f, float df1, float df2)>;

// Rows 1 to 4 of the parameter table (estimate, standard error, t, p-level),
// one column per parameter, leading dimension ld (10). Sets inversion_failed
// when valid_cases - n < 1. Standard errors only with standard errors
// available, the inversion not failed and C(i, i) >= 0, and only when
// 1E-20 < SE < 1E20; other cells hold the missing code. Result: the degrees of
// freedom valid_cases - n (for the t label).
std::int32_t fill_parameter_table(std::span<double> values, int ld, std::span<const double> estimates,
                                  std::span<const double> variances, std::span<const double> covariance,
                                  std::int16_t n, std::int32_t valid_cases, bool standard_errors_available,
                                  std::uint8_t& inversion_failed, const FTestPLevel& p_level);

// Both triangles of the sheet matrix from the packed C, as 4-byte reals.
void fill_covariance_sheet(std::span<const double> covariance, std::span<float> sheet, int leading_dimension,
                           std::int16_t n);

// Covariances into correlations in place; an off-diagonal cell with a
// non-positive variance on either side, and a diagonal cell with a
// non-positive variance, get the missing code; the other diagonal cells 1.
void covariances_to_correlations(std::span<float> sheet, int leading_dimension, std::int16_t n);

}  // namespace qta
