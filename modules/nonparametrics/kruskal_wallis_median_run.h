// The two tables of the Kruskal-Wallis ANOVA and the median test for one
// dependent variable, shown one after the other from the collected pairs
// (group value, dependent value) of that variable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modules/nonparametrics/kruskal_wallis_median.h"
#include "modules/nonparametrics/nonpar_sheet.h"

namespace qta {

struct KruskalWallisInput {
  int grouping_variable = 0;        // for the codes' value labels (0: none)
  std::string grouping_name, dependent_name;
  std::vector<std::int16_t> codes;  // 2..10 group codes
  std::vector<float> group_values, dependent_values;  // the collected pairs
  bool batch = false;
  SheetGraphHook means_hook;
  KruskalWallisResults results;     // out
};

// "Group  j", or the code's value label when it has one that is not blank.
std::vector<std::string> group_row_labels(const std::vector<std::int16_t>& codes, int grouping_variable);
ResultSheet kruskal_wallis_sheet(const KruskalWallisResults& r, const std::vector<std::int16_t>& codes,
                                 const std::vector<std::string>& labels, std::string_view dependent,
                                 std::string_view grouping, int n);
ResultSheet median_test_sheet(const KruskalWallisResults& r, const std::vector<std::string>& labels,
                              std::string_view dependent, std::string_view grouping);

// Computes both tests and shows both tables; 1 when the user left the
// second table with Escape, else 0.
int run_kruskal_wallis_median(KruskalWallisInput& input);

}  // namespace qta
