// Loss evaluation over the stored cases, with math faults taken from the
// floating-point flags after each case (no signals, no jumps).
#include "modules/nonlinear/loss.h"

#include <cmath>

#include "modules/nonlinear/interpreter.h"
#include "modules/nonlinear/loss_context.h"
#include "modules/nonlinear/loss_faults.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/stats/normal_tail_area.h"

namespace qta {

namespace {

// A breakpoint setting below this marks the breakpoint as the last parameter.
constexpr double kEstimatedBreakpointLimit = -1e32;

double g_sum_of_squares = 0.0;

double parameter(int k) {
  const auto& parameters = evaluation_context().parameters;
  if (k < 1 || static_cast<std::size_t>(k) > parameters.size()) return 0.0;
  return parameters[static_cast<std::size_t>(k - 1)];
}

}  // namespace

double& loss_sum_of_squares() { return g_sum_of_squares; }

double linear_predictor(int terms, int first_parameter, int first_column, std::int32_t case_number) {
  double value = parameter(first_parameter);
  for (int j = 1; j <= terms; ++j) {
    value += parameter(first_parameter + j) * case_value(case_number, first_column + j - 1);
  }
  return value;
}

namespace {

// Sums the case losses; false after a math fault.
bool sum_case_losses(double& loss, const StackCode& model_code, const StackCode& loss_code,
                     double& sum_of_squares) {
  EvaluationContext& c = evaluation_context();
  clear_math_faults();
  loss = 0.0;
  sum_of_squares = 0.0;

  const int n = c.parameter_count;
  const int row = c.values_per_case;
  const bool scores = c.scores_switch == 0;
  const bool likelihood = c.loss_type == kLossMaximumLikelihood;

  double breakpoint = c.breakpoint;
  int half = n / 2;
  if (c.model_type == kModelPiecewiseLinear && c.breakpoint < kEstimatedBreakpointLimit) {
    breakpoint = parameter(n);
    half = (n - 1) / 2;
  }

  for (std::int32_t i = 1; i <= c.case_count; ++i) {
    double p = 0.0;
    double case_loss = 0.0;
    switch (c.model_type) {
      case kModelExponentialGrowth:
      case kModelPiecewiseLinear: {
        const double y = case_value(i, row - 1);
        if (c.model_type == kModelExponentialGrowth) {
          p = parameter(1) + std::exp(linear_predictor(n - 2, 2, 1, i));
        } else {
          const int first = y > breakpoint ? half + 1 : 1;
          p = linear_predictor(half - 1, first, 1, i);
        }
        const double r = p - y;
        if (scores) {
          put_case_value(i, 1, p);
          put_case_value(i, 2, -r);
        }
        case_loss = r * r;
        sum_of_squares += case_loss;
        break;
      }
      case kModelLogit:
      case kModelProbit: {
        const double l = linear_predictor(n - 1, 1, 1, i);
        if (c.model_type == kModelLogit) {
          const double e = std::exp(l);
          p = e / (e + 1.0);
        } else {
          compute_normal_tail_area(l, false, p);
        }
        if (scores) put_case_value(i, 1, p);
        double count = 1.0;
        double y = 0.0;
        if (c.input_contents == kInputCodesAndCounts) {
          count = case_value(i, row - 1);
          y = case_value(i, row - 2);
        } else {
          y = case_value(i, row - 1);
        }
        if (likelihood) {
          case_loss = -count * ((1.0 - y) * std::log(1.0 - p) + y * std::log(p));
        } else {
          case_loss = count * (y - p) * (y - p);
        }
        if (scores) put_case_value(i, 2, y - p);
        sum_of_squares += (y - p) * (y - p);
        break;
      }
      case kModelUser: {
        c.statement_switch = 0;
        run_stack_code(i, model_code, p);
        c.obs = case_value(i, row - c.loss_variables - 1);
        c.pred = p;
        c.statement_switch = 1;
        run_stack_code(i, loss_code, case_loss);
        if (scores) {
          put_case_value(i, 1, c.pred);
          put_case_value(i, 2, c.obs - c.pred);
        }
        sum_of_squares += (c.pred - c.obs) * (c.pred - c.obs);
        break;
      }
      default:  // no model to evaluate
        return false;
    }
    loss += case_loss;
    if (math_fault_raised(loss, sum_of_squares)) {
      clear_math_faults();
      return false;
    }
  }
  return true;
}

}  // namespace

int compute_loss_over_cases(double& loss, const StackCode& model_code, const StackCode& loss_code,
                            std::span<const double> parameters, double& sum_of_squares) {
  EvaluationContext& c = evaluation_context();
  c.parameters = parameters;
  if (!sum_case_losses(loss, model_code, loss_code, sum_of_squares)) loss = kFaultyLoss;
  c.parameters = {};  // the vector is the caller's, valid for this call only
  return -1;
}

bool evaluate_loss(std::span<const double> parameters, std::uint8_t /*flag*/, double& loss) {
  const NonlinearRunSettings& run = nonlinear_run_settings();
  return compute_loss_over_cases(loss, run.model_code, run.loss_code, parameters, loss_sum_of_squares()) != -1;
}

}  // namespace qta
