// The current model's parameters and the texts of its settings.
#include "modules/nonlinear/model_parameters.h"

#include <algorithm>

#include "modules/nonlinear/iteration_driver.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/core/number_special.h"

namespace qta {

// Turns setting codes into display texts and works out how many parameters the current model has
// and what they are called. The count and the names both read the shared model and run settings
// and both branch on the model type, so a change to one model's parameters has to be made in both
// branches. Unknown codes give an empty text or fall to a default.
std::string_view loss_type_text(std::int16_t loss_type) {
  switch (loss_type) {
    case kLossLeastSquares: return "least squares";
    case kLossWeightedLeastSquares: return "weighted least squares";
    case kLossMaximumLikelihood: return "maximum likelihood";
    default: return "";
  }
}

// Codes start at 1 and the table at 0, so code 1 reads entry 0; the range test comes first to keep
// the index inside the table.
std::string_view method_name(std::int16_t method) {
  if (method < 1 || method > kMethodCount) return "";
  return nonlinear_results_state().method_names[static_cast<std::size_t>(method - 1)].trimmed();
}

std::string_view model_type_text(std::int16_t model_type) {
  switch (model_type) {
    case kModelExponentialGrowth: return "exponential growth (y=c+exp(b0+b1*x1+b2*x2 ....))";
    case kModelPiecewiseLinear: return "piecewise linear regression with breakpoint";
    case kModelLogit: return "logistic regression (logit)";
    case kModelProbit: return "probit regression";
    default: return "";
  }
}

double default_step_size(std::int16_t method) {
  if (method == 2) return 0.5;
  if (method == 4 || method == 5) return 2.0;
  return 1.0;
}

// Each text is exactly 22 characters long, the size of the field.
void default_step_text(FixedText<22>& text, std::int16_t method) {
  const double step = default_step_size(method);
  text = FixedText<22>{step == 0.5 ? ".50 for all parameters" : step == 2.0 ? "2.0 for all parameters"
                                                                             : "1.0 for all parameters"};
}

// With k = 3 independent variables the exponential model has 5 parameters, the piecewise model 8,
// or 9 with an estimated breakpoint, and logit and probit 4.
std::int16_t model_parameter_count(bool& breakpoint_estimated) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  breakpoint_estimated = false;
  const int k = model.independent_count;
  switch (model.model_type) {
    case kModelExponentialGrowth: return static_cast<std::int16_t>(k + 2);
    case kModelPiecewiseLinear:
      // A breakpoint below -1e32 is a marker, not a value: it asks for estimation and adds one
      // parameter.
      breakpoint_estimated = widen_real4(run.breakpoint) < -1e32;
      return static_cast<std::int16_t>(2 * (k + 1) + (breakpoint_estimated ? 1 : 0));
    case kModelLogit:
    case kModelProbit: return static_cast<std::int16_t>(k + 1);
    default: return run.parameter_count;
  }
}

void build_parameter_names(std::span<FixedText<8>> names, std::string_view breakpoint_name) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const ColumnMap& map = run.column_map;
  bool breakpoint = false;
  const int n = std::min<int>(model_parameter_count(breakpoint), static_cast<int>(names.size()));
  const int k = model.independent_count;
  std::size_t at = 0;
  // Names beyond n are dropped, so a span shorter than the parameter count is filled but not
  // overrun.
  auto add = [&](const FixedText<8>& name) {
    if (at < static_cast<std::size_t>(n)) names[at++] = name;
  };
  auto add_variables = [&] {
    for (int j = 0; j < k && j < kMaxStoredColumns; ++j) add(map.names[static_cast<std::size_t>(j)]);
  };
  switch (model.model_type) {
    case kModelExponentialGrowth:
      add(FixedText<8>{"Const.C "});
      add(FixedText<8>{"Const.B0"});
      add_variables();
      break;
    case kModelPiecewiseLinear:
      add(FixedText<8>{"Const.B0"});
      add_variables();
      // The second segment repeats the constant and the variables, which gives the 2(k + 1) names
      // that the count expects before the breakpoint.
      add(FixedText<8>{"Const.B0"});
      add_variables();
      if (breakpoint) add(FixedText<8>{breakpoint_name});
      break;
    case kModelLogit:
    case kModelProbit:
      add(FixedText<8>{"Const.B0"});
      add_variables();
      break;
    default:
      for (int j = 0; j < n && j < kMaxStatementListEntries; ++j) add(run.parameter_names[static_cast<std::size_t>(j)]);
      break;
  }
}

}  // namespace qta
