// The Wilcoxon report table: one row per pair of variables (first-list
// variable, then second-list variable), up to 625 rows.
#pragma once

#include <string>
#include <vector>

#include "modules/nonparametrics/nonpar_sheet.h"
#include "modules/nonparametrics/wilcoxon_pairs.h"

namespace qta {

struct WilcoxonInput {
  std::vector<WilcoxonRow> rows;       // from wilcoxon_matched_pairs, in pair order
  std::vector<std::string> labels;     // pair labels (pair_report_label)
  bool batch = false;
  SheetGraphHook means_hook;
};

// First name in columns 1-8, "&" in column 10, second name from column 12.
std::string pair_report_label(std::string_view first, std::string_view second);
ResultSheet wilcoxon_sheet(const std::vector<WilcoxonRow>& rows, const std::vector<std::string>& labels);

// Shows the table; 1.
int run_wilcoxon_pairs(WilcoxonInput& input);

}  // namespace qta
