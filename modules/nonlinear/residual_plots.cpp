// Residual plots of the nonlinear results.
#include "modules/nonlinear/residual_plots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/fit_summary.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/normal_scores.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

// Turns the residual and predicted scores of the fitted cases into distribution, probability and
// scatter graphs. A plot request first makes sure the scores exist, takes at most kPlotLimit cases
// from the front, and hands copies to the graph routines, so the shared scores stay unchanged by
// sorting or taking absolute values. Titles and fitted-line names reach the graph code partly
// through shared blocks, which must be filled before the graph call. The histogram of a stored
// column goes its own way and reads the values case by case from the stored rows.
constexpr int kPlotLimit = 2100;

void notice(std::string_view text) {
  std::string shown(text);
  // The fixed 33 characters overwrite the whole tail of a longer earlier notice; text beyond 33
  // would be cut.
  shown.resize(33, ' ');
  set_input_field_colour();
  put_text_at(23, 6, 33, shown);
  set_normal_colour();
}

GraphTitleBlock title_block(std::string_view first) {
  GraphTitleBlock t;
  t[0] = FixedText<62>(first);
  return t;
}

// The scores of the first cases, computed once when they are not yet.
const CaseScores* scores_ready() {
  // A positive count means an earlier pass already filled the scores, so it is not run again.
  // After a failed pass the message has been shown here, and the null result just tells the caller
  // to stop.
  if (case_scores().count > 0) return &case_scores();
  if (run_scores_pass() != 0) {
    sound_beep();
    constexpr std::string_view kText = " Invalid function call; cannot compute pred./resid. scores.";
    show_message_text(static_cast<int>(kText.size()), kText);
    return nullptr;
  }
  return &case_scores();
}

int distribution_of_residuals(const CaseScores& s, int n) {
  notice(" Preparing distribution ...");
  std::vector<float> values(s.residual.begin(), s.residual.begin() + n);
  DistributionSheetTexts& texts = distribution_sheet_texts();
  std::string title = "Frequency Distribution:";
  title.resize(24, ' ');
  title += "Residuals";
  texts.titles = title_block(title);
  int error = 0;
  return frequency_table_normal(n, values, error, 0) == 0 ? 1 : 2;
}

int probability_of_residuals(const CaseScores& s, int n, bool half) {
  notice(" Sorting; please wait...");
  std::vector<float> values(s.residual.begin(), s.residual.begin() + n);
  // Absolute values are taken before the sort, because the half-normal plot ranks the residuals by
  // size without regard to sign.
  if (half)
    for (float& v : values) v = std::fabs(v);
  std::vector<std::uint32_t> tags(static_cast<std::size_t>(n));
  // Tags start at 1 and go through the sort alongside the values; the ranking below needs the
  // values already in order.
  std::iota(tags.begin(), tags.end(), 1u);
  sort_reals_with_tags(values, tags, n);
  std::vector<float> ranks(static_cast<std::size_t>(n));
  average_tied_ranks(values, ranks, n);
  notice(" Preparing output ....");
  std::vector<GraphPoint> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double p = half ? half_normal_plot_position(ranks[static_cast<std::size_t>(i)], n)
                          : normal_plot_position(ranks[static_cast<std::size_t>(i)], n);
    int error = 0;
    const double z = normal_quantile(p, error);
    // One quantile that cannot be computed abandons the whole plot; code 3 lets the caller show
    // its own message for this case.
    if (error) return 3;
    points[static_cast<std::size_t>(i)] = {values[static_cast<std::size_t>(i)], static_cast<float>(z)};
  }
  label_probability_series();
  GraphTitleBlock titles =
      title_block(half ? "Half-normal Probab. Plot of Residuals" : "Normal Probability Plot of Residuals ");
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  float intercept = 0, slope = 0;
  ProbabilityPlotFlags flags;
  flags.line = true;
  probability_plot(n, intercept, slope, points, "Residuals", "Expected Normal Value", titles,
                   static_cast<std::int16_t>(half ? 12 : 11), upper, lower, flags);
  return 1;
}

int scatter_of_predicted(const CaseScores& s, int n, bool observed) {
  notice(" Preparing output ....");
  std::vector<GraphPoint> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A residual is observed minus predicted, so the observed value is recovered by adding them:
    // predicted 4.0 and residual -0.5 give 3.5.
    points[k] = {s.predicted[k], observed ? s.predicted[k] + s.residual[k] : s.residual[k]};
  }
  GraphTitleBlock titles =
      title_block(observed ? "Observed versus Predicted Values" : "Predicted versus Residual Values");
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  float intercept = 0, slope = 0;
  ProbabilityPlotFlags flags;
  flags.line = true;
  flags.band = true;
  flags.equation_lines = true;
  probability_plot(n, intercept, slope, points, "Predicted Values", observed ? "Observed Values" : "Residual Values",
                   titles, static_cast<std::int16_t>(observed ? 13 : 14), upper, lower, flags);
  return 1;
}

}  // namespace

// Keeps the position strictly between 0 and 1 for ranks 1 to n, where the normal quantile is
// finite. With n = 10, rank 1 gives 2/31 = 0.065 and rank 10 gives 29/31 = 0.935.
double normal_plot_position(double rank, int n) { return (3 * rank - 1) / (3.0 * n + 1); }
// Maps the ranks into the upper half of the distribution, so the expected values are positive.
// With n = 10, rank 1 gives 32/61 = 0.525 and rank 10 gives 59/61 = 0.967.
double half_normal_plot_position(double rank, int n) { return (3 * rank + 3.0 * n - 1) / (6.0 * n + 1); }

void label_probability_series() {
  auto& names = fitted_line_names();
  // The explicit length 8 keeps the embedded zero character and the blank after it; without it the
  // view would end after NORMAL.
  names[0] = FixedText<8>(std::string_view("NORMAL\0 ", 8));
  names[1] = FixedText<8>("EXPECTED");
}

int residual_plots(int code) {
  if (code < 10 || code > 14) return 0;
  notice(" Please wait...");
  const CaseScores* s = scores_ready();
  // Missing scores and an empty case set both count as 1, the same code as a finished plot, so the
  // caller adds no error message.
  if (!s) return 1;
  const int n = std::min<int>(s->count, kPlotLimit);
  if (n <= 0) return 1;
  switch (code) {
    case 10: return distribution_of_residuals(*s, n);
    case 11: return probability_of_residuals(*s, n, false);
    case 12: return probability_of_residuals(*s, n, true);
    case 13: return scatter_of_predicted(*s, n, true);
    default: return scatter_of_predicted(*s, n, false);
  }
}

void plot_stored_column(int column) {
  const NonlinearModelSettings& m = nonlinear_model_settings();
  const int n = std::min<int>(m.valid_cases, kPlotLimit);
  if (m.valid_cases > kPlotLimit) {
    sound_beep();
    constexpr std::string_view kText = " Only the first 2100 valid cases will be plotted.  ";
    show_message_text(static_cast<int>(kText.size()), kText);
  }
  show_wait_notice(1, 1, 26, " Preparing histogram ...  ");
  // The size is held at zero or above, since a negative count converted to size_t would ask for an
  // enormous vector.
  std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)));
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const int per_case = values_per_case(run);
  for (int i = 1; i <= n; ++i) {
    double v = 0;
    fetch_matrix_value(i, column, per_case, v);
    values[static_cast<std::size_t>(i - 1)] = static_cast<float>(v);
  }
  std::string title = "Frequency Distribution: ";
  const ColumnMap& map = run.column_map;
  // A column outside the map still gets its histogram, but the title then ends without a name.
  if (column >= 1 && column <= map.count) title += std::string(map.names[static_cast<std::size_t>(column - 1)].view());
  distribution_sheet_texts().titles = title_block(title);
  int error = 0;
  if (frequency_table_normal(n, values, error, 0) != 0) {
    sound_beep();
    show_message_text(27, " Error in graphics routine.");
  } else {
    show_wait_notice(1, 1, 27, " Preparing scrollsheet ... ");
  }
}

}  // namespace qta
