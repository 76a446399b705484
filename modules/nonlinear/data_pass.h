// The data pass: every case of the data file through the case reader
// (selection, weights), the columns of the column map kept, missing data
// dropped casewise or marked for mean substitution, the dependent codes of
// logit and probit recoded to 0 and 1, and one row per kept case written
// into the case store with the data-file case number last.
//
// Columns are 1-based (j = 1 .. stored values before the case number);
// counts, means and sums of squares are gathered by the running-mean update
// in the same pass.
#pragma once

#include <array>
#include <cstdint>

#include "modules/nonlinear/nonlinear_model.h"

namespace qta {

// Pass states.
constexpr std::int16_t kPassNormal = 0;
constexpr std::int16_t kPassTooFewCases = 3;
constexpr std::int16_t kPassInterrupted = 4;
constexpr std::int16_t kPassNoVariance = 12;

// The 4-byte real -3.36e38 (bits FF7CC73F) that marks a missing value in a
// stored row while mean substitution is chosen, widened.
constexpr std::uint32_t kMissingMarkerBits = 0xFF7CC73Fu;
double missing_marker();

struct ColumnStatistics {
  float count = 0.0f;
  double mean = 0.0;
  double sum_of_squares = 0.0;  // the standard deviation once the pass ends
  float minimum = 3.32e36f;
  float maximum = -3.32e36f;
};

struct DataPassState {
  std::int32_t rows_stored = 0;     // valid cases, repetitions counted
  std::int32_t cases_read = 0;
  std::int32_t distinct_cases = 0;  // rows that are not repetitions
  std::int16_t state = kPassNormal;
  std::int32_t substitutions = 0;
  std::array<ColumnStatistics, kMaxStoredColumns> columns{};

  ColumnStatistics& column(int j) { return columns.at(static_cast<std::size_t>(j - 1)); }
  const ColumnStatistics& column(int j) const { return columns.at(static_cast<std::size_t>(j - 1)); }
};

DataPassState& data_pass_state();

// 0 data ready (go on to estimation), 1 back to the model screen.
int load_case_data();
void show_data_pass_screen();
// 0 done, 1 refused (the state says why), 2 interrupted.
int read_model_cases();
void substitute_means();

// Rows the pass will store: the cases of the file, a frequency weight of w
// >= 2 counted ceil(w) times. Reads the file once and rewinds it; -1 when
// the reading was broken off.
std::int64_t count_weighted_rows();

// A value is missing when it is a special-value code (or any other NaN),
// equals the variable's missing-data value, or exceeds 1e15 in magnitude.
bool is_missing_value(double x, double missing_value);

}  // namespace qta
