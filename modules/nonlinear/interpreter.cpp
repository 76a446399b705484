// Stack-code interpreter. Variables of the model statement are columns 1..
// of the row; those of the loss statement follow the dependent, from column
// values per case - loss variables (the case number is the last column).
#include "modules/nonlinear/interpreter.h"

#include <cmath>
#include <cstring>

#include "modules/nonlinear/loss_context.h"

namespace qta {

namespace {

// Runs a compiled statement as pushes and pops on one shared stack of doubles and returns the
// value on top at the end instruction. run_stack_code empties the stack first, then lets each
// instruction take its operands off and put its result back. Variables, parameters, PRED and OBS
// are read from the evaluation context, which must be set for the case beforehand. Because the
// stack is shared, one run must finish before another starts.
ValueStack g_stack;

// Comparisons yield 1 or 0 as ordinary numbers, so a statement can multiply by a condition to
// switch a term on or off.
double binary_operation(int op, double a, double b, bool& pushes) {
  pushes = true;
  switch (op) {
    case kOperatorAdd: return a + b;
    case kOperatorSubtract: return a - b;
    case kOperatorMultiply: return a * b;
    case kOperatorDivide: return a / b;
    case kOperatorLess: return a < b ? 1.0 : 0.0;
    case kOperatorEqual: return a == b ? 1.0 : 0.0;
    case kOperatorGreater: return a > b ? 1.0 : 0.0;
    case kOperatorNotEqual: return a != b ? 1.0 : 0.0;
    case kOperatorGreaterEqual: return a >= b ? 1.0 : 0.0;
    case kOperatorLessEqual: return a <= b ? 1.0 : 0.0;
    default:
      pushes = false;
      return 0.0;
  }
}

// Functions of one argument, keywords 5..16.
double function_value(int keyword, double x) {
  switch (keyword) {
    case kKeywordSqrt: return std::sqrt(x);
    case kKeywordExp: return std::exp(x);
    case kKeywordLog: return std::log(x);
    case kKeywordLog2: return std::log(x) / std::log(2.0);
    case kKeywordLog10: return std::log10(x);
    case kKeywordSin: return std::sin(x);
    case kKeywordCos: return std::cos(x);
    case kKeywordTan: return std::tan(x);
    case kKeywordArcsin: return std::asin(x);
    case kKeywordSinh: return std::sinh(x);
    case kKeywordAbs: return std::fabs(x);
    default:  // SIGN: a step, 1 from 0 upwards and 0 below
      // A NaN fails both tests and gives 0.
      return x > 0.0 ? 1.0 : (x == 0.0 ? 1.0 : 0.0);
  }
}

double variable_value(std::int32_t case_number, int k) {
  const EvaluationContext& c = evaluation_context();
  // With 10 values per case and 2 loss variables, loss variables 1 and 2 are columns 8 and 9;
  // column 10 holds the case number.
  const int column = c.statement_switch == 0 ? k : c.values_per_case - c.loss_variables - 1 + k;
  if (c.current_row != nullptr) {
    // A column outside the row yields the missing-case value instead of reading past the row's
    // ends.
    if (column < 1 || column > c.values_per_case) return missing_case_value();
    double v;
    std::memcpy(&v, c.current_row + static_cast<std::size_t>(column - 1) * 8, 8);
    return v;
  }
  return case_value(case_number, column);
}

double parameter_value(int k) {
  const auto& parameters = evaluation_context().parameters;
  // A parameter number outside the current vector counts as 0.
  if (k < 1 || static_cast<std::size_t>(k) > parameters.size()) return 0.0;
  return parameters[static_cast<std::size_t>(k - 1)];
}

}  // namespace

ValueStack& value_stack() { return g_stack; }

void push_value(double value) {
  if (g_stack.depth >= kValueStackSize) return;
  g_stack.values[static_cast<std::size_t>(g_stack.depth++)] = value;
}

double pop_value() {
  if (g_stack.depth <= 0) return 0.0;
  return g_stack.values[static_cast<std::size_t>(--g_stack.depth)];
}

int run_stack_code(std::int32_t case_number, const StackCode& code, double& result) {
  g_stack.depth = 0;
  for (const StackInstruction& instruction : code) {
    switch (instruction.opcode) {
      case kOpBinary: {
        // The right operand was pushed last and comes off first: for 7 - 2 this takes b = 2, then
        // a = 7. Swapping the two pops would reverse subtraction, division and the order
        // comparisons.
        const double b = pop_value();
        const double a = pop_value();
        bool pushes = false;
        const double value = binary_operation(instruction.operand, a, b, pushes);
        // An unknown operator has used up its two operands and puts nothing back.
        if (pushes) push_value(value);
        break;
      }
      case kOpNegate:
        push_value(-pop_value());
        break;
      case kOpVariable:
        push_value(variable_value(case_number, instruction.operand));
        break;
      case kOpParameter:
        push_value(parameter_value(instruction.operand));
        break;
      case kOpKeyword: {
        const int keyword = instruction.operand;
        const EvaluationContext& c = evaluation_context();
        if (keyword == kKeywordPred) {
          push_value(c.pred);
        } else if (keyword == kKeywordObs) {
          push_value(c.obs);
        } else if (keyword == kKeywordPi) {
          push_value(kFormulaPi);
        } else if (keyword == kKeywordEuler) {
          push_value(kFormulaEuler);
        } else if (keyword >= kKeywordSqrt && keyword <= kKeywordSign) {
          push_value(function_value(keyword, pop_value()));
        } else if (keyword == kKeywordPower) {
          // The exponent lies on top of the base, so 2 ** 3 pops 3, then 2, and pushes 8.
          const double exponent = pop_value();
          const double base = pop_value();
          push_value(std::pow(base, exponent));
        }
        break;
      }
      case kOpConstant:
        push_value(instruction.value);
        break;
      case kOpEnd:
        // Values left below the result are discarded when the next run resets the depth.
        result = pop_value();
        return 0;
      default:
        break;
    }
  }
  result = 0.0;
  return 1;
}

}  // namespace qta
