// Result-table markers become the special codes of the scrollsheet.
#include <gtest/gtest.h>

#include <array>

#include "modules/regression/regression_utilities.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

TEST(CopyTableWithCodes, MarkersBecomeCodesAndFormatsZero) {
  // Two rows, three columns, ld 3 (the third row is outside the table).
  const std::array<float, 9> source{0.0f, kEmptyCellMarker, 9.0f, kRuleRowMarker, 2.5f, 9.0f, kNotComputedMarker,
                                    -7.77e-35f, 9.0f};
  std::array<float, 9> target{};
  target.fill(5.0f);
  std::array<std::int8_t, 3> formats{-8, 4, 2};
  copy_table_with_codes(source, target, 3, 3, 2, 3, formats);
  EXPECT_EQ(target[0], 0.0f);
  EXPECT_EQ(real4_bits(target[1]), real4_bits(special_value4(-3)));
  EXPECT_EQ(real4_bits(target[3]), real4_bits(special_value4(-4)));
  EXPECT_EQ(target[4], 2.5f);
  EXPECT_EQ(real4_bits(target[6]), real4_bits(special_value4(-1)));
  EXPECT_EQ(target[7], -7.77e-35f);  // near a marker is a number
  EXPECT_EQ(target[2], 5.0f);        // outside the rows: untouched
  EXPECT_EQ(formats, (std::array<std::int8_t, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace qta
