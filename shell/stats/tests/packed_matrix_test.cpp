// Index arithmetic of square and packed triangular matrices, by hand.
#include <gtest/gtest.h>

#include "shell/stats/packed_matrix.h"

namespace qta {
namespace {

TEST(IndexHelpers, TrianglesAndPackedIndexes) {
  EXPECT_EQ(triangle_count(180), 16290);
  EXPECT_EQ(triangle_count_strict(180), 16110);
  EXPECT_EQ(matrix_index(2, 3, 5), 8);
  EXPECT_EQ(packed_symmetric_index(2, 3), 5);
  EXPECT_EQ(packed_symmetric_index(3, 2), 5);
  EXPECT_EQ(packed_symmetric_index(1, 1), 1);
  EXPECT_EQ(packed_symmetric_index(4, 4), 10);
}

}  // namespace
}  // namespace qta
