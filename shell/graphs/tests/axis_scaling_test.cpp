// Axis scaling against limits worked out by hand from the grid rules.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/graph_records.h"

namespace qta {
namespace {

struct ScaleCase {
  float low, high, low_out, high_out, step;
};

TEST(AxisScaling, NiceAxisScale) {
  const ScaleCase cases[] = {
      {0.0f, 7.3f, 0.0f, 8.0f, 1.0f},     // 0.1, 0.2, 0.5 give more than 8 steps
      {13.0f, 87.0f, 10.0f, 90.0f, 10.0f},
      {20.0f, 87.0f, 10.0f, 90.0f, 10.0f},  // low on a later grid value drops one step
      {-3.5f, 2.0f, -4.0f, 2.0f, 1.0f},     // negative quotient: base -10
      {1000000.5f, 1000010.0f, 1000000.0f, 1000010.0f, 1.0f},  // whole limits, step 1
  };
  for (const ScaleCase& c : cases) {
    float lo = 0, hi = 0, step = 0;
    nice_axis_scale(c.low, c.high, lo, hi, step);
    EXPECT_FLOAT_EQ(lo, c.low_out) << c.low << ".." << c.high;
    EXPECT_FLOAT_EQ(hi, c.high_out) << c.low << ".." << c.high;
    EXPECT_FLOAT_EQ(step, c.step) << c.low << ".." << c.high;
  }
}

TEST(AxisScaling, EqualLimitsAreSpreadFirst) {
  float lo = 0, hi = 0;
  widen_zero_range(5.0f, 5.0f, lo, hi, 0.01f);
  EXPECT_FLOAT_EQ(lo, 4.99f);
  EXPECT_FLOAT_EQ(hi, 5.01f);
  float step = 0;
  nice_axis_scale(5.0f, 5.0f, lo, hi, step);
  EXPECT_NEAR(step, 0.01f, 1e-7f);
  EXPECT_LE(lo, 4.99f + 1e-5f);
  EXPECT_GE(lo, 4.98f - 1e-5f);
  EXPECT_NEAR(hi, 5.01f, 1e-5f);
}

TEST(AxisScaling, WidenAxisRange) {
  // 0..10 widens to -1..11; base -100.
  float lo = 0, hi = 10, step = 0;
  widen_axis_range(lo, hi, step, 3, 12);  // 5 intervals: step 5, then halved
  EXPECT_FLOAT_EQ(lo, -5.0f);
  EXPECT_FLOAT_EQ(hi, 15.0f);
  EXPECT_FLOAT_EQ(step, 2.5f);
  lo = 0, hi = 10;
  widen_axis_range(lo, hi, step, 10, 10);
  EXPECT_FLOAT_EQ(lo, -2.0f);
  EXPECT_FLOAT_EQ(hi, 12.0f);
  EXPECT_FLOAT_EQ(step, 2.0f);
}

TEST(AxisScaling, NoUsableRangeStillEnds) {
  // An all-missing series leaves its extremes at their starting values.
  float lo = 3e35f, hi = -3e35f, step = 0;
  widen_axis_range(lo, hi, step, 20, 15);
  EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi) && std::isfinite(step));
  EXPECT_LT(lo, hi);
  float a = 0, b = 0;
  nice_axis_scale(unset_real(), 1.0f, a, b, step);
  EXPECT_LT(a, b);
}

TEST(AxisScaling, PlotAxisRangesFillBothRecords) {
  reset_graph_records();
  float y_low = 2, y_high = 2, y_step = 0;
  const float step = set_plot_axis_ranges(y_low, y_high, y_step, 0.0f, 10.0f);
  const GraphOptions& o = graph_records().options;
  EXPECT_EQ(o.range1_kind, 2);
  EXPECT_FLOAT_EQ(o.range1_min, 0.0f);
  EXPECT_FLOAT_EQ(o.range1_max, 11.0f);
  EXPECT_FLOAT_EQ(o.range1_step, 2.0f);  // 0..11 at most 8 steps
  EXPECT_EQ(o.range2_kind, 3);
  EXPECT_LT(o.range2_min, 2.0f);
  EXPECT_GT(o.range2_max, 2.0f);
  EXPECT_FLOAT_EQ(o.range2_step, step);
  EXPECT_EQ(graph_records().work.at(81), 1);
}

}  // namespace
}  // namespace qta
