// Normal scores, the line fit and the probability plot.
//
// Sorting is the classic heap sort (not stable). The fit uses running
// updates of the means and co-moments in 4-byte reals; the band is the
// confidence band of the fitted mean with the normal 1.96, not a t quantile.
#include "shell/graphs/normal_scores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "shell/graphs/axis_scaling.h"
#include "shell/output/module_utilities.h"
#include "shell/core/report_state.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/messages.h"

namespace qta {
namespace {

// Fits a line to points and fills the shared graph records that show_graph draws. probability_plot
// gets a LineFit from line_fit_statistics, then optionally adds the band and the equation titles
// before show_line_fit_graph sets up the series and axis ranges. plot_points_with_line takes ready
// coefficients instead and stores no axis limits. Both use slot 1 for the points and slot 2 for
// the line, with slots 3 and 4 for the band, and they overwrite the one record set, so its options
// must be set anew for each plot.
constexpr float kBandZ = 1.96f;  // single precision

// The leading zero byte makes the name empty for a reader that stops there; the rest stays blank.
void set_empty_names(GraphSeries& s) {
  s.name1.fill(' ');
  s.name1[0] = '\0';
  s.name2.fill(' ');
  s.name2[0] = '\0';
}

// A name of 8 characters, then a zero byte and two blanks, or three blanks.
void set_name(std::array<char, 11>& field, const FixedText<8>& name, int blanks) {
  field.fill(' ');
  std::copy_n(name.bytes.begin(), 8, field.begin());
  if (blanks == 2) field[8] = '\0';
}

// This makes no sign test of its own, whatever the name says: is_graph_value alone decides.
bool is_positive_value(float v) { return is_graph_value(v); }

}  // namespace

void fill_unset_pair(int n, std::span<float> first, std::span<float> second) {
  // A negative n fills nothing, and each span is also limited by its own length.
  const std::size_t m = static_cast<std::size_t>(std::max(n, 0));
  std::fill_n(first.begin(), std::min(m, first.size()), unset_real());
  std::fill_n(second.begin(), std::min(m, second.size()), unset_real());
}

std::array<FixedText<8>, 2>& fitted_line_names() {
  // One shared pair for the whole program. The plot functions read it while they set up slot 2, so
  // a caller must change the names before plotting.
  static std::array<FixedText<8>, 2> names;
  return names;
}

void compute_line_band(std::int32_t n, LineFit& fit, std::span<GraphPoint, kBandPoints> upper,
                       std::span<GraphPoint, kBandPoints> lower) {
  // Both bands start out unset, so the early return below leaves a state that show_line_fit_graph
  // can recognise from the first point.
  std::fill(upper.begin(), upper.end(), unset_point());
  std::fill(lower.begin(), lower.end(), unset_point());
  if (!(fit.sxx > 0 && fit.s > 0)) return;
  // 48 points have 47 intervals, so the last point lands on x_max: a range of 0 to 94 gives steps
  // of 2.
  const float step = (fit.x_max - fit.x_min) / 47.0f;
  for (int k = 0; k < kBandPoints; ++k) {
    const float x = fit.x_min + static_cast<float>(k) * step;
    const float y = fit.slope * x + fit.intercept;
    const float d = x - fit.x_mean;
    // The error is smallest at the mean of x, where it is s / sqrt(n). With s = 2 and n = 16 that
    // is 0.5, so the band there is 0.98 to each side.
    const float se = fit.s * std::sqrt(d * d / fit.sxx + 1.0f / static_cast<float>(n));
    upper[static_cast<std::size_t>(k)] = {x, y + kBandZ * se};
    lower[static_cast<std::size_t>(k)] = {x, y - kBandZ * se};
    // The axis range is later taken from these extremes, so without this the band could run
    // outside the plot.
    fit.y_max = std::max({fit.y_max, y + kBandZ * se, y - kBandZ * se});
    fit.y_min = std::min({fit.y_min, y + kBandZ * se, y - kBandZ * se});
  }
}

void build_equation_lines(std::string_view y_name, std::string_view x_name, float intercept, float slope, float r,
                          FixedText<62>& line2, FixedText<62>& line3) {
  // The line is composed in the shared work buffer, because kIntoReportLine makes
  // put_real_auto_decimals write there. Columns count from 1, and whatever the buffer's line held
  // before is lost.
  TextWorkBuffer& work = text_work_buffer();
  auto put_at = [&](int column, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kWorkLineColumns; ++i)
      work.at(column + static_cast<int>(i)) = text[i];
  };
  auto blank = [&] { std::fill_n(work.line.begin(), kWorkLineColumns, ' '); };
  const int ly = static_cast<int>(used_length(std::span<const char>(y_name.data(), y_name.size())));
  std::string x(x_name.substr(0, used_length(std::span<const char>(x_name.data(), x_name.size()))));
  // Only a name of up to 8 characters has its blanks compacted; the used length is then measured
  // again because it may have shrunk.
  if (x.size() <= 8) {
    compact_text_blanks(std::span<char>(x.data(), x.size()), static_cast<int>(x.size()));
    x.resize(used_length(std::span<const char>(x.data(), x.size())));
  }
  const int lx = static_cast<int>(x.size());
  blank();
  put_at(1, y_name.substr(0, static_cast<std::size_t>(ly)));
  // The digits hold the places of two 8-column fields, and the template is 25 columns long. With a
  // y name of 3 characters the intercept takes columns 7 to 14, the slope 18 to 25, and the x name
  // starts at 29.
  put_at(ly + 1, " = 12345678 + 12345678 * ");
  put_at(ly + 26, x);
  work.at(ly + lx + 27) = '\0';
  std::int16_t position = static_cast<std::int16_t>(ly + 4);
  put_real_auto_decimals(intercept, 8, position, field_flag::kIntoReportLine);
  position = static_cast<std::int16_t>(slope < 0 ? ly + 14 : ly + 15);
  put_real_auto_decimals(slope, 8, position, field_flag::kIntoReportLine);
  // The sign replaces the template's plus at ly + 13, and the blank after it covers the first
  // column of the shifted field. This must follow the number's output, which would otherwise
  // overwrite that blank.
  if (slope < 0) {
    put_at(ly + 13, "- ");
    // The field moved one column left: the template's last digit would stay.
    work.at(ly + 22) = ' ';
  }
  line2.assign(std::string_view(work.line.data(), 62));
  blank();
  put_at(1, "Correlation: r = ");
  // The caption is 17 characters long, so the field starts right after it and ends at column 25.
  position = 18;
  put_real_auto_decimals(r, 8, position, field_flag::kIntoReportLine);
  work.at(28) = '\0';
  line3.assign(std::string_view(work.line.data(), 62));
}

int probability_plot(std::int32_t n, float& intercept, float& slope, std::span<const GraphPoint> points,
                     std::string_view x_name, std::string_view y_name, GraphTitleBlock& titles, std::int16_t,
                     std::span<GraphPoint, kBandPoints> upper_band, std::span<GraphPoint, kBandPoints> lower_band,
                     ProbabilityPlotFlags flags) {
  LineFit fit;
  line_fit_statistics(n, points, fit);
  // The band must come before the zeroing below, since it is built around the fitted line. It also
  // widens the y extremes in fit that the graph uses later.
  if (flags.band) compute_line_band(n, fit, upper_band, lower_band);
  // A zero slope and intercept draw the line along y = 0. The returned coefficients and the
  // equation become zero as well, but r keeps its fitted value.
  if (flags.zero_line) fit.slope = fit.intercept = 0;
  intercept = fit.intercept;
  slope = fit.slope;
  if (flags.equation_lines) build_equation_lines(y_name, x_name, fit.intercept, fit.slope, fit.r, titles[1], titles[2]);
  // The points shown are limited by both n and the span's length; a negative n shows none.
  show_line_fit_graph(points.first(std::min<std::size_t>(points.size(), static_cast<std::size_t>(std::max(n, 0)))),
                      fit, titles, y_name, x_name, upper_band, lower_band, flags.band, flags.line);
  flush_keyboard();
  return 0;
}

// The graph record set up for a point series in slot 1: every series from
// `first_initialised` on initialised, the points linked, slot 1 plain points.
static void start_point_series(std::span<const GraphPoint> points, int first_initialised) {
  GraphRecordSet& g = graph_records();
  clear_graph_flags();
  g.state.series_count = kSeriesSlots;
  g.state.state = 3;
  // Slots below first_initialised are not reset here. The points are linked into slot 1 only after
  // this loop, so that initialising cannot undo the link.
  for (int k = first_initialised; k <= kSeriesSlots; ++k) init_graph_series(k);
  link_padded_chunk(1, points);
  GraphSeries& s1 = g.slot(1);
  set_empty_names(s1);
  s1.kind = graph_type::kPoints;
  s1.at(73) = g.defaults.bytes[0];
  s1.at(72) = 0;
  s1.at(75) = 1;
}

void show_line_fit_graph(std::span<const GraphPoint> points, LineFit fit, const GraphTitleBlock& titles,
                         std::string_view y_name, std::string_view x_name,
                         std::span<const GraphPoint, kBandPoints> upper_band,
                         std::span<const GraphPoint, kBandPoints> lower_band, bool band, bool line) {
  GraphRecordSet& g = graph_records();
  start_point_series(points, 1);
  // The line is left out when either coefficient is not a graph value, and slot 2 then stays as
  // initialised.
  if (line && is_positive_value(fit.intercept) && is_positive_value(fit.slope)) {
    const GraphPoint ends[2] = {{fit.x_min, fit.slope * fit.x_min + fit.intercept},
                                {fit.x_max, fit.slope * fit.x_max + fit.intercept}};
    fit.y_min = std::min(fit.y_min, ends[0].y);
    fit.y_max = std::max(fit.y_max, ends[1].y);
    link_padded_chunk(2, ends);
    GraphSeries& s2 = g.slot(2);
    // Set after the link, so the count is the two real end points whatever the padded chunk
    // stored.
    s2.points = 2;
    set_name(s2.name1, fitted_line_names()[0], 2);
    set_name(s2.name2, fitted_line_names()[1], 2);
    s2.kind = graph_type::kLine;
    s2.at(79) = 0;
    s2.at(81) = g.defaults.bytes[1];
    s2.at(75) = 0;
  }
  float y_step = 0, x_step = 0;
  // The line's ends and the band have already been merged into the extremes by now. The calls
  // change the limits in place, but fit is a copy, so the caller's values stay as they were.
  widen_axis_range(fit.y_min, fit.y_max, y_step, 15, 14);
  widen_axis_range(fit.x_min, fit.x_max, x_step, 10, 10);
  // An unset first point means compute_line_band found no spread, so slots 3 and 4 get no band.
  if (band && !is_unset_point(upper_band[0])) {
    int k = 3;
    for (auto b : {upper_band, lower_band}) {
      link_padded_chunk(k, b);
      GraphSeries& s = g.slot(k);
      set_empty_names(s);
      s.kind = graph_type::kLine;
      s.at(79) = 0;
      s.at(81) = g.defaults.bytes[1];
      s.at(80) = 2;
      s.at(75) = 0;
      ++k;
    }
  }
  // The options below are written after this reset so that it cannot overwrite them.
  reset_module_graph_state(titles, y_name, x_name);
  GraphOptions& o = g.options;
  o.profile_tail[3] = band ? 3 : 0;
  o.range1_kind = 2;
  o.range1_min = fit.y_min;
  o.range1_max = fit.y_max;
  o.range1_step = y_step;
  o.range2_kind = 2;
  o.range2_min = fit.x_min;
  o.range2_max = fit.x_max;
  o.range2_step = x_step;
  g.state.series_count = kSeriesSlots;
  show_graph();
}

void set_plot_axes_default() {
  GraphOptions& o = graph_records().options;
  o.profile_tail[3] = 0;
  o.profile_tail[0] = 2;
  o.axis(1, 3) = 1;  // option byte 7
  for (int r = 1; r <= 4; ++r) o.axis(r, 8) = o.axis(r, 9) = 2;
  o.axis(1, 12) = o.axis(2, 12) = 0;
  // Kind 0 goes without limits here, whereas show_line_fit_graph uses kind 2 together with a
  // minimum, a maximum and a step.
  o.range1_kind = o.range2_kind = 0;
}

void plot_points_with_line(std::span<const GraphPoint> points, float x_from, float x_to, float intercept, float slope,
                           const GraphTitleBlock& titles, std::string_view y_name, std::string_view x_name,
                           std::uint8_t type) {
  GraphRecordSet& g = graph_records();
  // Starting at 2 leaves slot 1 uninitialised, so the fields that start_point_series does not set
  // keep their earlier values.
  start_point_series(points, 2);
  if (is_positive_value(intercept) && is_positive_value(slope)) {
    const GraphPoint ends[2] = {{x_from, x_from * slope + intercept}, {x_to, x_to * slope + intercept}};
    link_padded_chunk(2, ends);
    GraphSeries& s2 = g.slot(2);
    s2.points = 2;
    set_name(s2.name1, fitted_line_names()[0], 3);
    set_name(s2.name2, fitted_line_names()[1], 3);
    s2.kind = graph_type::kLine;
    s2.at(79) = 0;
    s2.at(81) = g.defaults.bytes[1];
    s2.at(75) = 0;
  }
  reset_module_graph_state(titles, y_name, x_name);
  set_plot_axes_default();
  // This must follow set_plot_axes_default, which sets the same byte to 0.
  g.options.profile_tail[3] = (type == 21 || type == 22 || type == 23) ? 0 : 3;
  g.state.series_count = kSeriesSlots;
  show_graph();
}

}  // namespace qta
