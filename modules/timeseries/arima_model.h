// The seasonal ARIMA model of the time-series program: the model and the
// estimation settings kept while the module runs, the rules the model
// screen applies after each change, the preparation of the series, and the
// fit that the results screen works on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "modules/timeseries/arima_estimates.h"
#include "modules/timeseries/arima_forecasts.h"
#include "modules/timeseries/arima_sum_of_squares.h"

namespace qta {

// The most cases of a range with its back- and forecasts.
constexpr int kArimaRoom = 1080;
constexpr int kMostArimaParameters = 10;
constexpr int kMostForecasts = 50;
// The page of TIM.HLP that F9 F9 opens on the model, estimation and results screens.
constexpr int kArimaHelpPage = 7;

struct ArimaModel {
  int first_case = 0;
  int last_case = 0;
  ArimaOrders orders;
  int entered_season = 0;
  int backcasts = 0;
  int forecasts = 0;
  int first_forecast_case = 0;
  int forecast_origin = 0;
  Differencing diff;
  int cases = 0;  // n after differencing
  int cases_with_backcasts = 0;
  int backcast_iterations = 10;
  int uss_status = 0;
  float lambda = 1.0f;
  float shift = 0.0f;
  char series = 'X';
};

struct EstimationSettings {
  int max_evaluations = 200;
  double step_limit = 0.01;
  std::array<double, kMostArimaParameters> start{};
  std::array<double, kMostArimaParameters> limit{};
};

ArimaModel& arima_model();
EstimationSettings& estimation_settings();

// Sets every start value to 0.05 and every convergence limit to 0.005.
void reset_start_values(EstimationSettings& s);

// After a change: the seasonal lag (0 without seasonal terms, else the
// largest of 2, lag2 when D > 0 and the entered S, at most half the series'
// cases) and the backcasts (a non-zero count raised to the largest lag and
// lowered to half the series' cases).
void recompute_model(ArimaModel& m, int series_cases);

// Cases of the range after differencing.
int differenced_cases(const ArimaModel& m);
// True when the largest lag is not below the differenced cases.
bool check_case_count(const ArimaModel& m);
// The total-length message, or empty when the lengths are fine.
std::string check_total_length(const ArimaModel& m);

// The series prepared for one fit: z transformed (places first .. last,
// element 0 = first), w transformed and differenced (time order).
struct PreparedSeries {
  std::vector<float> z;
  std::vector<double> w;
  int first_w_case = 0;  // case of w[0]
};
enum class PrepareFailure { kNone, kOverflow, kNegativeArgument };
// values: the chosen series, element 0 = place 1.
PrepareFailure prepare_arima_series(std::span<const float> values, const ArimaModel& m, float minimum, float maximum,
                                    PreparedSeries& out);

// The smallest and largest value of places first .. last.
void series_min_max(std::span<const float> values, int first, int last, float& minimum, float& maximum);
// The series into 8-byte work, the last case first, with room for the backcasts.
std::vector<double> copy_series_reversed(std::span<const double> w, int backcasts);

// The fit the results screen shows.
struct ArimaFit {
  bool present = false;
  ArimaModel model;
  std::vector<double> estimates;
  double sum_of_squares = 0.0;
  ArimaCovariance covariance;
  PreparedSeries series;
  std::vector<double> residuals;  // final residuals, time order, one per w
  std::string series_name;
};
ArimaFit& arima_fit();

}  // namespace qta
