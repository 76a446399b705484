// The batch job record and the batch error mark.
#include "shell/startup/batch_link.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Checks how a batch job record at the head of a macro file changes report style and header, and
// how a batch error ends the module. The fixture sets up a running batch with known old values,
// and play() puts the macro bytes on unit 9. The tests then compare settings, playback state and
// the unit's position, which shows how much was consumed. The directory object must be declared
// before the one that enters it, since members are built in that order.
class BatchLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    keyboard_macro_state() = KeyboardMacroState{};
    keyboard_macro_state().playing = 1;
    shared_settings().word(kCommandLanguageFlags) = 1;
    shared_settings().job_header = "old header";
    shared_settings().word(kReportStyle) = 1;
  }
  void TearDown() override { reset_units(); }
  void play(const std::string& bytes) {
    dir.write("job.mac", bytes);
    open_unit(9, UnitName("job.mac"));
    keyboard_macro_state().macro_file_name = "job.mac";
    ASSERT_NE(unit_table().handle_of(9), kClosedHandle);
  }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(BatchLinkTest, JobRecordSetsStyleAndHeaderAndSkipsItself) {
  // After the mark byte come length 7, style 3, header length 5 and the header. The record takes 2
  // + 7 = 9 bytes, so playback goes on at "keys".
  play(std::string("\xFF\x07\x03\x05HELLOkeys", 13));
  read_batch_job_record();
  EXPECT_EQ(shared_settings().word(kReportStyle), 3);
  EXPECT_EQ(shared_settings().job_header.trimmed(), "HELLO");
  // The old header was longer than the new one, so its tail must have been blanked.
  EXPECT_EQ(shared_settings().job_header.bytes[5], ' ');
  EXPECT_EQ(unit_table().position_of(9), 9);
}

TEST_F(BatchLinkTest, EmptyRecordChangesNothingAndOtherBytesAreNoRecord) {
  // The explicit size is needed because the zero bytes would otherwise end the string. The record
  // takes 2 + 2 = 4 bytes.
  play(std::string("\xFF\x02\x00\x00keys", 8));
  read_batch_job_record();
  EXPECT_EQ(shared_settings().word(kReportStyle), 1);
  EXPECT_EQ(shared_settings().job_header.trimmed(), "old header");
  EXPECT_EQ(unit_table().position_of(9), 4);

  reset_units();
  play("keys");
  read_batch_job_record();
  // Without the mark byte the position stays at 0, so the first key is not lost.
  EXPECT_EQ(unit_table().position_of(9), 0);

  // Without a running batch nothing is read.
  reset_units();
  shared_settings().word(kCommandLanguageFlags) = 0;
  play(std::string("\xFF\x07\x03\x05HELLO", 9));
  read_batch_job_record();
  EXPECT_EQ(unit_table().position_of(9), 0);
}

TEST_F(BatchLinkTest, OverlongRecordStopsPlaybackWithoutOverrun) {
  std::string record = "\xFF";
  record += static_cast<char>(100);
  // All 100 announced bytes are there, so this is not a case of a file that ends too early.
  record += std::string(100, 'x');
  play(record);
  read_batch_job_record();
  EXPECT_EQ(keyboard_macro_state().playing, 0);
  EXPECT_EQ(shared_settings().job_header.trimmed(), "old header");
  EXPECT_EQ(cell_char(1, 2), 'M');  // " MQR: an error has occurred ..."
}

TEST_F(BatchLinkTest, ErrorMarkOnALongScreenEndsTheModuleWithCodeOne) {
  set_screen_rows(43);
  set_display_adapter(DisplayAdapter::kVga);
  play("remaining keys");
  test::use_script_console(dir, "");
  // The call runs in a child process, so its effects can be checked only through the files it
  // leaves, not through the records in memory.
  EXPECT_EXIT(report_batch_error(), ::testing::ExitedWithCode(211), "");
  // 43 rows of 80 cells at two bytes each make 6880 bytes.
  EXPECT_EQ(dir.read("~qta.scr").size(), 6880u);
  EXPECT_EQ(dir.read("job.mac"), "4");
  // The exchange file tells the driver: next action 1, both batch bits, the
  // macro still playing from position 0.
  std::string conf = dir.read("conf_qta");
  ASSERT_GE(conf.size(), 7u * 81);
  // Lines and columns count from 0 here: this is the fifth line, columns 61-65.
  EXPECT_EQ(conf.substr(4 * 81 + 60, 5), "    1");
  EXPECT_EQ(conf.substr(4 * 81 + 35, 5), "    3");
  EXPECT_EQ(conf.substr(4 * 81 + 65, 5), "    1");
  EXPECT_EQ(conf.substr(6 * 81, 7), "job.mac");
  EXPECT_EQ(conf.substr(6 * 81 + 40, 10), "         0");
  // SetUp does not reset the row count, so it is put back for the tests that follow.
  set_screen_rows(25);
}

}  // namespace
}  // namespace qta
