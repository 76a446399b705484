// Loss of one parameter vector over all stored cases.
//
// For each case the predicted value comes from the built-in formula of
// model types 1 to 4 or from the model statement's code (type 5); the case's
// loss from least squares, maximum likelihood or the loss statement's code.
// A math fault in any case gives the evaluation the loss 1e36, which the
// minimisers treat as a very bad point. Row layouts (k independent
// variables, the case number last):
//   1, 2       x1..xk, y, case
//   3, 4       x1..xk, 0/1 code, [count when the input holds counts,] case
//   5          model variables, dependent, loss variables, case
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "modules/nonlinear/stack_code.h"

namespace qta {

constexpr double kFaultyLoss = 1e36;

// Texts of the evaluation errors by number (0-based). An evaluation reports
// no error number, so they are never shown.
constexpr std::array<std::string_view, 12> kEvaluationErrorTexts{
    " overflow",
    " argument of SQRT less then 0",
    " argument of LOG or LOG2 or LOG10 less then 0",
    " wrong argument of TAN",
    " wrong argument of ASIN",
    " too large argument of EXP",
    " overflow during addition",
    " overflow during subtraction",
    " overflow during multiplication",
    " overflow during division ( or division by 0 )",
    " wrong arguments of raising to a power",
    " data out of range",
};

// The loss at `parameters` (parameter k is parameters[k - 1]) with the
// module's two statement codes; the sum of squared residuals goes to
// loss_sum_of_squares(). The flag byte is not used. Returns true when an
// evaluation error was reported, which never happens: a fault is the loss
// 1e36.
bool evaluate_loss(std::span<const double> parameters, std::uint8_t flag, double& loss);

// The loss over the cases of the evaluation context, and the sum of squared
// residuals. Returns -1 (no error) always.
int compute_loss_over_cases(double& loss, const StackCode& model_code, const StackCode& loss_code,
                            std::span<const double> parameters, double& sum_of_squares);

// Parameter p plus the sum over j = 1..terms of parameter p + j times value
// c + j - 1 of case i's row.
double linear_predictor(int terms, int first_parameter, int first_column, std::int32_t case_number);

// The module's sum of squared residuals of the last evaluation.
double& loss_sum_of_squares();

}  // namespace qta
