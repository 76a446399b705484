// The normal quantile against textbook values; sorting and ranks by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/stats/normal_quantile.h"
#include "shell/stats/ranks.h"

namespace qta {
namespace {

// An error that starts at 9 must be set to 0 by the call, and one that starts at 0 must become 1,
// so an untouched error fails either check.
TEST(NormalScores, Quantile) {
  struct Case {
    double p, z;
  } cases[] = {{0.5, 0.0}, {0.975, 1.959964}, {0.025, -1.959964}, {0.999, 3.090232}, {0.8413447, 1.0}};
  for (const Case& c : cases) {
    int error = 9;
    EXPECT_NEAR(normal_quantile(c.p, error), c.z, 2e-6) << c.p;
    EXPECT_EQ(error, 0);
  }
  for (double p : {0.0, 1.0, -0.5, 1.5}) {
    int error = 0;
    EXPECT_EQ(normal_quantile(p, error), 0.0) << p;
    EXPECT_EQ(error, 1) << p;
  }
}

TEST(NormalScores, SortAndRanks) {
  std::vector<float> v{3, 1, 2};
  sort_reals(3, v, 'd');
  EXPECT_EQ(v, (std::vector<float>{3, 2, 1}));
  std::vector<float> w{5, 9, 1, 7, 3, 3, 8, 2, 6, 4};
  // Each tag equals its value, so a pair the sort tears apart shows up; the two 3s carry equal
  // tags, so their order is left open.
  std::vector<std::uint32_t> tags{5, 9, 1, 7, 3, 3, 8, 2, 6, 4};
  sort_reals_with_tags(w, tags, 10);
  EXPECT_EQ(w, (std::vector<float>{1, 2, 3, 3, 4, 5, 6, 7, 8, 9}));
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(static_cast<float>(tags[i]), w[i]);
  const std::vector<float> sorted{1, 2, 2, 2, 5};
  std::vector<float> ranks(5);
  // The three 2s fill places 2, 3 and 4 and share the mean (2 + 3 + 4) / 3 = 3.
  average_tied_ranks(sorted, ranks, 5);
  EXPECT_EQ(ranks, (std::vector<float>{1, 3, 3, 3, 5}));
}

}  // namespace
}  // namespace qta
