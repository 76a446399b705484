// The Kruskal-Wallis and median test tables.
#include "modules/nonparametrics/kruskal_wallis_median_run.h"

#include <algorithm>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/number_special.h"
#include "shell/data/value_labels.h"
#include "shell/output/scrollsheet.h"
#include "shell/screen/key_reader.h"

namespace qta {
namespace {

// The blanks are slots filled by place_text, whose positions count from 1: in kKruskalLine3 the
// three blanks after the bracket start at 25. Changing a template means changing the positions
// used with it.
constexpr std::string_view kLine2 = "Dependent:            Independent: ";
constexpr std::string_view kKruskalLine3 = "Kruskal-Wallis test: H (   , N=    ) =            p =";
constexpr std::string_view kMedianLine3 = "Chi-Square =          , df =    , p =";

std::string line_two(std::string_view dependent, std::string_view grouping) {
  std::string line(kLine2);
  place_text(line, 12, squeezed_name(dependent));
  place_text(line, 36, squeezed_name(grouping));
  return line;
}

}  // namespace

// Gives one label per code, in the order of the codes and padded to 8. A code without a usable
// value label keeps the word Group with its position in the list, not its code. A
// grouping_variable of 0 or less skips the lookup.
std::vector<std::string> group_row_labels(const std::vector<std::int16_t>& codes, int grouping_variable) {
  std::vector<std::string> labels;
  for (std::size_t j = 0; j < codes.size(); ++j) {
    std::string label = "Group " + integer_text(static_cast<std::int32_t>(j + 1), 2);
    if (grouping_variable > 0) {
      float code = codes[j];
      FixedText<8> text;
      // A label of blanks counts as none, since it would leave the row unnamed.
      if (lookup_value_label(code, text, grouping_variable, false) == 0 &&
          text.view().find_first_not_of(' ') != std::string_view::npos)
        label = std::string(text.view());
    }
    labels.push_back(padded_text(label, 8));
  }
  return labels;
}

// Lays out one row per group with code, count and rank sum, then writes df, n, H and p into the
// third title line. No statistic is computed here, so the mark of an empty group or of an H not
// computed is handed on as it stands.
ResultSheet kruskal_wallis_sheet(const KruskalWallisResults& r, const std::vector<std::int16_t>& codes,
                                 const std::vector<std::string>& labels, std::string_view dependent,
                                 std::string_view grouping, int n) {
  ResultSheet sheet = nonpar_sheet();
  const int k = static_cast<int>(codes.size());
  sheet.rows = k;
  sheet.size4(k, 3, 0.0f);
  for (int j = 1; j <= k; ++j) {
    const auto at = static_cast<std::size_t>(j - 1);
    sheet.at4(j, 1) = codes[at];
    // The results hold at most kMostGroupCodes groups; codes past that get a count of 0 and the
    // not-computed mark.
    sheet.at4(j, 2) = at < r.counts.size() ? r.counts[at] : 0.0f;
    sheet.at4(j, 3) = at < r.rank_sums.size() ? r.rank_sums[at] : not_computed4();
  }
  sheet.row_labels = labels;
  sheet.heading_1 = {"        ", "  Valid ", " Sum of "};
  sheet.heading_2 = {"  Code  ", "    N   ", " Ranks  "};
  sheet.column_formats = {kCountColumnFormat, kCountColumnFormat, 0};
  sheet.title[0] = "Kruskal-Wallis ANOVA by Ranks";
  sheet.title[1] = line_two(dependent, grouping);
  std::string line3(kKruskalLine3);
  place_text(line3, 25, integer_text(r.df, 3));
  place_text(line3, 32, integer_text(n, 4));
  place_text(line3, 40, auto_real_text(r.h, 8));
  place_text(line3, 54, fixed_real_text(r.p, 5, 4));
  sheet.title[2] = line3;
  sheet.graph_mode = 1;
  return sheet;
}

// Turns the flat table into three blocks of observed, expected and difference rows: at or below
// the median, above it, and their sums. labels must have one entry per group of the table, because
// its size sets the offsets of the expected and difference parts.
ResultSheet median_test_sheet(const KruskalWallisResults& r, const std::vector<std::string>& labels,
                              std::string_view dependent, std::string_view grouping) {
  ResultSheet sheet = nonpar_sheet();
  const int k = static_cast<int>(labels.size());
  const auto kk = static_cast<std::size_t>(k);
  const float blank = special_value4(-3), dashes = special_value4(-4);
  sheet.rows = 9;
  // Rows 4 and 8 are rules, the other nine carry numbers. The blank fill shows in the total
  // column, where the expected and difference rows are not set afterwards.
  sheet.size4(11, k + 1, blank);
  const auto& t = r.median_table;
  // Reads 0 past the end of the table, so results without one show zeros.
  const auto cell = [&](std::size_t i) { return i < t.size() ? t[i] : 0.0f; };
  float below = 0.0f, above = 0.0f;
  for (std::size_t j = 0; j < kk; ++j) {
    const int c = static_cast<int>(j) + 1;
    sheet.at4(1, c) = cell(2 * j);
    sheet.at4(2, c) = cell(2 * kk + 2 * j);
    sheet.at4(3, c) = cell(4 * kk + 2 * j);
    sheet.at4(4, c) = dashes;
    sheet.at4(5, c) = cell(2 * j + 1);
    sheet.at4(6, c) = cell(2 * kk + 2 * j + 1);
    sheet.at4(7, c) = cell(4 * kk + 2 * j + 1);
    sheet.at4(8, c) = dashes;
    // The two blocks are added part by part; for the first of three groups these are cells 0 + 1,
    // 6 + 7 and 12 + 13.
    sheet.at4(9, c) = cell(2 * j) + cell(2 * j + 1);
    sheet.at4(10, c) = cell(2 * kk + 2 * j) + cell(2 * kk + 2 * j + 1);
    sheet.at4(11, c) = cell(4 * kk + 2 * j) + cell(4 * kk + 2 * j + 1);
    below += cell(2 * j);
    above += cell(2 * j + 1);
  }
  const int total = k + 1;
  sheet.at4(1, total) = below;
  sheet.at4(4, total) = dashes;
  sheet.at4(5, total) = above;
  sheet.at4(8, total) = dashes;
  sheet.at4(9, total) = below + above;
  // As long as the label column is wide, so the rule fills it in rows 4 and 8.
  const std::string rule(20, kRuleLabelMark);
  sheet.row_labels = {"<= Median:  observed", "            expected", "           obs.-exp.", rule,
                      ">  Median:  observed", "            expected", "           obs.-exp.", rule,
                      "    Total:  observed", "            expected", "           obs.-exp."};
  sheet.row_label_length = 20;
  sheet.label_width = 20;
  sheet.heading_1.assign(static_cast<std::size_t>(total), "        ");
  sheet.heading_2 = labels;
  sheet.heading_2.push_back("Total   ");
  sheet.title[0] = "Median Test, Overall Median = ";
  place_text(sheet.title[0], 31, auto_real_text(r.median, 8));
  sheet.title[1] = line_two(dependent, grouping);
  std::string line3(kMedianLine3);
  place_text(line3, 15, auto_real_text(r.chi_square, 8));
  place_text(line3, 30, integer_text(r.df, 3));
  place_text(line3, 39, fixed_real_text(r.median_p, 5, 4));
  sheet.title[2] = line3;
  sheet.options = kSheetOptionsRules;
  sheet.graph_mode = -1;
  return sheet;
}

// Runs both tests once, keeps the results in the input structure, then shows the rank table and
// the median table in turn. The return value depends on the second sheet alone, 1 when
// show_nonpar_sheet gave 1 and else 0; the outcome of the first only decides whether to wait for a
// key.
int run_kruskal_wallis_median(KruskalWallisInput& in) {
  in.results = kruskal_wallis_median(in.codes, in.group_values, in.dependent_values);
  const std::vector<std::string> labels = group_row_labels(in.codes, in.grouping_variable);
  const int n = static_cast<int>(std::min(in.group_values.size(), in.dependent_values.size()));
  ResultSheet first = kruskal_wallis_sheet(in.results, in.codes, labels, in.dependent_name, in.grouping_name, n);
  first.options = static_cast<std::int16_t>(kSheetOptions | (in.batch ? kSheetBatchFlag : 0));
  first.graph_hook = in.means_hook;
  if (show_nonpar_sheet(first) != 1) wait_key();
  ResultSheet second = median_test_sheet(in.results, labels, in.dependent_name, in.grouping_name);
  // This replaces the options set by median_test_sheet, so the rules option has to be named again
  // beside the batch flag.
  second.options = static_cast<std::int16_t>(kSheetOptionsRules | (in.batch ? kSheetBatchFlag : 0));
  second.graph_hook = in.means_hook;
  const int result = show_nonpar_sheet(second);
  if (result != 1) wait_key();
  return result == 1 ? 1 : 0;
}

}  // namespace qta
