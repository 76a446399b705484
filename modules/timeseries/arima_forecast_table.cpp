/*
 * Builds the rows of a forecast table from a fitted ARIMA model. The estimates are expanded into
 * two lag polynomials, which together with the series and its residuals yield the forecasts and
 * their standard errors. Limits are formed on the model's scale and only then converted for
 * display, next to the observed values where these exist.
 */
#include "modules/timeseries/arima_forecast_table.h"

#include <algorithm>
#include <cmath>

namespace qta {

namespace {

// The model's transformation of one data value.
float transformed(const ArimaModel& m, float v) {
  // Here the shift is not applied; the other two branches add it first. A value outside the domain
  // of the logarithm or power becomes NaN, which observed() replaces by the missing value.
  if (m.lambda == 1.0f) return v;
  if (m.lambda == 0.0f) return v + m.shift > 0.0f ? std::log(v + m.shift) : std::nanf("");
  return static_cast<float>(std::pow(v + m.shift, m.lambda));
}

}  // namespace

double residual_variance(const ArimaFit& fit) {
  const int n = static_cast<int>(fit.series.w.size());
  // The floor of 1 keeps the divisor positive when there are no more values than parameters.
  return fit.sum_of_squares / std::max(1, n - fit.model.orders.parameter_count());
}

// Never negative: origin 1000 leaves at most 1082 - 1001 = 81, and origin 1081 leaves none.
int most_forecasts(int origin) { return std::max(0, std::min(kMostForecasts, 1082 - (origin + 1))); }

std::array<std::string, 5> forecast_heads(int level) {
  const std::string digits(confidence_level(level).digits);
  return {"lower " + digits, "forecast", "upper " + digits, "variance", "real d. "};
}

ForecastTable compute_forecast_table(const ArimaFit& fit, const ForecastSettings& fs, std::span<const float> data,
                                     int data_last, float missing) {
  ForecastTable t;
  const ArimaModel& m = fit.model;
  const LagPolynomial alpha = expand_ar_polynomial(fit.estimates, m.orders, m.diff);
  const LagPolynomial beta = expand_ma_polynomial(fit.estimates, m.orders);
  const std::vector<float>& z = fit.series.z;
  std::vector<double> residuals;
  if (m.backcasts > 0) {
    residuals.assign(z.size(), 0.0);
    const int offset = fit.series.first_w_case - m.first_case;
    // Shifts the fit's residuals to line up with z, whose first element is first_case. With
    // first_w_case 14 and first_case 1 they start at index 13, and the entries before stay 0.
    for (std::size_t i = 0; i < fit.residuals.size(); ++i) residuals[static_cast<std::size_t>(offset) + i] = fit.residuals[i];
  } else {
    residuals = prediction_residuals(z, alpha, beta);
  }
  // Turns the case number into a 0-based index into z.
  const int origin = fs.origin - m.first_case;
  const std::vector<double> f = forecast_arima(z, residuals, origin, fs.count, alpha, beta);
  t.residual_variance = residual_variance(fit);
  t.standard_errors = compute_psi_weights(fs.count, alpha, beta, t.residual_variance).standard_errors;
  const double zq = confidence_level(fs.level).z;
  const bool raw = fs.mode == 2 && m.lambda != 1.0f;
  auto shown = [&](double v) {
    const float x = static_cast<float>(v);
    // Each limit is converted on its own, so the interval need not be symmetric about the
    // forecast.
    return raw ? back_transform(x, m.lambda, m.shift, missing) : x;
  };
  auto observed = [&](int c) {
    // Forecasts may run past the end of the data, where there is nothing to compare with.
    if (c < 1 || c > data_last) return missing;
    const float v = data[static_cast<std::size_t>(c - 1)];
    if (fs.mode == 2 || m.lambda == 1.0f) return v;
    const float x = transformed(m, v);
    return std::isfinite(x) ? x : missing;
  };
  for (int j = 1; j <= fs.count; ++j) {
    const double se = t.standard_errors[static_cast<std::size_t>(j - 1)];
    const double fj = f[static_cast<std::size_t>(j - 1)];
    ForecastRow r;
    r.lower = shown(fj - zq * se);
    r.forecast = shown(fj);
    r.upper = shown(fj + zq * se);
    // Stays on the model's scale even when the limits are converted back.
    r.variance = static_cast<float>(se * se);
    r.observed = observed(fs.origin + j);
    t.rows.push_back(r);
  }
  for (int c = m.first_case; c <= fs.origin; ++c) t.history.push_back(observed(c));
  t.heads = forecast_heads(fs.level);
  return t;
}

}  // namespace qta
