// The counting pass on a weighted fixture with missing data and a special code.
#include "modules/tables/counting_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "modules/tables/table_layout.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

std::array<std::byte, 4> bytes4(float x) {
  std::array<std::byte, 4> b{};
  std::memcpy(b.data(), &x, 4);
  return b;
}

constexpr float kMd = -9999.0f;

struct Case {
  float a, b, c, weight;
};

// Variables A (1..2), B (1..3.9), C (0..1); tables A by B and A by B by C.
TEST(CountingPass, EveryCellAndMissingCounterOfAWeightedFixture) {
  const float special = special_value4(-5);
  const std::vector<Case> cases = {
      {1, 1, 0, 0.5f}, {1, 1, 0, 0.5f}, {2, 3, 1, 2.5f}, {2, 1, 0, 1.0f}, {1, kMd, 1, 2.5f},
      {2, 2, special, 1.0f}, {1, 3.9f, 1, 1.0f}, {2, 3, 1, 1.0f}, {1, 2, 0, 0.5f},
  };
  TableWorkSpace ws;
  ws.used_count = 3;
  for (int k = 1; k <= 3; ++k) {
    ws.used_variables[k] = static_cast<std::int16_t>(k);
    ws.variable_index[k] = static_cast<std::int16_t>(k);
    ws.minimum[k] = 1.0E30f;
    ws.maximum[k] = -1.0E30f;
    const auto md = bytes4(kMd);
    std::copy(md.begin(), md.end(), ws.missing_value[k].begin());
  }
  const std::int16_t two[] = {1, 2}, three[] = {1, 2, 3};
  append_table(ws, two, 2);
  append_table(ws, three, 3);
  // The range pass's view of the values: valid ones only.
  for (const Case& c : cases) {
    const float v[] = {c.a, c.b, c.c};
    for (int k = 1; k <= 3; ++k) {
      if (is_missing_value(bytes4(v[k - 1]), ws.missing_value[k])) continue;
      ws.minimum[k] = std::min(ws.minimum[k], v[k - 1]);
      ws.maximum[k] = std::max(ws.maximum[k], v[k - 1]);
    }
  }
  ASSERT_EQ(settle_table_layout(ws, [](int) {}), 1);
  ASSERT_EQ(ws.range[2], 3);  // 1 .. 3.9
  ASSERT_EQ(ws.cell_base[2], 11);

  CountCells cells{};
  cells.fill(-1.0);
  convert_slots_to_positions(ws);
  clear_count_cells(ws, cells);
  for (const Case& c : cases) {
    const float v[] = {c.a, c.b, c.c};
    std::array<int, 4> offsets{};
    for (int k = 1; k <= 3; ++k) offsets[static_cast<std::size_t>(k)] = category_offset(ws, k, bytes4(v[k - 1]));
    ws.weighted_total += c.weight;
    add_case_to_tables(ws, cells, offsets, c.weight);
  }
  finish_pass_total(ws);

  // Worked by hand, cell = base + (a - 1) + 2 (b - 1) [+ 6 c].
  const std::array<double, 6> first = {1.0, 1.0, 0.5, 1.0, 1.0, 3.5};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_DOUBLE_EQ(cells[3 + i], first[i]) << "A by B cell " << i;
  EXPECT_DOUBLE_EQ(cells[2], 2.5);  // B missing once, weight 2.5
  const std::array<double, 12> second = {1.0, 1.0, 0.5, 0, 0, 0, 0, 0, 0, 0, 1.0, 3.5};
  for (std::size_t i = 0; i < second.size(); ++i)
    EXPECT_DOUBLE_EQ(cells[11 + i], second[i]) << "A by B by C cell " << i;
  EXPECT_DOUBLE_EQ(cells[10], 3.5);  // B missing (2.5) and the special code of C (1)
  EXPECT_DOUBLE_EQ(cells[23], -1.0);  // past the last table: never cleared or written
  EXPECT_DOUBLE_EQ(ws.weighted_total, 10.5);
  EXPECT_EQ(ws.case_total, 10);
}

TEST(CountingPass, OffsetsTruncateAndGuardTheRange) {
  TableWorkSpace ws;
  ws.used_count = 1;
  ws.minimum[1] = 1.0f;
  ws.range[1] = 3;
  const auto md = bytes4(kMd);
  std::copy(md.begin(), md.end(), ws.missing_value[1].begin());
  EXPECT_EQ(category_offset(ws, 1, bytes4(3.9f)), 2);
  EXPECT_EQ(category_offset(ws, 1, bytes4(1.0f)), 0);
  EXPECT_EQ(category_offset(ws, 1, bytes4(4.0f)), -1);  // beyond the range found
  EXPECT_EQ(category_offset(ws, 1, bytes4(0.5f)), -1);
  EXPECT_EQ(category_offset(ws, 1, bytes4(kMd)), -1);
  EXPECT_EQ(category_offset(ws, 1, bytes4(std::nanf(""))), -1);
}

TEST(CountingPass, EightByteMissingValuesCompareAllEightBytes) {
  const double md = -9999.0;
  double near = md;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &near, 8);
  bits ^= 1ull << 40;  // the upper four bytes differ
  std::memcpy(&near, &bits, 8);
  std::array<std::byte, 8> a{}, m{}, n{};
  std::memcpy(m.data(), &md, 8);
  std::memcpy(a.data(), &md, 8);
  std::memcpy(n.data(), &near, 8);
  EXPECT_TRUE(is_missing_value(a, m));
  EXPECT_FALSE(is_missing_value(n, m));
  EXPECT_TRUE(is_not_missing_value(n, m));
  const double code = special_value8(-3);
  std::memcpy(n.data(), &code, 8);
  EXPECT_TRUE(is_missing_value(n, m));
}

}  // namespace
}  // namespace qta
