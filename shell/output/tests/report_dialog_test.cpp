// Choosing the disk report file: the name, the proposed file header, the
// overwrite question and each way back out.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory_arena.h"
#include "shell/core/units.h"
#include "shell/output/report_destination.h"
#include "shell/core/report_state.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

class ReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    report_page_state() = ReportPageState{};
    shared_settings().word(kOutputDestination) = 2;
    shared_settings().input_file_header.assign("Heights of the spring sample");
    if (save_area == 0) save_area = allocate_dos_block(kScreenSaveAreaBytes / 16 + 1);
    set_screen_save_area(save_area, kScreenSaveAreaBytes);
  }
  void TearDown() override { reset_units(); }
  static inline LinearAddress save_area = 0;
  void keys(const std::string& script) { test::use_script_console(dir, script); }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(ReportDialogTest, EmptyJobHeaderProposesTheDataFileHeader) {
  keys("<Enter><Enter>");
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 2);
  EXPECT_EQ(report_page_state().output_unit, 6);
  EXPECT_NE(unit_table().handle_of(6), kClosedHandle);
  EXPECT_EQ(report_file_name().trimmed(), "noname.d");
  EXPECT_TRUE(dir.exists("noname.d"));
  EXPECT_EQ(shared_settings().job_header.trimmed(), "Heights of the spring sample");
  EXPECT_EQ(report_page_state().current_line, 1);
}

// A header typed for the report of one data file is not proposed for the
// report of another: that file's own header is.
TEST_F(ReportDialogTest, ANewDataFileProposesItsOwnHeaderNotTheOneTypedBefore) {
  SharedSettings& s = shared_settings();
  s.input_file_name.assign("first.qta");
  keys("first.d<Enter><Ctrl-BS>typed for the first<Enter>");
  open_report_output();
  ASSERT_NE(unit_table().handle_of(6), kClosedHandle);
  EXPECT_EQ(s.job_header.trimmed(), "typed for the first");
  close_unit(6);
  // The same file again keeps the typed header.
  keys("again.d<Enter><Enter>");
  open_report_output();
  EXPECT_EQ(s.job_header.trimmed(), "typed for the first");
  close_unit(6);
  s.input_file_name.assign("second.qta");
  s.input_file_header.assign("Weights of the autumn sample");
  keys("second.d<Enter><Enter>");
  open_report_output();
  EXPECT_EQ(s.job_header.trimmed(), "Weights of the autumn sample");
}

// The job header conf_qta brought from an earlier program belongs to the file
// open then; a program that opens another file proposes that file's header,
// the same file keeps it.
TEST_F(ReportDialogTest, AJobHeaderFromAnEarlierProgramIsKeptOnlyForItsFile) {
  SharedSettings& s = shared_settings();
  for (const bool same_file : {true, false}) {
    SCOPED_TRACE(same_file);
    close_unit(6);
    s.job_header.assign("typed for the first");
    s.job_header_file.assign("first.qta");  // as start-up leaves it
    s.input_file_name.assign(same_file ? "first.qta" : "second.qta");
    s.input_file_header.assign("Weights of the autumn sample");
    keys(same_file ? "same.d<Enter><Enter>" : "other.d<Enter><Enter>");
    open_report_output();
    ASSERT_NE(unit_table().handle_of(6), kClosedHandle);
    EXPECT_EQ(s.job_header.trimmed(), same_file ? "typed for the first" : "Weights of the autumn sample");
  }
}

TEST_F(ReportDialogTest, AFullDataFileHeaderKeepsItsLastCharacter) {
  const std::string header = std::string(77, 'h') + "Z";
  shared_settings().input_file_header.assign(header);
  keys("<Enter><Enter>");
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 2);
  EXPECT_EQ(shared_settings().job_header.trimmed(), header);
}

TEST_F(ReportDialogTest, ExistingFileNotOverwrittenGoesBackToTheName) {
  dir.write("noname.d", "old report");
  // Name, header, OVERWRITE? no, then Escape at the name: cancelled.
  keys("<Enter><Enter>n<Esc>");
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  EXPECT_EQ(dir.read("noname.d"), "old report");
  EXPECT_EQ(unit_table().handle_of(6), kClosedHandle);
}

TEST_F(ReportDialogTest, EscapeInTheHeaderGoesBackToTheNameAndCancelKeepsTheHeader) {
  shared_settings().job_header.assign("My job");
  keys("<Enter>x<Esc><Esc>");  // the edit of the header is dropped
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  EXPECT_EQ(shared_settings().job_header.trimmed(), "My job");
  EXPECT_EQ(screen_save_stack().depth, 1);  // every window closed
}

TEST_F(ReportDialogTest, OverwriteYesReplacesTheFile) {
  dir.write("noname.d", "old report");
  keys("<Enter><Enter>y");
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 2);
  EXPECT_EQ(dir.read("noname.d"), "");
}

TEST_F(ReportDialogTest, TheOpenInputDataFileIsRefusedAsTheReportFile) {
  dir.write("CARS.QTA", "the cases being read");
  open_unit(3, UnitName("CARS.QTA"));
  ASSERT_NE(unit_table().handle_of(3), kClosedHandle);
  // The data file's name (even in other letters) is refused before any overwrite question; Escape
  // at the name again cancels.
  keys("cars.qta<Enter><dump><Enter><Esc>");
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  EXPECT_EQ(dir.read("CARS.QTA"), "the cases being read");
  const std::string screen = dir.read("screen.txt");
  EXPECT_NE(screen.find(" This is the input data file; choose another name."), std::string::npos);
  EXPECT_EQ(screen.find("OVERWRITE"), std::string::npos);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST_F(ReportDialogTest, PrintedOutputIsAskedForOnlyFromTheScreenDestination) {
  keys("");
  EXPECT_EQ(require_printed_output(), 1);  // disk output: nothing asked
  shared_settings().word(kOutputDestination) = 1;
  keys("<dump><Enter><Esc>");  // the message, then the utility panel left as it was
  EXPECT_EQ(require_printed_output(), 0);
  EXPECT_NE(dir.read("screen.txt").find(" Set printer (or disk file) "), std::string::npos);
}

}  // namespace
}  // namespace qta
