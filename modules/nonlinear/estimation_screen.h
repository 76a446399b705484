// The estimation settings screen: between the data pass and the results it
// shows the model to be fitted, lets the user set the iteration limit, the
// convergence criterion, the start values, the method and the step sizes,
// and on Enter prints the settings (estimation_settings_report.h), runs the
// estimation and opens the results. Rows and columns are 1-based on an 80 x 25 screen.
//
// Parameter vectors are the work area's arrays (element 0 = parameter 1).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "modules/nonlinear/nonlinear_work_area.h"
#include "modules/nonlinear/model_parameters.h"
#include "platform/fixed_text.h"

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

// The screen's state for one visit from the main loop.
struct EstimationScreenState {
  std::int16_t start_mode = 1;  // 1 ".1 for all parameters", 2 user defined
  std::int16_t step_mode = 1;   // 1 the method's default step, 2 user defined
  double default_step = 0.5;
  bool breakpoint_estimated = false;
  float common_value = 0.0f;
  std::int16_t common_used = 0;
  std::array<FixedText<8>, kMaxParameters> parameter_names;
  std::array<std::int16_t, kMaxParameters> item_numbers{};
};
EstimationScreenState& estimation_screen_state();

// The data-file case numbers of the first stored rows (at most 2100), for
// the case listings, and how many there are.
struct CaseNumberTable {
  std::int32_t count = 0;
  std::array<std::int32_t, kCaseListLimit> numbers{};
};
CaseNumberTable& case_number_table();

// Returns 1 (back to the MODEL SPECIFICATION screen).
std::int16_t estimation_screen();

// 0 a method was chosen (its stored code written to `method`), 1 Escape.
std::int16_t choose_estimation_method(std::int16_t& method);

// Entry of a visit: modes, n, default start values and step sizes.
void prepare_estimation_settings();
// Start values and steps of the modes that are not user defined again.
void apply_default_settings();

// The effective N: the valid cases, or the sum of the counts for logit and
// probit input with codes and counts.
float effective_case_count();
// Fills the case-number table from the last value of each stored row.
void fill_case_number_table();


}  // namespace qta
