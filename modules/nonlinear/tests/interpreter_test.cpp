// The stack-code interpreter on compiled statements, against values worked
// out by hand, and its stack limits on hand-built code.
#include "modules/nonlinear/interpreter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "modules/nonlinear/formula_compiler.h"
#include "modules/nonlinear/loss_context.h"

namespace qta {
namespace {

// The data file of one case: V1 = 2, V2 = 3, V3 = -1.5, V4 = 10.
constexpr std::array<double, 4> kCaseValues{2.0, 3.0, -1.5, 10.0};

// Compiles a model statement, lays out one row in the order of its variable
// list (then the dependent and the case number) and runs it.
double run_model_statement(const char* statement, const std::vector<double>& parameters) {
  // Compiles the statement, fills one case row, sets the evaluation context and runs the code on
  // that row. The statement never sees the file's own order: its variables are reached through
  // their place in the list that the compiler returns.
  std::array<FixedText<8>, 4> names;
  std::int16_t nvars = 0, npars = 0, dependent = 0, error = 0, position = 0;
  std::array<std::int16_t, kMaxStatementListEntries> vars{};
  std::array<FixedText<8>, kMaxStatementListEntries> pars;
  StackCode code{};
  compile_formula(statement_compile_text(FixedText<152>(statement).span()), 4, names, nvars, npars, vars,
                  pars, code, dependent, error, position, kModelStatement);
  EXPECT_EQ(error, kCompiledOk) << statement;

  // The entries of vars are variable numbers counted from 1, hence the - 1. For V4=V3*V3-V1 the
  // list is V3, V1 and the row becomes -1.5, 2, 10, 1.
  std::vector<double> row;
  for (int j = 0; j < nvars; ++j) row.push_back(kCaseValues[static_cast<std::size_t>(vars[j] - 1)]);
  row.push_back(kCaseValues[static_cast<std::size_t>(dependent - 1)]);
  row.push_back(1.0);
  set_evaluation_context(1, static_cast<std::int16_t>(row.size()), 0, CaseMatrix{row, nullptr},
                         static_cast<std::int16_t>(parameters.size()), kModelUser, 2, kLossLeastSquares,
                         kInputCodesNoCounts, 1, 0.0, 1);
  evaluation_context().parameters = parameters;
  // No expected value in the table is -999, so a run that never wrote its result would fail the
  // comparison.
  double result = -999.0;
  EXPECT_EQ(run_stack_code(1, code, result), 0) << statement;
  return result;
}

// A tolerance of 0 demands the exact double; the other tolerances leave room for library functions
// and rounded constants.
struct Case {
  const char* statement;
  std::vector<double> parameters;
  double expected;
  double tolerance;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
// statement instead of dumping the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.statement; }

class Interprets : public ::testing::TestWithParam<Case> {};

TEST_P(Interprets, ToTheHandValue) {
  const Case& c = GetParam();
  EXPECT_NEAR(run_model_statement(c.statement, c.parameters), c.expected, c.tolerance) << c.statement;
}

// Several cases fix precedence: 2**3**2 groups from the right (2**9 = 512), -2**2 negates after
// the power, and 2^V1/8 is 4/8. Comparisons give 1 or 0, so the six weighted terms add up to 1 +
// 10 + 1000 + 10000 = 11011. PI and EULER are constants of ten decimals, which is why cases built
// on them allow 1e-10 while ARCSIN(1)*2 is held to 1e-15.
INSTANTIATE_TEST_SUITE_P(
    Statements, Interprets,
    ::testing::Values(
        Case{"V4=B0+B1*V3", {1.0, 2.0}, -2.0, 0.0},
        Case{"V4=V2-V1*V3/4", {}, 3.75, 0.0},
        Case{"V4=V3*V3-V1", {}, 0.25, 0.0},  // the second V3 reuses list entry 1
        Case{"V4=2**3**2", {}, 512.0, 0.0},
        Case{"V4=-2**2", {}, -4.0, 0.0},
        Case{"V4=2^V1/8", {}, 0.5, 0.0},
        Case{"V4=(V1<V2)+(V1=2)*10+(V1>V2)*100+(V1<>V2)*1000+(V1>=2)*10000+(V1<=1)*100000", {}, 11011.0, 0.0},
        Case{"V4=B*V3*(V1<0)+C*V3*(V1>=0)", {5.0, 7.0}, -10.5, 0.0},
        Case{"V4=PI", {}, 3.1415926536, 0.0},
        Case{"V4=EULER", {}, 2.7182818285, 0.0},
        Case{"V4=SQRT(V2*12)", {}, 6.0, 0.0},
        Case{"V4=EXP(V1)", {}, 7.38905609893065, 1e-14},
        Case{"V4=LOG(EULER)", {}, 1.0, 1e-10},
        Case{"V4=LOG2(8)", {}, 3.0, 1e-15},
        Case{"V4=LOG10(1000)", {}, 3.0, 1e-15},
        Case{"V4=SIN(PI/6)+COS(0)+TAN(PI/4)", {}, 2.5, 1e-10},
        Case{"V4=ARCSIN(1)*2", {}, 3.141592653589793, 1e-15},
        Case{"V4=SINH(1)", {}, 1.1752011936438014, 1e-15},
        Case{"V4=ABS(V3)", {}, 1.5, 0.0},
        Case{"V4=SIGN(V1)*100+SIGN(0)*10+SIGN(V3)", {}, 110.0, 0.0},
        // POWER with one argument takes its base from the stack: 2 ** 3,
        // then the addition finds an empty stack and adds 0.
        Case{"V4=B+POWER(3)", {2.0}, 8.0, 0.0},
        Case{"V4=POWER(3)", {}, 0.0, 0.0}));

// The stack holds 100 values. Push 101 is dropped without overwriting the top, so the first pop
// gives 100; a pop at depth 0 leaves the depth at 0 instead of going negative. The depth is reset
// by hand because the stack is shared state that outlives a call.
TEST(ValueStack, PushOntoAFullStackIsLostAndAnEmptyPopGivesZero) {
  value_stack().depth = 0;
  for (int i = 1; i <= 101; ++i) push_value(i);
  EXPECT_EQ(value_stack().depth, 100);
  EXPECT_EQ(pop_value(), 100.0);
  value_stack().depth = 0;
  EXPECT_EQ(pop_value(), 0.0);
  EXPECT_EQ(value_stack().depth, 0);
}

// Builds an instruction that carries a value and leaves the operand at its default.
StackInstruction constant(double v) {
  StackInstruction i;
  i.opcode = kOpConstant;
  i.value = v;
  return i;
}
// Builds an instruction that carries an operand and leaves the value at its default.
StackInstruction op(std::uint8_t opcode, std::int16_t operand) {
  StackInstruction i;
  i.opcode = opcode;
  i.operand = operand;
  return i;
}

TEST(RunStackCode, MalformedCodeComputesWithoutFailing) {
  set_evaluation_context(1, 1, 0, CaseMatrix{}, 0, kModelUser, 2, 1, 3, 1, 0.0, 1);
  double result = -1.0;

  // An unknown operator pops both operands and pushes nothing; the
  // reserved opcode does nothing.
  StackCode unknown{};
  // 5 and 3 are pushed, operator 99 takes both away, and the end instruction then finds an empty
  // stack, so the result is 0 and the -1 set above is overwritten.
  unknown[0] = constant(5.0);
  unknown[1] = constant(3.0);
  unknown[2] = op(kOpBinary, 99);
  unknown[3] = op(kOpEnd, -1);
  EXPECT_EQ(run_stack_code(1, unknown, result), 0);
  EXPECT_EQ(result, 0.0);

  StackCode reserved{};
  reserved[0] = constant(5.0);
  reserved[1] = op(kOpReserved, 0);
  // Keyword 40 leaves the stack as it was too, so the 5 is still on top when the end instruction
  // takes the result.
  reserved[2] = op(kOpKeyword, 40);
  reserved[3] = op(kOpEnd, -1);
  EXPECT_EQ(run_stack_code(1, reserved, result), 0);
  EXPECT_EQ(result, 5.0);

  // 100 pushes and no end: stops after 100 instructions.
  StackCode no_end;
  no_end.fill(constant(1.0));
  // The return value tells the two exits apart: 0 when an end instruction was met, 1 when the
  // instructions ran out first.
  EXPECT_EQ(run_stack_code(1, no_end, result), 1);
  EXPECT_EQ(value_stack().depth, 100);
}

// The opcode is in byte 0, and the operand or the value starts at byte 2, low byte first. An
// operand fills two bytes, so -1 becomes FF FF; a value fills all eight as a double, so 1.0 ends
// in F0 3F. Both use the same place, and the opcode decides which one is read back.
TEST(StackInstructionBytes, TenByteLayout) {
  std::array<std::uint8_t, kStackInstructionBytes> bytes{};
  encode_stack_instruction(op(kOpBinary, kOperatorLessEqual), bytes);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 10>{0, 0, 0x83, 0, 0, 0, 0, 0, 0, 0}));
  encode_stack_instruction(op(kOpEnd, -1), bytes);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 10>{7, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(decode_stack_instruction(bytes), op(kOpEnd, -1));
  encode_stack_instruction(constant(1.0), bytes);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 10>{6, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(decode_stack_instruction(bytes), constant(1.0));
}

}  // namespace
}  // namespace qta
