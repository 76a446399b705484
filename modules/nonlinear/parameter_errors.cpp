// Parameter standard errors and covariances from the Hessian factors.
// B is rebuilt with full inner sums of n terms and inverted by sweeping the
// pivots 1..n in order; the result is exact to the rounding of the sweep
// (8-byte reals), the sheet holds it as 4-byte reals.
#include "modules/nonlinear/parameter_errors.h"

#include <bit>
#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/stats/packed_sweep.h"

namespace qta {

namespace {

constexpr double kPivotLimit = static_cast<double>(1e-25f);                // single precision, widened on purpose
constexpr double kSmallestStandardError = static_cast<double>(1e-20f);     // single precision, widened on purpose
constexpr double kLargestStandardError = static_cast<double>(1e20f);       // single precision, widened on purpose
constexpr double kLeastSquaresScale = 2.0;
constexpr double kLikelihoodScale = 1.0;

// 0-based position of (i, j) in a packed lower triangle by rows, either order.
std::size_t packed(int i, int j) {
  if (i < j) std::swap(i, j);
  // For (3, 2) this gives 3 + 2 - 1 = 4, the fifth element; (2, 3) is swapped first and lands on
  // the same cell.
  return static_cast<std::size_t>(i * (i - 1) / 2 + j - 1);
}

std::size_t sheet_cell(int ld, int i, int j) {
  // With ld 50, element (2, 3) is at 2 x 50 + 1 = 101. The stride is ld and not n, so a smaller
  // matrix leaves gaps between its columns.
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

bool sizes_fit(int n, std::span<const double> packed_matrix) {
  // The test of n comes first, so a zero or negative n is refused before the conversion to an
  // unsigned size could make it huge.
  return n >= 1 && packed_matrix.size() >= static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2;
}

}  // namespace

// With all bits set the value is a NaN, which compares unequal even to itself; a test for a
// missing cell must look at the bits or use a NaN check, not ==.
double missing_value8() { return std::bit_cast<double>(~std::uint64_t{0}); }
float missing_value4() { return std::bit_cast<float>(~std::uint32_t{0}); }

double covariance_scale_factor(std::int16_t choice, double loss, std::int32_t valid_cases, std::int16_t n,
                               bool least_squares_loss) {
  // A loss of 12 from 27 cases with 3 parameters gives 24 / 24 = 1.
  if (choice == mse_choice::kNo) return 2.0 * loss / static_cast<double>(valid_cases - n);
  return least_squares_loss ? kLeastSquaresScale : kLikelihoodScale;
}

std::int16_t invert_hessian_factors(std::span<const double> factors, std::span<double> variances,
                                    std::span<double> covariance, std::span<double> scratch, std::span<float> sheet,
                                    int leading_dimension, std::int16_t n, std::int32_t count,
                                    std::uint8_t& inversion_failed, double s) {
  // Set before any check, so that the bad-argument return already reports a failure. The loop over
  // the factors then borrows the flag to mean "still the identity matrix".
  inversion_failed = 1;
  const auto nn = static_cast<std::size_t>(n);
  if (!sizes_fit(n, factors) || !sizes_fit(n, covariance) || !sizes_fit(n, scratch) || variances.size() < nn ||
      leading_dimension < n || sheet.size() < static_cast<std::size_t>(leading_dimension) * nn ||
      count != static_cast<std::int32_t>(nn * (nn + 1) / 2)) {
    return inversion_result::kBadArguments;
  }
  auto lower = [&](int i, int k) {  // L with its unit diagonal
    if (k > i) return 0.0;
    return i == k ? 1.0 : factors[packed(i, k)];
  };
  // The variances array holds D until the last loop puts the real variances there. After a return
  // for too few iterations or ill conditioning it still holds D, so callers must look at the
  // result before they read it.
  for (int i = 1; i <= n; ++i) variances[i - 1] = factors[packed(i, i)];
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      const double value = factors[packed(i, j)];
      // The comparison is exact: a single element that differs from the identity by any amount
      // shows that the factors have changed.
      if (i == j ? value != 1.0 : value != 0.0) inversion_failed = 0;
    }
  }
  // L D (lower triangle) into C.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      double sum = 0.0;
      // Only the term k = j can be nonzero, so the sum comes to L(i, j) D(j).
      for (int k = 1; k <= n; ++k) sum += lower(i, k) * (k == j ? variances[j - 1] : 0.0);
      covariance[packed(i, j)] = sum;
    }
  }
  // Tested only after L D has been stored, so even this return has overwritten the covariance
  // array.
  if (inversion_failed == 1) return inversion_result::kTooFewIterations;
  // B = (L D) L'.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      double sum = 0.0;
      // With D = (4, 3) and L(2, 1) = 0.5, L D has the rows (4) and (2, 3); this sum then gives
      // B(1, 1) = 4, B(2, 1) = 2 and B(2, 2) = 2 x 0.5 + 3 = 4.
      for (int k = 1; k <= n; ++k) sum += (k <= i ? covariance[packed(i, k)] : 0.0) * lower(j, k);
      scratch[packed(i, j)] = sum;
    }
  }
  // The sweep works in place, so it gets a copy and scratch keeps B.
  std::copy_n(scratch.begin(), count, covariance.begin());
  // From here the flag has its outward meaning again: 1 only if a pivot is refused.
  inversion_failed = 0;
  for (int k = 1; k <= n; ++k) {
    // The first refused pivot ends the work with the covariance array partly swept and the sheet
    // untouched; neither is a result then.
    if (!sweep_packed_pivot(covariance, n, k, kPivotLimit)) {
      inversion_failed = 1;
      return inversion_result::kIllConditioned;
    }
  }
  // The matrix holds -B^-1.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      double& element = covariance[packed(i, j)];
      // In the example above the swept element (1, 1) is -1/3, so s = 2 gives a variance of 2/3.
      // The reference writes it back to the packed matrix, from which the variances are then read.
      element = -(element * s);
      sheet[sheet_cell(leading_dimension, i, j)] = static_cast<float>(element);
      sheet[sheet_cell(leading_dimension, j, i)] = static_cast<float>(element);
    }
    variances[i - 1] = covariance[packed(i, i)];
  }
  return inversion_result::kInverted;
}

std::int32_t fill_parameter_table(std::span<double> values, int ld, std::span<const double> estimates,
                                  std::span<const double> variances, std::span<const double> covariance,
                                  std::int16_t n, std::int32_t valid_cases, bool standard_errors_available,
                                  std::uint8_t& inversion_failed, const FTestPLevel& p_level) {
  const std::int32_t df = valid_cases - n;
  // Must come before with_errors is worked out: 5 cases with 5 parameters give df = 0, and the
  // table then holds estimates only. The flag is the caller's, so the failure outlasts this call.
  if (df < 1) inversion_failed = 1;
  const auto df_real = static_cast<float>(df);
  if (n < 1 || ld < 4 || values.size() < static_cast<std::size_t>(ld) * static_cast<std::size_t>(n) ||
      estimates.size() < static_cast<std::size_t>(n)) {
    return df;
  }
  const bool with_errors = inversion_failed == 0 && standard_errors_available && sizes_fit(n, covariance) &&
                           variances.size() >= static_cast<std::size_t>(n);
  for (int i = 1; i <= n; ++i) {
    double* column = values.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ld);
    column[0] = estimates[i - 1];
    column[1] = column[2] = column[3] = missing_value8();
    // Written as a negated >= so that a NaN variance is skipped too; the range test on the
    // standard error is negated for the same reason. A skipped column keeps its estimate and three
    // missing codes.
    if (!with_errors || !(covariance[packed(i, i)] >= 0.0)) continue;
    const double se = std::sqrt(variances[i - 1]);
    if (!(se > kSmallestStandardError && se < kLargestStandardError)) continue;
    const double t = estimates[i - 1] / se;
    column[1] = se;
    column[2] = t;
    // The square of a t value with df degrees of freedom is an F value with 1 and df, so this is
    // the two-sided p-level. An estimate of 6 with a standard error of 2 gives t = 3 and F = 9.
    column[3] = p_level ? p_level(static_cast<float>(t * t), 1.0f, df_real) : missing_value8();
  }
  return df;
}

void fill_covariance_sheet(std::span<const double> covariance, std::span<float> sheet, int leading_dimension,
                           std::int16_t n) {
  if (!sizes_fit(n, covariance) || leading_dimension < n ||
      sheet.size() < static_cast<std::size_t>(leading_dimension) * static_cast<std::size_t>(n)) {
    return;
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      const auto value = static_cast<float>(covariance[packed(i, j)]);
      sheet[sheet_cell(leading_dimension, i, j)] = value;
      sheet[sheet_cell(leading_dimension, j, i)] = value;
    }
  }
}

void covariances_to_correlations(std::span<float> sheet, int leading_dimension, std::int16_t n) {
  if (n < 1 || leading_dimension < n ||
      sheet.size() < static_cast<std::size_t>(leading_dimension) * static_cast<std::size_t>(n)) {
    return;
  }
  auto M = [&](int i, int j) -> float& { return sheet[sheet_cell(leading_dimension, i, j)]; };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      if (M(i, i) > 0.0f && M(j, j) > 0.0f) {
        // Two 4-byte variances of 1E30 are valid, but their product would overflow a 4-byte real;
        // the wider type holds it.
        const long double product = static_cast<long double>(M(i, i)) * static_cast<long double>(M(j, j));
        M(i, j) = static_cast<float>(static_cast<long double>(M(i, j)) / std::sqrt(product));
      } else {
        M(i, j) = missing_value4();
      }
      M(j, i) = M(i, j);
    }
  }
  // The diagonal comes last because each pair above divides by its variances. With variances 4 and
  // 9, a covariance of 3 becomes 3 / 6 = 0.5.
  for (int i = 1; i <= n; ++i) M(i, i) = M(i, i) > 0.0f ? 1.0f : missing_value4();
}

}  // namespace qta
