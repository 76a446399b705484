// Parameter standard errors and covariances: inversion of known factors, its
// failures, the parameter table's missing cells, correlations, the scale
// factor, and a straight line fitted as a nonlinear model, whose standard
// errors are the textbook regression ones.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/parameter_errors.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"

namespace qta::test {
namespace {

bool is_missing(double v) { return std::bit_cast<std::uint64_t>(v) == ~std::uint64_t{0}; }
bool is_missing(float v) { return std::bit_cast<std::uint32_t>(v) == ~std::uint32_t{0}; }

struct Inversion {
  std::int16_t result = -1;
  std::uint8_t failed = 9;
  ParameterErrorWork work;
};

// Factors in row-packed order (D on the diagonal, L below).
Inversion invert(std::vector<double> factors, std::int16_t n, double s) {
  Inversion out;
  out.result = invert_hessian_factors(factors, out.work.variances, out.work.covariance, out.work.scratch,
                                      out.work.sheet, kMaxParameters, n, n * (n + 1) / 2, out.failed, s);
  return out;
}

float sheet_at(const Inversion& inv, int i, int j) {
  return inv.work.sheet[static_cast<std::size_t>((j - 1) * kMaxParameters + (i - 1))];
}

TEST(ParameterErrors, InvertsKnownFactorsAndScales) {
  // B = [[2,1,0],[1,2,1],[0,1,2]] = L D L' with D = (2, 3/2, 4/3), L21 = 1/2,
  // L31 = 0, L32 = 2/3; B^-1 = [[3,-2,1],[-2,4,-2],[1,-2,3]] / 4.
  std::vector<double> column_packed = {2.0, 0.5, 0.0, 1.5, 2.0 / 3.0, 4.0 / 3.0};
  std::vector<double> scratch(6);
  repack_hessian_factors(3, scratch, column_packed);
  const Inversion inv = invert(column_packed, 3, 2.0);
  ASSERT_EQ(inv.result, inversion_result::kInverted);
  EXPECT_EQ(inv.failed, 0);
  const double expected[3][3] = {{1.5, -1.0, 0.5}, {-1.0, 2.0, -1.0}, {0.5, -1.0, 1.5}};  // 2 B^-1
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(inv.work.variances[i - 1], expected[i - 1][i - 1], 1e-12);
    for (int j = 1; j <= i; ++j) {
      EXPECT_NEAR(inv.work.covariance[static_cast<std::size_t>(i * (i - 1) / 2 + j - 1)], expected[i - 1][j - 1],
                  1e-12);
      EXPECT_NEAR(sheet_at(inv, i, j), expected[i - 1][j - 1], 1e-6);
      EXPECT_EQ(sheet_at(inv, i, j), sheet_at(inv, j, i));
    }
  }
}

TEST(ParameterErrors, OneParameter) {
  const Inversion inv = invert({4.0}, 1, 3.0);
  ASSERT_EQ(inv.result, inversion_result::kInverted);
  EXPECT_DOUBLE_EQ(inv.work.variances[0], 0.75);  // s / D(1)
}

TEST(ParameterErrors, Failures) {
  struct Case {
    const char* what;
    std::vector<double> factors;
    std::int16_t n;
    std::int16_t result;
  };
  const Case cases[] = {
      {"factors of B = I", {1.0, 0.0, 1.0}, 2, inversion_result::kTooFewIterations},
      {"pivot 1E-26", {1e-26}, 1, inversion_result::kIllConditioned},
      {"second pivot vanishes", {1.0, 1.0, 0.0}, 2, inversion_result::kIllConditioned},  // B = [[1,1],[1,1]]
      {"51 parameters", std::vector<double>(1326, 2.0), 51, inversion_result::kBadArguments},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Inversion inv = invert(c.factors, c.n, 1.0);
    EXPECT_EQ(inv.result, c.result);
    EXPECT_EQ(inv.failed, 1);
  }
}

TEST(ParameterErrors, ScaleFactor) {
  // NO: 2 x loss / (N - n); YES: 2 for a least-squares loss, else 1.
  EXPECT_DOUBLE_EQ(covariance_scale_factor(mse_choice::kNo, 0.107, 5, 2, true), 2.0 * 0.107 / 3.0);
  EXPECT_DOUBLE_EQ(covariance_scale_factor(mse_choice::kNo, 12.5, 30, 5, false), 1.0);
  EXPECT_EQ(covariance_scale_factor(mse_choice::kYes, 0.107, 5, 2, true), 2.0);
  EXPECT_EQ(covariance_scale_factor(mse_choice::kYes, 55.0, 100, 2, false), 1.0);
}

TEST(ParameterErrors, TableLeavesCellsMissingWhereNoStandardErrorFits) {
  // Variances 4, 1E-41 (SE 3.2E-21, below the window) and -1.
  const std::vector<double> estimates = {3.0, 1.0, 2.0};
  const std::vector<double> variances = {4.0, 1e-41, -1.0};
  const std::vector<double> covariance = {4.0, 0.0, 1e-41, 0.0, 0.0, -1.0};
  std::vector<std::vector<float>> p_calls;
  FTestPLevel p_level = [&](float f, float df1, float df2) {
    p_calls.push_back({f, df1, df2});
    return 0.25;
  };
  std::vector<double> values(10 * 3, 0.0);
  std::uint8_t failed = 0;
  const std::int32_t df =
      fill_parameter_table(values, 10, estimates, variances, covariance, 3, 20, true, failed, p_level);
  EXPECT_EQ(df, 17);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(values[0], 3.0);
  EXPECT_EQ(values[1], 2.0);  // SE
  EXPECT_EQ(values[2], 1.5);  // t
  EXPECT_EQ(values[3], 0.25);
  ASSERT_EQ(p_calls.size(), 1u);
  EXPECT_EQ(p_calls[0], (std::vector<float>{2.25f, 1.0f, 17.0f}));  // t squared, 1, df
  for (int column : {1, 2}) {
    EXPECT_EQ(values[static_cast<std::size_t>(10 * column)], estimates[static_cast<std::size_t>(column)]);
    for (int row = 1; row <= 3; ++row) EXPECT_TRUE(is_missing(values[static_cast<std::size_t>(10 * column + row)]));
  }

  // Fewer than 1 degree of freedom: the estimates alone, and the failure is kept.
  std::fill(values.begin(), values.end(), 0.0);
  EXPECT_EQ(fill_parameter_table(values, 10, estimates, variances, covariance, 3, 3, true, failed, p_level), 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(values[0], 3.0);
  EXPECT_TRUE(is_missing(values[1]));
}

TEST(ParameterErrors, CorrelationsFromCovariances) {
  // Variances 4, 9 and 0: r12 = 2 / 6; the third has no variance.
  std::vector<float> sheet(static_cast<std::size_t>(kMaxParameters) * 3, 0.0f);
  const std::vector<double> covariance = {4.0, 2.0, 9.0, 1.0, 1.0, 0.0};
  fill_covariance_sheet(covariance, sheet, kMaxParameters, 3);
  covariances_to_correlations(sheet, kMaxParameters, 3);
  auto M = [&](int i, int j) { return sheet[static_cast<std::size_t>((j - 1) * kMaxParameters + (i - 1))]; };
  EXPECT_FLOAT_EQ(M(2, 1), 1.0f / 3.0f);
  EXPECT_EQ(M(1, 2), M(2, 1));
  EXPECT_EQ(M(1, 1), 1.0f);
  EXPECT_EQ(M(2, 2), 1.0f);
  EXPECT_TRUE(is_missing(M(3, 1)));
  EXPECT_TRUE(is_missing(M(2, 3)));
  EXPECT_TRUE(is_missing(M(3, 3)));
}

// y = b0 + b1 x by least squares: x = 1..5, y = 2.1 3.9 6.2 7.8 10.1.
// Textbook: b1 = Sxy/Sxx = 19.9/10 = 1.99, b0 = 0.05, RSS = 0.107, s^2 = RSS/3;
// SE(b1) = sqrt(s^2/Sxx), SE(b0) = sqrt(s^2 (1/5 + 9/10)), cov = -s^2 x-bar/Sxx,
// correlation -3/sqrt(11). With the error variance taken as 1 the covariance
// is (X'X)^-1: SE(b1) = sqrt(1/10), SE(b0) = sqrt(1.1), cov = -0.3. The loss's
// Hessian is 2 X'X = [[10, 30], [30, 110]] = L D L' with D = (10, 20), L21 = 3.
constexpr double kXs[] = {1, 2, 3, 4, 5};
constexpr double kYs[] = {2.1, 3.9, 6.2, 7.8, 10.1};

double line_loss(std::span<const double> b) {
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) {
    const double r = kYs[i] - b[0] - b[1] * kXs[i];
    sum += r * r;
  }
  return sum;
}

struct LineCase {
  std::int16_t choice;
  double se0, se1, covariance;
};
const double kS2 = 0.107 / 3.0;
const LineCase kLineCases[] = {
    {mse_choice::kNo, std::sqrt(kS2 * 1.1), std::sqrt(kS2 / 10.0), -kS2 * 0.3},
    {mse_choice::kYes, std::sqrt(1.1), std::sqrt(0.1), -0.3},
};

// Standard errors, t and the correlation from row-packed factors, checked
// against the textbook values within `tolerance` (relative).
void expect_line_errors(const std::vector<double>& factors, std::span<const double> estimates, double loss,
                        double tolerance) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.choice);
    const double s = covariance_scale_factor(c.choice, loss, 5, 2, true);
    const Inversion inv = invert(factors, 2, s);
    ASSERT_EQ(inv.result, inversion_result::kInverted);
    std::vector<double> values(20, 0.0);
    std::uint8_t failed = inv.failed;
    EXPECT_EQ(fill_parameter_table(values, 10, estimates, inv.work.variances, inv.work.covariance, 2, 5, true, failed,
                                   [](float, float, float) { return 0.5; }),
              3);
    EXPECT_NEAR(values[1], c.se0, tolerance * c.se0);
    EXPECT_NEAR(values[11], c.se1, tolerance * c.se1);
    EXPECT_NEAR(values[12], 1.99 / c.se1, tolerance * 1.99 / c.se1);  // t
    EXPECT_NEAR(inv.work.covariance[1], c.covariance, tolerance * std::fabs(c.covariance));

    ParameterErrorWork sheet_work;
    fill_covariance_sheet(inv.work.covariance, sheet_work.sheet, kMaxParameters, 2);
    covariances_to_correlations(sheet_work.sheet, kMaxParameters, 2);
    EXPECT_NEAR(sheet_work.sheet[1], -3.0 / std::sqrt(11.0), std::fmax(tolerance, 1e-6));
  }
}

TEST(ParameterErrors, StraightLineFromTheExactHessian) {
  expect_line_errors({10.0, 3.0, 20.0}, std::vector<double>{0.05, 1.99}, 0.107, 1e-12);
}

TEST(ParameterErrors, StraightLineFittedByTheQuasiNewtonMinimiser) {
  // The factors the minimiser leaves, re-packed. Its Hessian is an
  // approximation: a last update made from steps at the rounding level can
  // disturb it by several per cent (here, steps of 0.5 would); from this start
  // and with steps of 1 it ends within 1E-5 of 2 X'X.
  Trace trace;
  QuasiNewtonFactors factors;
  const Outcome fit = run_quasi_newton(recording_hooks(trace, line_loss), {0.1, 0.1}, 1.0, 1e-4, 50, factors);
  ASSERT_EQ(fit.status, estimation_status::kConverged);
  EXPECT_NEAR(fit.x[0], 0.05, 1e-6);
  EXPECT_NEAR(fit.x[1], 1.99, 1e-6);
  EXPECT_NEAR(fit.loss, 0.107, 1e-12);
  std::vector<double> scratch(3);
  repack_hessian_factors(2, scratch, factors.hessian);
  expect_line_errors({factors.hessian.begin(), factors.hessian.begin() + 3}, fit.x, fit.loss, 1e-4);
}

}  // namespace
}  // namespace qta::test
