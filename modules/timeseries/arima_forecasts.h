// Forecasts of a fitted seasonal ARIMA model: the model as one generalised
// autoregressive polynomial (with the differencing) and one moving-average
// polynomial, the forecasts on the transformed, undifferenced series, their
// standard errors from the psi weights, the limits and the transformation back.
//
// A polynomial is held as 1 - sum c_k B^k: element k is c_k, element 0 is
// always -1 (so products and differences treat the constant term alike).
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "modules/timeseries/arima_sum_of_squares.h"

namespace qta {

using LagPolynomial = std::vector<double>;

// (1 - sum a_i B^i)(1 - sum c_j B^(S j)) as 1 - sum b_k B^k.
LagPolynomial multiply_seasonal_factors(std::span<const double> a, std::span<const double> c, int season);
// The polynomial times (1 - B^lag).
LagPolynomial apply_difference_factor(const LagPolynomial& p, int lag);

struct Differencing {
  int lag1 = 0;  // 0 or 1
  int d = 0;
  int lag2 = 0;
  int big_d = 0;
  int dropped() const { return lag1 * d + lag2 * big_d; }
};

LagPolynomial expand_ar_polynomial(std::span<const double> x, const ArimaOrders& orders, const Differencing& diff);
LagPolynomial expand_ma_polynomial(std::span<const double> x, const ArimaOrders& orders);

// psi_0 .. psi_(h-1) and the standard errors se_1 .. se_h.
struct PsiWeights {
  std::vector<double> psi;
  std::vector<double> standard_errors;
};
PsiWeights compute_psi_weights(int h, const LagPolynomial& alpha, const LagPolynomial& beta, double sigma2);

// One-step residuals z_t - zhat_t of the recursion started at 0 (element t
// of z, 0-based); 0 where there is no prediction (t < r).
std::vector<double> prediction_residuals(std::span<const float> z, const LagPolynomial& alpha,
                                         const LagPolynomial& beta);

// h forecasts after element `origin` of z with the residuals given.
std::vector<double> forecast_arima(std::span<const float> z, std::span<const double> residuals, int origin, int h,
                                   const LagPolynomial& alpha, const LagPolynomial& beta);

struct ConfidenceLevel {
  std::string_view text;  // " .95 "
  std::string_view digits;
  double z;
};
// Index 1 .. 4.
const ConfidenceLevel& confidence_level(int index);

// One row of the forecast table (4-byte, as shown and saved).
struct ForecastRow {
  float lower = 0.0f;
  float forecast = 0.0f;
  float upper = 0.0f;
  float variance = 0.0f;
  float observed = 0.0f;
};

// exp(v) - m for lambda 0, else v^(1/lambda) - m. The missing value passes;
// a result that is not a number or beyond the 4-byte range is missing.
float back_transform(float v, float lambda, float m, float missing);

}  // namespace qta
