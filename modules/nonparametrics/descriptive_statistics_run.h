// The descriptive-statistics run: one pass over the cases per variable of
// the list (at most 100 variables and 16000 values each), then one table
// row per variable in the scrollsheet; F8 swaps the mode column between 8
// and 16 characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modules/nonparametrics/descriptive_statistics.h"
#include "modules/nonparametrics/nonpar_sheet.h"

namespace qta {

struct DescriptiveInput {
  std::vector<int> variables;           // data-file numbers
  std::vector<double> missing_codes;
  std::vector<std::string> names;
  float lower_percentile = 25.0f, upper_percentile = 75.0f;
  bool batch = false;
  SheetGraphHook histogram_hook;
  std::vector<DescriptiveRow> rows;     // out
};

// The 19 columns of the rows, each value through 4-byte precision (the mark
// becomes the missing code -1); the mode column is the text column.
ResultSheet descriptive_sheet(const std::vector<DescriptiveRow>& rows, const std::vector<std::string>& names,
                              float lower_percentile, float upper_percentile, bool wide_mode);
void copy_descriptive_to_sheet(const std::vector<DescriptiveRow>& rows, ResultSheet& sheet, bool wide_mode);
// The mode column's texts and the sheet's cell width: 8 (column 10) or 16 (column 18).
void swap_mode_column_width(const std::vector<DescriptiveRow>& rows, ResultSheet& sheet, bool wide_mode);

// 1 = back to the setup screen.
int run_descriptive_statistics(DescriptiveInput& input);

}  // namespace qta
