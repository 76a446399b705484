// The results and forecasts screen of a fitted S-ARIMA model, the
// parameter table, the forecast display and file, and the hand-back of the
// fitted series and its residuals to the series store.
#pragma once

#include <string>

#include "modules/timeseries/arima_forecast_table.h"
#include "platform/fixed_text.h"

namespace qta {

// 1 when left with Escape.
int show_arima_results();

// The model, estimation and results screens, on each drawing: F9 F9 opens
// the S-ARIMA help page, however often the panel was used before.
void offer_arima_help();

ForecastSettings& forecast_settings();

// Writes the forecast file: 0 saved, 1 a write error (nothing left behind).
int write_forecast_file(const FixedText<40>& file_name, const ArimaFit& fit, const ForecastSettings& settings,
                        const ForecastTable& table);

// The series store after leaving: the analysed series takes the
// transformed, differenced series, the other the residuals. Returns the
// texts of rows 23 and 24 (the second empty when nothing was transformed
// or differenced).
std::array<std::string, 2> hand_back_fitted_series(const ArimaFit& fit);

}  // namespace qta
