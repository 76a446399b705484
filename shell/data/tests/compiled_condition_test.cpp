// The case reader's compiled condition against the postfix evaluator: a
// table of conditions over records with missing values and edge values, in
// both widths and modes, hand-made codes that do not evaluate, and the form
// made anew for a new pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "shell/core/byte_codec.h"
#include "shell/data/compiled_condition.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::FixtureValue;

class CompiledConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = data_description();
    case_selection_condition() = CaseSelectionCondition{};
  }
  void TearDown() override {
    case_selection_condition() = CaseSelectionCondition{};
    data_description() = saved_;
  }
  static int compile(const std::string& text) {
    case_selection_condition().text = FixedText<152>(text);
    int position = 0;
    return compile_selection_text(3, position);
  }
  DataDescription saved_;
};

// A record from the case-number slot on: the case number, then V1..V3.
std::vector<std::byte> record(int width, double case_number, const std::vector<FixtureValue>& values) {
  std::string bytes = test::value_bytes(case_number, width);
  for (const auto& v : values) bytes += test::value_bytes(v, width);
  std::vector<std::byte> out(bytes.size());
  std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

std::vector<std::vector<FixtureValue>> edge_values() {
  const double inf = std::numeric_limits<double>::infinity();
  return {
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, 1.0},
      {5.0, 5.0, -5.0},
      {4.999, 5.0, 5.001},
      {FixtureValue::special(-1), 5.0, 0.0},
      {5.0, FixtureValue::special(-2), 5.0},
      {FixtureValue::special(-999), FixtureValue::special(-1), 2.0},
      {inf, -inf, 1.0E30},
      {-1.0E-30, 1.0E-30, -2.5},
      {1.0, 2.0, 3.0},
      {0.1, 0.30000001, 1.0E31},
  };
}

TEST_F(CompiledConditionTest, AnswersAsThePostfixEvaluator) {
  const char* texts[] = {
      "V1=5",           "V1<5",          "V1>5",           "V1<>5",         "V1<=5",
      "V1>=5",          "V1=V2",         "V1<V2",          "V1>=V2",        "V2<>V1",
      "V1=0",           "V1=-0",         "V3>1000000",     "V0>3",          "V0<=V3",
      "5=V1",           "0.1=V1",        "V1=1 OR V2=2",   "V1=1 AND V2=2", "NOT V1=5",
      "NOT (V1=5 OR V2<>5) AND V0>2",    "V1=1 OR NOT V2<>2 AND V3<3",       "~V1#2 & V2><3 ! V3<=-4.5",
      "((V1<V2) AND (V2<V3)) OR V0=11",  "V1=V1",         "NOT V1=V1",      "1=1",           "1<2 AND 2>3",
  };
  for (int width : {4, 8}) {
    data_description().value_width = static_cast<std::int16_t>(width);
    const auto rows = edge_values();
    for (const char* text : texts) {
      ASSERT_EQ(compile(text), 0) << text;
      for (int mode : {1, 0}) {
        case_selection_condition().mode = static_cast<std::uint8_t>(mode);
        for (std::size_t k = 0; k < rows.size(); ++k) {
          SCOPED_TRACE(std::string(text) + " width " + std::to_string(width) + " mode " + std::to_string(mode) +
                       " row " + std::to_string(k + 1));
          const auto r = record(width, static_cast<double>(k + 1), rows[k]);
          EXPECT_EQ(evaluate_compiled_condition(r, k == 0), evaluate_condition(r));
        }
      }
    }
  }
}

TEST_F(CompiledConditionTest, WorkedAnswersOnMissingAndEdgeValues) {
  // 0 use, 1 leave out, worked by hand: a missing value makes '=', '<' and
  // '<=' true; -0 equals 0; infinities are ordered.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    FixtureValue v1;
    int result;
  } table[] = {
      {"V1=5", FixtureValue::special(-1), 0},  {"V1>=5", FixtureValue::special(-1), 1},
      {"V1<>5", FixtureValue::special(-3), 1}, {"V1<-5", FixtureValue::special(-3), 0},
      {"V1=0", -0.0, 0},                       {"V1>1000", inf, 0},
      {"V1<0", -inf, 0},                       {"NOT V1=5", FixtureValue::special(-1), 1},
  };
  for (int width : {4, 8}) {
    data_description().value_width = static_cast<std::int16_t>(width);
    for (const auto& c : table) {
      SCOPED_TRACE(std::string(c.text) + " width " + std::to_string(width));
      ASSERT_EQ(compile(c.text), 0);
      EXPECT_EQ(evaluate_compiled_condition(record(width, 1, {c.v1, 0.0, 0.0}), true), c.result);
    }
  }
}

TEST_F(CompiledConditionTest, HandMadeCodesAndThoseThatDoNotEvaluate) {
  // V0 = 7, V1 = 1, V2 = 2, V3 = 3; constant 1 is 2, the rest of the table 0.
  struct Case {
    int width;
    std::vector<std::int16_t> code;
    int constants;
    int mode;
    int result;
  } table[] = {
      {4, {}, 0, 1, 0},                    // no code: every case is used
      {4, {}, 0, 0, 0},                    // ... in either mode
      {4, {3, 1001, -3, -7}, 1, 1, 1},     // NOT V3>2
      {4, {3, 1001, -3, -7}, 1, 0, 0},     // ... excluded, so used
      {4, {1, 1, 5}, 0, 1, 0},             // a relation word outside -1..-6 acts as '='
      {4, {1, 2, -7}, 0, 1, 1},            // ... a logical word too: 1=2 is false
      {4, {1, 1, -1, -3}, 0, 1, 1},        // a logical word outside -7..-9 acts as NOT
      {4, {1, 1001}, 1, 1, 1},             // an operand without its relation
      {4, {1, 1001}, 1, 0, 1},             // ... leaves the case out in either mode
      {4, {1, 1002, -1}, 1, 1, 1},         // a constant past the last one
      {4, {1, -7, -1}, 0, 1, 1},           // a second operand that is an operator
      {4, {1, 1, -1, -8}, 0, 1, 1},        // AND with one value
      {4, {1, 1, -1, 2, 2, -1}, 0, 1, 1},  // two values left
      {4, {-7, 1, 1, -1}, 0, 1, 1},        // NOT before any value
      {4, {4, 1001, -1}, 1, 1, 1},         // V4 lies past the record
      {4, {1152, 1, -4}, 152, 1, 0},       // the last 4-byte constant (0) <> V1
      {8, {1076, 1, -4}, 100, 1, 0},       // the last 8-byte constant that fits
      {8, {1077, 1, -4}, 100, 1, 1},       // the first past the 608 bytes
  };
  for (const auto& c : table) {
    SCOPED_TRACE(testing::PrintToString(c.code) + " width " + std::to_string(c.width) + " mode " +
                 std::to_string(c.mode));
    data_description().value_width = static_cast<std::int16_t>(c.width);
    CaseSelectionCondition& s = case_selection_condition();
    s = CaseSelectionCondition{};
    if (c.width == 8) put_f64le(s.constants, 0, 2.0);
    else put_f32le(s.constants, 0, 2.0f);
    std::copy(c.code.begin(), c.code.end(), s.code.begin());
    s.next_code = static_cast<std::int16_t>(1 + c.code.size());
    s.next_constant = static_cast<std::int16_t>(kFirstConstantWord + c.constants);
    s.mode = static_cast<std::uint8_t>(c.mode);
    const auto r = record(c.width, 7, {1.0, 2.0, 3.0});
    EXPECT_EQ(evaluate_condition(r), c.result);
    EXPECT_EQ(evaluate_compiled_condition(r, true), c.result);
  }
}

TEST_F(CompiledConditionTest, AMissingConstantComparesUnordered) {
  // A value label's code may be a missing-data code: V1>code is false and
  // V1<=code true, whatever V1 holds.
  for (int width : {4, 8}) {
    data_description().value_width = static_cast<std::int16_t>(width);
    CaseSelectionCondition& s = case_selection_condition();
    s = CaseSelectionCondition{};
    std::fill_n(s.constants.begin(), width, std::byte{0xFF});
    s.next_constant = kFirstConstantWord + 1;
    s.next_code = 4;
    const auto r = record(width, 1, {1.0, 2.0, 3.0});
    for (const auto& [relop, result] : {std::pair{condition_code::kGreater, 1}, {condition_code::kLessEqual, 0}}) {
      s.code[0] = 1;
      s.code[1] = kFirstConstantWord;
      s.code[2] = relop;
      EXPECT_EQ(evaluate_condition(r), result) << width;
      EXPECT_EQ(evaluate_compiled_condition(r, true), result) << width;
    }
  }
}

TEST_F(CompiledConditionTest, ANewPassOrAnotherSizeMakesTheFormAnew) {
  data_description().value_width = 4;
  const auto r = record(4, 1, {1.0, 2.0, 3.0});
  ASSERT_EQ(compile("V1=1"), 0);
  EXPECT_EQ(evaluate_compiled_condition(r, true), 0);
  // The same sizes: a new pass sees the new condition.
  ASSERT_EQ(compile("V1=2"), 0);
  EXPECT_EQ(evaluate_compiled_condition(r, true), 1);
  // Other sizes or another width are seen on any case.
  ASSERT_EQ(compile("V1=1 OR V2=5"), 0);
  EXPECT_EQ(evaluate_compiled_condition(r, false), 0);
  data_description().value_width = 8;
  ASSERT_EQ(compile("V1=1 OR V2=5"), 0);
  const auto r8 = record(8, 1, {4.0, 5.0, 3.0});
  EXPECT_EQ(evaluate_compiled_condition(r8, false), 0);
  case_selection_condition().mode = 0;
  EXPECT_EQ(evaluate_compiled_condition(r8, false), 1) << "the mode is read on every case";
  clear_case_selection_condition();
  EXPECT_EQ(evaluate_compiled_condition(r8, false), 0);
}

}  // namespace
}  // namespace qta
