// The formula compiler as a table: statement in, stack code listing or
// error number and position out. Positions are worked out by hand from the
// rule: the read position (index after the current character) when the
// scan of the offending token began.
#include "modules/nonlinear/formula_compiler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace qta {
namespace {

// Variable names of the fixture file: 1 AGE, 2 DOSE (leading blanks),
// 3 resp (lower case), 4 SIN (shadows the keyword), 5 "MY VAR", 6 blank.
std::array<FixedText<8>, 6> fixture_names() {
  // Order matters here, since a name's place counted from 1 is the number that V<n> uses and that
  // the expected variable lists hold. Moving RESP from third place, for instance, would break the
  // expected dependent of 3.
  return {FixedText<8>("AGE"), FixedText<8>("  DOSE"), FixedText<8>("resp"),
          FixedText<8>("SIN"), FixedText<8>("MY VAR"), FixedText<8>("")};
}
// Upper bound for V<n> in the test statements: V005 is accepted as variable 5, while V0 and V9999
// give error 8. It must match the size of the array above.
constexpr int kFixtureVariables = 6;

// One listing token per instruction: P<k> V<k> C<value> O<op> K<kw> NEG END.
std::string listing(const StackCode& code) {
  std::string out;
  for (const StackInstruction& ins : code) {
    char token[40];
    // V and P operands are places in the statement's own lists, counted from 1 in order of first
    // use, not file columns. For V2=B0+B1*V3 the listing says V1 because column 3 is the first
    // entry of the variable list.
    switch (ins.opcode) {
      case kOpBinary: std::snprintf(token, sizeof token, "O%d", ins.operand); break;
      case kOpNegate: std::snprintf(token, sizeof token, "NEG"); break;
      case kOpVariable: std::snprintf(token, sizeof token, "V%d", ins.operand); break;
      case kOpParameter: std::snprintf(token, sizeof token, "P%d", ins.operand); break;
      case kOpKeyword: std::snprintf(token, sizeof token, "K%d", ins.operand); break;
      // Ten significant digits are needed so that 2147483647 prints in full; plain %g would round
      // it to 2.14748e+09.
      case kOpConstant: std::snprintf(token, sizeof token, "C%.10g", ins.value); break;
      case kOpEnd: std::snprintf(token, sizeof token, "END"); break;
      default: std::snprintf(token, sizeof token, "?"); break;
    }
    if (!out.empty()) out += ' ';
    out += token;
    // The code array has a fixed size, so whatever follows the end instruction is not part of the
    // statement and must stay out of the listing.
    if (ins.opcode == kOpEnd) break;
  }
  return out;
}

// Result of one compile. The listing and both lists stay empty after an error, so a test has to
// check the error before it compares them.
struct Compiled {
  std::int16_t error = 0;
  std::int16_t position = 0;
  std::int16_t dependent = 0;
  std::string code;
  std::vector<int> variables;
  std::vector<std::string> parameters;
  StackCode raw{};
};

// The dependent goes in as well as out: a loss statement is checked against the value passed here,
// while a good model statement replaces it with the variable on its left side. The names are built
// afresh for each call because the compiler changes them in place.
Compiled compile(const std::string& statement, std::uint8_t kind, std::int16_t dependent = 0) {
  auto names = fixture_names();
  Compiled out;
  // A count of -7 cannot come from a compile, so finding it afterwards shows that the count was
  // left alone.
  std::int16_t nvars = -7, npars = -7;
  std::array<std::int16_t, kMaxStatementListEntries> vars{};
  std::array<FixedText<8>, kMaxStatementListEntries> pars;
  out.dependent = dependent;
  // The statement first goes into a 152-character field and then through the same text preparation
  // that has its own test below, so reported positions include the blank and semicolon added after
  // the used text.
  compile_formula(statement_compile_text(FixedText<152>(statement).span()), kFixtureVariables, names, nvars,
                  npars, vars, pars, out.raw, out.dependent, out.error, out.position, kind);
  if (out.error == kCompiledOk) {
    out.code = listing(out.raw);
    for (int j = 0; j < nvars; ++j) out.variables.push_back(vars[static_cast<std::size_t>(j)]);
    for (int j = 0; j < npars; ++j) out.parameters.push_back(pars[static_cast<std::size_t>(j)].str());
  } else {
    EXPECT_EQ(nvars, -7) << "counts are written only after a good compile";
  }
  return out;
}

struct GoodCase {
  const char* statement;
  std::uint8_t kind;
  const char* code;
  std::vector<int> variables;
  std::vector<std::string> parameters;
  int dependent;  // after the compile
};

// GoogleTest finds this overload by argument type and shows the statement as the parameter's
// value; without it the struct would be printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.statement; }

class CompilesTo : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CompilesTo, CodeListsAndDependent) {
  const GoodCase& c = GetParam();
  // Starting with dependent 2 serves both kinds: loss cases must keep it, and model cases such as
  // V1=... or V005=B must change it to 1 or 5.
  const Compiled r = compile(c.statement, c.kind, 2);
  ASSERT_EQ(r.error, kCompiledOk) << c.statement << " position " << r.position;
  EXPECT_EQ(r.code, c.code) << c.statement;
  EXPECT_EQ(r.variables, c.variables) << c.statement;
  EXPECT_EQ(r.parameters, c.parameters) << c.statement;
  EXPECT_EQ(r.dependent, c.dependent) << c.statement;
}

// Code is in postfix order. One-character operators carry their ASCII code (42 is *, 43 is +, 60
// is <), the relations <>, >= and <= carry 129, 130 and 131, and power is keyword 17 whether
// written **, ^ or POWER. In 2**3**2 the listing C2 C3 C2 K17 K17 raises 3 to 2 first, giving 2**9
// = 512; in -2**2 the NEG comes last, giving -4.
INSTANTIATE_TEST_SUITE_P(
    Statements, CompilesTo,
    ::testing::Values(
        GoodCase{"V2=B0+B1*V3", kModelStatement, "P1 P2 V1 O42 O43 END", {3}, {"B0", "B1"}, 2},
        GoodCase{"v2=b0+b1*v3", kModelStatement, "P1 P2 V1 O42 O43 END", {3}, {"B0", "B1"}, 2},
        GoodCase{"V2 = B*V3*(V1<0) + C*V3*(V1>=0)", kModelStatement,
                 "P1 V1 O42 V2 C0 O60 O42 P2 V1 O42 V2 C0 O130 O42 O43 END", {3, 1}, {"B", "C"}, 2},
        GoodCase{"V1=A+B+A", kModelStatement, "P1 P2 O43 P1 O43 END", {}, {"A", "B"}, 1},
        // Names: leading blanks skipped, case folded, first word only, and
        // a variable name wins over a keyword.
        GoodCase{"dose = exp(A + b*age)", kModelStatement, "P1 P2 V1 O42 O43 K6 END", {1}, {"A", "B"}, 2},
        GoodCase{"RESP = SIN*2 + MY", kModelStatement, "V1 C2 O42 V2 O43 END", {4, 5}, {}, 3},
        GoodCase{"V005=B", kModelStatement, "P1 END", {}, {"B"}, 5},
        // Precedence: power is right-associative and binds before a sign.
        GoodCase{"V1=2**3**2", kModelStatement, "C2 C3 C2 K17 K17 END", {}, {}, 1},
        GoodCase{"V1=2^3", kModelStatement, "C2 C3 K17 END", {}, {}, 1},
        GoodCase{"V1=-2**2", kModelStatement, "C2 C2 K17 NEG END", {}, {}, 1},
        GoodCase{"V1=-B+C-D", kModelStatement, "P1 NEG P2 O43 P3 O45 END", {}, {"B", "C", "D"}, 1},
        GoodCase{"V1=+B/C*D", kModelStatement, "P1 P2 O47 P3 O42 END", {}, {"B", "C", "D"}, 1},
        GoodCase{"V1=B+C<>D*E", kModelStatement, "P1 P2 O43 P3 P4 O42 O129 END", {}, {"B", "C", "D", "E"}, 1},
        GoodCase{"V1=B<=C", kModelStatement, "P1 P2 O131 END", {}, {"B", "C"}, 1},
        GoodCase{"V1=B>C", kModelStatement, "P1 P2 O62 END", {}, {"B", "C"}, 1},
        GoodCase{"V1=B=C", kModelStatement, "P1 P2 O61 END", {}, {"B", "C"}, 1},
        GoodCase{"V1=PI*EULER+SQRT(ABS(B))", kModelStatement, "K3 K4 O42 P1 K15 K5 O43 END", {}, {"B"}, 1},
        // POWER written by the user takes one argument.
        GoodCase{"V1=B*POWER(3)", kModelStatement, "P1 C3 K17 O42 END", {}, {"B"}, 1},
        GoodCase{"V1=.5+2147483647", kModelStatement, "C0.5 C2147483647 O43 END", {}, {}, 1},
        GoodCase{"V1=B_1!#$%?", kModelStatement, "P1 END", {}, {"B_1!#$%?"}, 1},
        GoodCase{"V1=B;  & text after the end is never read", kModelStatement, "P1 END", {}, {"B"}, 1},
        // Loss statements read the dependent (2) left by the model statement.
        GoodCase{"( PRED - OBS ) ** 2", kLossStatement, "K1 K2 O45 C2 K17 END", {}, {}, 2},
        GoodCase{"V3*ABS(PRED-OBS)", kLossStatement, "V1 K1 K2 O45 K15 O42 END", {3}, {}, 2}));

// Position is one more than the 1-based place of the offending token's first character. In V1=B&C
// the & is character 5, so the position is 6.
struct BadCase {
  const char* statement;
  std::uint8_t kind;
  int error;
  int position;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.statement; }

class FailsWith : public ::testing::TestWithParam<BadCase> {};

TEST_P(FailsWith, ErrorAndPosition) {
  const BadCase& c = GetParam();
  // Most model cases here name V1 on the left, so a dependent still at 2 shows that the left side
  // is not stored while the rest can still fail.
  const Compiled r = compile(c.statement, c.kind, 2);
  EXPECT_EQ(r.error, c.error) << c.statement;
  EXPECT_EQ(r.position, c.position) << c.statement;
  EXPECT_EQ(r.dependent, 2) << "the dependent is written only by a good compile";
}

// Faults at the end of a statement point at the blank added after the text: V1=B* has five
// characters, the blank is the sixth, and the position is 7. An empty statement gives 2 for the
// same reason. An exponent directly followed by a digit is not read as one, so 3E5 fails with
// error 3, whereas 3E+B gets as far as the missing digits and error 10.
INSTANTIATE_TEST_SUITE_P(
    Statements, FailsWith,
    ::testing::Values(
        BadCase{"V1=2147483648", kModelStatement, 2, 5},
        BadCase{"V1=3E5", kModelStatement, 3, 6},     // 3, then the identifier E5
        BadCase{"V1=B&C", kModelStatement, 3, 6},
        BadCase{"V1=B<C<D", kModelStatement, 3, 8},   // one relation at most
        BadCase{"V1=ABCDEFGHI", kModelStatement, 4, 5},
        BadCase{"V2=B*V2", kModelStatement, 6, 7},
        BadCase{"V2-PRED", kLossStatement, 6, 2},
        BadCase{"V1=B*V12X", kModelStatement, 7, 7},
        BadCase{"V1=B*V0", kModelStatement, 8, 7},
        BadCase{"V1=B*V9999", kModelStatement, 8, 7},
        BadCase{"3=B", kModelStatement, 9, 2},
        BadCase{"(V1)=B", kModelStatement, 9, 2},
        BadCase{"B=V1", kModelStatement, 9, 2},
        BadCase{"", kModelStatement, 9, 2},
        BadCase{"V1=3E+B", kModelStatement, 10, 8},
        BadCase{"V1=3E", kModelStatement, 10, 7},
        BadCase{"V1=1E+2.5", kModelStatement, 11, 8},
        BadCase{"V1=1E2.5", kModelStatement, 3, 6},    // E2 is an identifier
        BadCase{"V1=1E+99", kModelStatement, 12, 10},
        BadCase{"V1=1E+35", kModelStatement, 12, 10},  // ln 10 in 4 bytes: 1.0000011e35
        BadCase{"V1=1E+400", kModelStatement, 12, 11},
        BadCase{"V1=0E+400", kModelStatement, 12, 11},  // 0 x inf
        BadCase{"V1=EXP B", kModelStatement, 13, 8},
        BadCase{"V1=EXP(B", kModelStatement, 14, 10},
        BadCase{"V1=(B+C", kModelStatement, 15, 9},
        BadCase{"V1=B*", kModelStatement, 16, 7},
        BadCase{"V1=2**-1", kModelStatement, 16, 8},
        BadCase{"V1=B*-C", kModelStatement, 16, 7},
        BadCase{"", kLossStatement, 16, 2},
        BadCase{"V1 B", kModelStatement, 17, 4},
        BadCase{"B*(PRED-OBS)", kLossStatement, 19, 2},
        BadCase{"V1=PRED*B", kModelStatement, 20, 5}));

// The 4-byte ln 10 is about 3.2e-8 too large, and the exponent multiplies that error: 1E+2 becomes
// 100 x (1 + 6.4e-8) = 100.0000064. Computing exact powers of ten instead would fail these cases.
TEST(FormulaCompiler, ConstantsWithExponentsUseTheSingleLn10) {
  // Values of c x exp(n x ln 10) with ln 10 rounded to a 4-byte real.
  struct Case {
    const char* statement;
    double value;
  } cases[] = {{"V1=1E+2", 100.00000639508755},   {"V1=3e+2", 300.00001918526266},
               {"V1=3E 2", 300.00001918526266},  {"V1=2.5D-2", 0.024999998401228213},
               {"V1=1E+34", 1.00000108716544e34}};
  for (const Case& c : cases) {
    const Compiled r = compile(c.statement, kModelStatement);
    ASSERT_EQ(r.error, kCompiledOk) << c.statement;
    // The exponent is applied at compile time, so the whole constant is one instruction at the
    // start of the code.
    ASSERT_EQ(r.raw[0].opcode, kOpConstant);
    // The tolerance is relative, 1e-9 of the value, which is tight enough to see the 6.4e-8 shift
    // at 1E+2 and still usable at 1E+34.
    EXPECT_NEAR(r.raw[0].value, c.value, c.value * 1e-9) << c.statement;
  }
}

TEST(FormulaCompiler, HundredInstructionsIncludingTheEndFit) {
  std::string statement = "V2=B";
  // Each +B adds two instructions, the parameter and the operator, so 49 rounds add 98 to the
  // first B.
  for (int i = 0; i < 49; ++i) statement += "+B";  // 1 + 98 instructions and the end
  const Compiled full = compile(statement, kModelStatement);
  ASSERT_EQ(full.error, kCompiledOk);
  EXPECT_EQ(full.raw[99].opcode, kOpEnd);

  // Dropping the first three characters removes V2=, and the minus sign put in front adds one NEG.
  // That makes 101 instructions with the end, one more than fit, hence error 5.
  const Compiled over = compile("V2=-" + statement.substr(3), kModelStatement);
  EXPECT_EQ(over.error, 5);
}

TEST(FormulaCompiler, VariableNamesAreUpperCasedInPlace) {
  auto names = fixture_names();
  std::int16_t nvars = 0, npars = 0, dependent = 0, error = 0, position = 0;
  std::array<std::int16_t, 99> vars{};
  std::array<FixedText<8>, 99> pars;
  StackCode code{};
  compile_formula("V1=B ; ", kFixtureVariables, names, nvars, npars, vars, pars, code, dependent, error,
                  position, kModelStatement);
  // The statement does not mention this variable, so the change to upper case does not depend on a
  // match. A caller that needs the original spelling must pass a copy.
  EXPECT_EQ(names[2].str(), "RESP");
}

TEST(FormulaCompiler, CompileTextEndsTheUsedTextWithASemicolon) {
  FixedText<152> field("V2 = B*V1   ");
  // The zero byte lies beyond the used text and must count as padding, like the blanks around it;
  // otherwise the semicolon would land after it.
  field[20] = '\0';
  EXPECT_EQ(statement_compile_text(field.span()), "V2 = B*V1 ; ");
  EXPECT_EQ(statement_compile_text(FixedText<152>().span()), " ; ");
}

TEST(FormulaCompiler, ErrorTextsArePaddedTo52) {
  EXPECT_EQ(compile_error_text(6).view(),
            " Dep. Var. cannot appear on both sides of equation  ");
  // str() drops the padding on the right but keeps the leading blank, while view() above shows the
  // full width.
  EXPECT_EQ(compile_error_text(10).str(), " Expect digits after \"E\" or \"D\"");
  EXPECT_TRUE(compile_error_text(21).is_blank());
}

// The model statement has to be compiled first, because it stores the dependent that the loss
// statement is then checked against.
TEST(FormulaEditorCompile, GoodStatementsFillTheRecordsAndFaultsLeaveThem) {
  auto names = fixture_names();
  NonlinearModelSettings model;
  model.file_variable_count = kFixtureVariables;
  NonlinearRunSettings run;
  run.model_statement.assign("Resp = exp(A + B*Age)");
  run.loss_statement.assign("Dose*(PRED-OBS)**2");

  EXPECT_EQ(compile_user_statement(kModelStatement, names, model, run).error_number, kCompiledOk);
  EXPECT_EQ(run.dependent_variable, 3);
  // Results are split over two records: the independent variables go to the model settings, while
  // the dependent, the parameters and the code go to the run settings.
  EXPECT_EQ(model.independent_count, 1);
  EXPECT_EQ(model.independent_variables[0], 1);
  EXPECT_EQ(run.parameter_count, 2);
  EXPECT_EQ(run.parameter_names[1].str(), "B");
  EXPECT_EQ(listing(run.model_code), "P1 P2 V1 O42 O43 K6 END");

  EXPECT_EQ(compile_user_statement(kLossStatement, names, model, run).error_number, kCompiledOk);
  EXPECT_EQ(run.loss_variable_count, 1);
  EXPECT_EQ(run.loss_variables[0], 2);
  // V1 here means the first loss variable, DOSE, although V1 in the model code above means AGE.
  // Each code must be read with its own variable list.
  EXPECT_EQ(listing(run.loss_code), "V1 K1 K2 O45 C2 K17 O42 END");
  EXPECT_EQ(check_user_function(model, run), 0);

  // A faulty loss statement: the error and the cursor at the fault, the
  // records as they were.
  const NonlinearRunSettings before = run;
  // Resp matches variable 3, which the model statement made the dependent, so this fails with
  // error 6. The new text stays in the record while the compiled code and count are still those of
  // the earlier loss statement.
  run.loss_statement.assign("Resp*(PRED-OBS)");
  const StatementCompileOutcome bad = compile_user_statement(kLossStatement, names, model, run);
  EXPECT_EQ(bad.error_number, 6);
  EXPECT_EQ(bad.cursor, 2);
  EXPECT_EQ(run.loss_variable_count, before.loss_variable_count);
  EXPECT_EQ(run.loss_code, before.loss_code);
}

TEST(FormulaEditorCompile, ChecksOfTheCompiledPairInOrder) {
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  struct Case {
    // Limits shown by the cases: 47 parameters pass and 48 fail as 1; model and loss variables
    // together pass at 25 + 24 = 49 and fail as 2 at 50; no parameters gives 3 and no model
    // variables 4. The lowest number wins when several apply, as 48 with 50 gives 1 and all zeros
    // give 3.
    int parameters, model_variables, loss_variables, failed;
  } cases[] = {{1, 1, 0, 0}, {47, 25, 24, 0}, {48, 1, 0, 1},
               {48, 50, 0, 1}, {2, 25, 25, 2}, {0, 1, 0, 3}, {1, 0, 0, 4}, {0, 0, 0, 3}};
  // The two records are reused, so all three counts are set on each pass and nothing carries over
  // from the case before.
  for (const Case& c : cases) {
    run.parameter_count = static_cast<std::int16_t>(c.parameters);
    model.independent_count = static_cast<std::int16_t>(c.model_variables);
    run.loss_variable_count = static_cast<std::int16_t>(c.loss_variables);
    EXPECT_EQ(check_user_function(model, run), c.failed) << c.parameters << " " << c.model_variables;
  }
}

}  // namespace
}  // namespace qta
