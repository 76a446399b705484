// Plotting positions and expected normal values of the residual plots.
#include "modules/nonlinear/residual_plots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/graphs/normal_scores.h"

namespace qta {
namespace {

TEST(ResidualPlots, PlottingPositions) {
  // N = 1: the normal position is 2/4 and its expected value 0.
  EXPECT_DOUBLE_EQ(normal_plot_position(1, 1), 0.5);
  int error = 0;
  EXPECT_NEAR(normal_quantile(normal_plot_position(1, 1), error), 0.0, 1e-7);
  EXPECT_EQ(error, 0);
  // (3r - 1) / (3N + 1) and (3r + 3N - 1) / (6N + 1), worked by hand for N = 4.
  EXPECT_DOUBLE_EQ(normal_plot_position(4, 4), 11.0 / 13.0);
  EXPECT_DOUBLE_EQ(half_normal_plot_position(1, 4), 14.0 / 25.0);
}

TEST(ResidualPlots, TiesShareOneExpectedValue) {
  // Three equal residuals share the mean rank 2 of ranks 1..3.
  std::vector<float> sorted = {1.5f, 1.5f, 1.5f};
  std::vector<float> ranks(3);
  average_tied_ranks(sorted, ranks, 3);
  for (float r : ranks) EXPECT_FLOAT_EQ(r, 2.0f);
  // The half-normal plot takes absolute values: -2 and 2 tie as well.
  std::vector<float> absolute = {2.0f, 2.0f};
  std::vector<float> r2(2);
  average_tied_ranks(absolute, r2, 2);
  EXPECT_FLOAT_EQ(r2[0], r2[1]);
  int error = 0;
  // Rank 1.5 of 2 in the half-normal plot: p = (4.5 + 6 - 1) / 13, z from a normal table.
  EXPECT_NEAR(normal_quantile(half_normal_plot_position(r2[0], 2), error), 0.6151411, 2e-6);
}

TEST(ResidualPlots, FittedLineNamesAsTheHeadingsHoldThem) {
  label_probability_series();
  const auto& names = fitted_line_names();
  EXPECT_EQ(std::string(names[0].view()), std::string("NORMAL\0 ", 8));  // a zero byte and a blank
  EXPECT_EQ(std::string(names[1].view()), "EXPECTED");
}

}  // namespace
}  // namespace qta
