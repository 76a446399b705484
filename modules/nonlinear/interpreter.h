// Interpreter of compiled formula statements (stack_code.h) for one case.
//
// Values come from the evaluation context (loss_context.h): variables from
// the current case's row, parameters from the current parameter vector,
// PRED and OBS from the context. The value stack holds 100 values: a push
// onto a full stack is lost and a pop from an empty stack gives 0, so
// malformed code computes with zeros rather than failing. Math faults are
// not handled here; the loss evaluation detects them afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "modules/nonlinear/stack_code.h"

namespace qta {

constexpr int kValueStackSize = 100;

// PI and EULER of the language, with exactly these digits.
constexpr double kFormulaPi = 3.1415926536;
constexpr double kFormulaEuler = 2.7182818285;

struct ValueStack {
  std::array<double, kValueStackSize> values{};
  std::int16_t depth = 0;  // 0..100
};

ValueStack& value_stack();
void push_value(double value);
double pop_value();

// Runs one statement for case `case_number`. Returns 0 with the result at the
// end instruction; 1 (result 0) when the code holds no end instruction among
// its 100.
int run_stack_code(std::int32_t case_number, const StackCode& code, double& result);

}  // namespace qta
