// The S-ARIMA run's lines for the printer or the report file, and the
// iteration line shared by the screen's log.
#pragma once

#include <span>
#include <string>

#include "modules/timeseries/arima_model.h"

namespace qta {

// The evaluation count, the sum of squares (as a 4-byte real) and the parameters.
std::string iteration_line_text(int evaluations, double f, std::span<const double> x);

// Each prints only when output goes to the printer or a report file.
void print_model_block(const ArimaModel& m, const EstimationSettings& s, const std::string& series_name);
void print_iteration_line(int evaluations, double f, std::span<const double> x);
void print_run_message(const std::string& text);
void print_report_lines(std::span<const std::string> lines);
// The forecasts' range: the cases they rest on and the first forecast case.
void print_forecast_range(const std::string& series_name, int first, int origin, int count);

// "ln (Z(t) + m)" style texts of the transformation and the differencing.
std::string transformation_text(const ArimaModel& m);
std::string differencing_text(const ArimaModel& m);

}  // namespace qta
