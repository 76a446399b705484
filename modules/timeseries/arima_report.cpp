/*
 * Turns the model, its settings and the state of an iteration into fixed-column text and sends it
 * to the report output. The text builders only return strings; the print functions hand their
 * finished lines to print_report_lines, which drops them when reports are off and starts a new
 * page when needed. Iteration text has two outlets built from the same fields: iteration_line_text
 * cuts it to a single row, while print_iteration_line wraps it so that no parameter is lost.
 */
#include "modules/timeseries/arima_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "modules/timeseries/series_input.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {

namespace {

std::string format(const char* pattern, auto... values) {
  // Longer text is cut to 199 characters, with no sign to the caller.
  char text[200];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

constexpr std::size_t kReportWidth = 79;
constexpr std::size_t kLogWidth = 76;

// The count and the sum of squares, then one field per parameter.
std::vector<std::string> iteration_fields(int evaluations, double f, std::span<const double> x) {
  // The head takes 5 + 2 + 14 + 1 = 22 characters and a parameter takes 9. These widths are
  // minimums: a larger number widens its field.
  std::vector<std::string> fields{format("%5d  %14.7E ", evaluations, static_cast<double>(static_cast<float>(f)))};
  for (double v : x) fields.push_back(format("%9.5f", v));
  return fields;
}

// Fields packed into lines of at most `width`; a field never splits, and a
// continuation line starts under the first parameter.
std::vector<std::string> pack_fields(const std::vector<std::string>& fields, std::size_t width) {
  // Needs at least one field. At width 79 the 22-character head takes six parameters, 22 + 54 =
  // 76; a seventh would reach 85 and opens a new line. A field too wide even for a fresh line is
  // still added, so it overruns the width rather than being dropped.
  std::vector<std::string> lines{fields.front()};
  const std::string indent(fields.front().size(), ' ');
  for (std::size_t k = 1; k < fields.size(); ++k) {
    if (lines.back().size() + fields[k].size() > width) lines.push_back(indent);
    lines.back() += fields[k];
  }
  return lines;
}

}  // namespace

std::string iteration_line_text(int evaluations, double f, std::span<const double> x) {
  // The screen's log keeps one row per iteration: the parameters that fit whole.
  std::string text;
  for (const std::string& field : iteration_fields(evaluations, f, x)) {
    // Six parameters of 9 characters end exactly at 76 and are kept. The loop stops at the first
    // field that does not fit, so the later ones are left out as well.
    if (text.size() + field.size() > kLogWidth) break;
    text += field;
  }
  return text;
}

void print_report_lines(std::span<const std::string> lines) {
  if (!reports_on()) return;
  for (const std::string& line : lines) {
    // Tested before each line, so a long block can run on over a page break.
    if (report_page_state().current_line > 60) start_report_page();
    clear_report_line();
    put_text_in_line(1, static_cast<int>(line.size()), line);
    end_report_line();
  }
}

std::string transformation_text(const ArimaModel& m) {
  // The comparisons are exact: 1 means no transformation and gives an empty text, 0 selects the
  // logarithm in place of a power.
  if (m.lambda == 1.0f) return {};
  if (m.lambda == 0.0f) return format("Z(t):=ln (Z(t) + m)   m = %g", m.shift);
  return format("Z(t):=(Z(t) + m)**lambda   lambda = %g, m = %g", m.lambda, m.shift);
}

std::string differencing_text(const ArimaModel& m) {
  return format("lag1 = %d, d = %d,   lag2 = %-2d, D = %d;", m.diff.lag1, m.diff.d, m.diff.lag2, m.diff.big_d);
}

void print_model_block(const ArimaModel& m, const EstimationSettings& s, const std::string& series_name) {
  if (!reports_on()) return;
  std::vector<std::string> lines;
  const ArimaOrders& o = m.orders;
  lines.push_back("");
  lines.push_back(format("fitting   the S-ARIMA (P,Q,Ps,Qs,S) model (%d,%d,%d,%d,%d)", o.p, o.q, o.ps, o.qs, o.season));
  lines.push_back(format("SERIES: %c - %s   cases from %d to %d", m.series, series_name.c_str(), m.first_case, m.last_case));
  if (m.lambda != 1.0f) lines.push_back(transformation_text(m));
  if (m.diff.d + m.diff.big_d > 0) lines.push_back(differencing_text(m));
  if (o.season != 0) lines.push_back(format("s - seasonal lag S:  %d", o.season));
  if (m.backcasts != 0) lines.push_back(format("b - backcast cases:  %d", m.backcasts));
  // With its value this line would pass the report's 79 columns: it breaks
  // where the estimation screen breaks it.
  lines.push_back(" - max. number of iterations");
  lines.push_back(format("   in the unconditional sums of squares estimation: %d", m.backcast_iterations));
  lines.push_back(format(" - max. number of iterations in the parmtr. estimation procedure: %d", s.max_evaluations));
  lines.push_back(format("s - max. step size multiplier in single parameter value search: %.3f", s.step_limit));
  // Eight parameters to a group of three lines, so that ten stay whole.
  constexpr int kPerLine = 8;
  // A value takes 8 columns after an 11-character head, so a full line has 11 + 64 = 75 of the 79
  // columns; a ninth value would make 83. The labels must be 8 wide too, or they drift away from
  // their values.
  const std::vector<std::string> labels = parameter_labels(o);
  for (int from = 0; from < o.parameter_count(); from += kPerLine) {
    std::string names = "parameter: ", starts = "st. value: ", limits = "cv. limit: ";
    for (int k = from; k < std::min(o.parameter_count(), from + kPerLine); ++k) {
      names += labels[static_cast<std::size_t>(k)];
      starts += format("%8.3f", s.start[static_cast<std::size_t>(k)]);
      limits += format("%8.3f", s.limit[static_cast<std::size_t>(k)]);
    }
    lines.push_back(names);
    lines.push_back(starts);
    lines.push_back(limits);
  }
  print_report_lines(lines);
}

void print_iteration_line(int evaluations, double f, std::span<const double> x) {
  print_report_lines(pack_fields(iteration_fields(evaluations, f, x), kReportWidth));
}

void print_run_message(const std::string& text) { print_report_lines(std::span<const std::string>(&text, 1)); }

void print_forecast_range(const std::string& series_name, int first, int origin, int count) {
  // The origin is the last case the forecasts rest on: with origin 100 they start at case 101.
  const std::string line = format("%d forecasts of %s; based on: %d - %d; start at:  %d", count, series_name.c_str(), first,
                                  origin, origin + 1);
  print_report_lines(std::span<const std::string>(&line, 1));
}

}  // namespace qta
