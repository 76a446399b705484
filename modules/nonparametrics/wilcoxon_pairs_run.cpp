// The Wilcoxon report table.
#include "modules/nonparametrics/wilcoxon_pairs_run.h"

#include <algorithm>

#include "modules/nonparametrics/nonpar_values.h"

namespace qta {

// Builds and shows the Wilcoxon table from rows computed beforehand. run_wilcoxon_pairs has
// wilcoxon_sheet lay out rows, labels and headings, then adds the batch option and the graph hook
// before showing the sheet. Rows and labels are matched by position, so both lists must be in the
// same pair order.
std::string pair_report_label(std::string_view first, std::string_view second) {
  std::string label(20, ' ');
  place_text(label, 1, padded_text(first, 8));
  place_text(label, 10, "&");
  place_text(label, 12, padded_text(second, 8));
  return label.substr(0, 20);
}

ResultSheet wilcoxon_sheet(const std::vector<WilcoxonRow>& rows, const std::vector<std::string>& labels) {
  ResultSheet sheet = nonpar_sheet();
  // Rows past 625 are dropped without notice to the caller.
  const int n = static_cast<int>(std::min<std::size_t>(rows.size(), 625));
  sheet.rows = n;
  sheet.size4(n, 4, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const WilcoxonRow& r = rows[static_cast<std::size_t>(i - 1)];
    sheet.at4(i, 1) = r.valid_n;
    sheet.at4(i, 2) = r.t;
    sheet.at4(i, 3) = r.z;
    sheet.at4(i, 4) = r.p;
    // A row without a label gets an empty one, so every row has its entry.
    sheet.row_labels.push_back(i - 1 < static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(i - 1)] : "");
  }
  sheet.row_label_length = 20;
  sheet.label_width = 20;
  sheet.heading_1 = {" Valid  ", "        ", "        ", "        "};
  sheet.heading_2 = {"   N    ", "   T    ", "   Z    ", "p-level "};
  sheet.column_formats = {kCountColumnFormat, 0, 0, 0};
  sheet.title[0] = "Wilcoxon Matched Pairs Test";
  sheet.label_heading_first = "Pair of Variables";
  sheet.graph_mode = -1;
  return sheet;
}

int run_wilcoxon_pairs(WilcoxonInput& in) {
  ResultSheet sheet = wilcoxon_sheet(in.rows, in.labels);
  // Options and hook are set before the call that shows the sheet.
  sheet.options = static_cast<std::int16_t>(kSheetOptions | (in.batch ? kSheetBatchFlag : 0));
  sheet.graph_hook = in.means_hook;
  show_nonpar_sheet(sheet);
  return 1;
}

}  // namespace qta
