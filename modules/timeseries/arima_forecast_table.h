// The forecast table of a fit: forecasts after the origin with their
// standard errors, limits at the chosen level and the observed values, on
// the modified scale or transformed back to the data.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "modules/timeseries/arima_model.h"

namespace qta {

struct ForecastSettings {
  int count = 0;   // h
  int origin = 0;  // the last case used
  int mode = 2;    // 1 modified, 2 raw
  int level = 2;   // 1 .. 4
};

struct ForecastTable {
  std::vector<ForecastRow> rows;
  std::vector<double> standard_errors;
  double residual_variance = 0.0;  // S / (n - k)
  std::array<std::string, 5> heads;
  // The series up to the origin on the table's scale, from the first case of
  // the fit (for the file and the graph); missing where there is no value.
  std::vector<float> history;
};

// S / (n - k), with the divisor at least 1 (a model with as many
// parameters as differenced cases).
double residual_variance(const ArimaFit& fit);

// The most forecast cases after the origin: 50, and none past case 1081.
int most_forecasts(int origin);
// "lower 95", "forecast", "upper 95", "variance", "real d. " with the level's digits.
std::array<std::string, 5> forecast_heads(int level);

// data: the analysed series, element 0 = place 1, valid up to data_last.
// missing: the value that marks no observation.
ForecastTable compute_forecast_table(const ArimaFit& fit, const ForecastSettings& settings,
                                     std::span<const float> data, int data_last, float missing);

}  // namespace qta
