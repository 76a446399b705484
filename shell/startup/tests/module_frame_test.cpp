// The critical-error box and the machine-speed measure.
#include "shell/startup/module_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/console.h"
#include "platform/video_memory.h"
#include "tests/headless.h"

namespace qta {
namespace {

TEST(CriticalErrorBox, AnswersRetryOrFailAndIgnoresOtherKeys) {
  test::TempDir dir;
  // The word is placed under the area that the box will cover, so the check at the end can tell a
  // restored screen from a merely cleared one.
  set_output_position(12, 30);
  put_text(4, "keep");
  // The first call must pass over x and <Enter> and return 1 for r; the second takes f and returns
  // 3. Each dump is made while a box waits for its answer.
  test::use_script_console(dir, "x<Enter><dump>r<dump>f");
  EXPECT_EQ(critical_error_handler(0, "", 2), 1);
  EXPECT_EQ(critical_error_handler(-1, "PRN", 12), 3);
  set_console(nullptr);
  auto dumps = test::read_screen_dumps(dir.file("screen.txt"));
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0].text(11, 24, 49), "╔════════════════════════╗");
  EXPECT_EQ(dumps[0].text(12, 24, 49), "║ Disc A:  I/O error (2) ║");
  EXPECT_EQ(dumps[0].text(13, 24, 49), "║ Answer:   Retry   Fail ║");
  EXPECT_EQ(dumps[0].text(14, 24, 49), "╚════════════════════════╝");
  EXPECT_EQ(dumps[0].attribute(12, 30), 0x70);
  EXPECT_EQ(dumps[1].text(12, 24, 49), "║Access denied-try again?║");
  // After the answer the covered cells are back.
  EXPECT_EQ(cell_char(12, 30), 'k');
  EXPECT_EQ(cell_char(11, 24), ' ');
}

TEST(MachineSpeed, EqualClockReadingsGiveABoundedFactor) {
  // A fixed clock makes the start and end readings equal, so the elapsed time is zero. The factor
  // must still come out as a usable 1 and not as the result of a division by zero.
  setenv("QTA_CLOCK", "2026-01-01 10:00:00", 1);
  float factor = 0;
  measure_machine_speed(100.0f, factor);
  EXPECT_FLOAT_EQ(factor, 1.0f);
  unsetenv("QTA_CLOCK");
}

}  // namespace
}  // namespace qta
