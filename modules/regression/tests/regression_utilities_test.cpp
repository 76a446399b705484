// The small shared routines: result-table markers to special codes, the
// busy dots, and work files at exit.
#include <gtest/gtest.h>

#include <array>

#include "modules/regression/regression_utilities.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/output/number_special.h"
#include "shell/screen/screen_runs.h"
#include "shell/screen/screen_text.h"
#include "shell/startup/work_files.h"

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

class ScreenRoutinesTest : public test::DataFileTest {};

TEST_F(ScreenRoutinesTest, TwoBusyToggleCallsRestoreTheCells) {
  put_text_at(5, 10, 3, "abc");
  std::int16_t row = 5, column = 10;
  toggle_busy_dots(row, column);
  const std::string first = test::screen_row(5).substr(9, 3);
  toggle_busy_dots(row, column);
  toggle_busy_dots(row, column);
  EXPECT_EQ(test::screen_row(5).substr(9, 3), first);
  EXPECT_TRUE(first == "..." || first == "   ");
  toggle_busy_dots(row, column);
  EXPECT_NE(test::screen_row(5).substr(9, 3), first);
}

TEST_F(ScreenRoutinesTest, WorkFilesAreDeletedButAUsersFileOnUnit4IsOnlyClosed) {
  dir.write("scores.qta", "user data");
  dir.write("~qta.2", "work");
  open_unit(4, UnitName("scores.qta"));
  open_unit(2, UnitName("~qta.2"));
  ASSERT_NE(unit_table().handle_of(4), kClosedHandle);
  work_file_flag_word() = 1;
  delete_work_files();
  EXPECT_EQ(unit_table().handle_of(4), kClosedHandle);
  EXPECT_EQ(unit_table().handle_of(2), kClosedHandle);
  EXPECT_TRUE(dir.exists("scores.qta"));
  EXPECT_FALSE(dir.exists("~qta.2"));
  EXPECT_EQ(work_file_flag_word(), 0);
  // Nothing open: nothing deleted, the flag still cleared.
  work_file_flag_word() = 1;
  delete_work_files();
  EXPECT_EQ(work_file_flag_word(), 0);
  EXPECT_TRUE(dir.exists("scores.qta"));
}

}  // namespace
}  // namespace qta
