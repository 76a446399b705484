// The nonlinear module's model definition and model settings records, and
// the column map that fixes which data-file variables a stored case row
// holds.
//
// Variable numbers are 1-based data-file numbers; list counts are the used
// lengths of the arrays beside them. Reals that the records keep as 4-byte
// reals (breakpoint, codes, criterion) stay float here. Each record is one
// global object reached through its accessor.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "modules/nonlinear/stack_code.h"
#include "platform/fixed_text.h"

namespace qta {

// A statement's variable and parameter lists: 100 instructions, one the end.
constexpr int kMaxStatementListEntries = kStackCodeLength - 1;
// Stored values of a case row before its case number (at most 48 independent
// variables plus the dependent and the count; 49 + 1 for the user model).
constexpr int kMaxStoredColumns = 50;
constexpr int kStatementFieldLength = 152;

// The breakpoint setting that means "estimated by program"; widened to an
// 8-byte real it lies below -1e32, which is how the loss recognises it.
constexpr float kBreakpointEstimated = -1e32f;

enum NonlinearModelType : std::int16_t {
  kModelExponentialGrowth = 1,
  kModelPiecewiseLinear = 2,
  kModelLogit = 3,
  kModelProbit = 4,
  kModelUser = 5,
};

enum NonlinearLossType : std::int16_t {
  kLossLeastSquares = 1,
  kLossWeightedLeastSquares = 2,
  kLossMaximumLikelihood = 3,
};

enum NonlinearInputContents : std::int16_t {
  kInputFrequenciesAndCounts = 1,
  kInputCodesAndCounts = 2,
  kInputCodesNoCounts = 3,
};

// The model definition record.
struct NonlinearModelSettings {
  std::int16_t independent_count = 0;  // k; for the user model the model statement's variables
  std::array<std::int16_t, kMaxStatementListEntries> independent_variables{};
  std::int16_t file_variable_count = 0;
  std::int16_t missing_data_treatment = 1;  // 1 casewise deletion, 2 mean substitution
  std::int16_t input_contents = kInputCodesNoCounts;
  std::int16_t model_type = kModelLogit;
  std::int32_t valid_cases = 0;  // rows stored by the data pass
};

// Data-file variables of a stored case row, in row order, with the name and
// missing-data value of each.
struct ColumnMap {
  std::int16_t count = 0;
  std::array<std::int16_t, kMaxStoredColumns> variables{};
  std::array<FixedText<8>, kMaxStoredColumns> names;
  std::array<double, kMaxStoredColumns> missing_values{};
};

// The model settings record.
struct NonlinearRunSettings {
  std::int16_t count_variable = 0;
  std::int16_t loss_type = kLossLeastSquares;
  std::int16_t dependent_variable = 0;
  float breakpoint = kBreakpointEstimated;
  float first_code = 0.0f;
  float second_code = 1.0f;
  std::int16_t values_before_loss = 0;  // k + 1, or k + 2 with codes and counts
  float convergence_criterion = 1e-4f;
  std::int16_t maximum_iterations = 50;
  std::int16_t method = 2;
  std::int16_t loss_variable_count = 0;
  std::array<std::int16_t, kMaxStatementListEntries> loss_variables{};

  // The user-specified function: both statements, what the compiler found in
  // them and their codes.
  FixedText<kStatementFieldLength> model_statement;
  FixedText<kStatementFieldLength> loss_statement;
  std::int16_t function_defined = 0;  // 1 once both statements compiled and passed the checks
  std::int16_t parameter_count = 0;   // of the model statement
  std::array<FixedText<8>, kMaxStatementListEntries> parameter_names;
  std::int16_t loss_parameter_count = 0;  // scratch: always 0 after a good compile
  StackCode model_code{};
  StackCode loss_code{};

  ColumnMap column_map;
};

NonlinearModelSettings& nonlinear_model_settings();
NonlinearRunSettings& nonlinear_run_settings();
// Puts both records back to their defaults.
void reset_nonlinear_settings();

// Builds the column map for the chosen model (independent variables or the
// model statement's variables, the dependent, the count when there is one,
// the loss statement's variables) and sets the values before the loss
// variables. Names and missing values are the data file's, indexed by
// variable number - 1. Returns the number of columns; 0 when the lists do not
// fit a row.
int build_column_map(const NonlinearModelSettings& model, NonlinearRunSettings& run,
                     std::span<const FixedText<8>> variable_names,
                     std::span<const double> missing_values);

// Length of a stored case row: the mapped columns and the case number.
int values_per_case(const NonlinearRunSettings& run);

}  // namespace qta
