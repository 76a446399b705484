// The loss of a parameter vector over tiny in-memory case matrices, for each
// built-in model and for user statements, against values worked out from
// the textbook formulas: least squares sum (p - y)^2, binomial deviance
// -sum n (y ln p + (1 - y) ln(1 - p)), logistic p = 1 / (1 + exp(-l)) and
// the normal integral p = erfc(-l / sqrt 2) / 2.
#include "modules/nonlinear/loss.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <ostream>
#include <vector>

#include "modules/nonlinear/formula_compiler.h"
#include "modules/nonlinear/loss_context.h"
#include "modules/nonlinear/nonlinear_model.h"

namespace qta {
namespace {

// Checks loss evaluation through one shared evaluation context: use_matrix points it at rows in
// memory, loss_by_elements at a FakeStore, and loss_of then runs a pass over whatever was
// installed last. Rows lie end to end, with the case number as the last value of each. User
// statements reach the pass as codes that compile_pair has produced. Because the context persists
// between calls, a test installs it again before it evaluates another model, matrix or fixed
// breakpoint.
struct Matrix {
  std::vector<double> values;
  int row_length;
  std::int32_t cases() const { return static_cast<std::int32_t>(values.size()) / row_length; }
};

// The context refers to the storage of m instead of a copy, which ScoresMode relies on when it
// reads results back from m.values, so m must outlive the evaluations. The default scores of 1
// leaves the rows as they are, and a matrix can be evaluated repeatedly; 0 makes the pass
// overwrite them.
void use_matrix(Matrix& m, int parameters, std::int16_t model, std::int16_t loss_type = kLossLeastSquares,
                std::int16_t contents = kInputCodesNoCounts, double breakpoint = kBreakpointEstimated,
                std::int16_t loss_variables = 0, std::int16_t scores = 1) {
  set_evaluation_context(m.cases(), static_cast<std::int16_t>(m.row_length), loss_variables,
                         CaseMatrix{m.values, nullptr}, static_cast<std::int16_t>(parameters), model, 2,
                         loss_type, contents, scores, breakpoint, 1);
}

// The return code is expected to be -1 even when a case faults; a fault shows only as kFaultyLoss
// in the returned value. Both outputs start at -1, which no sum of squares can equal, so a result
// that was never written stands out.
double loss_of(const std::vector<double>& parameters, const StackCode& model = {},
               const StackCode& loss_code = {}, double* ssr = nullptr) {
  double loss = -1.0, sum = -1.0;
  EXPECT_EQ(compute_loss_over_cases(loss, model, loss_code, parameters, sum), -1);
  if (ssr != nullptr) *ssr = sum;
  return loss;
}

// x, y, case number.
Matrix growth_fixture() { return {{0, 2.5, 1, 1, 3.0, 2, 2, 2.0, 3}, 3}; }
// The predictions at x = 0, 1, 2 are 1 + exp(0.5) = 2.64872, 1 + exp(0.7) = 3.01375 and 1 +
// exp(0.9) = 3.45960. Less y = 2.5, 3, 2 they leave 0.14872, 0.01375 and 1.45960, whose squares
// add up to 2.15275.
const std::vector<double> kGrowthParameters{1.0, 0.5, 0.2};  // c, b0, b1
constexpr double kGrowthLoss = 2.1527483954204767;

TEST(BuiltInLoss, ExponentialGrowth) {
  Matrix m = growth_fixture();
  use_matrix(m, 3, kModelExponentialGrowth);
  double ssr = 0;
  EXPECT_NEAR(loss_of(kGrowthParameters, {}, {}, &ssr), kGrowthLoss, 1e-14);
  EXPECT_NEAR(ssr, kGrowthLoss, 1e-14);
}

TEST(BuiltInLoss, PiecewiseLinearChoosesTheSegmentByTheDependent) {
  // x, y, case; segment 1: 1 + x, segment 2: 10 - x.
  Matrix m{{1, 2.25, 1, 2, 2.75, 2, 3, 7.5, 3, 4, 6.25, 4}, 3};
  use_matrix(m, 4, kModelPiecewiseLinear, kLossLeastSquares, kInputCodesNoCounts, 2.5);
  // Only case 1 has y <= 2.5 and uses 1 + x = 2, giving 0.25^2. Cases 2 to 4 use 10 - x = 8, 7, 6,
  // with residuals 5.25, -0.5 and -0.25. The terms are exact binary fractions.
  EXPECT_DOUBLE_EQ(loss_of({1, 1, 10, -1}), 0.0625 + 27.5625 + 0.25 + 0.0625);
  // y equal to the breakpoint stays with the first segment.
  use_matrix(m, 4, kModelPiecewiseLinear, kLossLeastSquares, kInputCodesNoCounts, 2.75);
  // Case 2 now predicts 1 + 2 = 3 against 2.75, so its term drops from 27.5625 to 0.0625 and the
  // sum from 27.9375 to 0.4375.
  EXPECT_DOUBLE_EQ(loss_of({1, 1, 10, -1}), 0.4375);
  // Estimated: the marker setting widened from its 4-byte form; parameter
  // 5 is the breakpoint and h = 2.
  use_matrix(m, 5, kModelPiecewiseLinear, kLossLeastSquares, kInputCodesNoCounts,
             static_cast<double>(kBreakpointEstimated));
  EXPECT_DOUBLE_EQ(loss_of({1, 1, 10, -1, 2.75}), 0.4375);
  // Moving only the fifth parameter sends case 2 back to the second segment, which shows that the
  // breakpoint is read from the parameters here.
  EXPECT_DOUBLE_EQ(loss_of({1, 1, 10, -1, 2.5}), 27.9375);
}

// x, 0/1 code, count, case; parameters b0 = -1, b1 = 0.5.
Matrix binary_fixture(bool counts) {
  // With l = -1 + 0.5x the cases have l = -1, 0, 1, -0.5. The logit likelihood terms are 0.31326,
  // 0.69315, 0.31326 and 0.47408, in all 1.79375; weighted by the counts 3, 2, 1, 4 they give
  // 4.53565. Both layouts hold the same x and codes, so only the counts separate their expected
  // values.
  if (counts) return {{0, 0, 3, 1, 2, 1, 2, 2, 4, 1, 1, 3, 1, 0, 4, 4}, 4};
  return {{0, 0, 1, 2, 1, 2, 4, 1, 3, 1, 0, 4}, 3};
}

struct BinaryCase {
  std::int16_t model, loss_type, contents;
  double expected, tolerance;
};

class BinaryLoss : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryLoss, AtTheGivenParameters) {
  const BinaryCase& c = GetParam();
  // The row layout has to follow the contents code: four values per case when counts are present,
  // three otherwise. A mismatch would make the pass take case numbers for counts or shift every
  // later row.
  Matrix m = binary_fixture(c.contents == kInputCodesAndCounts);
  use_matrix(m, 2, c.model, c.loss_type, c.contents);
  EXPECT_NEAR(loss_of({-1.0, 0.5}), c.expected, c.tolerance);
}

// Probit tolerances allow for the 4-byte constants of the normal integral.
INSTANTIATE_TEST_SUITE_P(
    Models, BinaryLoss,
    ::testing::Values(BinaryCase{kModelLogit, kLossMaximumLikelihood, kInputCodesNoCounts, 1.7937475397764975, 1e-14},
                      BinaryCase{kModelLogit, kLossLeastSquares, kInputCodesNoCounts, 0.5371959328535774, 1e-14},
                      BinaryCase{kModelLogit, kLossMaximumLikelihood, kInputCodesAndCounts, 4.535649047913209, 1e-14},
                      BinaryCase{kModelLogit, kLossLeastSquares, kInputCodesAndCounts, 1.3594657789002567, 1e-14},
                      BinaryCase{kModelProbit, kLossMaximumLikelihood, kInputCodesNoCounts, 1.4076011538955016, 2e-6},
                      BinaryCase{kModelProbit, kLossLeastSquares, kInputCodesNoCounts, 0.39553839200320007, 1e-6},
                      BinaryCase{kModelProbit, kLossMaximumLikelihood, kInputCodesAndCounts, 3.553095138368316, 5e-6},
                      BinaryCase{kModelProbit, kLossLeastSquares, kInputCodesAndCounts, 0.98146760961258, 2e-6}));

// Compiles a model and a loss statement against `variables` variables.
void compile_pair(const char* model_text, const char* loss_text, int variables, NonlinearModelSettings& model,
                  NonlinearRunSettings& run) {
  // The names are left at their default, so the statements refer to variables by number, as V1, V2
  // and so on. The helper returns void because ASSERT_EQ cannot be used in a function that returns
  // a value; the codes go out through run.
  std::vector<FixedText<8>> names(static_cast<std::size_t>(variables));
  model.file_variable_count = static_cast<std::int16_t>(variables);
  model.model_type = kModelUser;
  run.model_statement.assign(model_text);
  run.loss_statement.assign(loss_text);
  ASSERT_EQ(compile_user_statement(kModelStatement, names, model, run).error_number, kCompiledOk) << model_text;
  ASSERT_EQ(compile_user_statement(kLossStatement, names, model, run).error_number, kCompiledOk) << loss_text;
}

TEST(UserLoss, SquaredErrorEqualsTheBuiltInLeastSquares) {
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  // C, B0 and B1 must be numbered in this order of appearance, because kGrowthParameters supplies
  // c, b0, b1 by position.
  compile_pair("V2 = C + EXP(B0 + B1*V1)", "( PRED - OBS ) ** 2", 2, model, run);
  Matrix m = growth_fixture();  // V1, V2 (the dependent), case
  use_matrix(m, 3, kModelUser);
  double ssr = 0;
  EXPECT_NEAR(loss_of(kGrowthParameters, run.model_code, run.loss_code, &ssr), kGrowthLoss, 1e-14);
  EXPECT_NEAR(ssr, kGrowthLoss, 1e-14);
}

TEST(UserLoss, LossVariablesFollowTheDependent) {
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  compile_pair("V2 = C + EXP(B0 + B1*V1)", "V3*(PRED-OBS)**2", 3, model, run);
  // The map has to be built before the matrix, since values_per_case reads its result from run:
  // three columns plus the case number make rows of four.
  ASSERT_EQ(build_column_map(model, run, {}, {}), 3);
  Matrix m{{0, 2.5, 2, 1, 1, 3.0, 0.5, 2, 2, 2.0, 1, 3}, values_per_case(run)};
  use_matrix(m, 3, kModelUser, kLossLeastSquares, kInputCodesNoCounts, 0.0, run.loss_variable_count);
  double ssr = 0;
  // V3 holds the weights 2, 0.5 and 1, so the loss is 2 * 0.022118 + 0.5 * 0.000189 + 2.130441 =
  // 2.174772. The sum of squares checked next must leave the weights out.
  EXPECT_NEAR(loss_of(kGrowthParameters, run.model_code, run.loss_code, &ssr), 2.174771843297753, 1e-14);
  EXPECT_NEAR(ssr, kGrowthLoss, 1e-14);  // the plain sum of squared residuals
}

struct FaultCase {
  const char* model;
  std::vector<double> first_column;  // values of V1 for the 3 cases
  // It has to differ by statement: 1 suits the division and the logarithm, but would overflow
  // EXP(V1*1000), which needs 0.
  double harmless;                   // a value of V1 that evaluates cleanly
};

// Without this overload GoogleTest would print the parameter as raw bytes; the statement text
// makes a failing instance recognisable.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.model; }

class UserFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(UserFault, GivesTheFaultyLossAndTheNextEvaluationIsClean) {
  const FaultCase& c = GetParam();
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  compile_pair(c.model, "( PRED - OBS ) ** 2", 2, model, run);

  // The faulting value sits in case 2 or 3, never in case 1. Where it is case 2, a valid case
  // follows, so the test also fails if a later good case wipes out the fault.
  Matrix m{{c.first_column[0], 1, 1, c.first_column[1], 2, 2, c.first_column[2], 3, 3}, 3};
  use_matrix(m, 1, kModelUser);
  EXPECT_EQ(loss_of({1.0}, run.model_code, run.loss_code), kFaultyLoss) << c.model;
  // With harmless data the same code evaluates normally.
  const double h = c.harmless;
  Matrix fine{{h, 1, 1, h, 2, 2, h, 3, 3}, 3};
  use_matrix(fine, 1, kModelUser);
  // A loose bound is enough to tell a normal loss from the faulty one. For B/V1 with B = 1 and V1
  // = 1 each prediction is 1, and the loss against 1, 2, 3 is 0 + 1 + 4 = 5.
  EXPECT_LT(loss_of({1.0}, run.model_code, run.loss_code), 1e3) << c.model;
}

// The overflow entries rely on the range of a double, about 1.8e308: exp(1000), sinh(1000) and the
// chain of 1E+30 factors all exceed it at V1 = 1, while V1 = 0 keeps them finite. A negative base
// with the exponent 0.5 has no real result.
INSTANTIATE_TEST_SUITE_P(Statements, UserFault,
                         ::testing::Values(FaultCase{"V2 = B/V1", {1, 0, 2}, 1},        // division by zero
                                           FaultCase{"V2 = B*V1/V1", {1, 0, 2}, 1},     // 0/0
                                           FaultCase{"V2 = B+LOG(V1)", {1, 2, -1}, 1},  // log of a negative
                                           FaultCase{"V2 = B+LOG(V1)", {1, 0, 2}, 1},   // log of 0
                                           FaultCase{"V2 = B*SQRT(V1)", {4, -1, 2}, 1},
                                           FaultCase{"V2 = B*ARCSIN(V1)", {0.5, 2, 0}, 1},
                                           FaultCase{"V2 = B*V1**0.5", {4, -8, 1}, 1},  // negative base
                                           FaultCase{"V2 = B*EXP(V1*1000)", {0, 1, 0}, 0},
                                           FaultCase{"V2 = B*SINH(V1*1000)", {0, 1, 0}, 0},
                                           FaultCase{"V2 = B*V1*1E+30*1E+30*1E+30*1E+30*1E+30*1E+30*1E+30*1E+30*1E+30*1E+30*1E+30",
                                                     {0, 1, 0}, 0}));

TEST(BuiltInLoss, FaultsGiveTheFaultyLoss) {
  // Logit with likelihood: p rounds to 1 at l = 40 and ln(1 - p) fails.
  Matrix logit{{0, 0, 1, 80, 0, 2}, 3};
  use_matrix(logit, 2, kModelLogit, kLossMaximumLikelihood);
  // exp(-40) is about 4e-18, far below the spacing of doubles near 1, so 1 + exp(-40) is exactly
  // 1. The code of that case is 0, which is what brings ln(1 - p) into the sum.
  EXPECT_EQ(loss_of({0.0, 0.5}), kFaultyLoss);
  // The slope 0.01 gives l = 0.8 for the second case, and the loss is ln 2 + ln(1 + exp(0.8)) =
  // 0.693 + 1.171, about 1.86.
  EXPECT_LT(loss_of({0.0, 0.01}), 10.0);

  // A read beyond the stored rows gives the missing pattern, never a loss.
  Matrix growth = growth_fixture();
  use_matrix(growth, 3, kModelExponentialGrowth);
  // This must come after use_matrix, which sets the count from the matrix. Nine values hold three
  // cases, so the fourth case starts just past the end.
  evaluation_context().case_count = 4;
  EXPECT_EQ(loss_of(kGrowthParameters), kFaultyLoss);
}

// With scores 0 the first value of a row becomes the prediction and the second the residual, so
// the inputs are gone after one pass. That is why each part of the test builds its own matrix.
TEST(ScoresMode, RowsReceivePredictedValuesAndResiduals) {
  Matrix m = growth_fixture();
  use_matrix(m, 3, kModelExponentialGrowth, kLossLeastSquares, kInputCodesNoCounts, 0.0, 0, 0);
  loss_of(kGrowthParameters);
  EXPECT_NEAR(m.values[0], 1 + std::exp(0.5), 1e-15);
  EXPECT_NEAR(m.values[1], 2.5 - (1 + std::exp(0.5)), 1e-15);  // observed - predicted
  EXPECT_EQ(m.values[2], 1.0);                                  // the case number stays

  Matrix b = binary_fixture(false);
  use_matrix(b, 2, kModelLogit, kLossMaximumLikelihood, kInputCodesNoCounts, 0.0, 0, 0);
  loss_of({-1.0, 0.5});
  EXPECT_NEAR(b.values[3], 0.5, 1e-15);        // case 2: l = 0
  EXPECT_NEAR(b.values[4], 0.5, 1e-15);        // code 1 - 0.5
  EXPECT_NEAR(b.values[6], 0.7310585786300049, 1e-15);   // case 3: l = 1
  EXPECT_NEAR(b.values[7], 0.2689414213699951, 1e-15);

  NonlinearModelSettings model;
  NonlinearRunSettings run;
  compile_pair("V2 = B*V1", "ABS(PRED-OBS)", 2, model, run);
  Matrix u{{2, 5, 1}, 3};
  use_matrix(u, 1, kModelUser, kLossLeastSquares, kInputCodesNoCounts, 0.0, 0, 0);
  // The prediction is 3 * 2 = 6 against 5, so the loss is 1. The stored residual is -1: it is
  // observed minus predicted, even though the loss statement takes PRED-OBS.
  EXPECT_EQ(loss_of({3.0}, run.model_code, run.loss_code), 1.0);
  EXPECT_EQ(u.values[0], 6.0);
  EXPECT_EQ(u.values[1], -1.0);
}

// A case store that keeps its elements out of the evaluation's reach.
class FakeStore final : public CaseStoreElements {
 public:
  // The store owns its own copy of the rows, so whatever the pass writes shows up in values_ and
  // not in the caller's matrix.
  explicit FakeStore(std::vector<double> values) : values_(std::move(values)) {}
  // The index is zero-based over the rows laid end to end: with three values per case, index 3 is
  // the first value of case 2. at() throws on an index outside the rows, and the counter lets a
  // test prove that this path was used.
  double read_element(std::int32_t index) override {
    ++reads;
    return values_.at(static_cast<std::size_t>(index));
  }
  void write_element(std::int32_t index, double value) override { values_.at(static_cast<std::size_t>(index)) = value; }
  int reads = 0;
  std::vector<double> values_;
};

TEST(StoreAccess, RowsThroughTheCaseStoreGiveTheSameLoss) {
  FakeStore store(growth_fixture().values);
  // The span of values is empty, so the pass can reach the rows only through the store. Scores is
  // 0 here, which exercises writing as well as reading.
  set_evaluation_context(3, 3, 0, CaseMatrix{{}, &store}, 3, kModelExponentialGrowth, 2, kLossLeastSquares,
                         kInputCodesNoCounts, 0, 0.0, 0);
  EXPECT_NEAR(loss_of(kGrowthParameters), kGrowthLoss, 1e-14);
  EXPECT_GT(store.reads, 0);
  EXPECT_NEAR(store.values_[3], 1 + std::exp(0.7), 1e-15);  // scores written through the store
}

// Pseudo-random rows of `row_length` values, the case number last: values
// in 0..2, the dependent's column (row_length - 1 - tail) 0 or 1 when binary.
Matrix random_rows(int cases, int row_length, bool binary = false, int tail = 0) {
  Matrix m{{}, row_length};
  std::uint64_t state = 12345;
  auto next = [&state] {
    // A linear congruential step that relies on unsigned wrap-around at 64 bits. The fixed seed
    // gives the same rows on every run; the top 53 bits scaled by 2^-53 give values from 0 up to
    // but not including 1.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  for (int i = 1; i <= cases; ++i) {
    for (int c = 1; c < row_length; ++c) {
      // For rows x, code, count, case the row length is 4 and tail is 1, so c = 2 is the
      // dependent. The count in column 3 is then an ordinary value between 0 and 2, not a whole
      // number.
      const bool dependent = c == row_length - 1 - tail;
      m.values.push_back(binary && dependent ? (next() < 0.5 ? 0.0 : 1.0) : 2.0 * next());
    }
    m.values.push_back(i);
  }
  return m;
}

// The loss of the same rows read through the store's element access only,
// as every pass read them before rows could be viewed in memory.
double loss_by_elements(const Matrix& m, int parameters, std::int16_t model, std::int16_t loss_type,
                        std::int16_t contents, double breakpoint, std::int16_t loss_variables,
                        const std::vector<double>& p, const StackCode& model_code = {},
                        const StackCode& loss_code = {}, double* ssr = nullptr) {
  FakeStore store(m.values);
  // The context keeps a pointer to this local store, which is gone once the function returns.
  // Callers must install another context before they evaluate again.
  set_evaluation_context(m.cases(), static_cast<std::int16_t>(m.row_length), loss_variables, CaseMatrix{{}, &store},
                         static_cast<std::int16_t>(parameters), model, 2, loss_type, contents, 1, breakpoint, 0);
  const double loss = loss_of(p, model_code, loss_code, ssr);
  EXPECT_GT(store.reads, 0);
  return loss;
}

TEST(LossPass, WithoutFaultsTheLossIsTheCaseSumInCaseOrderToTheLastBit) {
  // Exponential growth y = c + exp(b0 + b1 x), summed case by case here.
  Matrix m = random_rows(2000, 3);
  const std::vector<double> p{0.7, -0.3, 1.1};
  double expected = 0.0;
  for (int i = 0; i < m.cases(); ++i) {
    const double x = m.values[static_cast<std::size_t>(3 * i)];
    const double y = m.values[static_cast<std::size_t>(3 * i + 1)];
    // The order of the operations matters: b0 first, then b1 * x, then c added to the exponential.
    // Floating-point addition is not associative, so regrouping these lines or summing the cases
    // in another order could change the last bits that the test compares.
    double l = p[1];
    l += p[2] * x;
    const double r = p[0] + std::exp(l) - y;
    expected += r * r;
  }
  use_matrix(m, 3, kModelExponentialGrowth);
  double ssr = 0.0;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(loss_of(p, {}, {}, &ssr)), std::bit_cast<std::uint64_t>(expected));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ssr), std::bit_cast<std::uint64_t>(expected));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(loss_by_elements(m, 3, kModelExponentialGrowth, kLossLeastSquares,
                                                          kInputCodesNoCounts, 0.0, 0, p)),
            std::bit_cast<std::uint64_t>(expected));
}

TEST(LossPass, RowsInMemoryGiveTheLossOfTheElementAccessForEveryModel) {
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  // The user model's rows have five values: V1, V2, the dependent V3, one loss variable and the
  // case number. The same compiled codes are handed to the built-in models too.
  compile_pair("V3 = A*EXP(B*V1)/(1+V2**2)", "ABS(PRED-OBS)*V1", 3, model, run);
  struct Case {
    const char* what;
    Matrix m;
    int parameters;
    std::int16_t model, loss_type, contents;
    double breakpoint;
    std::int16_t loss_variables;
    std::vector<double> p;
  } cases[] = {
      {"growth, two variables", random_rows(700, 4), 4, kModelExponentialGrowth, kLossLeastSquares,
       kInputCodesNoCounts, 0.0, 0, {0.5, -1.0, 0.4, 0.8}},
      {"piecewise, breakpoint estimated", random_rows(700, 3), 5, kModelPiecewiseLinear, kLossLeastSquares,
       kInputCodesNoCounts, static_cast<double>(kBreakpointEstimated), 0, {0.1, 1.0, 2.0, -0.5, 1.0}},
      {"logit, likelihood with counts", random_rows(700, 4, true, 1), 2, kModelLogit, kLossMaximumLikelihood,
       kInputCodesAndCounts, 0.0, 0, {-0.4, 0.9}},
      {"probit, least squares", random_rows(700, 3, true), 2, kModelProbit, kLossLeastSquares, kInputCodesNoCounts,
       0.0, 0, {0.2, -0.6}},
      {"user model and loss", random_rows(700, 5), 2, kModelUser, kLossLeastSquares, kInputCodesNoCounts, 0.0, 1,
       {1.5, 0.3}},
  };
  for (Case& c : cases) {
    use_matrix(c.m, c.parameters, c.model, c.loss_type, c.contents, c.breakpoint, c.loss_variables);
    double view_ssr = 0.0, elements_ssr = 0.0;
    const double view = loss_of(c.p, run.model_code, run.loss_code, &view_ssr);
    const double elements = loss_by_elements(c.m, c.parameters, c.model, c.loss_type, c.contents, c.breakpoint,
                                             c.loss_variables, c.p, run.model_code, run.loss_code, &elements_ssr);
    // Two huge losses could also agree bit for bit; the bound rules that out before the
    // comparison.
    EXPECT_LT(view, 1e30) << c.what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(view), std::bit_cast<std::uint64_t>(elements)) << c.what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(view_ssr), std::bit_cast<std::uint64_t>(elements_ssr)) << c.what;
  }
}

TEST(LossPass, OneFaultingCaseAmongManyGivesTheFaultyLossAndTheNextPassIsClean) {
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  compile_pair("V2 = B+LOG(V1)", "( PRED - OBS ) ** 2", 2, model, run);
  Matrix m = random_rows(1001, 3);
  // Shifts x from 0..2 to 0.5..2.5, which keeps the logarithm away from 0, so the value set on the
  // next line is the only fault. It has 500 valid cases on either side.
  for (int i = 0; i < m.cases(); ++i) m.values[static_cast<std::size_t>(3 * i)] += 0.5;
  m.values[3 * 500] = -1.0;  // case 501: the logarithm of a negative value
  use_matrix(m, 1, kModelUser);
  EXPECT_EQ(loss_of({1.0}, run.model_code, run.loss_code), kFaultyLoss);
  EXPECT_EQ(loss_by_elements(m, 1, kModelUser, kLossLeastSquares, kInputCodesNoCounts, 0.0, 0, {1.0},
                             run.model_code, run.loss_code),
            kFaultyLoss);
  m.values[3 * 500] = 1.0;
  use_matrix(m, 1, kModelUser);
  // With x in 0.5..2.5 the prediction 1 + ln x lies between 0.31 and 1.92 and y between 0 and 2,
  // so each squared residual is below 4 and 1001 cases stay under 4004.
  EXPECT_LT(loss_of({1.0}, run.model_code, run.loss_code), 1e4);
}

TEST(EvaluateLoss, UsesTheModuleCodesAndKeepsTheSumOfSquares) {
  // evaluate_loss takes no codes and uses those in the module-wide settings. They are reset before
  // the test to start from a known state and again at the end so that the compiled statements do
  // not carry over to other tests.
  reset_nonlinear_settings();
  compile_pair("V2 = C + EXP(B0 + B1*V1)", "ABS(PRED-OBS)", 2, nonlinear_model_settings(),
               nonlinear_run_settings());
  Matrix m = growth_fixture();
  use_matrix(m, 3, kModelUser);
  double loss = 0;
  EXPECT_FALSE(evaluate_loss(kGrowthParameters, 0, loss));
  // |r| summed: 0.14872127 + 0.01375271 + 1.45960311
  EXPECT_NEAR(loss, 0.1487212707001282 + 0.0137527074704766 + 1.45960311115695, 1e-13);
  // The loss is a sum of absolute residuals, about 1.622, while the sum of squares is 2.153, so a
  // mix-up of the two would show.
  EXPECT_NEAR(loss_sum_of_squares(), kGrowthLoss, 1e-14);
  reset_nonlinear_settings();
}

TEST(ColumnMap, RowOrderByModel) {
  NonlinearModelSettings model;
  NonlinearRunSettings run;
  const std::vector<FixedText<8>> names{FixedText<8>("A"), FixedText<8>("B"), FixedText<8>("C"),
                                        FixedText<8>("D"), FixedText<8>("E")};
  // Variable numbers start at 1 and these vectors at 0: variable 4 is "D" with missing value -4,
  // and variable 1 is "A" with -1.
  const std::vector<double> missing{-1, -2, -3, -4, -5};
  model.independent_count = 2;
  model.independent_variables[0] = 4;
  model.independent_variables[1] = 1;
  run.dependent_variable = 2;
  run.count_variable = 5;
  run.loss_variable_count = 1;
  run.loss_variables[0] = 3;

  struct Case {
    std::int16_t model_type, contents;
    std::vector<int> columns;
    int before_loss;
  } cases[] = {{kModelExponentialGrowth, kInputCodesAndCounts, {4, 1, 2}, 3},
               {kModelLogit, kInputCodesNoCounts, {4, 1, 2}, 3},
               {kModelProbit, kInputCodesAndCounts, {4, 1, 2, 5}, 4},
               {kModelUser, kInputCodesAndCounts, {4, 1, 2, 3}, 3}};
  for (const Case& c : cases) {
    model.model_type = c.model_type;
    model.input_contents = c.contents;
    // The same settings serve each round, so the map has to be rebuilt from nothing; columns left
    // from the probit round would show up in the user model's count.
    ASSERT_EQ(build_column_map(model, run, names, missing), static_cast<int>(c.columns.size()));
    const ColumnMap& map = run.column_map;
    EXPECT_EQ(std::vector<int>(map.variables.begin(), map.variables.begin() + map.count), c.columns);
    EXPECT_EQ(run.values_before_loss, c.before_loss);
    EXPECT_EQ(values_per_case(run), map.count + 1);
    EXPECT_EQ(map.names[0].str(), "D");
    EXPECT_EQ(map.missing_values[1], -1.0);
  }
}

}  // namespace
}  // namespace qta
