// File units: block transfers, invalid units, work files, far data blocks.
#include "shell/core/units.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <vector>

#include "platform/io_error.h"
#include "platform/memory_arena.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/tests/panel_bench.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Each test starts and ends with its units closed and begins with default settings and an empty
// console script, because the unit tables and settings are shared by the whole process. The tests
// set byte_count, call a transfer or work-file routine, then check its return code, the unit
// position and the bytes on disk. The member here is declared after dir, so it is destroyed first,
// while the temporary directory still exists.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    test::use_script_console(dir, "");  // any message would end the test
  }
  void TearDown() override { reset_units(); }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(UnitsTest, LongBlockRoundTripAdvancesThePosition) {
  std::vector<std::byte> out(100000);
  // The pattern runs through all 256 byte values: index 36 gives 255, and index 37 gives 262,
  // which wraps to 6.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::byte(static_cast<unsigned char>(i * 7 + 3));
  create_unit(5, UnitName("block.bin"));
  ASSERT_NE(unit_table().handle_of(5), kClosedHandle);
  // At 32000 bytes per chunk this takes three full chunks and a last one of 4000, so the loop and
  // its remainder are both covered.
  unit_table().byte_count = 100000;
  ASSERT_EQ(write_unit_block(5, out), 0);
  EXPECT_EQ(unit_table().position_of(5), 100000);
  EXPECT_EQ(dir.read("block.bin").size(), 100000u);

  // The write left the position at 100000, so it must go back to 0 before the same bytes can be
  // read.
  unit_table().position_of(5) = 0;
  std::vector<std::byte> in(100000);
  ASSERT_EQ(read_unit_block(5, in), 0);
  EXPECT_EQ(in, out);

  // A count of 0 moves nothing.
  unit_table().byte_count = 0;
  EXPECT_EQ(read_unit_block(5, in), 0);
  EXPECT_EQ(unit_table().position_of(5), 100000);
}

TEST_F(UnitsTest, ShortReadShowsTheReadErrorAndKeepsThePosition) {
  // The failed read shows a message that waits for a key, so the empty script of SetUp would not
  // do here.
  test::use_script_console(dir, "<Enter>");
  dir.write("short.bin", std::string(10, 'x'));
  open_unit(3, UnitName("short.bin"));
  // The count is one byte over a chunk, but the file holds only 10 bytes, so the first chunk of
  // 32000 already comes back short and the second is not tried.
  std::vector<std::byte> in(32001);
  unit_table().byte_count = 32001;
  EXPECT_EQ(read_unit_block(3, in), 1);
  EXPECT_EQ(unit_table().position_of(3), 0);
  // The error word is cleared on failure as well, so the return value is what reports it.
  EXPECT_EQ(io_error_word(), 0);
}

TEST_F(UnitsTest, BreakDuringReportOutputEndsTheReportFile) {
  // One break and its confirmation for each of the two write_output_block calls below; the block
  // writes inside them do not poll.
  test::use_script_console(dir, "<Ctrl-C>y<Ctrl-C>y");
  output_terminated() = false;
  create_unit(6, UnitName("report.txt"));
  const std::string line = "line 1";
  unit_table().byte_count = static_cast<std::int32_t>(line.size());
  EXPECT_EQ(write_output_block(6, std::as_bytes(std::span(line))), 1);
  // The caller's line is dropped: the file gets only the line break and the 18 characters of the
  // closing text.
  EXPECT_EQ(dir.read("report.txt"), "\r\nTerminated by user");
  EXPECT_TRUE(output_terminated());
  // The closing text is sent by changing byte_count for a moment, so the caller's value of 6 must
  // be back afterwards.
  EXPECT_EQ(unit_table().byte_count, static_cast<std::int32_t>(line.size()));

  // On any other unit a break writes nothing.
  create_unit(5, UnitName("other.bin"));
  EXPECT_EQ(write_output_block(5, std::as_bytes(std::span(line))), 1);
  EXPECT_EQ(dir.read("other.bin"), "");
  output_terminated() = false;
}

// A printer that fails, redirected to a disk file: the block goes to the file.
class OutputRedirectTest : public test::PanelTest {};

TEST_F(OutputRedirectTest, PrinterFailureRedirectedWritesTheBlockToTheNewFile) {
  // Yes to the redirect question, then the proposed name and the header;
  // a second question would be answered no, twice.
  keys = {'y', key::kEnter, key::kEnter, 'n', 'n'};
  const char* kept = std::getenv("QTA_PRINTER");
  // The value is copied because setenv may invalidate the pointer that getenv returned; after
  // that, kept only tells whether the variable was set.
  const std::string kept_value = kept ? kept : "";
  // On Linux /dev/full can be opened but refuses every write for lack of space, so the unit opens
  // and the failure comes with the block.
  setenv("QTA_PRINTER", "/dev/full", 1);
  // The destination plus 4 is the unit: 3 means unit 7 here, and the 2 expected after the
  // redirection means unit 6.
  shared_settings().word(kOutputDestination) = 3;
  open_unit(7, UnitName("prn"));
  ASSERT_NE(unit_table().handle_of(7), kClosedHandle);
  const std::string line = "line 1\r\n";
  unit_table().byte_count = static_cast<std::int32_t>(line.size());
  const int result = write_output_block(7, std::as_bytes(std::span(line)));
  // The environment is restored before the results are checked, so a failed assertion below cannot
  // leave the changed printer to later tests.
  if (kept) setenv("QTA_PRINTER", kept_value.c_str(), 1);
  else unsetenv("QTA_PRINTER");
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(shown(" Printer is not available, redirect output to a disk file? (Y/N)", 25));
  EXPECT_FALSE(shown("Insufficient space"));
  EXPECT_EQ(shared_settings().word(kOutputDestination), 2);
  ASSERT_TRUE(dir.exists("noname.d"));
  EXPECT_EQ(dir.read("noname.d"), line);
  close_unit(6);
}

TEST_F(UnitsTest, UnitsOutsideOneToNineDoNothing) {
  // The values lie just outside both ends of the range and below zero; without the guard, the
  // table access with unit - 1 would throw.
  for (int unit : {0, 10, -1}) {
    EXPECT_EQ(is_invalid_unit(unit), 1);
    open_unit(unit, UnitName("nothing.qta"));
    create_unit(unit, UnitName("nothing.qta"));
    close_unit(unit);
  }
  EXPECT_FALSE(dir.exists("nothing.qta"));
  EXPECT_EQ(is_invalid_unit(9), 0);
}

TEST_F(UnitsTest, DirectoryPartOfANameAndWorkFileNames) {
  // The expected value is the column after the directory part: in DATA\FILE.QTA the separator is
  // column 5, so the result is 6. The dot inside DIR.X does not count, since the scan from the
  // right meets the separator first.
  struct Case {
    const char* name;
    int expected;
  } cases[] = {{"FILE.QTA", 1},        {"DATA\\FILE.QTA", 6}, {"data/file.qta", 6}, {"C:FILE", 3},
               {"C:\\TMP", 4},         {"..", 3},             {".", 2},            {"a\\.", 4},
               {"DIR.X\\FILE.QTA", 7}, {"", 1}};
  for (const Case& c : cases) EXPECT_EQ(directory_part_length(UnitName(c.name)), c.expected) << c.name;

  struct Work {
    int location;
    const char* input;
    const char* work_directory;
    const char* expected;
  } works[] = {
      {1, "data\\x.qta", "", "data\\~qta.4"},
      {1, "x.qta", "", "~qta.4"},
      {2, "data\\x.qta", "tmp\\", "tmp\\~qta.4"},
      {2, "x.qta", "tmp", "~qta.4"},  // no trailing separator: only up to the last one
      {3, "data\\x.qta", "tmp\\", "~qta.4"},
  };
  // create_work_file does not make directories, so those named in the cases must exist.
  mkdir("data", 0755);
  mkdir("tmp", 0755);
  for (const Work& w : works) {
    shared_settings().word(kWorkFileLocation) = static_cast<std::int16_t>(w.location);
    shared_settings().input_file_name = w.input;
    shared_settings().work_directory = w.work_directory;
    ASSERT_EQ(create_work_file(4, 100), 0) << w.expected;
    EXPECT_EQ(unit_name_table().of(4).str(), w.expected);
    // The expected names use a backslash while the test reads through host paths with a slash. The
    // file has at least 101 bytes because one more than the requested 100 is reserved.
    EXPECT_GE(dir.read(std::string(w.expected) == "data\\~qta.4" ? "data/~qta.4"
                       : std::string(w.expected) == "tmp\\~qta.4" ? "tmp/~qta.4"
                                                                  : "~qta.4")
                  .size(),
              101u);
    close_unit(4);
  }
}

TEST_F(UnitsTest, WorkFileNeverDeletesAnotherFileOpenOnTheUnit) {
  shared_settings().word(kWorkFileLocation) = 3;
  create_unit(4, UnitName("scores.qta"));
  // The content is written while unit 4 has the file open, so a deletion by the next call would
  // show as lost text.
  dir.write("scores.qta", "saved scores");
  ASSERT_EQ(create_work_file(4, 10), 0);
  EXPECT_EQ(dir.read("scores.qta"), "saved scores");
  // Its own work file is replaced.
  ASSERT_EQ(create_work_file(4, 20), 0);
  // The first work file had 11 bytes; exactly 21 shows that a new one was made with the second
  // size plus one.
  EXPECT_EQ(dir.read("~qta.4").size(), 21u);
}

TEST_F(UnitsTest, WorkFileRefusesAPlantedLink) {
  test::use_script_console(dir, "<Enter>");
  dir.write("victim.txt", "keep");
  // The link has the very name the work file will get, so a create that followed it would change
  // victim.txt.
  symlink("victim.txt", "~qta.4");
  shared_settings().word(kWorkFileLocation) = 3;
  EXPECT_EQ(create_work_file(4, 10), 1);
  EXPECT_EQ(dir.read("victim.txt"), "keep");
}

TEST_F(UnitsTest, DataBlockSlotsAndMemory) {
  reset_memory_arena(64);
  LinearAddress a = 0;
  std::vector<LinearAddress> taken;
  // Each block needs only 7 paragraphs (99 / 16 + 1), so the ten slots run out long before the
  // memory does.
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(allocate_data_block(100, a), 0);
    taken.push_back(a);
  }
  EXPECT_EQ(allocate_data_block(100, a), 1);  // no free slot: no message
  free_data_block(true);                       // gives back the last one
  EXPECT_EQ(data_block_table().block[9], 0u);
  EXPECT_EQ(allocate_data_block(100, a), 0);
  EXPECT_EQ(a, taken[9]);
  free_all_data_blocks();
  // The freed blocks must have joined again into one piece, which also sets the limit for the
  // request below.
  EXPECT_EQ(get_largest_free_block(), 4095u);

  test::use_script_console(dir, "<Enter>");  // message 8 waits for a key
  // 70000 bytes need 69999 / 16 + 1 = 4375 paragraphs, more than the 4095 free, so this fails for
  // memory although all slots are free.
  EXPECT_EQ(allocate_data_block(70000, a), 1);
  EXPECT_EQ(data_block_table().block[0], 0u);
}

}  // namespace
}  // namespace qta
