/*
 * Holds the model, the settings and the last fit as single shared objects, and turns a raw series
 * into the input of a fit. The screen changes the model, recompute_model brings the season and
 * backcasts back into line, and the two checks decide whether a fit may start.
 * prepare_arima_series then transforms the range and differences a copy of it.
 */
#include "modules/timeseries/arima_model.h"

#include <algorithm>
#include <cmath>

#include "modules/timeseries/series_routines.h"
#include "modules/timeseries/transformation_math.h"

namespace qta {

ArimaModel& arima_model() {
  static ArimaModel m;
  return m;
}

EstimationSettings& estimation_settings() {
  static EstimationSettings s = [] {
    EstimationSettings e;
    reset_start_values(e);
    return e;
  }();
  return s;
}

ArimaFit& arima_fit() {
  static ArimaFit f;
  return f;
}

void reset_start_values(EstimationSettings& s) {
  s.start.fill(0.05);
  s.limit.fill(0.005);
}

void recompute_model(ArimaModel& m, int series_cases) {
  const int half = series_cases / 2;
  ArimaOrders& o = m.orders;
  if (o.ps + o.qs == 0) {
    o.season = 0;
  } else {
    // The half-series cap is applied last and wins: an entered season of 12 in a series of 20
    // cases becomes 10. The season must be settled before the backcasts, whose lower bound is the
    // largest lag.
    int s = std::max(2, m.entered_season);
    if (m.diff.big_d > 0) s = std::max(s, m.diff.lag2);
    o.season = std::min(s, half);
  }
  if (m.backcasts != 0) m.backcasts = std::min(std::max(m.backcasts, largest_lag(o)), half);
}

int differenced_cases(const ArimaModel& m) { return m.last_case - m.first_case + 1 - m.diff.dropped(); }

bool check_case_count(const ArimaModel& m) { return largest_lag(m.orders) >= differenced_cases(m); }

std::string check_total_length(const ArimaModel& m) {
  // last - first is one less than the cases, so a total of exactly 1080 still passes.
  if (m.backcasts + m.forecasts + m.last_case - m.first_case >= kArimaRoom)
    return " the total length of series (plus back/forecasts) too long";
  if (m.backcasts > 0 && m.backcasts < largest_lag(m.orders))
    return "the maximum number of backforecasts =0 or >MAX(P+s*Ps,Q+s*Qs)";
  return {};
}

void series_min_max(std::span<const float> values, int first, int last, float& minimum, float& maximum) {
  // An empty range leaves the minimum above the maximum.
  minimum = 1.0e30f;
  maximum = -1.0e30f;
  for (int c = first; c <= last; ++c) {
    minimum = std::min(minimum, values[static_cast<std::size_t>(c - 1)]);
    maximum = std::max(maximum, values[static_cast<std::size_t>(c - 1)]);
  }
}

std::vector<double> copy_series_reversed(std::span<const double> w, int backcasts) {
  std::vector<double> out(w.rbegin(), w.rend());
  // Reversal puts the earliest case last, so the zeros appended here stand for the cases before
  // it.
  out.resize(w.size() + static_cast<std::size_t>(std::max(backcasts, 0)), 0.0);
  return out;
}

PrepareFailure prepare_arima_series(std::span<const float> values, const ArimaModel& m, float minimum, float maximum,
                                    PreparedSeries& out) {
  const int count = m.last_case - m.first_case + 1;
  std::vector<float> z(values.begin() + (m.first_case - 1), values.begin() + m.last_case);
  // Lambda 1 skips the shift as well as the power. A failure returns before out is touched.
  if (m.lambda != 1.0f) {
    if (m.lambda != 0.0f) {
      // Both ends are tested because a large negative minimum can overflow under a whole power
      // just as the maximum can.
      if (overflow_expected(maximum + m.shift, m.lambda) || overflow_expected(minimum + m.shift, m.lambda))
        return PrepareFailure::kOverflow;
      // A fractional power of a negative value is not a number.
      if (m.lambda != std::floor(m.lambda) && minimum + m.shift < 0.0f) return PrepareFailure::kNegativeArgument;
      for (float& v : z) v = static_cast<float>(std::pow(v + m.shift, m.lambda));
    } else {
      if (minimum + m.shift <= 0.0f) return PrepareFailure::kNegativeArgument;
      for (float& v : z) v = std::log(v + m.shift);
    }
  }
  std::vector<float> d = z;
  // These are 1-based places within the range. If differencing leaves first at 14 and the range
  // starts at case 5, w[0] is case 18.
  std::int16_t first = 1, last = static_cast<std::int16_t>(count);
  for (int k = 0; k < m.diff.d; ++k) difference_at_lag(first, last, d, m.diff.lag1);
  for (int k = 0; k < m.diff.big_d; ++k) difference_at_lag(first, last, d, m.diff.lag2);
  out.z = std::move(z);
  out.w.assign(d.begin() + (first - 1), d.begin() + last);
  out.first_w_case = m.first_case + first - 1;
  return PrepareFailure::kNone;
}

}  // namespace qta
