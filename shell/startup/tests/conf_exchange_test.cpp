// conf_qta: the reader's clamps and defaults, and the writer's column layout.
//
// Files are composed in the test from the column map (fields placed at their
// columns), and written files are read back by the test's own field reader.
#include "shell/startup/conf_exchange.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/core/report_state.h"
#include "shell/startup/module_frame.h"
#include "shell/data/case_reader.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/mouse_settings.h"
#include "tests/full_disk.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

using Fields = std::vector<std::pair<int, std::string>>;

// One 81-byte line with each text at its 1-based column.
std::string line(const Fields& fields) {
  // The line starts as 79 blanks and each text replaces as many characters as it has, so the
  // length stays 81 with the line end. A text running past column 79 would lengthen the line and
  // shift every later offset, so callers must keep fields inside it.
  std::string l(79, ' ');
  for (const auto& [column, text] : fields) l.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return l + "\r\n";
}

// The pad is an unsigned subtraction, so a number with more digits than the width would wrap to a
// huge count. The callers' values fit: right(6425, 5) gives one blank and four digits.
std::string right(long value, int width) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Packing the values five wide without separators puts settings word k in columns 5k - 4 to 5k,
// the same span that word() reads back. Fourteen words fill 70 of the 79 columns.
std::string words(const std::vector<int>& w) {
  std::string s;
  for (int v : w) s += right(v, 5);
  return s;
}

// A complete six-line file with the given settings words and line 6 pieces.
std::string conf_file(const std::vector<int>& settings, const std::string& work_directory = "",
                      const std::vector<int>& colours = {112, 121, 116, 127, 23, 7, 7},
                      const std::vector<int>& printer = {79, 1, 1, 3085, 2, 60}, const std::string& extra = "") {
  std::string colour_text, printer_text;
  for (int c : colours) colour_text += right(c, 4);
  for (int p : printer) printer_text += right(p, 5);
  return line({{1, "Job header text"}}) + line({{1, "dbm.qta"}}) + line({{1, "input.qta"}}) +
         line({{1, "select.qta"}}) + line({{1, words(settings)}}) +
         line({{1, work_directory}, {11, colour_text}, {39, printer_text}, {69, " 0 0 0"}}) + extra;
}

// The field of a written line, trimmed of blanks.
std::string field(const std::string& file, int line_number, int first, int last) {
  std::string l = file.substr(static_cast<std::size_t>((line_number - 1) * 81), 81);
  std::string f = l.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  auto b = f.find_first_not_of(' ');
  auto e = f.find_last_not_of(' ');
  return b == std::string::npos ? "" : f.substr(b, e - b + 1);
}

// Word 11 is read from columns 51 to 55. A blank field makes std::stoi throw, which fails the test
// instead of passing as zero.
int word(const std::string& file, int k) { return std::stoi(field(file, 5, 5 * k - 4, 5 * k)); }

// The reader and writer exchange their values through process-wide state, so the fixture resets it
// for each test. Member order matters too: here is built from dir.path(), so dir must be declared
// first, and it is destroyed last.
class ConfExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    path_settings() = PathSettings{};
    report_page_state() = ReportPageState{};
    keyboard_macro_state() = KeyboardMacroState{};
    mouse_settings() = MouseSettings{};
    colour_settings() = ColourSettings{};
    saved_system_state() = SavedSystemState{};
    set_display_adapter(DisplayAdapter::kVga);
    // 6425 is 25 | 25 << 8, a 25-row value in both bytes. It is set after the settings are
    // cleared, because the no-file test expects the writer to put it out as word 12.
    shared_settings().word(kScreenRowsWord) = 6425;
    test::use_script_console(dir, "");
  }
  void TearDown() override {
    reset_units();
    // Reading the exchange file arms the break trap, as the first test checks, so it is disarmed
    // here or it would stay armed into the next test.
    disarm_break_trap();
  }
  // The file is written into the directory that here has made current, where the reader finds it
  // by its bare name. The result is 0 when a file was read and 1 when there was none.
  int read(const std::string& contents) {
    dir.write("conf_qta", contents);
    return read_exchange_file();
  }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(ConfExchangeTest, NoFileGivesDefaultsAndAFullFileIsWritten) {
  EXPECT_EQ(read_exchange_file(), 1);
  const SharedSettings& s = shared_settings();
  const std::vector<int> expected = {1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555};
  for (int k = 1; k <= 11; ++k) {
    // Words 5, 7 and 8 are not compared; their zeros in the table just keep the index k - 1 in
    // step with the word number.
    if (k == 5 || k == 7 || k == 8) continue;
    EXPECT_EQ(s.word(k), expected[static_cast<std::size_t>(k - 1)]) << k;
  }
  const ReportPageState& r = report_page_state();
  EXPECT_EQ(r.line_width, 79);
  EXPECT_EQ(r.page_end_word(), 3085);
  EXPECT_EQ(r.page_length, 60);
  // Without a file the sound factor is 1, although the timing word is 555. A 5 read from a file
  // gives 5/9 instead, so the two paths must not be merged.
  EXPECT_FLOAT_EQ(sound_factor(), 1.0f);
  EXPECT_EQ(mouse_settings().double_click_wait, 5000);
  EXPECT_TRUE(break_trap_armed());

  write_exchange_file();
  std::string out = dir.read("conf_qta");
  ASSERT_EQ(out.size(), 6u * 81);
  // The line end sits in bytes 79 and 80 of each 81-byte line. Checking all six shows that no
  // field has pushed its line out of step, which the field reader relies on.
  for (int l = 0; l < 6; ++l) EXPECT_EQ(out.substr(static_cast<std::size_t>(l * 81 + 79), 2), "\r\n");
  EXPECT_EQ(word(out, 11), 555);
  EXPECT_EQ(word(out, 12), 6425);
  EXPECT_EQ(field(out, 6, 39, 43), "79");
  EXPECT_EQ(field(out, 6, 54, 58), "3085");
  EXPECT_FALSE(dir.exists("conf_qta.new"));
}

TEST_F(ConfExchangeTest, RoundTripKeepsTheSettingsButPageLineFourBecomesFive) {
  // The values differ from the defaults wherever the test checks them, such as style 3, width 132
  // and timing 372, so a reader that fell back to defaults would be noticed.
  std::string in = conf_file({1, 1, 2, 3, 4, 3, 1, 0, 6, 0, 372, 6425, 0, 0}, "", {112, 121, 116, 127, 23, 7, 7},
                             {132, 4, 17, 2573, 1, 66});
  dir.write("input.qta", "x");
  dir.write("select.qta", "x");
  ASSERT_EQ(read(in), 0);
  const SharedSettings& s = shared_settings();
  EXPECT_EQ(s.job_header.trimmed(), "Job header text");
  EXPECT_EQ(s.input_file_name.trimmed(), "input.qta");
  EXPECT_EQ(s.job_header_file.trimmed(), "input.qta");  // the header is the file's open at the last exit
  EXPECT_EQ(s.selection_file_name.trimmed(), "select.qta");
  EXPECT_EQ(s.word(kReportStyle), 3);
  EXPECT_TRUE(weight_state().on);
  EXPECT_EQ(weight_state().variable, 4);
  const ReportPageState& r = report_page_state();
  EXPECT_EQ(r.line_width, 132);
  EXPECT_EQ(r.current_line, 4);
  EXPECT_EQ(r.page_end_word(), 2573);
  // Timing digits 372: sound 2/9, double-click 7000 polls, sensitivity 3.
  EXPECT_FLOAT_EQ(sound_factor(), 2.0f / 9.0f);
  // The digits are taken from the right: 2 over 9 is the sound factor, 7 times 1000 the
  // double-click wait, and 3 the sensitivity.
  EXPECT_EQ(mouse_settings().double_click_wait, 7000);
  EXPECT_EQ(mouse_settings().horizontal_sensitivity, 3);

  write_exchange_file();
  std::string out = dir.read("conf_qta");
  ASSERT_EQ(out.size(), 6u * 81);
  EXPECT_EQ(out.substr(0, 81), in.substr(0, 81));
  EXPECT_EQ(out.substr(2 * 81, 81), in.substr(2 * 81, 81));
  EXPECT_EQ(out.substr(4 * 81, 81), in.substr(4 * 81, 81));
  std::string expected6 = in.substr(5 * 81, 81);
  expected6.replace(43, 5, "    5");  // the current line of 4 is written as 5
  EXPECT_EQ(out.substr(5 * 81, 81), expected6);
}

// The word carries two row counts and each byte is limited on its own: with 25 | 50 << 8 on a VGA,
// the low byte stays 25 and the high one drops to 43. On a CGA, 50 rows in both bytes become 25 in
// both.
TEST_F(ConfExchangeTest, SettingsClampsAndScreenRows) {
  struct Case {
    int screen_word;
    DisplayAdapter adapter;
    int expected;
  } cases[] = {
      {6425, DisplayAdapter::kVga, 6425},
      {50 | 50 << 8, DisplayAdapter::kVga, 43 | 43 << 8},
      {25 | 50 << 8, DisplayAdapter::kVga, 25 | 43 << 8},
      {50 | 50 << 8, DisplayAdapter::kCga, 6425},
  };
  for (const Case& c : cases) {
    test::use_script_console(dir, "<Enter>");  // message 5: there is no line 7 to read
    // The adapter has to be set before the read, since the row limit is applied while the file is
    // being read.
    set_display_adapter(c.adapter);
    ASSERT_EQ(read(conf_file({9, 7, 0, 5, 0, 8, 0, 0, 0, 4, 555, c.screen_word, 0, 0})), 0);
    const SharedSettings& s = shared_settings();
    EXPECT_EQ(s.word(kScreenRowsWord), c.expected);
    EXPECT_EQ(s.word(kWorkFileLocation), 1);    // 9 would clamp to 3, but there is no work directory
    EXPECT_EQ(s.word(kOutputDestination), 3);  // 7 clamps to 3; a failing printer line is ignored
    EXPECT_EQ(s.word(kReportStyle), 4);
    EXPECT_EQ(s.word(kKeepScreen), 1);
    EXPECT_EQ(s.word(kInputFileState), 1);  // 0 clamps to 1
  }
}

// A timing word of 0 has three zero digits. Sound accepts zero and becomes silent, but the
// sensitivities are raised to 1 and the wait to 1000, the value of a digit 1. The page end word
// 1234 is not accepted and becomes 3085, whereas the round trip keeps 2573.
TEST_F(ConfExchangeTest, TimingDigitsZeroAndPageEndWords) {
  ASSERT_EQ(read(conf_file({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 0, 6425, 0, 0}, "", {112, 121, 116, 127, 23, 7, 7},
                           {79, 1, 1, 1234, 2, 60})),
            0);
  EXPECT_FLOAT_EQ(sound_factor(), 0.0f);
  EXPECT_EQ(mouse_settings().horizontal_sensitivity, 1);
  EXPECT_EQ(mouse_settings().vertical_sensitivity, 1);
  EXPECT_EQ(mouse_settings().double_click_wait, 1000);
  EXPECT_EQ(report_page_state().page_end_word(), 3085);
}

TEST_F(ConfExchangeTest, UnopenableReportFileSwitchesOutputToTheScreen) {
  test::use_script_console(dir, "<Enter>");  // the unit layer's read message, if any
  std::string extra = line({{1, "nodir\\report.txt"}, {41, right(1200, 10)}});
  ASSERT_EQ(read(conf_file({1, 2, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0}, "", {112, 121, 116, 127, 23, 7, 7},
                           {79, 1, 1, 3085, 2, 60}, extra)),
            0);
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  // Writing after the failed open shows that the fallback reached the shared settings: with
  // destination 1 the writer puts out six lines, and the next read will not look for a report
  // line.
  write_exchange_file();
  EXPECT_EQ(dir.read("conf_qta").size(), 6u * 81);  // no line 7
}

TEST_F(ConfExchangeTest, ReportFileContinuesAtItsPositionAndMacroLineFollows) {
  dir.write("report.txt", std::string(1200, 'r'));
  dir.write("qtaterm.mac", "keys");
  std::string extra = line({{1, "report.txt"}, {41, right(1200, 10)}}) + line({{1, "qtaterm.mac"}, {41, right(2, 10)}});
  ASSERT_EQ(read(conf_file({1, 2, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 1}, "", {112, 121, 116, 127, 23, 7, 7},
                           {79, 1, 1, 3085, 2, 60}, extra)),
            0);
  EXPECT_EQ(shared_settings().word(kOutputDestination), 2);
  // Unit 6 holds the report file and unit 9 the macro file. Each must stand at the position given
  // on its own line, 1200 and 2, so a mix-up of the two lines would show here.
  EXPECT_NE(unit_table().handle_of(6), kClosedHandle);
  EXPECT_EQ(unit_table().position_of(6), 1200);
  EXPECT_EQ(report_file_name().trimmed(), "report.txt");
  EXPECT_EQ(keyboard_macro_state().playing, 1);
  EXPECT_EQ(unit_table().position_of(9), 2);
}

TEST_F(ConfExchangeTest, MacroLineIsTheSeventhLineWithoutAReportLine) {
  dir.write("qtaterm.mac", "keys");
  std::string extra = line({{1, "qtaterm.mac"}, {41, right(3, 10)}});
  ASSERT_EQ(read(conf_file({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 2}, "", {112, 121, 116, 127, 23, 7, 7},
                           {79, 1, 1, 3085, 2, 60}, extra)),
            0);
  EXPECT_EQ(keyboard_macro_state().recording, 1);
  EXPECT_EQ(keyboard_macro_state().macro_file_name.trimmed(), "qtaterm.mac");
  write_exchange_file();
  std::string out = dir.read("conf_qta");
  ASSERT_EQ(out.size(), 7u * 81);
  EXPECT_EQ(word(out, 14), 2);
  EXPECT_EQ(field(out, 7, 1, 40), "qtaterm.mac");
  // The position comes back as the stored 3, not as the macro file's size of 4, so a recording
  // resumes where it stopped.
  EXPECT_EQ(field(out, 7, 41, 50), "3");
}

TEST_F(ConfExchangeTest, MonochromeColoursAndABadWorkDirectory) {
  saved_system_state().monochrome = 1;
  ASSERT_EQ(read(conf_file({2, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0}, "nowhere", {112, 7, 112, 15, 3, 7, 9})), 0);
  const ColourSettings& c = colour_settings();
  EXPECT_EQ(c.colour(1), 15);
  EXPECT_EQ(c.colour(2), 7);
  EXPECT_EQ(c.colour(3), 15);
  EXPECT_EQ(c.colour(5), 7);
  EXPECT_EQ(c.colour(6), 112);
  EXPECT_EQ(c.colour(7), 15);
  EXPECT_TRUE(shared_settings().work_directory.is_blank());
  // The file asks for location 2, but its work directory does not exist. The directory is blanked
  // and the location goes back to 1, so the two settings never disagree.
  EXPECT_EQ(shared_settings().word(kWorkFileLocation), 1);
}

TEST_F(ConfExchangeTest, NumbersThatDoNotParseTakeTheirNoFileValues) {
  std::string in = conf_file({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0});
  in.replace(5 * 81 + 25, 5, "  abc");  // report style
  in.replace(5 * 81 + 50, 5, "     ");  // timing digits
  ASSERT_EQ(read(in), 0);
  EXPECT_EQ(shared_settings().word(kReportStyle), 1);
  EXPECT_FLOAT_EQ(sound_factor(), 5.0f / 9.0f);
}

TEST_F(ConfExchangeTest, InvalidNamesFallBackToTheDataDirectory) {
  std::string in = conf_file({1, 1, 3, 3, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0});
  in.replace(3 * 81, 10, "~bad name ");
  mkdir("data", 0755);
  in.replace(2 * 81 + 40, 5, "data/");
  ASSERT_EQ(read(in), 0);
  EXPECT_EQ(path_settings().data_directory.trimmed(), "data/");
  EXPECT_EQ(shared_settings().word(kSelectionState), 1);
  EXPECT_EQ(shared_settings().selection_file_name.trimmed(), "data/");
  // A valid name keeps its state and gets its extension.
  EXPECT_EQ(shared_settings().word(kInputFileState), 3);
  EXPECT_EQ(shared_settings().input_file_name.trimmed(), "input.qta");
}

TEST(CheckDirectory, DrivesDirectoriesAndOtherNames) {
  test::TempDir dir;
  test::ScopedDirectory here(dir.path());
  mkdir("sub", 0755);
  dir.write("file.txt", "x");
  struct Case {
    const char* text;
    int result;
    const char* rewritten;
  } cases[] = {{"sub", 0, "sub/"}, {"sub\\", 0, "sub\\"}, {"C:", 0, "C:"}, {"Q:\\", 1, ""},
               {"file.txt", 1, ""}, {"missing", 1, ""}};
  for (const Case& c : cases) {
    // check_directory rewrites its argument in place, so each case gets a fresh text. An accepted
    // directory gains a slash unless it already ends in a separator; for a refused name only the
    // result is compared.
    FixedText<40> t(c.text);
    EXPECT_EQ(check_directory(t), c.result) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(t.trimmed(), c.rewritten);  // NUL-padded after a directory, blank after a drive
    }
  }
}

// A link to shared settings stays a link: the file it names gets the new
// settings, and no temporary file is left anywhere.
TEST_F(ConfExchangeTest, ALinkedFileStaysALinkToTheUpdatedFile) {
  std::filesystem::create_directory(dir.file("shared"));
  dir.write("shared/conf_qta", "");
  // A relative link target is resolved from the link's own directory, so this one leads to the
  // empty file just written in shared.
  ASSERT_EQ(::symlink("shared/conf_qta", dir.file("conf_qta").c_str()), 0);
  shared_settings().job_header = FixedText<79>("shared header");
  EXPECT_EQ(write_exchange_file(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("conf_qta")));
  const std::string out = dir.read("shared/conf_qta");
  ASSERT_EQ(out.size(), 6u * 81);
  EXPECT_EQ(field(out, 1, 1, 79), "shared header");
  EXPECT_FALSE(dir.exists("shared/conf_qta.$$$"));
  EXPECT_FALSE(dir.exists("conf_qta.$$$"));
}

// A disk that fills up after the first lines: the old file stands byte for
// byte, no temporary file is left, and message 6 names the file and why.
TEST_F(ConfExchangeTest, AWriteThatFailsPartWayLeavesTheOldFile) {
  const std::string old = conf_file({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0}, "", {112, 121, 116, 127, 23, 7, 7},
                                    {79, 1, 1, 3085, 2, 60});
  ASSERT_EQ(read(old), 0);
  test::use_script_console(dir, "<dump> ");
  int written = 0;
  {
    // The block limits the full disk to the write itself. The limit is gone before the old file
    // and the screen dump are read back.
    const test::FullDiskAfter full(200);
    written = write_exchange_file();
  }
  EXPECT_EQ(written, 1);
  EXPECT_EQ(dir.read("conf_qta"), old);
  EXPECT_FALSE(dir.exists("conf_qta.$$$"));
  std::ifstream screen(dir.file("screen.txt"));
  std::stringstream text;
  text << screen.rdbuf();
  EXPECT_NE(text.str().find(" Internal write error - conf_qta: disk full"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace qta
