// The help viewer on small help files: lines, page breaks, the last-page
// rule, mode switching and a missing file.
#include "shell/startup/help_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/console.h"
#include "platform/memory_arena.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/core/units.h"
#include "shell/startup/module_frame.h"
#include "tests/headless.h"

namespace qta {
namespace {

// Every test drives the viewer the same way: help files are written to a temporary directory made
// current, a key script is played, and the screens dumped on the way are checked. The module
// number decides which module help file is opened, so SetUp gives it a known value.
class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    module_number() = kModuleNonlinear;
    // The block is static, so it is allocated once for all tests of the process instead of using
    // up the arena test by test. Its size is passed in 16-byte paragraphs, 16640 / 16 = 1040.
    static const LinearAddress area = allocate_dos_block(16640 / 16);
    set_screen_save_area(area, 16640);
  }
  void TearDown() override {
    set_console(nullptr);
    reset_units();
  }
  // The viewer returns when the script makes it leave, so the keys must end with one that closes
  // it, as <Esc> does. Dumps come back in script order, one for each <dump>, and the screen file
  // is read after the console has been detached.
  std::vector<test::ScreenDump> run(std::int16_t topic, const std::string& keys) {
    test::use_script_console(dir, keys);
    help_viewer(topic);
    set_console(nullptr);
    return test::read_screen_dumps(dir.file("screen.txt"));
  }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

// General help has no page marks: a page is 24 lines of 80 characters and a line end, 1968 bytes,
// and is found by its offset. The resize also cuts a longer first line, since one extra byte would
// shift all following pages.
std::string general_page(const std::string& first_line) {
  std::string page = first_line;
  page.resize(80, ' ');
  page += "\r\n";
  for (int i = 1; i < 24; ++i) page += std::string(80, ' ') + "\r\n";
  return page;
}

TEST_F(HelpViewerTest, GeneralHelpPagesAndAShortFile) {
  dir.write("QTA.HLP", general_page("first page") + general_page("second page"));
  auto dumps = run(0, "<dump><F2><dump><F3><dump><Esc>");
  ASSERT_GE(dumps.size(), 3u);
  EXPECT_EQ(dumps[0].text(1, 1, 10), "first page");
  EXPECT_EQ(dumps[0].text(25, 1, 18), " QTA/HELP: F1,2,..");
  EXPECT_EQ(dumps[1].text(1, 1, 11), "second page");
  // A page beyond the file is an empty screen with its title.
  EXPECT_EQ(dumps[2].row(1), std::string(80, ' '));
  EXPECT_EQ(dumps[2].text(25, 1, 10), " QTA/HELP:");
}

TEST_F(HelpViewerTest, ModuleHelpLinesAndPageBreaks) {
  std::string file = "HELP one\r\n";
  file += std::string(100, 'a') + "\r\n";  // 80 on one row, 20 on the next
  // A lone CR, a lone LF and the pair CR LF must each end one line. Counting the pair twice would
  // put an empty row after every line.
  file += "cr only\rlf only\nempty next\r\n\r\n";
  file += "HELP two\r\n";
  for (int i = 1; i <= 30; ++i) file += "line " + std::to_string(i) + "\r\n";  // 24 lines, then page 3
  file += "HELP end\r\n" + std::string(90, ' ');
  dir.write("nln.hlp", file);  // names are matched case-blind
  // The third PgDn is pressed on page 3. The text after the last HELP line runs to the end of the
  // file without another HELP line to close it, so it does not count as a page.
  auto dumps = run(1, "<dump><PgDn><dump><PgDn><dump><PgDn><dump>7<Esc>");
  ASSERT_GE(dumps.size(), 4u);
  const auto& p1 = dumps[0];
  EXPECT_EQ(p1.text(1, 1, 8), "HELP one");
  EXPECT_EQ(p1.row(2), std::string(80, 'a'));
  EXPECT_EQ(p1.text(3, 1, 21), std::string(20, 'a') + " ");
  EXPECT_EQ(p1.text(4, 1, 8), "cr only ");
  EXPECT_EQ(p1.text(5, 1, 8), "lf only ");
  EXPECT_EQ(p1.text(6, 1, 11), "empty next ");
  EXPECT_EQ(p1.text(7, 1, 8), std::string(8, ' '));  // the empty line takes a row
  EXPECT_EQ(p1.text(25, 1, 10), " NLN/HELP:");
  EXPECT_EQ(dumps[1].text(1, 1, 8), "HELP two");
  EXPECT_EQ(dumps[1].text(24, 1, 8), "line 23 ");
  EXPECT_EQ(dumps[2].text(1, 1, 8), "line 24 ");
  // Page 3 is the last complete one: PgDn stays there.
  EXPECT_EQ(dumps[3].text(1, 1, 8), "line 24 ");
}

TEST_F(HelpViewerTest, TopicBeyondTheLastPageOpensTheLastOne) {
  // Each of the first three pages is closed by the HELP line of the next. The fourth is followed
  // by a bare HELP that ends the file, so it stays incomplete and topic 7 falls back to page 3.
  std::string file;
  for (int p = 1; p <= 3; ++p) file += "HELP page " + std::to_string(p) + "\r\ntext\r\n";
  file += "HELP four, never complete\r\n" + std::string(90, ' ') + "\r\nHELP";
  dir.write("NLN.HLP", file);
  auto dumps = run(7, "<dump><Esc>");
  ASSERT_GE(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].text(1, 1, 11), "HELP page 3");
}

TEST_F(HelpViewerTest, EnterSwitchesModesAndTopicZeroHasNoProgram) {
  dir.write("QTA.HLP", general_page("general"));
  dir.write("NLN.HLP", "HELP module\r\n" + std::string(100, ' ') + "\r\nHELP\r\n" + std::string(90, ' '));
  // SetUp has set a module number, yet topic 0 still means that no program is running, so Enter
  // brings the message instead of the module help. The second Enter answers it.
  auto dumps = run(0, "<Enter><dump><Enter><Esc>");
  ASSERT_GE(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].text(25, 1, 21), " No program selected ");

  // A positive topic opens the module help; Enter goes to the general help.
  dumps = run(2, "<dump><Enter><dump><Esc>");
  ASSERT_GE(dumps.size(), 2u);
  EXPECT_EQ(dumps[0].text(1, 1, 11), "HELP module");
  EXPECT_EQ(dumps[1].text(1, 1, 7), "general");
}

TEST_F(HelpViewerTest, MissingFileSaysSo) {
  // No help file of this module here or beside the programs: the module's
  // file beside the test program is moved aside for the test.
  module_number() = kModuleNonparametric;
  const std::string installed = std::string(QTA_BIN_DIR) + "/NON.HLP";
  const std::string aside = installed + ".aside";
  const bool moved = std::rename(installed.c_str(), aside.c_str()) == 0;
  auto dumps = run(1, "<dump><Enter>");
  // The file is put back before the first ASSERT, because a failing ASSERT leaves the function at
  // once and the installed help would stay renamed. The moved flag covers the case where there was
  // no file to rename.
  if (moved) std::rename(aside.c_str(), installed.c_str());
  ASSERT_GE(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].text(25, 1, 25), " Help file not found     ");
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Binary mode keeps the line ends as they are stored, which the offset checks depend on. A file
// that cannot be opened gives an empty string, and the callers' size or page checks then fail.
std::string source_help(const std::string& name) {
  std::ifstream in(std::string(QTA_SOURCE_DIR) + "/help/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HelpViewerTest, EveryPageOfTheGeneralHelpByItsKeyAndByPaging) {
  const std::string general = source_help("QTA.HLP");
  ASSERT_EQ(general.size(), 6u * kHelpPageBytes);
  // A line takes 82 bytes, so its end is at offset 80. One line of another length would displace
  // every page after it.
  for (std::size_t line = 0; line < 6 * 24; ++line) EXPECT_EQ(general.substr(line * 82 + 80, 2), "\r\n") << line;
  dir.write("QTA.HLP", general);
  // F1 comes last, from page 6, to show that a key also jumps backwards; this is the seventh dump.
  const auto by_key = run(0, "<dump><F2><dump><F3><dump><F4><dump><F5><dump><F6><dump><F1><dump><Esc>");
  const auto by_paging = run(0, "<dump><PgDn><dump><PgDn><dump><PgDn><dump><PgDn><dump><PgDn><dump><Esc>");
  ASSERT_EQ(by_key.size(), 7u);
  ASSERT_EQ(by_paging.size(), 6u);
  for (int page = 1; page <= 6; ++page) {
    const std::string mark = "page " + std::to_string(page) + " of 6";
    EXPECT_NE(by_key[static_cast<std::size_t>(page - 1)].row(1).find(mark), std::string::npos) << page;
    EXPECT_NE(by_paging[static_cast<std::size_t>(page - 1)].row(1).find(mark), std::string::npos) << page;
  }
  EXPECT_NE(by_key[6].row(1).find("page 1 of 6"), std::string::npos);
}

// Each module help file, as shipped: its pages are marked "HELP 1", "HELP 2",
// ... and every one of them is reached by paging, by its number and by the
// topic a screen passes; PgDn stays on the last.
TEST_F(HelpViewerTest, EveryPageOfEveryModuleHelpIsReachable) {
  struct HelpFile {
    std::int16_t module;
    const char* name;
  };
  const HelpFile files[] = {{kModuleNonparametric, "NON.HLP"}, {kModuleTables, "TAB.HLP"},
                            {kModuleDiagrams, "ANL.HLP"},      {kModuleRegression, "REG.HLP"},
                            {kModuleNonlinear, "NLN.HLP"},     {kModuleTimeSeries, "TIM.HLP"}};
  for (const HelpFile& f : files) {
    SCOPED_TRACE(f.name);
    const std::string text = source_help(f.name);
    int pages = 0;
    // A mark counts when it starts a line and a digit from 1 to 9 follows, so the word HELP inside
    // the text is not taken for a page. Stepping on by 5 moves past the match, and the size check
    // guards the look at the digit.
    for (std::size_t at = 0; (at = text.find("HELP ", at)) != std::string::npos; at += 5) {
      if ((at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') && at + 5 < text.size() &&
          text[at + 5] >= '1' && text[at + 5] <= '9')
        ++pages;
    }
    ASSERT_GE(pages, 1);
    ASSERT_LE(pages, 9);  // pages are chosen by one digit
    // The directory is shared by all rounds of the loop, so the other modules' files are removed;
    // a viewer that opened the wrong name would otherwise still find one.
    for (const char* other : {"NON.HLP", "TAB.HLP", "ANL.HLP", "REG.HLP", "NLN.HLP", "TIM.HLP"})
      std::remove(dir.file(other).c_str());
    dir.write(f.name, text);
    module_number() = f.module;
    std::string keys = "<dump>";
    for (int p = 1; p <= pages; ++p) keys += "<PgDn><dump>";
    for (int p = 1; p <= pages; ++p) keys += std::to_string(p) + "<dump>";
    const auto dumps = run(1, keys + "<Esc>");
    // With three pages there are seven dumps: 0 to 2 show pages 1 to 3 by paging, 3 is the PgDn on
    // the last page, and 4 to 6 are the pages by digit. Hence the index pages + p below.
    ASSERT_EQ(dumps.size(), static_cast<std::size_t>(2 * pages + 1));
    for (int p = 1; p <= pages; ++p) {
      const std::string mark = "HELP " + std::to_string(p) + " ";
      EXPECT_EQ(dumps[static_cast<std::size_t>(p - 1)].text(1, 1, static_cast<int>(mark.size())), mark) << p;
      EXPECT_EQ(dumps[static_cast<std::size_t>(pages + p)].text(1, 1, static_cast<int>(mark.size())), mark) << p;
      const auto from_screen = run(static_cast<std::int16_t>(p), "<dump><Esc>");
      ASSERT_EQ(from_screen.size(), 1u);
      EXPECT_EQ(from_screen[0].text(1, 1, static_cast<int>(mark.size())), mark) << p;
    }
    EXPECT_EQ(dumps[static_cast<std::size_t>(pages)].row(1), dumps[static_cast<std::size_t>(pages - 1)].row(1));
  }
}

}  // namespace
}  // namespace qta
