// The sign test run.
#include "modules/nonparametrics/sign_test_run.h"

#include <algorithm>

#include "modules/nonparametrics/friedman_cochran.h"
#include "modules/nonparametrics/nonpar_case_pass.h"
#include "modules/nonparametrics/nonpar_values.h"

namespace qta {

// Computes one sign test per pair of variables and lays the rows out as a table. run_sign_test
// walks the first list in the outer loop and the second in the inner one, and each pair gets its
// own accumulator and its own pass over the cases. Rows, labels and the means-plot array share the
// pair's index, so they must advance together. The finished rows go to sign_test_sheet, and the
// sheet is shown last.
std::string sign_pair_label(std::string_view first, std::string_view second) {
  return padded_text(padded_text(first, 8) + " & " + padded_text(second, 8), 20);
}

ResultSheet sign_test_sheet(const std::vector<SignTestRow>& rows, const std::vector<std::string>& labels) {
  ResultSheet sheet = nonpar_sheet();
  const int n = static_cast<int>(std::min<std::size_t>(rows.size(), kMostPairRows));
  sheet.rows = n;
  sheet.size4(n, 4, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const SignTestRow& r = rows[static_cast<std::size_t>(i - 1)];
    sheet.at4(i, 1) = r.n;
    sheet.at4(i, 2) = r.percent;
    sheet.at4(i, 3) = r.z;
    sheet.at4(i, 4) = r.p;
    // A row without a label gets an empty one, so the labels never fall behind the rows.
    sheet.row_labels.push_back(i - 1 < static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(i - 1)] : "");
  }
  sheet.row_label_length = 20;
  sheet.label_width = 20;
  sheet.heading_1 = {"No. of  ", "Percent ", "        ", "        "};
  sheet.heading_2 = {"Non-ties", " v < V  ", "   Z    ", "p-level "};
  sheet.title[0] = "Sign Test";
  sheet.label_heading_first = "Pair of Variables";
  sheet.label_heading = "V & v";
  return sheet;
}

int run_sign_test(SignTestInput& in) {
  const std::size_t p_first = in.first.size(), p_second = in.second.size();
  // This capped count also sets the block length of means_plot, so it must be known before the
  // array is sized.
  const std::size_t pairs = std::min<std::size_t>(p_first * p_second, kMostPairRows);
  in.rows.clear();
  in.means_plot.assign(6 * pairs, 0.0f);
  std::vector<std::string> labels;
  const auto name = [](const std::vector<std::string>& names, std::size_t i) {
    return i < names.size() ? names[i] : std::string();
  };
  const auto missing = [](const std::vector<double>& codes, std::size_t i) { return i < codes.size() ? codes[i] : 0.0; };
  std::size_t row = 0;
  for (std::size_t i = 0; i < p_first && row < pairs; ++i) {
    for (std::size_t j = 0; j < p_second && row < pairs; ++j, ++row) {
      const int x = in.first[i], y = in.second[j];
      // The label is added before the test for a variable paired with itself, which keeps labels
      // and rows in step when that pair skips the pass.
      labels.push_back(sign_pair_label(name(in.first_names, i), name(in.second_names, j)));
      show_progress_box(5, 67, pair_progress_text(name(in.first_names, i), name(in.second_names, j)));
      if (x == y) {
        // No cases are read for this pair, and its six means-plot entries stay 0.
        in.rows.push_back(sign_test_row_not_computed());
        continue;
      }
      SignTestCounts counts;
      const double mx = missing(in.first_missing, i), my = missing(in.second_missing, j);
      const int stopped = pass_over_cases(
          [&](std::int32_t, std::span<const std::byte> record, std::int32_t repeats) {
            const double vx = case_value8(record, x), vy = case_value8(record, y);
            if (valid_value(vx, mx) && valid_value(vy, my)) add_sign_test_pair(counts, vx, vy, repeats);
            return true;
          },
          false);
      // A stopped pass leaves without a table; rows of the pairs already finished stay in the
      // input record.
      if (stopped != 0) return 1;
      in.valid_cases = counts.n;
      show_progress_note(" Read " + integer_text(counts.n, 5) + " cases; computing ...");
      in.rows.push_back(finish_sign_test(counts));
      const std::size_t P = pairs;
      // The array holds six blocks of P entries. With 2 x 3 variables P is 6, and the pair i = 1,
      // j = 1 is row 4: its first mean is at 4 and its second mean at 3 * 6 + 4 = 22.
      in.means_plot[row] = counts.mean_x;
      in.means_plot[P + row] = standard_deviation_from_sum(counts.sum_squares_x, counts.count_x);
      in.means_plot[2 * P + row] = counts.count_x;
      in.means_plot[3 * P + row] = counts.mean_y;
      in.means_plot[4 * P + row] = standard_deviation_from_sum(counts.sum_squares_y, counts.count_y);
      in.means_plot[5 * P + row] = counts.count_y;
    }
  }
  if (in.on_means) in.on_means(in.means_plot);
  ResultSheet sheet = sign_test_sheet(in.rows, labels);
  sheet.options = static_cast<std::int16_t>(kSheetOptions | (in.batch ? kSheetBatchFlag : 0));
  sheet.graph_mode = -1;
  sheet.graph_hook = in.means_hook;
  show_nonpar_sheet(sheet);
  return 1;
}

}  // namespace qta
