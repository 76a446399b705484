// The Correlation Review.
#include "modules/regression/correlation_review.h"

#include <cstdio>
#include <string>
#include <vector>

#include "modules/regression/matrix_file.h"
#include "modules/regression/regression_messages.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_screen_parts.h"
#include "modules/regression/review_sheets.h"
#include "shell/core/key_codes.h"
#include "shell/data/case_reader.h"
#include "shell/output/report_destination.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// Runs a menu loop over the correlations, means and standard deviations already held in the matrix
// block. Each pass redraws the screen from the settings, reads one key and either leaves or opens
// a table, saves the matrix or flips the SD divisor. Tables are passed on as views into the matrix
// block; covariances are the exception and are computed into a copy, so the stored correlations
// stay as they are. The divisor switch is shared state that the menu text, the means table and the
// covariances read afresh.
constexpr int kFirstItemRow = 11;

std::string count_text(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", n);
  return text;
}

// Counts per pair are offered only for raw data under one of the two pairwise modes, and only on
// the first call; the definition dialog calls with false.
bool pairwise_counts_offered(bool first_call) {
  const RegressionSettings& s = regression_settings();
  return first_call && s.input_kind == kInputRawData && (s.md_mode == kMdPairwise || s.md_mode == kMdPairwiseLong);
}

// The string gives both the row order on the screen and the set of accepted keys. With p present,
// n moves from row 15 to row 16.
std::string letters(bool first_call) { return pairwise_counts_offered(first_call) ? "mrcspn" : "mrcsn"; }

// The default branch serves n, whose text follows the current state of the switch and so differs
// from one redraw to the next.
std::string item_text(char letter) {
  switch (letter) {
    case 'm': return "m - Means and standard deviations";
    case 'r': return "r - coRRelations";
    case 'c': return "c - Covariances";
    case 's': return "s - Save correlations";
    case 'p': return "p - Pairwise N";
    default: return std::string(sd_switch_item_text(sd_divisor_switch() == 1));
  }
}

void draw_screen(bool first_call, char current) {
  const RegressionSettings& s = regression_settings();
  draw_regression_frame("CORRELATION REVIEW");
  const bool weighted = weight_state().on && s.input_kind == kInputRawData;
  // The input kind is tested first, so a missing-data mode is not reported for matrix input. The
  // last branch takes both pairwise modes.
  const std::string_view md = s.input_kind == kInputMatrix      ? "correlations were read from a matrix file"
                              : s.md_mode == kMdCasewise          ? "missing data were casewise deleted"
                              : s.md_mode == kMdMeans             ? "missing data were substituted by means"
                                                                  : "missing data were pairwise deleted";
  put_text_at(4, 6, static_cast<int>(md.size()), md);
  std::string processed = count_text(s.cases_processed) + " cases were processed";
  std::string accepted = count_text(s.valid_cases) + " valid cases accepted";
  if (weighted) {
    processed += ";  " + count_text(s.cases_before_weighting) + " before weighting";
    accepted += ";  " + count_text(s.valid_before_weighting) + " before weighting";
  }
  put_text_at(6, 6, static_cast<int>(processed.size()), processed);
  put_text_at(7, 6, static_cast<int>(accepted.size()), accepted);
  set_highlight_colour();
  put_text_at(9, 5, 19, " Correlation Review");
  set_normal_colour();
  const std::string items = letters(first_call);
  for (std::size_t k = 0; k < items.size(); ++k)
    draw_item(kFirstItemRow + static_cast<int>(k), 6, item_text(items[k]), items[k] == current);
  set_input_field_colour();
  put_text_at(18, 6, 30, " select output; <cr>-continue ");
  set_normal_colour();
}

// The covariances of the stored correlations, in a copy.
std::vector<double> covariance_copy(int n) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  const std::int32_t global_n = regression_settings().valid_cases;
  // The factor turns a divisor of N into N-1: with 10 cases it is 10/9. With one case or none it
  // stays 1, which avoids a division by zero.
  const double factor = sd_divisor_switch() == 1 && global_n > 1 ? static_cast<double>(global_n) / (global_n - 1) : 1.0;
  // The lower triangle is packed row by row with its diagonal, n(n+1)/2 cells: 6 for three
  // variables, where row 3, column 2 is cell 4 counted from 0.
  std::vector<double> cov(b.correlations.begin(), b.correlations.begin() + n * (n + 1) / 2);
  std::size_t k = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j, ++k) {
      const double si = b.standard_deviations[static_cast<std::size_t>(i - 1)];
      const double sj = b.standard_deviations[static_cast<std::size_t>(j - 1)];
      // The diagonal is taken from the standard deviation alone, not from the stored cell. Off it,
      // r = 0.5 with deviations 2 and 3 gives 3, times the factor.
      cov[k] = (i == j ? si * si : cov[k] * si * sj) * factor;
    }
  return cov;
}

// Fills what the three matrix tables share; the caller adds values or counts. The spans point into
// the matrix block and copy nothing.
PackedMatrixView matrix_view(std::string_view title, int n, const SheetGraphHook& hook) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  PackedMatrixView v;
  v.title = title;
  v.n = n;
  v.marks = std::span<const std::uint8_t>(b.pair_invalid);
  v.names = std::span<const FixedText<8>>(b.names.data(), static_cast<std::size_t>(n));
  const bool raw = regression_settings().input_kind == kInputRawData;
  v.graph_mode = raw ? kGraphModeHookOnly : std::int16_t{0};
  // With matrix input the graph mode stays 0 and the hook stays empty.
  if (raw) v.graph_hook = hook;
  return v;
}

}  // namespace

std::string_view sd_switch_item_text(bool n_minus_1) {
  // The literals are split after \xE4 because the following d is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  return n_minus_1 ? std::string_view("n - SD=\xFB\xE4" "d\xFD/[N-1])") : std::string_view("n - SD=\xFB\xE4" "d\xFD/[N])");
}

int save_correlation_matrix() {
  const RegressionSettings& s = regression_settings();
  FixedText<40> name;
  // The header starts as a copy of the input file's header, so the shared setting is not the
  // object handed to the chooser.
  FixedText<79> header = shared_settings().input_file_header;
  static constexpr std::string_view kPrompt = " Matrix file name: ";
  if (choose_output_file(name, header, "", kPrompt, static_cast<int>(kPrompt.size()), kMatrixSaveUnit) != 0) return 1;
  // For matrix input the case count is the one kept in matrix_cases, since the correlations did
  // not come from a pass over raw data.
  const std::int32_t cases = s.input_kind == kInputMatrix ? s.matrix_cases : s.valid_cases;
  const int failed = write_matrix_file(name, header, cases);
  clear_bottom_line();
  const std::string text = failed == 0 ? "matrix is SAVED as " + name.str()
                                       : "writing errors, matrix, IS NOT SAVED in " + name.str();
  set_inverse_prompt_colour();
  put_text_at(module_screen_rows(), 1, std::min<int>(79, static_cast<int>(text.size())), text);
  set_normal_colour();
  // The message shares the bottom line with prompts, so it is held until a key is pressed and then
  // cleared.
  wait_key();
  clear_bottom_line();
  return failed;
}

int correlation_review(bool first_call, const SheetGraphHook& scatterplot_hook, const SheetGraphHook& histogram_hook) {
  clear_data_ready_flag();
  const int n = matrix_order();
  const RegressionMatrixBlock& b = regression_matrix_block();
  char current = 'm';
  for (;;) {
    option_key_flags().help_topic = 3;
    draw_screen(first_call, current);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    if (kind != 0) continue;
    if (key == key_code::kEnter) return 0;
    const char letter = static_cast<char>(std::tolower(key));
    // This also turns away p when pairwise counts are not offered, so the switch below needs no
    // check of its own.
    if (letters(first_call).find(letter) == std::string::npos) continue;
    current = letter;
    switch (letter) {
      case 'm': {
        const bool raw = regression_settings().input_kind == kInputRawData;
        show_means_table(n, regression_settings().valid_cases, sd_divisor_switch() == 1, raw ? std::int16_t{-1} : std::int16_t{0},
                         raw ? histogram_hook : SheetGraphHook{});
        break;
      }
      case 'r': {
        PackedMatrixView v = matrix_view("Correlations", n, scatterplot_hook);
        v.values = std::span<const double>(b.correlations);
        show_packed_matrix(v);
        break;
      }
      case 'c': {
        set_highlight_colour();
        put_text_at(18, 40, 15, " computing ... ");
        set_normal_colour();
        // The vector must outlive the call that shows the table, because the view holds only a
        // span over it.
        const std::vector<double> cov = covariance_copy(n);
        PackedMatrixView v = matrix_view("Covariances", n, scatterplot_hook);
        v.values = cov;
        show_packed_matrix(v);
        break;
      }
      case 'p': {
        PackedMatrixView v = matrix_view("Pairwise N", n, scatterplot_hook);
        v.counts = std::span<const std::int32_t>(b.pair_n);
        // The marks set by matrix_view are dropped, so pairs flagged in pair_invalid are not
        // marked among the counts.
        v.marks = {};
        show_packed_matrix(v);
        break;
      }
      case 's': save_correlation_matrix(); break;
      // Nothing is recomputed here; the next redraw shows the new item text, and m and c read the
      // switch when they are chosen.
      case 'n': sd_divisor_switch() = sd_divisor_switch() == 1 ? 0 : 1; break;
      default: break;
    }
  }
}

}  // namespace qta
