// The frequency classes of the scatterplot cells, from the rules worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "modules/diagrams/scatterplot.h"

namespace qta {
namespace {

TEST(Scatterplot, FrequencyClasses) {
  struct Case {
    const char* what;
    std::vector<float> cells;
    int n;
    std::array<std::int32_t, 5> t;
  };
  const std::vector<Case> cases = {
      {"1 1 2 3 10", {10, 1, 3, 2, 1}, 4, {1, 2, 3, 10, 0}},
      {"all ones", {1, 1, 1, 1}, 1, {1, 0, 0, 0, 0}},
      // i0 = 2, r = 1: t = 1, 2, 2 -> 3 > M = 2, so two classes.
      {"1 2", {2, 1}, 2, {1, 2, 0, 0, 0}},
      // 1 .. 9 and 100: i0 = 2, r = 8: t2 = F(2 + 2) = 4, t3 = F(2 + 5) = 7, t4 = F(10) = 100.
      {"spread", {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, 4, {1, 4, 7, 100, 0}},
      // Fractional weights round: 0.6 and 1.4 round to 1, 2.6 to 3.
      {"fractional", {0.6f, 1.4f, 2.6f}, 3, {1, 2, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    const FrequencyClasses f = frequency_classes(c.cells);
    EXPECT_EQ(f.n, c.n) << c.what;
    for (int j = 0; j < c.n; ++j) EXPECT_EQ(f.t[static_cast<std::size_t>(j)], c.t[static_cast<std::size_t>(j)]) << c.what << " t" << j + 1;
  }
}

TEST(Scatterplot, ShellSortAscending) {
  std::vector<float> v{5, 3, 9, 1, 1, 7, 2, 8};
  shell_sort_reals(v);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

}  // namespace
}  // namespace qta
