// The crosstabulation layout and the percent texts with the "100.0" guard.
#include "modules/tables/crosstab_display.h"

#include <gtest/gtest.h>

namespace qta {
namespace {

TEST(CrosstabLayout, LabelColumnAndCellWidths) {
  // Value labels (width 8) and a count width of 3: max(13, 8 + 3 + 3).
  EXPECT_EQ(lay_out_crosstab(3, 4, 8, 3, 26, 25).label_width, 14);
  EXPECT_EQ(lay_out_crosstab(3, 4, 1, 1, 26, 25).label_width, 13);
  // 60 columns of 2-digit codes: cells max(max(3, 2, 29 / 60) + 1, min(62 / 60, 6)) = 4
  // wide, under 3 apart from the count: 63 columns, 15 shown.
  const CrosstabLayout wide = lay_out_crosstab(5, 60, 2, 3, 26, 25);
  EXPECT_EQ(wide.column_width, 4);
  EXPECT_FALSE(wide.column_rules);
  EXPECT_EQ(wide.visible_columns, 15);
  // Rows: at most screen rows - 10; 18 more on 43 lines.
  EXPECT_EQ(lay_out_crosstab(40, 3, 1, 3, 26, 25).visible_rows, 15);
  EXPECT_EQ(lay_out_crosstab(40, 3, 1, 3, 26, 43).visible_rows, 33);
}

TEST(CrosstabTexts, PercentGuardAndNarrowFields) {
  EXPECT_EQ(format_percent_text(100.0, 3, true), "100");
  EXPECT_EQ(format_percent_text(99.6, 3, false), "100");   // above 99.5 in a narrow field
  EXPECT_EQ(format_percent_text(99.96, 4, false), "100.");
  EXPECT_EQ(format_percent_text(52.3, 4, false), "52.3");
  // A narrow field keeps the whole part: 52.3 and 99.6 round to 52 and 100.
  EXPECT_EQ(format_percent_text(52.3, 3, false), "52.");
  EXPECT_EQ(format_percent_text(99.6, 3, true), "100");
  // Exact halves (1 of 16, 3 of 16, 1 of 8 of a hundred, 1 of 400) round up once.
  EXPECT_EQ(format_percent_text(100.0 / 16, 4, false), " 6.3");
  EXPECT_EQ(format_percent_text(100.0 / 16, 3, false), "6.3");
  EXPECT_EQ(format_percent_text(300.0 / 16, 4, false), "18.8");
  EXPECT_EQ(format_percent_text(5.25, 4, false), " 5.3");
  EXPECT_EQ(format_percent_text(0.25, 4, false), "  .3");
  EXPECT_EQ(format_count_text(7, 3), "  7");
  EXPECT_EQ(format_count_text(1000000, 6), "******");  // never a cut number
}

}  // namespace
}  // namespace qta
