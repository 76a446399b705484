// The case store: work array, window in DOS memory, swap file.
#include "modules/nonlinear/case_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "modules/nonlinear/loss.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "platform/memory_arena.h"
#include "shell/core/units.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

bool is_all_ones(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return bits == ~std::uint64_t{0};
}

class CaseStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    shared_settings().word(kWorkFileLocation) = 3;
    test::use_script_console(dir, "");
  }
  void TearDown() override {
    close_case_store();
    reset_units();
    reset_memory_arena(16384);
  }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(CaseStoreTest, SmallWindowSpillsToTheSwapFileAndMovesBack) {
  reset_memory_arena(1);  // 63 free paragraphs: a window of 126 elements
  ASSERT_EQ(open_case_store(1000), 0);
  EXPECT_EQ(case_store_window().capacity, 126);
  EXPECT_EQ(case_store_window().swap_unit, 2);
  EXPECT_TRUE(dir.exists("~qta.2"));
  for (int j = 0; j < 1000; ++j) write_store_element(j, j * 0.5 + 1);
  for (int j = 0; j < 1000; ++j) ASSERT_EQ(read_store_element(j), j * 0.5 + 1) << j;
  // The first case again after the last: the window goes back to the start.
  EXPECT_EQ(read_store_element(0), 1.0);
  EXPECT_EQ(case_store_window().first_element, 0);
  EXPECT_EQ(read_store_element(999), 500.5);
  close_case_store();
  EXPECT_FALSE(dir.exists("~qta.2"));
}

TEST_F(CaseStoreTest, MatrixThatFitsNeverTouchesTheDisk) {
  ASSERT_EQ(open_case_store(6000), 0);
  EXPECT_EQ(case_store_window().swap_unit, 0);
  EXPECT_FALSE(dir.exists("~qta.2"));
  write_store_element(10, 2.5);
  EXPECT_EQ(read_store_element(10), 2.5);
  // Outside the window without a swap file: the all-ones pattern.
  EXPECT_TRUE(is_all_ones(read_store_element(case_store_window().capacity + 5)));
}

TEST_F(CaseStoreTest, WorkArrayUpToFiveThousandValuesThenTheWindow) {
  ASSERT_EQ(open_case_store(3 * 2000), 0);
  all_values_in_work_array() = true;
  put_matrix_value(1, 1, 3, 7.0);
  put_matrix_value(1666, 2, 3, 8.0);  // element 4999
  EXPECT_TRUE(all_values_in_work_array());
  put_matrix_value(1668, 1, 3, 9.0);  // element 5002: beyond the work array
  EXPECT_FALSE(all_values_in_work_array());
  double v = 0;
  get_matrix_value(1, 1, 3, v);
  EXPECT_EQ(v, 7.0);
  get_matrix_value(1668, 1, 3, v);
  EXPECT_EQ(v, 9.0);
  // With the flag cleared every fetch reads the window, which holds the
  // start only after load_store_start.
  fetch_matrix_value(1, 1, 3, v);
  EXPECT_NE(v, 7.0);
  std::vector<double> start(5000);
  for (int k = 0; k < 5000; ++k) start[static_cast<std::size_t>(k)] = store_work_array()[static_cast<std::size_t>(k)];
  load_store_start(5000, start);
  fetch_matrix_value(1, 1, 3, v);
  EXPECT_EQ(v, 7.0);
  fetch_matrix_value(1668, 1, 3, v);
  EXPECT_EQ(v, 9.0);
}

TEST_F(CaseStoreTest, LoadingTheStartThroughTheSwapFile) {
  reset_memory_arena(1);
  ASSERT_EQ(open_case_store(400), 0);
  for (int j = 200; j < 400; ++j) write_store_element(j, -j);
  std::vector<double> start(200);
  for (int k = 0; k < 200; ++k) start[static_cast<std::size_t>(k)] = k;
  load_store_start(200, start);
  for (int j = 0; j < 400; ++j) ASSERT_EQ(read_store_element(j), j < 200 ? j : -j) << j;
}

TEST_F(CaseStoreTest, LossThroughASmallWindowIsTheLossOfTheRowsInMemory) {
  // Rows of x1, x2, y and the case number: 126 elements a window, so rows
  // straddle its edges and the window moves through the swap file.
  reset_memory_arena(1);
  constexpr int kCases = 300, kRow = 4;
  ASSERT_EQ(open_case_store(kCases * kRow), 0);
  ASSERT_EQ(case_store_window().swap_unit, 2);
  std::vector<double> rows;
  for (int i = 1; i <= kCases; ++i) {
    const double x1 = 0.01 * i, x2 = std::sin(i);
    rows.insert(rows.end(), {x1, x2, 3.0 + std::exp(0.2 + 0.5 * x1 - 0.3 * x2) + 0.01 * std::cos(i), double(i)});
  }
  for (std::size_t j = 0; j < rows.size(); ++j) write_store_element(static_cast<std::int32_t>(j), rows[j]);
  const std::vector<double> p{3.0, 0.2, 0.5, -0.3};
  auto loss_with = [&](CaseMatrix matrix, std::int16_t in_memory) {
    set_evaluation_context(kCases, kRow, 0, matrix, 4, kModelExponentialGrowth, 2, kLossLeastSquares,
                           kInputCodesNoCounts, 1, 0.0, in_memory);
    double loss = 0.0, ssr = 0.0;
    compute_loss_over_cases(loss, {}, {}, p, ssr);
    return loss;
  };
  const double in_memory = loss_with(CaseMatrix{rows, nullptr}, 1);
  EXPECT_NEAR(in_memory, kCases * 1e-4 / 2, 1e-4 * kCases * 0.05);  // sum of (0.01 cos i)^2
  // Twice: the second pass starts with the window at the end of the matrix.
  for (int pass = 1; pass <= 2; ++pass) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(loss_with(CaseMatrix{{}, &case_store_elements()}, 0)),
              std::bit_cast<std::uint64_t>(in_memory))
        << pass;
  }
}

TEST_F(CaseStoreTest, NoMemoryAtAllFails) {
  reset_memory_arena(1);
  LinearAddress all = allocate_dos_block(get_largest_free_block());
  ASSERT_NE(all, 0u);
  EXPECT_EQ(open_case_store(100), 1);
}

}  // namespace
}  // namespace qta
