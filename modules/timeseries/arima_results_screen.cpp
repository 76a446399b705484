// The results screen recomputes the forecasts on each execution from the
// fit; the series store changes only when the screen is left.
#include "modules/timeseries/arima_results_screen.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "modules/timeseries/arima_report.h"
#include "modules/timeseries/forecast_graph.h"
#include "modules/timeseries/integer_entry.h"
#include "modules/timeseries/save_series.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/timeseries_main.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "shell/core/byte_codec.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_writer.h"
#include "shell/data/file_entry.h"
#include "shell/data/positioned_write.h"
#include "shell/data/value_entry.h"
#include "shell/output/framed_scrollsheet.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/module_screen_parts.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/stats/packed_matrix.h"

namespace qta {

namespace {

// Stands in the forecast file for a value that is not finite; it is also declared there as the
// missing value of each variable written.
constexpr float kFileMissing = -99999.0f;
constexpr float kNotComputed = -8.88e-36f;
constexpr int kKeyRow = 22;
constexpr int kOriginErrorColumn = 67;
constexpr std::string_view kFilePrompt = " FORECAST DATA FILE";

std::string format(const char* pattern, auto... values) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

void put(int row, int column, const std::string& text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// Cuts or pads to exactly n characters. The sheet's headings, row labels and title are run
// together without separators, so one text of another length would shift all that follow it.
std::string fit_text(const std::string& s, std::size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}

enum class Output { kSave, kDisplay, kPlot };
// Held in a function static, so the chosen output outlasts a visit to the results screen.
Output& output_choice() {
  static Output o = Output::kDisplay;
  return o;
}

bool transformed(const ArimaModel& m) { return m.lambda != 1.0f; }

// The lines of the "model [fitted]" block, at most `width` characters: the
// parameters run on under their first one, never splitting one.
std::vector<std::string> model_block(const ArimaFit& fit, double residual_variance, std::size_t width) {
  // The order of the lines matters to draw_results_screen, which highlights the first one as the
  // title and sets the others below it. The screen asks for width 76 and the report for 79, so the
  // parameters may break at different places in the two.
  const ArimaModel& m = fit.model;
  const ArimaOrders& o = m.orders;
  std::vector<std::string> lines;
  lines.push_back(format("S-ARIMA (%d,%d,%d,%d,%d) model [fitted]", o.p, o.q, o.ps, o.qs, o.season));
  lines.push_back("SERIES: " + std::string(1, m.series) + " - " + fit.series_name + "   cases from " +
                  std::to_string(m.first_case) + " to " + std::to_string(m.last_case));
  if (!transformed(m)) lines.push_back("Not modified");
  else if (m.lambda == 0.0f) lines.push_back(format("Modified:     Z(t) := ln (Z(t) + %g)", m.shift));
  else lines.push_back(format("Modified:     Z(t) := (Z(t) + %g)** %g", m.shift, m.lambda));
  if (m.diff.d + m.diff.big_d == 0) lines.push_back("Not differenced.");
  else lines.push_back("differenced and modified (" + differencing_text(m) + ")");
  lines.push_back("Seasonal lag: " + std::to_string(o.season));
  const std::string head = "Parameters: ";
  lines.push_back(head);
  const std::vector<std::string> labels = parameter_labels(o);
  for (std::size_t k = 0; k < fit.estimates.size(); ++k) {
    std::string label = labels[k];
    label.erase(0, label.find_first_not_of(' '));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    const std::string item = label + "=" + format("%.5f", fit.estimates[k]) + " ";
    // The item's closing blank is trimmed later, so it does not count against the width. With
    // width 76 and items of 13 characters, the 12-character head and four items make 64; the fifth
    // gives 64 + 13 - 1 = 76 and still fits, the sixth opens a new line. The first test keeps an
    // overlong item from leaving an empty parameter line before it.
    if (lines.back().size() > head.size() && lines.back().size() + item.size() - 1 > width)
      lines.push_back(std::string(head.size(), ' '));
    lines.back() += item;
  }
  for (std::string& line : lines)
    while (!line.empty() && line.back() == ' ') line.pop_back();
  lines.push_back("Least square estimate of residual variance: " + format("%.6g", residual_variance));
  return lines;
}

// The 4-byte matrix of a scrollsheet, column-major.
std::vector<std::byte> float_matrix(const std::vector<float>& values) {
  std::vector<std::byte> out(values.size() * 4);
  std::memcpy(out.data(), values.data(), out.size());
  return out;
}

// The three parts must each be as wide as the sheet's title_width of 62, set in view_table.
std::string title_block(const std::string& a, const std::string& b, const std::string& c) {
  return fit_text(a, 62) + fit_text(b, 62) + fit_text(c, 62);
}

// Shows a column-major table and returns the key that ended the view. Row labels are 8 characters
// per row; heads holds 8 per column, followed by a blank block of the same size, so three columns
// need 24 + 24 characters. The matrix, the cell texts and the output destination are locals, and
// the parameters must not be used after this function returns.
int view_table(std::vector<float>& values, int rows, int columns, const std::string& heads, const std::string& labels,
               const std::string& title, bool function_keys) {
  std::vector<std::byte> matrix = float_matrix(values);
  std::vector<char> texts(static_cast<std::size_t>(rows * columns * 8), ' ');
  FramedSheetParams p;
  p.matrix = matrix;
  p.cell_texts = texts;
  p.column_headings = heads;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(rows);
  p.matrix_columns = static_cast<std::int16_t>(columns);
  p.rows = static_cast<std::int16_t>(rows);
  p.columns = static_cast<std::int16_t>(columns);
  p.visible_rows = 15;
  // Six columns at most are in view: 10 for the label and 6 * 10 for the values make 70
  // characters. Narrow tables of fewer than five columns get wider columns of 12.
  p.visible_columns = static_cast<std::int16_t>(std::min(columns, 6));
  p.label_width = 10;
  p.column_width = static_cast<std::int16_t>(columns < 5 ? 12 : 10);
  p.title_width = 62;
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  p.output_destination = &destination;
  p.flags = static_cast<std::int16_t>(framed_flag::kNoGraphKey | (function_keys ? framed_flag::kFunctionKeysEnd : 0));
  view_framed_scrollsheet(p);
  return p.ending_key;
}

// Accepts the key as the full code or as its high byte alone.
bool is_f1(int key) { return key == key_code::kF1 || key == (key_code::kF1 >> 8); }

// The key hint of the matrix views: the sheet owns the bottom line, so it
// stands in the title's third line.
std::string matrix_keys(int mode) { return mode == 1 ? " F1-Correlations " : " F1-Covariances "; }

void show_parameter_table(const ArimaFit& fit) {
  const int k = static_cast<int>(fit.estimates.size());
  const std::vector<std::string> labels = parameter_labels(fit.model.orders);
  std::string label_text;
  for (const std::string& l : labels) label_text += fit_text(l, 8);
  // Three columns of k values one after another: with k = 2 the order is estimate 1, estimate 2,
  // error 1, error 2, t 1, t 2. A zero standard error gives the missing value as t, which avoids a
  // division by zero.
  std::vector<float> table(static_cast<std::size_t>(3 * k));
  for (int i = 0; i < k; ++i) {
    const double se = fit.covariance.standard_errors[static_cast<std::size_t>(i)];
    table[static_cast<std::size_t>(i)] = static_cast<float>(fit.estimates[static_cast<std::size_t>(i)]);
    table[static_cast<std::size_t>(k + i)] = static_cast<float>(se);
    table[static_cast<std::size_t>(2 * k + i)] =
        se != 0.0 ? static_cast<float>(fit.estimates[static_cast<std::size_t>(i)] / se) : series_missing_value();
  }
  const std::string heads = "EstimateStd.Err.t-value " + std::string(24, ' ');
  int mode = 0;  // 0 the estimates, 1 covariances, 2 correlations
  for (;;) {
    int key = 0;
    if (mode == 0) {
      key = view_table(table, k, 3, heads, label_text, title_block("Parameter Estimates ", fit.covariance.approximate ? "(Q-N Std.Err.)      " : "",
                                                        matrix_keys(0)), true);
    } else {
      // Both matrices come packed, with one element for (r, c) and (c, r). packed_symmetric_index
      // counts from 1, hence the - 1; the loops spread the elements over the full k by k table
      // that the sheet needs.
      const std::vector<double> m = mode == 1 ? fit.covariance.covariance
                                              : correlations_from_covariance(fit.covariance.covariance, k, kNotComputed);
      std::vector<float> cells(static_cast<std::size_t>(k * k));
      for (int c = 1; c <= k; ++c)
        for (int r = 1; r <= k; ++r)
          cells[static_cast<std::size_t>((c - 1) * k + r - 1)] =
              static_cast<float>(m[static_cast<std::size_t>(packed_symmetric_index(r, c) - 1)]);
      std::string matrix_heads;
      for (const std::string& l : labels) matrix_heads += fit_text(l, 8);
      matrix_heads += std::string(static_cast<std::size_t>(8 * k), ' ');
      key = view_table(cells, k, k, matrix_heads, label_text,
                       title_block(mode == 1 ? "  Covariances of    " : "Correlations between", "Parameter Estimates ",
                                   matrix_keys(mode)),
                       true);
    }
    if (is_f1(key)) {
      // From the estimates F1 goes to the covariances, and from then on it switches between
      // covariances and correlations; the estimates do not come back. Only an ending key of 0
      // leaves the loop, and any other key shows the same view again.
      mode = mode == 1 ? 2 : 1;
      continue;
    }
    if (key == 0) return;
  }
}

void display_forecasts(const ForecastTable& t, const ForecastSettings& fs) {
  const int h = static_cast<int>(t.rows.size());
  std::vector<float> cells(static_cast<std::size_t>(5 * h));
  std::string labels;
  for (int j = 0; j < h; ++j) {
    const ForecastRow& r = t.rows[static_cast<std::size_t>(j)];
    // This order must agree with t.heads, which supplies the column headings.
    const std::array<float, 5> v{r.lower, r.forecast, r.upper, r.variance, r.observed};
    for (int c = 0; c < 5; ++c) cells[static_cast<std::size_t>(c * h + j)] = v[static_cast<std::size_t>(c)];
    // Rows are labelled with case numbers: with origin 100 the first row is case 101. Its five
    // values lie h elements apart in cells, because the table is column-major.
    labels += format("%8d", fs.origin + j + 1);
  }
  std::string heads;
  for (const std::string& s : t.heads) heads += fit_text(s, 8);
  heads += std::string(40, ' ');
  const bool raw = fs.mode == 2;
  view_table(cells, h, 5, heads, labels,
             title_block(raw ? "Raw data forecasting" : "Modified data forecasting",
                         "   End of origin = case " + std::to_string(fs.origin),
                         raw ? ": raw data and   forecasts (variance for modified forecasts)" : ""),
             false);
}

// Asks the file name; 0 chosen, 1 Escape.
int ask_forecast_file(FileName& name) {
  // The question is repeated until the name passes the input-file check and is either new or
  // confirmed for overwriting. Escape at the name is the way out without a file; a refused
  // overwrite asks for another name.
  for (;;) {
    if (enter_file_name(kFilePrompt, static_cast<int>(kFilePrompt.size()), FileName{"forecast"}, name, "") != 0)
      return 1;
    if (check_not_input_file(name) != 0) continue;
    const bool exists = file_exists(name.trimmed()) == 1;
    // Drops whatever the existence test left in the error word, so that it is not taken for an
    // error of the later writing.
    io_error_word() = 0;
    if (!exists) return 0;
    int answer = 0;
    confirm_overwrite(name, answer);
    if (answer == 1) return 0;
  }
}

void save_forecasts(const ArimaFit& fit, const ForecastSettings& fs, const ForecastTable& t) {
  FileName name;
  // Escape ends the save without a message; after that, both success and failure are reported and
  // wait for a key.
  if (ask_forecast_file(name) != 0) return;
  if (write_forecast_file(name, fit, fs, t) == 0) {
    show_message_and_wait(70, std::string(kFilePrompt) + " is SAVED as " + std::string(name.trimmed()), true);
  } else {
    sound_beep();
    show_message_and_wait(70, "writing errors," + std::string(kFilePrompt) + " is NOT saved", true);
  }
}

void draw_results_screen(const ArimaFit& fit, const ForecastSettings& fs, double residual_variance) {
  offer_arima_help();
  clear_rows(1, module_screen_rows());
  draw_frame(1, 1, 80, 23, 1);
  // Rows 4 .. 12 hold the block; ten parameters take three rows.
  const std::vector<std::string> block = model_block(fit, residual_variance, 76);
  set_highlight_colour();
  put(2, 4, block[0]);
  set_normal_colour();
  // With three parameter rows the block has nine lines and ends on row 11. The limit of 9 keeps
  // even a longer block above row 13, where the options begin, by dropping its last lines.
  for (std::size_t i = 1; i < block.size() && i <= 9; ++i) put(3 + static_cast<int>(i), 4, block[i]);
  const int row = 13;
  put_hot_key_text_at(row, 4, 1, 24, "m - forecast Mode; data:");
  put(row, 30, fs.mode == 2 ? "RAW     " : "MODIFIED");
  put_hot_key_text_at(row + 1, 4, 1, 19, "f - Forecast cases:");
  put(row + 1, 30, integer_field_text(3, fs.count));
  // The text is 21 characters long, so the number starts at column 40 + 21 = 61.
  // show_arima_results reads the new origin at that same column, and the two must be changed
  // together.
  put(row + 1, 40, "End of origin = case " + std::to_string(fs.origin));
  put_hot_key_text_at(row + 2, 4, 1, 21, "c - Confidence level:");
  put(row + 2, 30, std::string(confidence_level(fs.level).text));
  put_hot_key_text_at(row + 3, 4, 1, 32, "p - Parameters & standard errors");
  put_hot_key_text_at(row + 5, 4, 1, 11, "o - Output:");
  const Output o = output_choice();
  put(row + 5, 30, o == Output::kSave ? "SAVE   " : o == Output::kDisplay ? "DISPLAY" : "PLOT   ");
  show_help_escape_hint(kKeyRow, 4);
  set_input_field_colour();
  // The hint follows the test in show_arima_results, where Enter does nothing while the count is
  // below 1.
  if (fs.count >= 1) put(kKeyRow, 30, "<esc> <cr>-execute");
  else put(kKeyRow, 30, " Select number of cases to forecast ");
  set_normal_colour();
}

// A view into the series store, not a copy: it shows the new values once hand_back_fitted_series
// has overwritten the store. last is the series' last case number, counted from 1.
struct AnalysedSeries {
  std::span<const float> data;
  int last = 0;
};

AnalysedSeries analysed_data(const ArimaFit& fit) {
  SeriesStore& s = series_store();
  const SeriesDescriptor& d = series_descriptor();
  if (fit.model.series == 'Y') return {s.y(), d.y_last};
  return {s.x(), d.x_last};
}

void leave_results(const ArimaFit& fit) {
  // Both copies of the count go back to 0, so the next visit has to choose the number of cases
  // again. The mode, the level and the output choice are left as they are.
  forecast_settings().count = 0;
  arima_model().forecasts = 0;
  const std::array<std::string, 2> rows = hand_back_fitted_series(fit);
  clear_rows(23, 2);
  put(23, 1, rows[0]);
  if (!rows[1].empty()) put(24, 1, rows[1]);
  prompt_any_key_bottom();
}

}  // namespace

void offer_arima_help() {
  // The panel turns its own F9 off until the option keys are set again.
  option_key_flags().help_topic = kArimaHelpPage;
  set_option_keys(kTimeSeriesOptionKeys);
}

// One instance shared by the screen and its callers; changes made through the reference last until
// the program ends.
ForecastSettings& forecast_settings() {
  static ForecastSettings s;
  return s;
}

// Writes the cases from the model's first one to the last forecast, and returns 0 on success. The
// table must have been computed with the same fit and settings, because its history is indexed
// from first_case up to fs.origin. The input file's tables are read to take over its value format;
// the data description in memory is put back on both ways out.
int write_forecast_file(const FixedText<40>& file_name, const ArimaFit& fit, const ForecastSettings& fs,
                        const ForecastTable& t) {
  const DataDescription saved = data_description();
  const SharedSettings before = shared_settings();
  InputFileTables input;
  if (read_input_file_tables(input) != 0) {
    data_description() = saved;
    return 1;
  }
  const AnalysedSeries series = analysed_data(fit);
  // There is something to compare with only when the origin lies before the end of the series.
  // With last case 120, origin 110 adds the OBSERVED variable, while origin 120 writes FORECAST
  // alone.
  const bool with_observed = fs.origin < series.last;
  const int w = input.description.value_width;
  InputFileTables plain;
  // Starts from the input file's description to keep its format, then sets the label and case name
  // sizes to zero, since the new file carries none of them.
  plain.description = input.description;
  plain.description.variable_label_bytes = 0;
  plain.description.value_label_bytes = 0;
  plain.description.long_label_bytes = 0;
  plain.description.case_name_length = 0;
  plain.description.has_case_names = false;
  plain.header_text.fill(std::byte{' '});
  for (std::size_t i = 0; i < kFilePrompt.size() && i < plain.header_text.size(); ++i)
    plain.header_text[i] = static_cast<std::byte>(kFilePrompt[i]);
  ScoreVariables vars;
  vars.names.push_back(FixedText<8>("FORECAST"));
  if (with_observed) vars.names.push_back(FixedText<8>("OBSERVED"));
  for (std::size_t k = 0; k < vars.names.size(); ++k) {
    vars.words.push_back({8, 3});
    vars.missing_values.push_back(kFileMissing);
  }
  const int first = fit.model.first_case;
  const int last = fs.origin + static_cast<int>(t.rows.size());
  // Starts as a failure, so that only a status of 0 set by the table writer lets the records
  // follow.
  int status = -1;
  // Must come before the tables are written, as that call creates the file.
  replace_on_next_create(kSavedSeriesUnit);
  write_data_file_tables(kSavedSeriesUnit, {}, plain, vars, file_name, kFilePrompt, status, last - first + 1);
  int failed = status != 0 ? 1 : 0;
  if (failed == 0) {
    std::vector<std::byte> records;
    // Appends one value in the file's own width, low byte first: 8 bytes as a double, otherwise 4
    // as a float. NaN and infinities become the missing value first.
    auto add = [&](float v) {
      if (!std::isfinite(v)) v = kFileMissing;
      const std::size_t at = records.size();
      records.resize(at + static_cast<std::size_t>(w));
      if (w == 8) put_u64le(records, at, std::bit_cast<std::uint64_t>(static_cast<double>(v)));
      else put_u32le(records, at, std::bit_cast<std::uint32_t>(v));
    };
    for (int c = first; c <= last; ++c) {
      // j is the forecast step, 0 or less up to the origin. With first case 1 and origin 100, case
      // 100 has j = 0 and takes history[99], and case 101 has j = 1 and takes rows[0]. Up to the
      // origin both variables hold the same history value; they part only after it.
      const int j = c - fs.origin;
      add(j <= 0 ? t.history[static_cast<std::size_t>(c - first)] : t.rows[static_cast<std::size_t>(j - 1)].forecast);
      if (with_observed) {
        float v = kFileMissing;
        if (c <= fs.origin) v = t.history[static_cast<std::size_t>(c - first)];
        else v = t.rows[static_cast<std::size_t>(j - 1)].observed;
        add(v);
      }
    }
    // The whole file body goes out as one block, so its full size is set before the write. With
    // 4-byte values, two variables and 112 cases it is 896 bytes.
    unit_table().byte_count = static_cast<std::int32_t>(records.size());
    failed = write_output_block(kSavedSeriesUnit, records);
  }
  // The file replaces an old one only when whole; otherwise it goes.
  if (failed == 0 && commit_unit(kSavedSeriesUnit) != 0) {
    report_write_error();
    failed = 1;
  }
  // Reached after success and failure alike, so the unit does not stay open.
  close_unit(kSavedSeriesUnit);
  io_error_word() = 0;
  // Writing the new file must not change what the program knows of the current data: the
  // description and both counts return to their values from before.
  data_description() = saved;
  shared_settings().case_count = before.case_count;
  shared_settings().variable_count = before.variable_count;
  return failed;
}

// Overwrites the store: the analysed series takes the values the model was fitted to, and the
// other series takes the residuals. The earlier contents of both are lost for these cases. Returns
// the two message rows, the second empty when the series was neither transformed nor differenced.
std::array<std::string, 2> hand_back_fitted_series(const ArimaFit& fit) {
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  const ArimaModel& m = fit.model;
  // Read before y_present is set to 1 below; the message needs to know whether a Y series was
  // there to be replaced.
  const bool y_before = d.y_present != 0;
  const int first = fit.series.first_w_case;
  const int last = m.last_case;
  std::span<float> analysed = m.series == 'Y' ? s.y() : s.x();
  std::span<float> other = m.series == 'Y' ? s.x() : s.y();
  // Cases count from 1 in the store, while w and the residuals start with the first case handed
  // back. With first 2 and last 100, case 2 takes element 0 of both and goes to store element 1;
  // each must hold 99 values.
  for (int c = first; c <= last; ++c) {
    const std::size_t i = static_cast<std::size_t>(c - first);
    analysed[static_cast<std::size_t>(c - 1)] = static_cast<float>(fit.series.w[i]);
    other[static_cast<std::size_t>(c - 1)] = static_cast<float>(fit.residuals[i]);
  }
  // Both series now share one range, so cases outside it no longer belong to either.
  d.x_first = d.y_first = static_cast<std::int16_t>(first);
  d.x_last = d.y_last = static_cast<std::int16_t>(last);
  // The other series was named for the residuals when the results opened.
  const FixedText<8> residual_name("RESIDUAL");
  std::string row23 = "WARNING: ser. ";
  if (m.series == 'X') {
    row23 += y_before ? "Y - " + residual_name.str() + " replaced by RESIDUALs" : "Y, now = RESIDUALs";
    d.y_name = residual_name;
    d.y_variable = kSeriesYDerived;
  } else {
    row23 += "X - " + residual_name.str() + " replaced by RESIDUALs";
    d.x_name = residual_name;
  }
  d.y_present = 1;
  std::string row24;
  if (transformed(m) || m.diff.d + m.diff.big_d > 0) {
    row24 = std::string("ser. ") + m.series + ", now = transformed ORIGIN";
    (m.series == 'Y' ? d.y_name : d.x_name) = FixedText<8>("TrORIGIN");
  }
  return {row23, row24};
}

// Runs the screen until Escape and then returns 1. It needs a finished fit in arima_fit(). The
// options only change settings; the work is done on Enter, and the store's values stay untouched
// until leave_results, so a new origin can be tried again and again on the original data.
int show_arima_results() {
  ArimaFit& fit = arima_fit();
  ForecastSettings& fs = forecast_settings();
  const ArimaModel& m = fit.model;
  fs.origin = m.last_case;
  // Follows the setting of the origin, because the largest allowed count depends on it.
  fs.count = std::min(fs.count, most_forecasts(fs.origin));
  // Without a transformation the raw mode is the only one, and the m key is then ignored below.
  if (!transformed(m)) fs.mode = 2;
  // The other series is named for the residuals from now on.
  SeriesDescriptor& d = series_descriptor();
  if (m.series == 'X') d.y_name = FixedText<8>("RESIDUAL");
  else d.x_name = FixedText<8>("RESIDUAL");
  const double variance = residual_variance(fit);
  print_report_lines(model_block(fit, variance, 79));
  // The largest lag must still reach a case within the fitted range: with first_w_case 2 and lag
  // 12 the lowest origin is 14, and 14 - 12 = 2.
  const int lowest_origin = fit.series.first_w_case + largest_lag(m.orders);
  for (;;) {
    draw_results_screen(fit, fs, variance);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) {
      leave_results(fit);
      return 1;
    }
    if (kind == 1) continue;
    // Setting bit 0x20 makes capitals match the small letters. Enter is compared with the
    // unchanged key, since the bit would turn code 13 into 45.
    const char c = static_cast<char>(key | 0x20);
    if (c == 'm' && transformed(m)) {
      fs.mode = fs.mode == 1 ? 2 : 1;
    } else if (c == 'f') {
      // Entry works on a local copy, so giving up here leaves both the count and the origin as
      // they were. Giving up at the origin keeps the new count.
      int count = fs.count;
      // The range message stands after the origin's field: "End of" stays.
      if (!enter_integer(14, 30, 3, 0, most_forecasts(fs.origin), count, kOriginErrorColumn)) continue;
      fs.count = count;
      int origin = fs.origin;
      put(14, 40, "End of origin = case ");
      if (enter_integer(14, 61, 5, lowest_origin, m.last_case, origin, kOriginErrorColumn)) fs.origin = origin;
      // A changed origin can lower the limit, so the count just entered is cut back again before
      // it is copied to the model.
      fs.count = std::min(fs.count, most_forecasts(fs.origin));
      arima_model().forecasts = fs.count;
    } else if (c == 'c') {
      // Runs through 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 = 1.
      fs.level = fs.level % 4 + 1;
    } else if (c == 'p') {
      show_parameter_table(fit);
    } else if (c == 'o') {
      output_choice() = output_choice() == Output::kSave      ? Output::kDisplay
                        : output_choice() == Output::kDisplay ? Output::kPlot
                                                              : Output::kSave;
    } else if (key == key_code::kEnter && fs.count >= 1) {
      const AnalysedSeries series = analysed_data(fit);
      // Computed afresh from the current mode, count, level and origin. The one table then serves
      // the display, the file or the plot, and the range line goes to the report for all three.
      const ForecastTable t = compute_forecast_table(fit, fs, series.data, series.last, series_missing_value());
      print_forecast_range(fit.series_name, m.first_case, fs.origin, fs.count);
      if (output_choice() == Output::kDisplay) display_forecasts(t, fs);
      else if (output_choice() == Output::kSave) save_forecasts(fit, fs, t);
      else graph_forecast_plot(fit, fs, t);
    }
  }
}

}  // namespace qta
