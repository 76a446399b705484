// The one-way collection: sorting, merging, the 4,096-row limit, missing
// values apart, and the percentages.
#include "modules/tables/one_way_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qta {
namespace {

TEST(OneWayTables, SortAndMergeSumCountsOfEqualValues) {
  std::vector<ValueCountRecord> r{{7, 2}, {1.5f, 1}, {-3, 1}, {7, 3}, {static_cast<float>(1.50000001), 4}, {0, 1}};
  sort_value_records(r);
  for (std::size_t i = 1; i < r.size(); ++i) EXPECT_LE(r[i - 1].value, r[i].value);
  r.resize(static_cast<std::size_t>(merge_equal_values(r)));
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].value, -3);
  EXPECT_EQ(r[2].value, 1.5f);
  EXPECT_EQ(r[2].count, 5);  // 1.5 and 1.50000001 are one 4-byte value
  EXPECT_EQ(r[3].value, 7);
  EXPECT_EQ(r[3].count, 5);  // weights 2 and 3
}

TEST(OneWayTables, ManyDistinctValuesKeepTheSmallestAndCountEveryCase) {
  // 5,000 distinct values in a work area of 4,200 records, read from the top
  // down so that the smallest come last.
  OneWayCollector c(4200);
  for (int v = 5000; v >= 1; --v) c.add(static_cast<float>(v), 1.0);
  c.add_missing(2.0);
  c.finish();
  EXPECT_GT(c.compactions(), 0);
  EXPECT_TRUE(c.truncated());
  ASSERT_EQ(c.records().size(), 4096u);
  EXPECT_EQ(c.records().front().value, 1);
  EXPECT_EQ(c.records().back().value, 4096);
  EXPECT_DOUBLE_EQ(c.total(), 5002.0);
  EXPECT_EQ(one_way_columns(4097), 1);
}

TEST(OneWayTables, ColumnsGoAsRowsGrow) {
  EXPECT_EQ(one_way_columns(1364), 3);
  EXPECT_EQ(one_way_columns(1365), 2);
  EXPECT_EQ(one_way_columns(2047), 2);
  EXPECT_EQ(one_way_columns(2048), 1);
}

TEST(OneWayTables, MissingRowLastWhateverItsValueAndInThePercentages) {
  // Values 1 (weight 1), 2 (weight 2.5), missing (weight 0.5): total 4.
  OneWayCollector c(5000);
  c.add(2, 2.5);
  c.add_missing(0.5);
  c.add(1, 1.0);
  c.finish();
  const std::vector<float> m = arrange_distribution_columns(c, 3);
  ASSERT_EQ(m.size(), 9u);
  EXPECT_FLOAT_EQ(m[0], 1.0f);
  EXPECT_FLOAT_EQ(m[1], 2.5f);
  EXPECT_FLOAT_EQ(m[2], 0.5f);
  EXPECT_FLOAT_EQ(m[3], 25.0f);   // cumulative
  EXPECT_FLOAT_EQ(m[4], 87.5f);
  EXPECT_FLOAT_EQ(m[5], 100.0f);
  EXPECT_FLOAT_EQ(m[8], 12.5f);   // the missing row's percentage
}

}  // namespace
}  // namespace qta
