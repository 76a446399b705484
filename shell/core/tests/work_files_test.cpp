// Work files at exit: the program's own are deleted, a user's file is only
// closed.
#include "shell/core/work_files.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "shell/core/units.h"
#include "shell/data/tests/data_test_console.h"

namespace qta {
namespace {

class WorkFilesTest : public test::DataFileTest {};

TEST_F(WorkFilesTest, WorkFilesAreDeletedButAUsersFileOnUnit4IsOnlyClosed) {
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
