#include "modules/timeseries/arima_report.h"

#include <cstdio>

#include "modules/timeseries/series_input.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {

namespace {

std::string format(const char* pattern, auto... values) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

}  // namespace

std::string iteration_line_text(int evaluations, double f, std::span<const double> x) {
  std::string text = format("%5d  %14.7E ", evaluations, static_cast<double>(static_cast<float>(f)));
  for (double v : x) text += format("%9.5f", v);
  if (text.size() > 76) text.resize(76);
  return text;
}

void print_report_lines(std::span<const std::string> lines) {
  if (!reports_on()) return;
  for (const std::string& line : lines) {
    if (report_page_state().current_line > 60) start_report_page();
    clear_report_line();
    put_text_in_line(1, static_cast<int>(line.size()), line);
    end_report_line();
  }
}

std::string transformation_text(const ArimaModel& m) {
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
  lines.push_back(format(" - max. number of iterations in the unconditional sums of squares estimation: %d",
                         m.backcast_iterations));
  lines.push_back(format(" - max. number of iterations in the parmtr. estimation procedure: %d", s.max_evaluations));
  lines.push_back(format("s - max. step size multiplier in single parameter value search: %.3f", s.step_limit));
  std::string names = "parameter: ", starts = "st. value: ", limits = "cv. limit: ";
  const std::vector<std::string> labels = parameter_labels(o);
  for (int k = 0; k < o.parameter_count(); ++k) {
    names += labels[static_cast<std::size_t>(k)];
    starts += format("%8.3f", s.start[static_cast<std::size_t>(k)]);
    limits += format("%8.3f", s.limit[static_cast<std::size_t>(k)]);
  }
  lines.push_back(names);
  lines.push_back(starts);
  lines.push_back(limits);
  print_report_lines(lines);
}

void print_iteration_line(int evaluations, double f, std::span<const double> x) {
  const std::string line = iteration_line_text(evaluations, f, x);
  print_report_lines(std::span<const std::string>(&line, 1));
}

void print_run_message(const std::string& text) { print_report_lines(std::span<const std::string>(&text, 1)); }

void print_forecast_range(const std::string& series_name, int first, int origin, int count) {
  const std::string line = format("%d forecasts of %s; based on: %d - %d; start at:  %d", count, series_name.c_str(), first,
                                  origin, origin + 1);
  print_report_lines(std::span<const std::string>(&line, 1));
}

}  // namespace qta
