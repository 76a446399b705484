// The review's scatterplot and histogram.
#include "modules/regression/review_plots.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "modules/regression/regression_messages.h"
#include "modules/regression/regression_records.h"
#include "shell/data/valid_values.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/normal_scores.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_text.h"

namespace qta {

namespace {

// Draws a graph of the raw data for one or two positions of the matrix variable set. Both entry
// points follow one path: check the position, refuse a computed component, read the valid values,
// check their count, then call a shared graph routine. Some texts that routine works with lie in
// shared records, so they are changed for the call and put back on the way out. A refusal shows
// its message and returns without a graph.
constexpr std::string_view kTooFew = " Number of valid cases < 2; cannot use this file.";

// A fixed non-linear component is computed, not read: it has no place in
// the data file to plot from.
bool is_derived(int position) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  // Positions above variable_count were appended to the variables read from the file. The list
  // counts from 0, hence position - 1; callers run valid_position first, which keeps the index
  // inside the set.
  return position > regression_settings().variable_count && b.derived_source[static_cast<std::size_t>(position - 1)] != 0;
}

bool valid_position(int position) { return position >= 1 && position <= matrix_order(); }

// Cuts as well as fills: a text longer than n loses its end, so the result has exactly n
// characters.
std::string padded(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

// The series names of the fitted line are empty in these plots; the sheet
// finds them as they were.
class FittedLineNamesCleared {
 public:
  FittedLineNamesCleared() : saved_(fitted_line_names()) {
    // The length 8 is passed because the leading zero byte would otherwise end the literal at
    // once.
    fitted_line_names()[0] = FixedText<8>(std::string_view("\0       ", 8));
    fitted_line_names()[1] = FixedText<8>(std::string_view("\0       ", 8));
  }
  ~FittedLineNamesCleared() { fitted_line_names() = saved_; }
  FittedLineNamesCleared(const FittedLineNamesCleared&) = delete;
  FittedLineNamesCleared& operator=(const FittedLineNamesCleared&) = delete;

 private:
  std::array<FixedText<8>, 2> saved_;
};

}  // namespace

void review_scatterplot(std::int16_t& row, std::int16_t& column, std::int16_t&) {
  const int x = row, y = std::abs(static_cast<int>(column));
  if (!valid_position(x) || !valid_position(y)) return;
  if (is_derived(x) || is_derived(y)) {
    refuse_with(message_text(kDerivedPlotMessage));
    return;
  }
  show_wait_notice(1, 1, 27, " Preparing scatterplot ... ");
  const RegressionMatrixBlock& b = regression_matrix_block();
  const auto xs = static_cast<std::size_t>(x - 1), ys = static_cast<std::size_t>(y - 1);
  // x and y alternate, so 3898 pairs need 7796 floats. The count goes in as the room for pairs and
  // is read afterwards as the number of valid ones.
  std::vector<float> pairs(2 * kScatterplotLimit);
  std::int16_t count = kScatterplotLimit;
  if (read_valid_values(b.variables[xs], pairs, b.variables[ys], count, b.missing_codes[xs], b.missing_codes[ys]) != 0)
    return;
  if (count < 3) {
    refuse_with(kTooFew);
    return;
  }
  const std::string x_name(b.names[xs].view()), y_name(b.names[ys].view());
  GraphTitleBlock titles;
  titles[0] = FixedText<62>(padded(x_name + " vs. " + y_name, 62));
  std::vector<GraphPoint> points(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < points.size(); ++k) points[k] = {pairs[2 * k], pairs[2 * k + 1]};
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  float intercept = 0, slope = 0;
  ProbabilityPlotFlags flags;
  flags.equation_lines = true;
  flags.band = true;
  flags.line = true;
  flags.zero_line = false;
  show_wait_notice(1, 1, 27, " Preparing scatterplot ... ");
  // A named object, so the names stay cleared through the call below and come back on both the
  // error and the normal return.
  const FittedLineNamesCleared cleared;
  if (probability_plot(count, intercept, slope, points, padded(x_name, 62).substr(0, 8), padded(y_name, 62).substr(0, 8),
                       titles, 0, upper, lower, flags) == 1) {
    refuse_with(" Error in graphics routine.");
    return;
  }
  show_wait_notice(1, 1, 27, " Preparing scrollsheet ... ");
}

void review_histogram(std::int16_t& row, std::int16_t&, std::int16_t&) {
  const int v = std::abs(static_cast<int>(row));
  if (!valid_position(v)) return;
  if (is_derived(v)) {
    refuse_with(message_text(kDerivedPlotMessage));
    return;
  }
  show_wait_notice(1, 1, 25, " Preparing histogram ... ");
  const RegressionMatrixBlock& b = regression_matrix_block();
  const auto k = static_cast<std::size_t>(v - 1);
  DistributionSheetTexts& texts = distribution_sheet_texts();
  // The texts are a shared record changed in place, so each exit below this copy has to write it
  // back.
  const DistributionSheetTexts saved = texts;
  texts.titles[0] = FixedText<62>(padded("Frequency Distribution: " + std::string(b.names[k].view()), 62));
  std::vector<float> values(kHistogramLimit);
  std::int16_t count = kHistogramLimit;
  // Zeros stand in place of a second variable and its missing code, so the buffer gets one number
  // per case instead of pairs.
  if (read_valid_values(b.variables[k], values, 0, count, b.missing_codes[k], 0.0) != 0) {
    texts = saved;
    return;
  }
  if (count < 3) {
    refuse_with(kTooFew);
    texts = saved;
    return;
  }
  int status = 0;
  if (frequency_table_normal(count, values, status, std::abs(b.variables[k])) != 0) refuse_with(" Error in graphics routine.");
  else show_wait_notice(1, 1, 27, " Preparing scrollsheet ... ");
  texts = saved;
}

}  // namespace qta
