// The graph of a series with its forecasts and their confidence limits.
#pragma once

#include <vector>

#include "modules/timeseries/arima_forecast_table.h"
#include "shell/stats/line_fit.h"

namespace qta {

struct ForecastGraphSeries {
  std::vector<GraphPoint> forecast, lower, upper, observed;
  float low = 0.0f, high = 0.0f;  // over all valid values
  float case_low = 0.0f, case_high = 0.0f;
};

// The four series: "forecast", "lower"/"upper" with the level's digits at
// the forecast cases, "raw data" over the cases shown; missing = no point.
ForecastGraphSeries forecast_graph_series(const ArimaFit& fit, const ForecastSettings& settings,
                                          const ForecastTable& table);

// Fills the graph record and hands it to the graph programs.
int graph_forecast_plot(const ArimaFit& fit, const ForecastSettings& settings, const ForecastTable& table);

}  // namespace qta
