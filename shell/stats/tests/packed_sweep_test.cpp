// The sweep against exact inverses worked by hand, and the reverse sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/stats/packed_matrix.h"
#include "shell/stats/packed_sweep.h"

namespace qta {
namespace {

std::size_t at(int i, int j) { return static_cast<std::size_t>(packed_symmetric_index(i, j) - 1); }

TEST(PackedSweep, EveryPivotLeavesMinusTheInverse) {
  struct Case {
    const char* name;
    int n;
    std::vector<double> matrix, inverse;  // packed by rows
  };
  const std::vector<Case> cases{
      {"1 x 1", 1, {4}, {0.25}},
      {"diagonal", 3, {2, 0, 4, 0, 0, 8}, {0.5, 0, 0.25, 0, 0, 0.125}},
      // [[4, 2], [2, 3]]^-1 = [[3, -2], [-2, 4]] / 8
      {"2 x 2", 2, {4, 2, 3}, {0.375, -0.25, 0.5}},
      // The Hilbert matrix of order 3 and its integer inverse.
      {"Hilbert 3", 3, {1, 1.0 / 2, 1.0 / 3, 1.0 / 3, 1.0 / 4, 1.0 / 5}, {9, -36, 192, 30, -180, 180}},
      // Tridiagonal 2, -1 of order 6: inverse (i (7 - j)) / 7 for i <= j.
      {"tridiagonal 6", 6,
       {2, -1, 2, 0, -1, 2, 0, 0, -1, 2, 0, 0, 0, -1, 2, 0, 0, 0, 0, -1, 2},
       {}},
  };
  for (const Case& c : cases) {
    std::vector<double> inverse = c.inverse;
    if (inverse.empty())
      for (int i = 1; i <= c.n; ++i)
        for (int j = 1; j <= i; ++j) inverse.push_back(static_cast<double>(j * (c.n + 1 - i)) / (c.n + 1));
    std::vector<double> a = c.matrix;
    for (int k = 1; k <= c.n; ++k) ASSERT_TRUE(sweep_packed_pivot(a, c.n, k, 1e-25)) << c.name << " " << k;
    for (std::size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(-a[e], inverse[e], 1e-12 * 200) << c.name << " " << e;
  }
}

TEST(PackedSweep, APivotUnderTheLimitLeavesTheMatrixAsItWas) {
  // [[1, 1], [1, 1]]: after the first pivot the second is 0.
  std::vector<double> a{1, 1, 1};
  ASSERT_TRUE(sweep_packed_pivot(a, 2, 1, 1e-25));
  const std::vector<double> swept = a;
  EXPECT_FALSE(sweep_packed_pivot(a, 2, 2, 1e-25));
  EXPECT_EQ(a, swept);
  // A limit of 0 tests nothing: the zero pivot divides.
  EXPECT_TRUE(sweep_packed_pivot(a, 2, 2, 0.0));
  EXPECT_TRUE(std::isinf(a[at(2, 2)]));
}

TEST(PackedSweep, SweepsInAndOutInAnyOrderGiveTheMatrixBack) {
  const std::vector<double> start{4, 2, 3, 1, 0.5, 2};
  std::vector<double> a = start;
  for (int k : {2, 1, 3}) sweep_packed_pivot(a, 3, k, 0.0);
  for (int k : {1, 3, 2}) reverse_sweep_packed_pivot(a, 3, k);
  for (std::size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(a[e], start[e], 1e-14) << e;
  // One pivot in and out again.
  a = start;
  sweep_packed_pivot(a, 3, 2, 0.0);
  EXPECT_EQ(a[at(2, 2)], -1.0 / 3.0);
  EXPECT_EQ(a[at(1, 1)], 4.0 - 2.0 * 2.0 / 3.0);
  reverse_sweep_packed_pivot(a, 3, 2);
  for (std::size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(a[e], start[e], 1e-15) << e;
}

TEST(SymmetricShape, RankAndDefinitenessFromTheScaledPivots) {
  struct Case {
    const char* name;
    int n;
    std::vector<double> matrix;
    SymmetricShape shape;
  };
  const std::vector<Case> cases{
      {"definite", 2, {4, 2, 3}, SymmetricShape::positive_definite},
      {"Hilbert 3", 3, {1, 1.0 / 2, 1.0 / 3, 1.0 / 3, 1.0 / 4, 1.0 / 5}, SymmetricShape::positive_definite},
      {"indefinite", 2, {1, 2, 1}, SymmetricShape::indefinite},
      {"negative diagonal", 2, {-1, 0, 2}, SymmetricShape::indefinite},
      {"zero diagonal", 2, {1, 0, 0}, SymmetricShape::singular},
      // Rows 2 and 3 equal: rank 2.
      {"aliased", 3, {2, 1, 3, 1, 3, 3}, SymmetricShape::singular},
      // The same within a relative 1e-9, as a difference Hessian gives it.
      {"nearly aliased", 3, {2, 1, 3, 1, 3 * (1 + 1e-9), 3}, SymmetricShape::singular},
      // Rank 1 of very different scales: u u' with u = (1, 1e3, 1e-3).
      {"rank one", 3, {1, 1e3, 1e6, 1e-3, 1, 1e-6}, SymmetricShape::singular},
      // 1 - r^2 = 1e-5, above the share: still of full rank.
      {"correlated", 2, {1, std::sqrt(1 - 1e-5), 1}, SymmetricShape::positive_definite},
  };
  for (const Case& c : cases) EXPECT_EQ(symmetric_shape(c.matrix, c.n, 1e-6), c.shape) << c.name;
}

}  // namespace
}  // namespace qta
