// The records that the data pass leaves for the estimation and its result
// tables: the statistics of the stored columns, the distinct cases, the
// data-file case numbers of the stored rows, and the effective N.
//
// Stored columns and rows are 1-based, in the column map's order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace qta {

constexpr int kCaseListLimit = 2100;

// What the data pass leaves for estimation: per stored column (1-based, in
// the column map's order) its mean, its standard deviation with divisor N,
// its minimum and maximum; and the number of distinct cases behind the
// stored rows (below the rows when frequency weights repeat cases).
struct ColumnSummary {
  double mean = 0.0;
  double standard_deviation = 0.0;
  double minimum = 0.0;
  double maximum = 0.0;
};
struct EstimationDataSource {
  std::function<ColumnSummary(int column)> column_summary;
  std::function<std::int32_t()> distinct_cases;
};
EstimationDataSource& estimation_data_source();
// The statistics of a stored column through the source (zeros without one).
ColumnSummary analysis_column_summary(int column);

// The data-file case numbers of the first stored rows (at most 2100), for
// the case listings, and how many there are.
struct CaseNumberTable {
  std::int32_t count = 0;
  std::array<std::int32_t, kCaseListLimit> numbers{};
};
CaseNumberTable& case_number_table();

// The effective N: the valid cases, or the sum of the counts for logit and
// probit input with codes and counts.
float effective_case_count();
// Fills the case-number table from the last value of each stored row.
void fill_case_number_table();

}  // namespace qta
