// The counting pass on a weighted fixture with missing data and a special code.
#include "modules/tables/counting_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "modules/tables/case_values.h"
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

// The block-wise pass against the case-by-case one on a few thousand cases
// of four variables in a record of both widths: missing-data values inside
// the range, NaNs and a special code,
// values below the minimum and past the range, variables out of their
// record order, tables of two to four dimensions, and weights that are all
// 1, or 1 at first and then not. Every cell must come out to the bit.
TEST(CountingPass, BlocksCountWhatTheCaseByCasePassCounts) {
  struct Run {
    int width;
    bool weighted_later;
    bool in_order;
  };
  for (const Run run : {Run{4, false, true}, Run{4, true, false}, Run{8, false, false}, Run{8, true, true}}) {
    SCOPED_TRACE(testing::Message() << "width " << run.width << (run.weighted_later ? ", weighted" : "")
                                    << (run.in_order ? "" : ", out of order"));
    const std::size_t w = static_cast<std::size_t>(run.width);
    TableWorkSpace ws;
    ws.used_count = 4;
    const float minimum[] = {1.0f, 0.0f, -2.0f, 10.0f};
    const std::int16_t range[] = {3, 5, 2, 7};
    for (int k = 1; k <= 4; ++k) {
      ws.used_variables[k] = static_cast<std::int16_t>(k);
      ws.variable_index[k] = static_cast<std::int16_t>(k);
      ws.minimum[k] = minimum[k - 1];
      ws.maximum[k] = minimum[k - 1] + range[k - 1] - 1;
      // A missing-data value inside the range: only the comparison finds it.
      if (run.width == 8) {
        const double md = minimum[k - 1] + 1.0;
        std::memcpy(ws.missing_value[k].data(), &md, 8);
      } else {
        std::copy_n(bytes4(minimum[k - 1] + 1.0f).begin(), 4, ws.missing_value[k].begin());
      }
    }
    const std::int16_t ab[] = {1, 2}, dcb[] = {4, 3, 2}, all[] = {1, 2, 3, 4}, da[] = {4, 1};
    append_table(ws, ab, 2);
    append_table(ws, dcb, 3);
    append_table(ws, all, 4);
    append_table(ws, da, 2);
    ASSERT_EQ(settle_table_layout(ws, [](int) {}), 1);
    convert_slots_to_positions(ws);

    // Variable k's value at byte positions[k] of a record of 4 values.
    std::vector<std::size_t> positions = {0, 0, w, 2 * w, 3 * w};
    if (!run.in_order) positions = {0, 2 * w, 0, 3 * w, w};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % 1000;
    };
    std::vector<std::vector<std::byte>> records;
    std::vector<double> weights;
    for (int i = 0; i < 3000; ++i) {
      std::vector<std::byte> record(4 * w);
      for (int k = 1; k <= 4; ++k) {
        const std::uint32_t r = next();
        double x = minimum[k - 1] + static_cast<double>(r % 100) / 10.0 - 1.0;  // some below, some past the range
        if (r % 37 == 0) x = minimum[k - 1] + 1.0;
        if (r % 53 == 0) x = std::nan("");
        if (run.width == 8) std::memcpy(record.data() + positions[static_cast<std::size_t>(k)], &x, 8);
        else std::copy_n(bytes4(static_cast<float>(x)).begin(), 4, record.begin() + static_cast<std::ptrdiff_t>(positions[static_cast<std::size_t>(k)]));
      }
      if (run.width == 8 && i % 41 == 0) {
        const double code = special_value8(-3);
        std::memcpy(record.data() + positions[2], &code, 8);
      }
      records.push_back(record);
      weights.push_back(run.weighted_later && i >= 700 ? 0.25 * static_cast<double>(1 + next() % 7) + 0.1 : 1.0);
    }

    CountCells expected{}, cells{};
    clear_count_cells(ws, expected);
    clear_count_cells(ws, cells);
    std::array<int, 5> offsets{};
    offsets[0] = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      for (std::size_t k = 1; k <= 4; ++k)
        offsets[k] = category_offset(ws, static_cast<int>(k), std::span<const std::byte>(records[i]).subspan(positions[k], w));
      add_case_to_tables(ws, expected, offsets, weights[i]);
    }
    const std::unique_ptr<CountPlan> plan = make_count_plan(ws, positions, run.width);
    for (std::size_t i = 0; i < records.size(); ++i) count_case(*plan, records[i], cells, weights[i]);
    finish_counting(*plan, cells);
    const int end = ws.cell_base[static_cast<std::size_t>(ws.table_count + 1)];
    double total = 0.0;
    for (int c = 1; c < end; ++c) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(cells[static_cast<std::size_t>(c)]),
                std::bit_cast<std::uint64_t>(expected[static_cast<std::size_t>(c)]))
          << "cell " << c << ": " << cells[static_cast<std::size_t>(c)] << " for " << expected[static_cast<std::size_t>(c)];
      total += expected[static_cast<std::size_t>(c)];
    }
    EXPECT_GT(total, 0.0);

    // The range pass over the same records: the minima and maxima of the
    // valid values, and whether a case had any.
    TableWorkSpace fresh = ws;
    for (int k = 1; k <= 4; ++k) {
      fresh.minimum[k] = 1.0E30f;
      fresh.maximum[k] = -1.0E30f;
    }
    TableWorkSpace expected_ranges = fresh;
    auto ranges = std::make_unique<VariableRanges>();
    start_variable_ranges(*ranges, fresh, positions, run.width);
    for (const std::vector<std::byte>& record : records) {
      bool valid = false;
      for (std::size_t k = 1; k <= 4; ++k) {
        const std::span<const std::byte> value = std::span<const std::byte>(record).subspan(positions[k], w);
        if (is_missing_value(value, expected_ranges.missing_value[k])) continue;
        expected_ranges.minimum[k] = std::min(expected_ranges.minimum[k], value_as_real4(value));
        expected_ranges.maximum[k] = std::max(expected_ranges.maximum[k], value_as_real4(value));
        valid = true;
      }
      EXPECT_EQ(widen_variable_ranges(*ranges, record), valid);
    }
    store_variable_ranges(*ranges, fresh);
    for (std::size_t k = 1; k <= 4; ++k) {
      EXPECT_EQ(fresh.minimum[k], expected_ranges.minimum[k]) << k;
      EXPECT_EQ(fresh.maximum[k], expected_ranges.maximum[k]) << k;
    }
  }
}

// A case whose values are all missing widens no range.
TEST(CountingPass, RangesOfACaseWithNothingValid) {
  TableWorkSpace ws;
  ws.used_count = 2;
  for (int k = 1; k <= 2; ++k) {
    ws.minimum[k] = 1.0E30f;
    ws.maximum[k] = -1.0E30f;
    std::copy_n(bytes4(kMd).begin(), 4, ws.missing_value[k].begin());
  }
  std::vector<std::byte> record(8);
  std::copy_n(bytes4(kMd).begin(), 4, record.begin());
  std::copy_n(bytes4(std::nanf("")).begin(), 4, record.begin() + 4);
  const std::vector<std::size_t> positions = {0, 0, 4};
  auto ranges = std::make_unique<VariableRanges>();
  start_variable_ranges(*ranges, ws, positions, 4);
  EXPECT_FALSE(widen_variable_ranges(*ranges, record));
  store_variable_ranges(*ranges, ws);
  EXPECT_EQ(ws.minimum[1], 1.0E30f);
  EXPECT_EQ(ws.maximum[2], -1.0E30f);
}

}  // namespace
}  // namespace qta
