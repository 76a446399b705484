// The condition compiler as a table of texts and codes, and the evaluator
// on cases with missing-data codes.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "shell/core/byte_codec.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Compiles condition texts and compares the postfix words, constants, error numbers and stop
// positions, then runs compiled conditions over hand-built case records. Set-up opens a
// 12-variable file on unit 3, so that variable numbers and the labels of V2 have something to
// refer to. The tests share one global condition: the helpers put a text into it, compile it in
// place and read the code and constants back. A later successful compile therefore replaces what
// an earlier one left.
class ConditionTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    case_selection_condition() = CaseSelectionCondition{};
    // 12 variables; V2 has the labels YES = 1 and NO = 0.
    test::RawFixture f;
    for (int j = 1; j <= 12; ++j) f.names.push_back(std::string("V") + std::to_string(j));
    f.value_labels = {{2, {{1.0f, "YES"}, {0.0f, "NO"}}}};
    f.rows = {std::vector<test::FixtureValue>(12, 1.0)};
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("d.qta"), "d.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
  }
  // The compiler takes its text from the shared condition, so the text has to be stored there
  // first. The result is 0 or an error number, and position comes back as the one-based column
  // where compiling stopped. The limit of 12 has to match the number of variables in the fixture.
  int compile(const std::string& text, int& position) {
    case_selection_condition().text = FixedText<152>(text);
    return compile_selection_text(12, position);
  }
  // next_code is the one-based place of the next free word, so next_code - 1 words are in use.
  // With next_code at 1 the result is an empty vector.
  std::vector<int> code() const {
    const auto& c = case_selection_condition();
    return std::vector<int>(c.code.begin(), c.code.begin() + (c.next_code - 1));
  }
  // k counts from 1 and each constant takes four bytes, so constant 2 is read at byte 4. This
  // holds only while the value width is 4.
  float constant(int k) const {
    return get_f32le(case_selection_condition().constants, static_cast<std::size_t>(4 * (k - 1)));
  }
};

// Operands come before their operator. Words from 1001 up name constants in order of appearance,
// smaller ones are variable numbers, and V0 is word 0. The relations =, <, >, <>, <= and >= are -1
// to -6; NOT, AND and OR are -7, -8 and -9. NOT binds tighter than AND, and AND tighter than OR:
// in "V1=1 OR NOT V2<>2 AND V3<3" the -7 follows the second comparison at once, -8 joins it to the
// third, and -9 comes last.
TEST_F(ConditionTest, CompilesToPostfixCode) {
  struct Case {
    std::string text;
    std::vector<int> code;
  } table[] = {
      {"V1=0 OR V1=1", {1, 1001, -1, 1, 1002, -1, -9}},
      {"v1=0 or v1=1", {1, 1001, -1, 1, 1002, -1, -9}},
      {"(V1=0 OR V2='Yes') AND V12=V1", {1, 1001, -1, 2, 1002, -1, -9, 12, 1, -1, -8}},
      {"NOT V1=1 AND V2>=2", {1, 1001, -1, -7, 2, 1002, -6, -8}},
      {"V1=1 OR NOT V2<>2 AND V3<3", {1, 1001, -1, 2, 1002, -4, -7, 3, 1003, -2, -8, -9}},
      {"V1=1 AND V2=2 AND V3=3", {1, 1001, -1, 2, 1002, -1, -8, 3, 1003, -1, -8}},
      {"~V1#2 & V2><3 ! V3<=-4.5", {1, 1001, -4, -7, 2, 1002, -4, -8, 3, 1003, -5, -9}},
      {"V1>+2", {1, 1001, -3}},
      {"NOT (V1=1 OR V2=2) AND V0>100", {1, 1001, -1, 2, 1002, -1, -9, -7, 0, 1003, -3, -8}},
      {"'no'=V2", {1001, 2, -1}},
      {"V1=V2", {1, 2, -1}},
      {"((((((((((V1=1))))))))))", {1, 1001, -1}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.text);
    int position = 0;
    ASSERT_EQ(compile(c.text, position), 0);
    EXPECT_EQ(code(), c.code);
  }
  // Equal code words do not prove equal constants, so the stored values are checked apart. A
  // quoted label takes its value from the variable on the other side of the relation, on either
  // side and in any letter case: 'Yes' gives 1 and 'no' gives 0 for V2.
  int position = 0;
  ASSERT_EQ(compile("(V1=0 OR V2='Yes') AND V12=V1", position), 0);
  EXPECT_EQ(constant(1), 0.0f);
  EXPECT_EQ(constant(2), 1.0f) << "the label's code";
  ASSERT_EQ(compile("'no'=V2", position), 0);
  EXPECT_EQ(constant(1), 0.0f);
  ASSERT_EQ(compile("V3<=-4.5", position), 0);
  EXPECT_EQ(constant(1), -4.5f);
}

// Positions are one-based columns. "V1=1E40" stops at 5, on the E, because numbers have no
// exponent form here; a bad label stops at its opening quote; "V1=1 AND" stops at 9, one past its
// eight characters. Ten open parentheses compile in the table above, and the eleventh is error 6
// at column 11.
TEST_F(ConditionTest, ErrorsAndWhereTheyStop) {
  struct Case {
    std::string text;
    int error;
    int position;  // 0 = not checked
  } table[] = {
      {"X", 1, 1},
      {"V1=1 AN V2=1", 1, 0},
      {"V1=1E40", 1, 5},
      {"V1='ABCDEFGHI'", 1, 0},
      {"V1='MAYBE'", 1, 4},
      {"V1=999999999999999999999999999999999", 2, 0},
      {"V1=99999999999999999999999999999999", 0, 0},  // tested before each digit: 32 nines pass
      {"V1=''", 2, 0},
      {"V1='YES", 2, 0},
      {"V1=.5", 3, 4},
      {"V1=-", 3, 0},
      {"V=1", 4, 2},
      {"V13=1", 5, 0},
      {"V0='YES'", 5, 4},
      {"'YES'=V0", 5, 0},
      {"'YES'=1", 5, 1},
      {"(((((((((((V1=1", 6, 11},
      {"V1=1 AND", 7, 9},
      {"AND V1=1", 7, 1},
      {"V1=1)", 8, 5},
      {"V1=1 V2=2", 9, 6},
      {"(V1=1", 9, 0},
      {"V1", 10, 0},
      {"V1 AND", 10, 4},
      {"'YES' V2=1", 10, 0},
      {"V1=", 11, 0},
      {"V1=AND", 11, 4},
      {"'YES'='NO'", 11, 0},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.text);
    int position = 0;
    EXPECT_EQ(compile(c.text, position), c.error);
    if (c.position != 0) {
      EXPECT_EQ(position, c.position);
    }
  }
}

// The text is replaced before the compile, but code and constants change only on success. After a
// failure the stored text and the stored code therefore disagree, and only the result tells.
TEST_F(ConditionTest, FailedCompileKeepsTheOldCode) {
  int position = 0;
  ASSERT_EQ(compile("V1=7", position), 0);
  ASSERT_NE(compile("V1=", position), 0);
  EXPECT_EQ(code(), (std::vector<int>{1, 1001, -1}));
  EXPECT_EQ(constant(1), 7.0f);
}

// 148 NOTs and the three words of 1=1 make 151 code words, so the next free word is 152. One more
// NOT is refused.
TEST_F(ConditionTest, CodeStopsAtWhatTheFileTakes) {
  int position = 0;
  EXPECT_EQ(compile(std::string(148, '~') + "1=1", position), 0);
  EXPECT_EQ(case_selection_condition().next_code, 152);
  EXPECT_NE(compile(std::string(149, '~') + "1=1", position), 0);
  // 8-byte constants: 38 comparisons of two constants fill the table.
  data_description().value_width = 8;
  // Each comparison adds two constants, so 38 of them use 76 entries of eight bytes, 608 bytes in
  // all. The code comes to 38 * 3 + 37 = 151 words, which still fits.
  std::string many = "1=1";
  for (int k = 1; k < 38; ++k) many += "!1=1";
  EXPECT_EQ(compile(many, position), 0);
  EXPECT_EQ(case_selection_condition().next_constant, 1001 + 76);
}

// A case record from the case-number slot on: case number, then the values.
std::vector<std::byte> record(int width, double case_number, std::initializer_list<test::FixtureValue> values) {
  // The case number takes the first slot at the same width as the values, which is why V0 in a
  // condition reads it.
  std::string bytes = test::value_bytes(case_number, width);
  for (const auto& v : values) bytes += test::value_bytes(v, width);
  std::vector<std::byte> out(bytes.size());
  std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

// Result 0 keeps the case and 1 drops it. Mode 1 keeps cases that meet the condition, mode 0 those
// that do not. A missing-data code makes =, < and <= true and >, >= and <> false, so a missing V1
// is kept by "V1=5" and dropped by "V1<>5".
TEST_F(ConditionTest, EvaluatorFollowsTheUnorderedRuleInBothWidths) {
  const auto missing = test::FixtureValue::special(-1);
  const auto code_2 = test::FixtureValue::special(-2);
  struct Case {
    std::string text;
    int mode;
    test::FixtureValue v1;
    double case_number;
    int result;
  } table[] = {
      {"V1=5", 1, 5.0, 1, 0},       {"V1=5", 1, 4.0, 1, 1},      {"V1=5", 1, missing, 1, 0},
      {"V1<5", 1, missing, 1, 0},   {"V1<=5", 1, code_2, 1, 0},  {"V1>=5", 1, missing, 1, 1},
      {"V1>5", 1, missing, 1, 1},   {"V1<>5", 1, missing, 1, 1}, {"V1<>5", 1, 4.0, 1, 0},
      {"V1=1", 0, 1.0, 1, 1},       {"V1=1", 0, 2.0, 1, 0},      {"V0>100", 1, 0.0, 100, 1},
      {"V0>100", 1, 0.0, 101, 0},   {"NOT V1=1", 1, 1.0, 1, 1},  {"V1=1 OR V1=2", 1, 2.0, 1, 0},
      {"V1=1 AND V0=3", 1, 1.0, 2, 1},
  };
  for (int width : {4, 8}) {
    // The width must be set before compiling, since constants are stored at that width and the
    // record below is built to match.
    data_description().value_width = static_cast<std::int16_t>(width);
    for (const auto& c : table) {
      SCOPED_TRACE(c.text + " width " + std::to_string(width) + " mode " + std::to_string(c.mode));
      int position = 0;
      ASSERT_EQ(compile(c.text, position), 0);
      case_selection_condition().mode = static_cast<std::uint8_t>(c.mode);
      const auto r = record(width, c.case_number, {c.v1});
      EXPECT_EQ(evaluate_condition(r), c.result);
    }
  }
}

// Clearing puts both counters back to their first free places, 1 and 1001, and also drops the
// unsaved mark, so an emptied condition does not ask to be saved.
TEST_F(ConditionTest, ClearedConditionHasNoCode) {
  int position = 0;
  ASSERT_EQ(compile("V1=1", position), 0);
  mark_condition_unsaved();
  EXPECT_EQ(check_selection_unsaved(), 1);
  clear_case_selection_condition();
  EXPECT_EQ(case_selection_condition().next_code, 1);
  EXPECT_EQ(case_selection_condition().next_constant, 1001);
  EXPECT_EQ(check_selection_unsaved(), 0);
}

}  // namespace
}  // namespace qta
