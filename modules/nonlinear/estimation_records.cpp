// The estimation's records and the two counts taken from the stored rows.
#include "modules/nonlinear/estimation_records.h"

#include <algorithm>
#include <cmath>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/nonlinear_model.h"

namespace qta {
namespace {

// Holds two shared records, the data source and the case-number table, and derives two results by
// walking the stored rows. The source's callbacks must be installed before column statistics mean
// anything; without one, zeros come back. The row walks depend on the valid-case count and row
// length set beforehand in the model and run settings.
EstimationDataSource g_data_source;
CaseNumberTable g_case_numbers;

}  // namespace

EstimationDataSource& estimation_data_source() { return g_data_source; }

ColumnSummary analysis_column_summary(int column) {
  if (g_data_source.column_summary) return g_data_source.column_summary(column);
  return {};
}
CaseNumberTable& case_number_table() { return g_case_numbers; }

float effective_case_count() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const bool counts = (model.model_type == kModelLogit || model.model_type == kModelProbit) &&
                      model.input_contents == kInputCodesAndCounts;
  if (!counts) return static_cast<float>(model.valid_cases);
  const int row_length = values_per_case(run);
  // The count follows the independents and the dependent, so with 3 independents it is column 5.
  const int count_column = model.independent_count + 2;
  double sum = 0.0;
  for (std::int32_t i = 1; i <= model.valid_cases; ++i) {
    double v = 0.0;
    fetch_matrix_value(i, count_column, row_length, v);
    sum += v;
  }
  return static_cast<float>(sum);
}

void fill_case_number_table() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const int row_length = values_per_case(nonlinear_run_settings());
  // The stored rows, not the effective N: the counts of grouped input would
  // reach rows that were never stored.
  g_case_numbers.count = std::clamp<std::int32_t>(model.valid_cases, 0, kCaseListLimit);
  for (std::int32_t i = 1; i <= g_case_numbers.count; ++i) {
    double v = 0.0;
    fetch_matrix_value(i, row_length, row_length, v);
    std::int32_t number = 0;
    // The range test comes before the cast, because converting NaN or an oversized double to an
    // integer is undefined. Such values and negatives become 0; 17.9 becomes 17.
    if (std::isfinite(v) && v >= 0.0 && v < 2147483647.0) number = static_cast<std::int32_t>(v);
    g_case_numbers.numbers[static_cast<std::size_t>(i - 1)] = number;
  }
}

}  // namespace qta
