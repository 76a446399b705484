// Short names, lengths and values of the Fourier result series, and the
// inverse job's room check.
#include <gtest/gtest.h>

#include "modules/timeseries/fourier_results.h"
#include "modules/timeseries/fourier_screen.h"
#include <memory>

#include "modules/timeseries/sequence_plots.h"

namespace qta {
namespace {

TEST(FourierResults, ShortNames) {
  struct Case {
    int code, x_variable, y_variable;
    const char* name;
  };
  // Each name fills eight characters, with variable numbers right-aligned in three places. Codes
  // 7, 11, 13 and 15 show one variable, codes 24 and 27 show both.
  for (const Case& c : {Case{7, 5, 6, "SPCTV  5"}, Case{11, 5, 6, "REALV  6"}, Case{13, 12, 130, "MAGNV130"},
                        Case{27, 5, 6, "C  5V  6"}, Case{24, 3, 4, "P  3V  4"}, Case{15, 3, 0, "SMAGV  0"}}) {
    EXPECT_EQ(result_short_name(c.code, c.x_variable, c.y_variable).view(), c.name) << c.code;
  }
}

TEST(FourierResults, LengthsValuesAndTheMix) {
  auto results = std::make_unique<FourierResults>();
  // Five cases padded to 8 give 8 / 2 + 1 = 5 frequencies and the factor 4 * (8 / 5)^2 = 10.24.
  SpectrumSize size{.cases = 5, .padded = 8, .frequencies = 5, .amplitude_factor = 10.24f};
  results->x.magnitude[0] = 3.0f;
  results->x.magnitude[1] = -0.5f;
  // Codes 1 and 2 run over the padded length 8, code 3 over the 5 frequencies; mixing the two
  // kinds is what mixes_full_and_half reports below.
  EXPECT_EQ(result_series_length(1, size), 8);
  EXPECT_EQ(result_series_length(2, size), 8);
  EXPECT_EQ(result_series_length(3, size), 5);
  const std::vector<float> smag = result_series_values(*results, 5, size);
  ASSERT_EQ(smag.size(), 5u);
  // Code 5 squares the magnitudes on the way out: 3 gives 9 and -0.5 gives 0.25.
  EXPECT_EQ(smag[0], 9.0f);
  EXPECT_EQ(smag[1], 0.25f);
  EXPECT_EQ(results->x.magnitude[0], 3.0f);  // the stored magnitude stays
  EXPECT_TRUE(mixes_full_and_half(std::vector<int>{1, 3}));
  EXPECT_FALSE(mixes_full_and_half(std::vector<int>{1, 2}));
  EXPECT_FALSE(mixes_full_and_half(std::vector<int>{3, 27}));
}

// first + N - 1 must stay within the 2160 places of one series.
TEST(FourierInverse, PaddedStretchFitsTheSeries) {
  EXPECT_TRUE(inverse_range_fits(1, 1024));
  EXPECT_TRUE(inverse_range_fits(1500, 2000));   // n 501, N 512: up to 2011
  EXPECT_FALSE(inverse_range_fits(1700, 2160));  // n 461, N 512: up to 2211
  EXPECT_FALSE(inverse_range_fits(2160, 2160));  // n 1, N 2: place 2161
  // Two cases need no padding and end exactly on place 2160.
  EXPECT_TRUE(inverse_range_fits(2159, 2160));
  EXPECT_FALSE(inverse_range_fits(5, 4));
}

TEST(SequencePlot, BlockRowsAndLayout) {
  // Block rows go in whole tens, so 66 lines still give 50.
  EXPECT_EQ(sequence_plot_block_rows(60), 50);
  EXPECT_EQ(sequence_plot_block_rows(66), 50);
  EXPECT_EQ(sequence_plot_block_rows(70), 60);
  const SequencePlotLayout l = sequence_plot_layout(79, 0);
  // The axes stand 24 columns apart, and each frame lies 11 columns outside its nearest axis.
  EXPECT_EQ(l.left_frame, 9);
  EXPECT_EQ(l.left_axis, 20);
  EXPECT_EQ(l.middle_axis, 44);
  EXPECT_EQ(l.right_axis, 68);
  EXPECT_EQ(l.right_frame, 79);
  EXPECT_EQ(sequence_plot_layout(79, 12).left_frame, 16);
}

}  // namespace
}  // namespace qta
