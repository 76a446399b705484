// The plots' reader of valid values: weights by the ceil rule, missing
// values in pair mode, and the limit with its notice.
#include <gtest/gtest.h>

#include <vector>

#include "shell/data/case_reader.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/data/valid_values.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Reads valid values from a small three-variable file on unit 3, singly and in pairs, and checks
// weighting, missing values and the limit. Weighting is shared state, so it is reset before and
// after each test, and open() switches it on only once the file is there.
class ValidValuesTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    selection_active() = 0;
    weight_state() = WeightState{};
  }
  void TearDown() override {
    weight_state() = WeightState{};
    DataFileTest::TearDown();
  }
  void open(const std::vector<std::vector<test::FixtureValue>>& rows, bool weighted) {
    test::RawFixture f;
    f.names = {"X", "Y", "W"};
    f.missing = {-9.0, -9.0, -9999.0};
    f.rows = rows;
    ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("v.qta"), "v.qta", f).result, 0);
    weight_state().on = weighted;
    weight_state().variable = 3;
  }
};

TEST_F(ValidValuesTest, WeightsRepeatValuesAndAMissingSecondDropsThePair) {
  // The expected copies are three for weight 2.5, one each for 1 and 1.9, and none for 0, so plain
  // rounding up does not describe them.
  open({{1, 10, 2.5}, {2, -9, 1}, {3, 30, 1.9}, {-9, 40, 3}, {5, 50, 0}}, true);
  std::vector<float> values(20);
  // Single variable: 1 three times, 2 once, 3 once (1.9), -9 missing, weight 0 left out.
  std::int16_t single = 10;
  // The count goes in as the limit, 10, and comes back as the number stored, 5.
  ASSERT_EQ(read_valid_values(1, values, 0, single, -9.0, 0.0), 0);
  EXPECT_EQ(single, 5);
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 5), (std::vector<float>{1, 1, 1, 2, 3}));
  std::int16_t pairs = 10;
  // Counts are in pairs, so 4 means eight floats. The second row goes although its X is valid.
  ASSERT_EQ(read_valid_values(-1, values, 2, pairs, -9.0, -9.0), 0);
  EXPECT_EQ(pairs, 4);
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 8), (std::vector<float>{1, 10, 1, 10, 1, 10, 3, 30}));
}

// Exactly four cases under a limit of 4 give no notice; it takes a further case beyond the limit.
TEST_F(ValidValuesTest, LimitStopsWithTheNotice) {
  open({{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}}, false);
  std::vector<float> values(8);
  std::int16_t count = 4;
  ASSERT_EQ(read_valid_values(1, values, 2, count, -9.0, -9.0), 0);
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(shown("Only the first"));
  count = 3;
  ASSERT_EQ(read_valid_values(1, values, 2, count, -9.0, -9.0), 0);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(shown(" Only the first 3 cases will be included.  Press any key... ", 25));
  // Pairs lie as X, Y, so index 5 is the second value of the third pair.
  EXPECT_EQ(values[5], 3.0f);
}

}  // namespace
}  // namespace qta
