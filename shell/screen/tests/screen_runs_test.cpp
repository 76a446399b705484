// The busy dots: two calls restore what the cells showed.
#include "shell/screen/screen_runs.h"

#include <gtest/gtest.h>

#include "shell/data/tests/data_test_console.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

// Uses the data file fixture as it stands, for the screen behind screen_row.
class BusyDotsTest : public test::DataFileTest {};

// The test does not fix whether dots or blanks come first; it asks that one toggle changes the
// cells and two bring them back.
TEST_F(BusyDotsTest, TwoBusyToggleCallsRestoreTheCells) {
  put_text_at(5, 10, 3, "abc");
  std::int16_t row = 5, column = 10;
  toggle_busy_dots(row, column);
  // Offset 9 is column 10, the first of the three cells.
  const std::string first = test::screen_row(5).substr(9, 3);
  toggle_busy_dots(row, column);
  toggle_busy_dots(row, column);
  EXPECT_EQ(test::screen_row(5).substr(9, 3), first);
  EXPECT_TRUE(first == "..." || first == "   ");
  toggle_busy_dots(row, column);
  EXPECT_NE(test::screen_row(5).substr(9, 3), first);
}

}  // namespace
}  // namespace qta
