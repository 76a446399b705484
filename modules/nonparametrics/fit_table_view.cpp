// The fit table on the screen.
#include "modules/nonparametrics/fit_table_view.h"

#include <string>
#include <vector>

#include "modules/nonparametrics/fitted_distribution_graph.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/output/result_sheet.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_runs.h"
#include "shell/screen/screen_text.h"

namespace qta {

namespace {

// Runs a distribution fit and puts its table on the screen. The progress callbacks draw notices
// and bars while compute_fit_tables works on fit_values() with the stored settings; the filled
// fit_tables() is then copied into a ResultSheet and shown. Those tables are shared state: the
// fitted-distribution graph reads them again from the sheet, so they have to stay as they are
// while it is open. A break or invalid parameters end the run with 1 before a sheet is built.
constexpr int kNoticeRow = 19;
constexpr int kNoticeColumn = 6;
constexpr int kErrorRow = 24;
constexpr float kEmptyEntry = -9.99E-36f;
constexpr std::string_view kInvalidMessage =
    " Cannot compute expected values due to invalid parameters or data ranges.";

// The span is cleared first, so a shorter notice leaves no tail of a longer one before it.
void notice(std::string_view text) {
  clear_span_at(kNoticeRow, 2, 78);
  set_prompt_colour();
  put_text_at(kNoticeRow, kNoticeColumn, static_cast<int>(text.size()), text);
  set_normal_colour();
}

void show_invalid_parameters() {
  sound_beep();
  std::string line(kInvalidMessage);
  // Padded to 80 so that the inverse colour covers the whole row, not just the text.
  line.resize(80, ' ');
  set_inverse_prompt_colour();
  put_text_at(kErrorRow, 1, 80, line);
  set_normal_colour();
  wait_for_key_at(rows_from_bottom(0), 1);
  clear_rows(kErrorRow, 1);
}

}  // namespace

void copy_results_to_sheet_matrix(const FitResultTable& table, int rows, std::span<float> target) {
  for (int c = 1; c <= kFitColumns; ++c)
    for (int r = 1; r <= rows; ++r) {
      // Column by column, with kMaxFitClasses places to a column whatever rows is: row 1 of column
      // 2 lands at index kMaxFitClasses. The sheet's ld has to be the same number.
      const std::size_t at = static_cast<std::size_t>((c - 1) * kMaxFitClasses + r - 1);
      // A target that is too short loses the cells beyond its end; nothing is written past it.
      if (at >= target.size()) continue;
      const float x = table.at(r, c);
      // The markers are exact bit patterns, so bits are compared: a computed value merely close to
      // -9.99E-36 is copied as a number.
      if (real4_bits(x) == real4_bits(kEmptyEntry)) target[at] = special_value4(-3);
      else if (real4_bits(x) == kNotComputedBits) target[at] = special_value4(-1);
      else target[at] = x;
    }
}

int distribution_fit_tables(std::int16_t code, std::string_view variable_name, const SheetGraphHook& graph_hook) {
  std::int16_t dots_row = kNoticeRow, dots_column = 40;
  bool bar_open = false;
  FitProgress progress;
  // The callbacks hold references to the locals above, so progress must not outlive this call.
  progress.begin = [&](int stage, int steps) {
    switch (stage) {
      case 1:
        notice(" Sorting data ... ");
        break;
      case 2:
        notice(" Computing expected frequencies... ");
        break;
      case 4:
        notice(" Computing Kolmogorov-Smirnov test... ");
        break;
      case 5:
        notice(" Computing Chi-square test ... ");
        break;
      default:
        break;
    }
    // Stage 3 has no notice of its own and leaves that of stage 2 standing. Its text is padded to
    // the same 35 characters, which wipes out the longer stage 2 text.
    if (stage == 2 || stage == 3) {
      put_text_at(kNoticeRow - 1, kNoticeColumn, 35,
                  stage == 2 ? "Computing frequency distribution..." : "Computing expected values ...      ");
      open_progress_bar(steps);
      bar_open = true;
    }
  };
  progress.step = [](int i) { update_progress_bar(i); };
  progress.end = [&] {
    if (bar_open) finish_progress_bar();
    bar_open = false;
  };
  progress.poll_break = [&] {
    toggle_busy_dots(dots_row, dots_column);
    return poll_user_break() != 0;
  };
  FitTables& t = fit_tables();
  const FitOutcome outcome =
      compute_fit_tables(distribution_fit_settings(), code, fit_values(), variable_name, progress, t);
  // A run that stops between begin and end leaves its bar open. The end callback resets bar_open,
  // so a bar already finished is not finished twice.
  if (bar_open) finish_progress_bar();
  clear_span_at(kNoticeRow, 2, 78);
  clear_span_at(kNoticeRow - 1, 2, 78);
  if (outcome == FitOutcome::broken) return 1;
  if (outcome == FitOutcome::invalid) {
    // With k at 0 fitted_distribution_graph() returns at once instead of drawing a fit that
    // failed.
    t.k = 0;
    show_invalid_parameters();
    return 1;
  }

  ResultSheet sheet;
  // Sized for the most classes, not for t.k, to match the column spacing of the copy; the places
  // below row t.k stay 0.
  sheet.values4.assign(static_cast<std::size_t>(kMaxFitClasses * kFitColumns), 0.0f);
  copy_results_to_sheet_matrix(t.table, t.k, sheet.values4);
  sheet.ld = kMaxFitClasses;
  sheet.rows = t.k;
  sheet.columns = kFitColumns;
  sheet.heading_1.assign(kFitHeadingLine1.begin(), kFitHeadingLine1.end());
  sheet.heading_2.assign(kFitHeadingLine2.begin(), kFitHeadingLine2.end());
  for (const FixedText<8>& l : t.row_labels) sheet.row_labels.emplace_back(l.view());
  for (std::size_t line = 0; line < 3; ++line) sheet.title[line] = std::string(t.title[line].view());
  sheet.title_width = kSheetTitleLineBytes;
  // No label heading; the texts stay as the last sheet left them.
  sheet.label_heading_line = 0;
  const auto& texts = shared_settings().label_heading_texts;
  sheet.label_heading_first = std::string(texts[0].view());
  sheet.label_heading = std::string(texts[2].view());
  sheet.column_formats.assign(kFitColumns, 0);
  sheet.graph_mode = kGraphModeHookOnly;
  // The default hook ignores its arguments, because the graph takes its data from fit_tables().
  sheet.graph_hook = graph_hook ? graph_hook
                                : SheetGraphHook([](std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t&,
                                                    std::int16_t&, std::int16_t&, std::int16_t&) {
                                    fitted_distribution_graph();
                                  });
  show_result_sheet(sheet);
  return 0;
}

}  // namespace qta
