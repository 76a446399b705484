/*
 * Turns a fitted model's history and forecasts into four point series over the case number and
 * shows them as one line graph. The first step collects the points and, in passing, the value
 * range over everything that can be drawn; the second copies the points and names into the shared
 * graph record and derives the axes from those ranges. The record is filled completely before the
 * graph is shown, because the display call receives no arguments and works from that shared state.
 */
#include "modules/timeseries/forecast_graph.h"

#include <algorithm>
#include <cmath>

#include "modules/timeseries/series_store.h"
#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"

namespace qta {

namespace {

// The text may have at most 10 characters, as the terminating zero goes directly behind it in a
// field of 11. An empty text gives a zero followed by blanks.
void set_name(std::array<char, 11>& field, std::string_view text) {
  field.fill(' ');
  std::copy(text.begin(), text.end(), field.begin());
  field[text.size()] = '\0';
}

bool valid(float v) { return std::isfinite(v) && !is_series_missing(v); }

}  // namespace

ForecastGraphSeries forecast_graph_series(const ArimaFit& fit, const ForecastSettings& fs, const ForecastTable& t) {
  ForecastGraphSeries g;
  // The range starts inside out, so the first valid value sets both ends; if it is still inside
  // out at the end, no value was valid.
  g.low = 3.0e35f;
  g.high = -3.0e35f;
  // An invalid value is still added, as the missing value, so each series keeps one point per
  // case, and it does not touch the range.
  auto point = [&](std::vector<GraphPoint>& s, int c, float v) {
    if (valid(v)) {
      g.low = std::min(g.low, v);
      g.high = std::max(g.high, v);
    } else {
      v = series_missing_value();
    }
    s.push_back({static_cast<float>(c), v});
  };
  const int first = fit.model.first_case;
  // history[0] belongs to the model's first case, so it needs a value for each case up to the
  // origin.
  for (int c = first; c <= fs.origin; ++c) point(g.observed, c, t.history[static_cast<std::size_t>(c - first)]);
  for (std::size_t j = 0; j < t.rows.size(); ++j) {
    const int c = fs.origin + 1 + static_cast<int>(j);
    point(g.forecast, c, t.rows[j].forecast);
    point(g.lower, c, t.rows[j].lower);
    point(g.upper, c, t.rows[j].upper);
    // The raw data run on past the origin where the table has observed values, so forecasts can be
    // compared with them.
    point(g.observed, c, t.rows[j].observed);
  }
  // One empty case is left at either end: first case 1, origin 30 and 5 forecasts give 0 .. 36.
  g.case_low = static_cast<float>(first - 1);
  g.case_high = static_cast<float>(fs.origin + static_cast<int>(t.rows.size()) + 1);
  if (g.low > g.high) g.low = g.high = 0.0f;
  return g;
}

int graph_forecast_plot(const ArimaFit& fit, const ForecastSettings& fs, const ForecastTable& t) {
  const ForecastGraphSeries s = forecast_graph_series(fit, fs, t);
  GraphRecordSet& g = graph_records();
  show_preparing_graph();
  clear_graph_flags();
  g.state.series_count = kSeriesSlots;
  g.state.state = 3;
  for (int k = 1; k <= kSeriesSlots; ++k) init_graph_series(k);
  const std::string digits(confidence_level(fs.level).digits);
  const std::array<std::pair<const std::vector<GraphPoint>*, std::string>, 4> series{{
      {&s.forecast, "forecast"},
      {&s.lower, "lower" + digits},
      {&s.upper, "upper" + digits},
      {&s.observed, "raw data"},
  }};
  for (int k = 1; k <= 4; ++k) {
    const auto& [points, name] = series[static_cast<std::size_t>(k - 1)];
    link_padded_chunk(k, *points);
    GraphSeries& slot = g.slot(k);
    set_name(slot.name1, name);
    set_name(slot.name2, "");
    slot.kind = graph_type::kLine;
    slot.at(75) = 0;
  }
  GraphTitleBlock titles;
  titles[0] = FixedText<62>("FORECASTS OF SERIES " + fit.series_name);
  reset_module_graph_state(titles, "", "CASE");
  GraphOptions& o = g.options;
  float case_low = s.case_low, case_high = s.case_high, case_step = 1.0f;
  // Up to 40 cases the axis keeps its exact ends and a step of 1; a wider one, such as 0 .. 113,
  // gets rounded ends and step.
  if (case_high - case_low > 40.0f) nice_axis_scale(s.case_low, s.case_high, case_low, case_high, case_step);
  o.range1_kind = 2;
  // A tenth of the range is added above and below. Of the rounded scale just the step is used; lo
  // and hi are dropped, so the axis ends stay at these margins.
  o.range1_min = s.low - 0.1f * (s.high - s.low);
  o.range1_max = s.high + 0.1f * (s.high - s.low);
  float lo = 0, hi = 0, step = 0;
  nice_axis_scale(o.range1_min, o.range1_max, lo, hi, step);
  o.range1_step = step;
  o.range2_kind = 2;
  o.range2_min = case_low;
  o.range2_max = case_high;
  o.range2_step = case_step;
  g.state.series_count = kSeriesSlots;
  show_graph();
  return 0;
}

}  // namespace qta
