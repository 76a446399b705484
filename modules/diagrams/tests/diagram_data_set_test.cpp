// The diagram data set on fixture files: weighted statistics against hand
// values, missing values and weights, reuse, and a tiny window forced
// through the spill, the middle sort path and the external sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modules/diagrams/diagram_data_set.h"
#include "platform/io_error.h"
#include "platform/memory_arena.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::FixtureValue;

class DataSetTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_diagram_data_set();
    set_window_record_limit(0);
    weight_state() = WeightState{};
    selection_active() = 0;
    shared_settings().word(kWorkFileLocation) = 3;
    shared_settings().word(kOutputDestination) = 1;
  }
  void TearDown() override {
    set_window_record_limit(0);
    weight_state() = WeightState{};
    free_all_data_blocks();
    reset_memory_arena(16384);
    DataFileTest::TearDown();
  }
  void open(const test::RawFixture& f) {
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("cases.qta"), "cases.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
  }
  int load(std::int16_t a, std::int16_t b = 0, bool reload = false) {
    std::uint8_t flag = reload ? 1 : 0;
    const std::array<std::int16_t, 2> vars{a, b};
    const std::array<float, 2> md{-9999.0f, -9999.0f};
    return load_diagram_data_set(20, flag, b == 0 ? 1 : 2, vars, md, job);
  }
  std::vector<float> slot_values(int slot) {
    std::vector<float> v;
    for (std::int32_t k = 1; k <= diagram_store().records; ++k) {
      float x = 0;
      fetch_case_value(slot, k, x);
      v.push_back(x);
    }
    return v;
  }
  DiagramJob job;
};

// x, y, weight; a missing x, a missing y (code) and a zero weight.
test::RawFixture weighted_fixture() {
  test::RawFixture f;
  f.names = {"X", "Y", "W"};
  f.rows = {{1, 2, 1}, {2, 3, 2}, {4, 7, 1}, {-9999.0, 5, 1}, {3, FixtureValue::special(-1), 1}, {9, 9, 0}};
  return f;
}

TEST_F(DataSetTest, WeightedMomentsAndRegressionLine) {
  open(weighted_fixture());
  weight_state().on = true;
  weight_state().variable = 3;
  ASSERT_EQ(load(1, 2), 0);
  // Valid: (1,2,w1) (2,3,w2) (4,7,w1); W = 4. By hand: mean x 9/4, var x
  // 4.75/4, mean y 15/4, cov 8.25/4, slope 2.0625/1.1875.
  const DiagramSetState& st = diagram_set_state();
  EXPECT_EQ(diagram_store().records, 3);
  EXPECT_EQ(job.valid_cases, 4);
  EXPECT_FLOAT_EQ(job.valid_weight, 4.0f);
  EXPECT_EQ(job.selected_cases, 6);  // the zero weight is neither selected nor valid
  EXPECT_FLOAT_EQ(st.mean[0], 2.25f);
  EXPECT_FLOAT_EQ(st.variance[0], 1.1875f);
  EXPECT_FLOAT_EQ(st.mean[1], 3.75f);
  EXPECT_NEAR(job.slope, 2.0625 / 1.1875, 1e-12);
  EXPECT_NEAR(job.intercept, 3.75 - 2.25 * 2.0625 / 1.1875, 1e-12);
  EXPECT_FLOAT_EQ(job.minimum[0], 1.0f);
  EXPECT_FLOAT_EQ(job.maximum[1], 7.0f);
  EXPECT_EQ(slot_values(3), (std::vector<float>{1, 2, 1}));
}

TEST_F(DataSetTest, ConstantXGivesAHorizontalLineAndOneCaseHasNoSpread) {
  DiagramMoments m;
  m.add(2, 5, 1, 1);
  EXPECT_EQ(m.mean[0], 5);
  EXPECT_EQ(m.variance[0], 0);
  m.add(2, 5, 3, 1);
  double a = 0, b = 0;
  m.regression_line(a, b);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(a, 2);
}

TEST_F(DataSetTest, ReuseSeenByTheDataFileReads) {
  open(weighted_fixture());
  ASSERT_EQ(load(1), 0);
  std::int64_t reads = data_file_reads();
  ASSERT_EQ(load(1), 0);  // same variable
  EXPECT_EQ(data_file_reads(), reads);
  ASSERT_EQ(load(1, 2), 0);
  reads = data_file_reads();
  ASSERT_EQ(load(2, 1), 0);  // swapped pair
  EXPECT_EQ(data_file_reads(), reads);
  EXPECT_EQ(diagram_set_state().x_slot, 2);
  ASSERT_EQ(load(1), 0);  // cases were dropped for y: rebuilt
  EXPECT_GT(data_file_reads(), reads);
  reads = data_file_reads();
  weight_state().on = true;  // a weight switched on: rebuilt
  weight_state().variable = 3;
  ASSERT_EQ(load(1), 0);
  EXPECT_GT(data_file_reads(), reads);
  reads = data_file_reads();
  ASSERT_EQ(load(1, 0, true), 0);  // the reload flag
  EXPECT_GT(data_file_reads(), reads);
}

test::RawFixture values_fixture(const std::vector<float>& x) {
  test::RawFixture f;
  f.names = {"X", "K"};
  for (std::size_t i = 0; i < x.size(); ++i) f.rows.push_back({x[i], static_cast<double>(i + 1)});
  return f;
}

TEST_F(DataSetTest, TinyWindowThroughAllThreeSortPaths) {
  // 23 values with ties; slot 2 carries the load order along.
  const std::vector<float> x{5, 3, 9, 3, 1, 7, 3, 8, 2, 6, 4, 0, 9, 5, 3, 1, 2, 8, 7, 6, 4, 3, 0};
  open(values_fixture(x));
  std::vector<float> sorted = x;
  std::sort(sorted.begin(), sorted.end());
  set_window_record_limit(10);
  ASSERT_EQ(load(1, 2), 0);
  EXPECT_EQ(diagram_store().window_records, 10);
  EXPECT_EQ(diagram_store().file_records, 13);
  EXPECT_TRUE(dir.exists("~qta.2"));
  EXPECT_EQ(slot_values(1), x);
  // In the window.
  ASSERT_EQ(sort_data_set(1, 10, 1), 0);
  std::vector<float> head(x.begin(), x.begin() + 10);
  std::sort(head.begin(), head.end());
  const std::vector<float> first = slot_values(1);
  EXPECT_EQ(std::vector<float>(first.begin(), first.begin() + 10), head);
  // In the file, fitting the window: the window comes back untouched.
  ASSERT_EQ(sort_data_set(12, 10, 1), 0);
  std::vector<float> mid(x.begin() + 11, x.begin() + 21);
  std::sort(mid.begin(), mid.end());
  const std::vector<float> after = slot_values(1);
  EXPECT_EQ(std::vector<float>(after.begin() + 11, after.begin() + 21), mid);
  EXPECT_EQ(std::vector<float>(after.begin(), after.begin() + 10), head);
  // The whole set: external sort in three runs. Whole records move.
  ASSERT_EQ(sort_whole_data_set(), 0);
  EXPECT_EQ(slot_values(1), sorted);
  const std::vector<float> order = slot_values(2);
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(x[static_cast<std::size_t>(order[k]) - 1], sorted[k]);
}

TEST_F(DataSetTest, ExactlyAWindowOfCasesMakesNoWorkFile) {
  open(values_fixture({3, 1, 2, 5}));
  set_window_record_limit(4);
  ASSERT_EQ(load(1), 0);
  EXPECT_EQ(diagram_store().file_records, 0);
  EXPECT_FALSE(dir.exists("~qta.2"));
}

TEST_F(DataSetTest, MergeWithoutRoomStopsWithItsText) {
  std::vector<float> x;
  for (int k = 0; k < 40; ++k) x.push_back(static_cast<float>((k * 7) % 40));
  open(values_fixture(x));
  set_window_record_limit(4);
  ASSERT_EQ(load(1), 0);
  // Fill the arena so that no merge buffer fits.
  while (get_largest_free_block() > 0) {
    if (allocate_dos_block(get_largest_free_block()) == 0) break;
  }
  io_error_word() = 0;
  EXPECT_EQ(sort_data_set(1, 40, 1), 1);
  EXPECT_EQ(io_error_word(), kSortFailedMark);
  EXPECT_TRUE(shown(" Out of DOS work space; cannot sort data "));
  io_error_word() = 0;
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// A large range in memory: negatives, fractions, zeros of both signs, huge
// and tiny magnitudes and many ties come out ascending, whole records moved.
TEST_F(DataSetTest, LargeSortInMemoryKeepsRecordsWhole) {
  std::vector<float> x;
  for (int k = 0; k < 6000; ++k) {
    const int m = (k * 7919) % 6007;
    float v = static_cast<float>(m % 500) - 250.0f + (m % 3) * 0.25f;
    if (k % 97 == 0) v = -0.0f;
    if (k % 101 == 0) v = 3.0e7f * (k % 2 ? 1.0f : -1.0f);
    if (k % 103 == 0) v = 1.0e-20f;
    x.push_back(v);
  }
  open(values_fixture(x));
  ASSERT_EQ(load(1, 2), 0);
  ASSERT_EQ(sort_whole_data_set(), 0);
  const std::vector<float> got = slot_values(1);
  std::vector<float> sorted = x;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(got, sorted);
  const std::vector<float> order = slot_values(2);
  for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(x[static_cast<std::size_t>(order[k]) - 1], got[k]) << k;
}

}  // namespace
}  // namespace qta
