// The rank-correlation run.
#include "modules/nonparametrics/rank_correlations_run.h"

#include <algorithm>

#include "modules/nonparametrics/nonpar_case_pass.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "modules/nonparametrics/wilcoxon_pairs_run.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_runs.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

// Runs the rank correlations over lists of variables and builds their table. The run makes an
// empty table of marks for the layout, then for each pair of variables reads the cases valid in
// both and passes them to correlation_driver, which computes the coefficient and writes one row or
// cell. Spearman pairs share one rank cache that the run clears at its start; Kendall and Gamma go
// through a screen wrapper that can be broken off. A break or a stopped reader ends the run before
// the table is shown.
constexpr std::string_view kWarning1 = "Computation of Kendall's tau and Gamma is an N\xFD process; with this many cases";
constexpr std::string_view kWarning2 = "this may take some time (you may use Spearman's r instead)";
constexpr int kBusyRow = 13;

// A missing name gives an empty text, so the name lists may be shorter than the variable lists.
std::string name_of(const std::vector<std::string>& names, std::size_t i) {
  return i < names.size() ? names[i] : std::string();
}

RankCache g_spearman_ranks;

// The Kendall loop's screen: "Computing ... ", the warning lines above 1000
// cases, the busy marker and the break poll.
}  // namespace

RankCache& spearman_rank_cache() { return g_spearman_ranks; }

int kendall_on_screen(std::span<const float> x, std::span<const float> y, int n, float& coefficient, float& z,
                      float& p, CorrelationKind kind, const std::function<bool()>& poll_break) {
  clear_span_at(kBusyRow, 7, 40);
  put_text_at(kBusyRow, 7, 14, "Computing ... ");
  const int rows = module_screen_rows();
  if (n > kKendallWarningCases) {
    put_text_at(rows - 1, 1, 77, padded_text(kWarning1, 77));
    put_text_at(rows, 1, static_cast<int>(kWarning2.size()), kWarning2);
  }
  clear_span_at(kBusyRow, 33, 5);
  // The marker's position lives in these locals, which the callback captures by reference; they
  // must outlive the call below.
  std::int16_t busy_row = kBusyRow, busy_column = 17;
  // An empty poll_break is replaced by the break key here, so the Kendall loop has a poll to call
  // in either case.
  KendallProgress progress{poll_break ? poll_break : [] { return poll_user_break() != 0; },
                           [&] { toggle_busy_dots(busy_row, busy_column); }};
  const int result = kendall_tau_gamma(x, y, n, coefficient, z, p, kind, progress);
  // Done after a break too, and also when no warning was written.
  clear_rows(rows - 1, 2);
  return result;
}

ResultSheet correlation_sheet(const RankCorrelationInput& in) {
  ResultSheet sheet = nonpar_sheet();
  static constexpr std::string_view kTitles[] = {"Spearman Rank Order Correlations", "Kendall Tau Correlations",
                                                 "Gamma Correlations"};
  // The kind picks entries of the title and heading tables below, so it is held to 1 to 3.
  const int kind = std::clamp(static_cast<int>(in.kind), 1, 3);
  sheet.title = {std::string(kTitles[kind - 1]), "MD pairwise deleted", ""};
  if (in.layout == 1) {
    // Two lists of 30 variables would make 900 pairs; the table stops at 625 rows.
    const int pairs = static_cast<int>(std::min<std::size_t>(in.first.size() * in.second.size(), 625));
    sheet.rows = pairs;
    // The cells start as marks, so a pair that is skipped or has too few cases needs no further
    // handling.
    sheet.size4(pairs, 4, not_computed4());
    sheet.row_label_length = 20;
    sheet.label_width = 20;
    sheet.label_heading_first = "Pair of Variables";
    static const std::vector<std::string> upper[] = {{" Valid  ", "Spearman", "        ", "        "},
                                                     {" Valid  ", "Kendall ", "        ", "        "},
                                                     {" Valid  ", "        ", "        ", "        "}};
    static const std::vector<std::string> lower[] = {{"   N    ", "   R    ", " t(N-2) ", "p-level "},
                                                     {"   N    ", " Tau    ", "   Z    ", "p-level "},
                                                     {"   N    ", "Gamma   ", "   Z    ", "p-level "}};
    sheet.heading_1 = upper[kind - 1];
    sheet.heading_2 = lower[kind - 1];
    sheet.column_formats = {kCountColumnFormat, 0, 0, 0};
    // The labels run through the second list inside the first. The callers number their rows in
    // the same order, and a change here must be made there too.
    for (std::size_t i = 0; i < in.first.size(); ++i)
      for (std::size_t j = 0; j < in.second.size(); ++j)
        if (static_cast<int>(sheet.row_labels.size()) < pairs)
          sheet.row_labels.push_back(pair_report_label(name_of(in.first_names, i), name_of(in.second_names, j)));
    sheet.graph_mode = -1;
  } else {
    const bool square = in.layout == 3;
    const int rows = static_cast<int>(std::min<std::size_t>(in.first.size(), 50));
    const int columns = square ? rows : static_cast<int>(std::min<std::size_t>(in.second.size(), 50));
    sheet.rows = rows;
    sheet.size4(rows, columns, not_computed4());
    for (int i = 0; i < rows; ++i) sheet.row_labels.push_back(padded_text(name_of(in.first_names, static_cast<std::size_t>(i)), 8));
    // The column names stay blank until a pair of that column is done, when its name is written
    // into heading_2.
    sheet.heading_1.assign(static_cast<std::size_t>(columns), "        ");
    sheet.heading_2.assign(static_cast<std::size_t>(columns), "        ");
    sheet.label_heading_first = "Variable";
    sheet.graph_mode = kGraphModeHookOnly;
  }
  return sheet;
}

int correlation_driver(ResultSheet& table, const RankCorrelationInput& in, int row, int i, int j,
                       std::span<const float> x, std::span<const float> y, int n) {
  float coefficient = not_computed4(), statistic = not_computed4(), p = not_computed4();
  // Fewer than three pairs leave the marks, yet the row still shows N and a matrix column still
  // gets its name.
  if (n >= 3) {
    if (in.kind == CorrelationKind::spearman) {
      float d2 = 0.0f;
      spearman_r(n, x, y, d2, coefficient, statistic, p, &spearman_rank_cache());
    } else if (kendall_on_screen(x, y, n, coefficient, statistic, p, in.kind, {}) != 0) {
      return 1;
    }
  }
  if (in.layout == 1) {
    table.at4(row, 1) = static_cast<float>(n);
    // Gamma can be undefined while Z and p were still found from tau, when no pair of cases is
    // untied in both variables. The row then shows marks in all three columns.
    const bool computed = !is_not_computed(coefficient);
    table.at4(row, 2) = coefficient;
    table.at4(row, 3) = computed ? statistic : not_computed4();
    table.at4(row, 4) = computed ? p : not_computed4();
    return 0;
  }
  // In the square layout the columns are the first list again, so the names come from there.
  const std::vector<std::string>& names = in.layout == 3 ? in.first_names : in.second_names;
  table.heading_2.at(static_cast<std::size_t>(j - 1)) = padded_text(name_of(names, static_cast<std::size_t>(j - 1)), 8);
  table.at4(i, j) = coefficient;
  // The run visits one half of the square matrix; this fills the mirrored cell.
  if (in.layout == 3) table.at4(j, i) = coefficient;
  return 0;
}

int collect_valid_pairs(int x_variable, double x_missing, int y_variable, double y_missing, std::vector<float>& x,
                        std::vector<float>& y, bool& warned) {
  x.clear();
  y.clear();
  return pass_over_cases(
      [&](std::int32_t, std::span<const std::byte> record, std::int32_t repeats) {
        const double vx = case_value8(record, x_variable), vy = case_value8(record, y_variable);
        if (!valid_value(vx, x_missing) || !valid_value(vy, y_missing)) return true;
        // The limit is checked for each repeat, so a case may be taken in part: with 7,999 pairs
        // kept, a case of weight 3 adds one and the pass ends.
        for (std::int32_t r = 0; r < repeats; ++r) {
          if (static_cast<int>(x.size()) >= kMostPairValues) {
            // The flag belongs to the caller and lasts over the pairs, so the message comes once a
            // run.
            if (!warned) warn_too_many_cases(warned);
            return false;
          }
          x.push_back(static_cast<float>(vx));
          y.push_back(static_cast<float>(vy));
        }
        return true;
      },
      true);
}

int run_rank_correlations(RankCorrelationInput& in) {
  // With the second lists filled in as well, the loops below index both sides alike in each
  // layout. This must precede building the table, which takes its size and names from the lists.
  if (in.layout == 3) {
    in.second = in.first;
    in.second_missing = in.first_missing;
    in.second_names = in.first_names;
  }
  in.table = correlation_sheet(in);
  spearman_rank_cache().clear();
  bool warned = false;
  std::vector<float> x, y;
  // A variable without an entry gets the code 0.0.
  const auto missing = [](const std::vector<double>& codes, std::size_t i) { return i < codes.size() ? codes[i] : 0.0; };
  int row = 0;
  const std::size_t first_count = in.layout == 1 ? in.first.size() : std::min<std::size_t>(in.first.size(), 50);
  for (std::size_t i = 0; i < first_count; ++i) {
    // The square layout stops at the diagonal: four variables take 10 steps instead of 16.
    const std::size_t second_count = in.layout == 3   ? i + 1
                                     : in.layout == 2 ? std::min<std::size_t>(in.second.size(), 50)
                                                      : in.second.size();
    for (std::size_t j = 0; j < second_count; ++j) {
      // This leaves the inner loop; the outer one goes on, but each later turn stops here at once.
      if (in.layout == 1 && row >= in.table.rows) break;
      // Counted before the test for equal variables, so a skipped pair still takes its row and the
      // rows stay level with their labels.
      ++row;
      const int ii = static_cast<int>(i) + 1, jj = static_cast<int>(j) + 1;
      // A variable paired with itself is not read: it is 1 in a matrix and a row of marks in the
      // detailed layout.
      if (in.first[i] == in.second[j]) {
        if (in.layout == 1) continue;  // the row keeps its marks
        in.table.at4(ii, jj) = 1.0f;
        if (in.layout == 3) in.table.at4(jj, ii) = 1.0f;
        in.table.heading_2.at(j) = padded_text(name_of(in.second_names, j), 8);
        continue;
      }
      show_progress_box(5, 67, pair_progress_text(name_of(in.first_names, i), name_of(in.second_names, j)));
      if (collect_valid_pairs(in.first[i], missing(in.first_missing, i), in.second[j], missing(in.second_missing, j),
                              x, y, warned) != 0)
        return 1;
      show_progress_note(" Read " + integer_text(static_cast<std::int32_t>(x.size()), 5) + " cases; sorting .... ");
      if (correlation_driver(in.table, in, row, ii, jj, x, y, static_cast<int>(x.size())) != 0) return 1;
    }
  }
  in.table.options = static_cast<std::int16_t>(kSheetOptions | (in.batch ? kSheetBatchFlag : 0));
  in.table.graph_hook = in.scatter_hook;
  show_nonpar_sheet(in.table);
  return 1;
}

}  // namespace qta
