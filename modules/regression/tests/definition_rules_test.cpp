// The value rules of the definition dialog and the check of a new model
// against the kept equation.
#include "modules/regression/definition_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace qta {
namespace {

TEST(DefinitionRules, ToleranceStepsAndLambda) {
  struct Case {
    float typed, kept;
    bool refused;
  } tolerances[] = {{1.0e-12f, 1.0e-25f, true}, {1.0e-9f, 1.0e-9f, false}, {0.9f, 0.01f, true},
                    {0.8f, 0.8f, false}, {0.05f, 0.05f, false}};
  for (const Case& c : tolerances) {
    const CheckedValue<float> r = check_tolerance(c.typed);
    EXPECT_EQ(r.value, c.kept) << c.typed;
    EXPECT_EQ(!r.message.empty(), c.refused) << c.typed;
  }
  EXPECT_EQ(check_tolerance(1.0e-12f).message, " Tolerance was set to minimum (1.00E-25).");
  EXPECT_EQ(check_tolerance(0.9f).message, " Maximum is 0.8.");
  for (const int typed : {0, 101, -3}) {
    const CheckedValue<std::int16_t> r = check_steps(typed, 7);
    EXPECT_EQ(r.value, 6);
    EXPECT_EQ(r.message, " Minimum number of steps is 1, maximum is 100.");
  }
  EXPECT_EQ(check_steps(100, 7).value, 100);
  EXPECT_TRUE(check_steps(1, 7).message.empty());
  EXPECT_FALSE(lambda_accepted(1.0f));
  EXPECT_FALSE(lambda_accepted(0.0f));
  EXPECT_TRUE(lambda_accepted(0.5f));
}

TEST(DefinitionRules, FPairsAndTheirMemory) {
  EXPECT_EQ(check_f_pair(4.0f, 4.0f), " F to remove must be less than F to enter.");
  EXPECT_EQ(check_f_pair(2.0f, -1.0f), " F cannot be negative.");
  EXPECT_TRUE(check_f_pair(12.0f, 3.0f).empty());
  remembered_f_pairs() = RememberedFPairs{};
  EXPECT_EQ(remembered_pair(1).enter, 1.0f);   // standard shares the forward pair
  EXPECT_EQ(remembered_pair(2).remove, 0.0f);
  EXPECT_EQ(remembered_pair(3).enter, 11.0f);
  EXPECT_EQ(remembered_pair(3).remove, 10.0f);
  remembered_pair(3) = {12.0f, 3.0f};
  EXPECT_EQ(remembered_pair(2).enter, 1.0f);
  EXPECT_EQ(remembered_pair(3).enter, 12.0f);
  remembered_f_pairs() = RememberedFPairs{};
}

// Positions 1..5 hold data-file numbers 11..15; the kept equation holds
// positions 1 and 2 of dependent 15.
TEST(DefinitionRules, KeptEquationCheck) {
  const std::vector<std::int16_t> variables{11, 12, 13, 14, 15};
  const std::vector<std::int16_t> entries{0, 1, 2, 15, 0, 0};
  struct Case {
    std::int16_t method, dependent;
    std::vector<std::int16_t> independents;
    std::int16_t kept;
    std::vector<std::int16_t> extra;
  } cases[] = {
      {1, 15, {11, 12, 13}, 2, {3}},        // one more: C's position
      {1, 15, {11}, 2, {2}},                // one fewer: B's position
      {1, 15, {11, 13, 14}, -1, {}},        // B is not among the new independents
      {1, 14, {11, 12, 13}, -1, {}},        // another dependent
      {2, 15, {11, 12, 13}, -1, {}},        // not the standard method
      {1, 15, {11, 12}, -1, {}},            // the same size
      {1, 15, {13}, -1, {}},                // k > m: 13 was not kept
  };
  for (const Case& c : cases) {
    KeptEquationInput in;
    in.method = c.method;
    in.dependent_count = 1;
    in.dependent = c.dependent;
    in.independents = c.independents;
    in.kept_count = 2;
    in.step_entries = entries;
    in.variables = variables;
    const KeptEquationResult r = check_kept_equation(in);
    SCOPED_TRACE(c.independents.size());
    EXPECT_EQ(r.kept_count, c.kept);
    ASSERT_EQ(r.extra_count, static_cast<int>(c.extra.size()));
    for (std::size_t k = 0; k < c.extra.size(); ++k) EXPECT_EQ(r.extra[k], c.extra[k]);
  }
}

}  // namespace
}  // namespace qta
