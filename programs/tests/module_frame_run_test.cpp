// Whole runs of a module on the bare frame and of the main menu, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::conf_field;

RunResult run_probe(const TempDir& dir, const std::string& keys) {
  return test::run_headless(test::built_program("qta_frame_probe"), {"8"}, dir, keys);
}

TEST(ModuleFrameRun, StartsInAnEmptyDirectoryAndLeavesWith211) {
  TempDir dir;
  RunResult r = run_probe(dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(1, 2, 12), "frame probe");
  // The exit screen: every cell blank in attribute 07h, the cursor at 1,1.
  const test::ScreenDump& last = r.dumps.back();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(last.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(last.attribute(row, 1), 0x07);
    EXPECT_EQ(last.attribute(row, 80), 0x07);
  }
  EXPECT_EQ(last.cursor_row, 1);
  EXPECT_EQ(last.cursor_column, 1);

  std::string conf = dir.read("conf_qta");
  ASSERT_EQ(conf.size(), 6u * 81);
  for (int l = 1; l <= 6; ++l) EXPECT_EQ(conf.substr(static_cast<std::size_t>(l * 81 - 2), 2), "\r\n");
  EXPECT_EQ(conf_field(conf, 5, 61, 65), "8");     // next action: the module's number
  EXPECT_EQ(conf_field(conf, 5, 46, 50), "0");     // keep-screen always written as 0
  EXPECT_EQ(conf_field(conf, 5, 51, 55), "555");   // timing digits
  EXPECT_EQ(conf_field(conf, 5, 56, 60), "6425");  // 25 and 25 rows

  // The next module reads the file back to the same settings; only the
  // selection state drops to 1, since the defaults name no selection file.
  RunResult again = run_probe(dir, "<Esc>");
  EXPECT_EQ(again.exit_code, 211);
  conf.replace(4 * 81 + 15, 5, "    1");
  EXPECT_EQ(dir.read("conf_qta"), conf);
}

// Settings shared through a link stay shared: after the program ends the
// link still names the file, which holds the program's settings.
TEST(ModuleFrameRun, ALinkedConfQtaStaysALinkToTheUpdatedFile) {
  TempDir dir;
  ASSERT_EQ(run_probe(dir, "<Esc>").exit_code, 211);
  std::filesystem::create_directory(dir.file("shared"));
  std::string first = dir.read("conf_qta");
  first.replace(4 * 81 + 60, 5, "    0");  // next action 0, for the run to change
  dir.write("shared/conf_qta", first);
  std::filesystem::remove(dir.file("conf_qta"));
  std::filesystem::create_symlink("shared/conf_qta", dir.file("conf_qta"));
  RunResult r = run_probe(dir, "<Esc>");
  EXPECT_EQ(r.exit_code, 211);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("conf_qta")));
  const std::string conf = dir.read("shared/conf_qta");
  ASSERT_EQ(conf.size(), 6u * 81);
  EXPECT_EQ(conf_field(conf, 5, 61, 65), "8");  // the probe's next action
  EXPECT_FALSE(dir.exists("shared/conf_qta.$$$"));
}

// Settings that cannot be saved at all (a directory the program may not
// write in) are not lost without a word: the user is told before the end.
TEST(ModuleFrameRun, SettingsThatCannotBeSavedAreReported) {
  struct Case {
    const char* program;
    const char* argument;
    const char* message;
  };
  for (const Case c : {Case{"qta_frame_probe", " 8", " Settings could not be saved - conf_qta: no permission"},
                       Case{"qta", "", "Settings could not be saved - conf_qta: no permission"}}) {
    TempDir dir;
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    // Root writes anywhere but in an immutable directory, where it can make one.
    const bool immutable = ::access(locked.c_str(), W_OK) == 0 &&
                           std::system(("chattr +i " + locked + " 2>/dev/null").c_str()) == 0;
    const bool writable = ::access((locked + "/.").c_str(), W_OK) == 0 &&
                          std::system(("touch " + locked + "/probe 2>/dev/null").c_str()) == 0;
    if (writable) {
      if (immutable) std::system(("chattr -i " + locked).c_str());
      GTEST_SKIP() << "no directory here is closed to this user";
    }
    const std::string in_locked = "cd locked && exec " + test::built_program(c.program) + c.argument;
    RunResult r = test::run_headless("/bin/sh", {"-c", in_locked}, dir, "<Esc><dump> ");
    if (immutable) std::system(("chattr -i " + locked).c_str());
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(r.exit_code, std::string(c.program) == "qta" ? 0 : 211) << c.program << r.error_output;
    EXPECT_NE(test::find_dump(r, c.message), nullptr) << c.program;
    EXPECT_FALSE(std::filesystem::exists(locked + "/conf_qta")) << c.program;
  }
}

TEST(ModuleFrameRun, KeepScreenLeavesTheLastScreenAndWritesZero) {
  TempDir dir;
  RunResult first = run_probe(dir, "<Esc>");
  ASSERT_EQ(first.exit_code, 211);
  std::string conf = dir.read("conf_qta");
  conf.replace(4 * 81 + 45, 5, "    1");
  dir.write("conf_qta", conf);
  RunResult r = run_probe(dir, "<Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_EQ(r.dumps.back().text(1, 2, 12), "frame probe");
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 46, 50), "0");
}

TEST(ModuleFrameRun, InterruptQuestionNoReturnsYesEndsWithNextActionZero) {
  TempDir dir;
  const std::string question = " INTERRUPT the program and return to QTA main menu? (Y/N)";
  // Start-up discards waiting keys, a break key too: an ordinary key comes first.
  RunResult no = run_probe(dir, "x<Ctrl-c><dump>n<dump><Esc>");
  EXPECT_EQ(no.exit_code, 211);
  ASSERT_GE(no.dumps.size(), 2u);
  EXPECT_EQ(no.dumps[0].text(25, 1, static_cast<int>(question.size())), question);
  EXPECT_EQ(no.dumps[1].text(25, 1, 10), std::string(10, ' '));  // the row is restored
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "8");

  RunResult yes = run_probe(dir, "x<Ctrl-Break>y");
  EXPECT_EQ(yes.exit_code, 211);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "0");
}

TEST(ModuleFrameRun, SystemErrorShowsItsNumberAndReturnsToTheMainMenu) {
  TempDir dir;
  RunResult r = run_probe(dir, "s<dump><Enter>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].text(2, 3, 25), " QTA: system error no 1");
  EXPECT_EQ(r.dumps[0].text(3, 3, 27), "press any key to continue");
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "0");
}

TEST(ModuleFrameRun, TerminationSignalLeavesThroughTheTerminateRoutine) {
  TempDir dir;
  RunResult r = run_probe(dir, "tx");
  EXPECT_EQ(r.exit_code, 211);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "0");
}

TEST(ModuleFrameRun, ExhaustedScriptEndsWithCodeThree) {
  TempDir dir;
  RunResult r = run_probe(dir, "");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.error_output.find("key script exhausted"), std::string::npos);
}

TEST(MainMenuRun, ListsTheProgramsAndStartsOneByItsNumber) {
  TempDir dir;
  RunResult r = test::run_headless(test::built_program("qta"), {}, dir, "<dump>3<Esc><dump><Esc>",
                                   {{"PATH", "/usr/bin:/bin"}});
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0].contains("qta_nln  Nonlinear estimation"));
  EXPECT_TRUE(r.dumps[0].contains("qta_anl  Analytic diagrams"));
  // The directory the programs run in, and the help line of the current item.
  EXPECT_EQ(r.dumps[0].text(20, 10, 26 + static_cast<int>(dir.path().size())), "Data directory:  " + dir.path());
  EXPECT_EQ(r.dumps[0].text(18, 10, 76), "qta_nln: logit, probit, growth, piecewise and user-specified models");
  // Every program is installed beside qta: none is marked missing. The
  // program's own exit screen lies between qta's two menus.
  EXPECT_FALSE(r.dumps[0].contains("not available"));
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[2].text(18, 10, 66), "qta_non: rank tests, 2x2 tables, fitting of distributions");
  EXPECT_TRUE(r.dumps[2].contains("qta_non ended normally"));
  EXPECT_EQ(dir.read("conf_qta").size(), 6u * 81);
}

// A program's end in words: normal, interrupted, or an exit status that no
// module program leaves.
TEST(MainMenuRun, SaysHowAProgramEnded) {
  struct Case {
    const char* keys;
    const char* text;
  } table[] = {
      {"1x<Ctrl-Break>y<dump><Esc>", "qta_nln was interrupted or stopped by an error"},
      {"1", "qta_nln ended unexpectedly (exit status 3)"},  // its key script ran out
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.keys);
    TempDir dir;
    RunResult r = test::run_headless(test::built_program("qta"), {}, dir, c.keys, {{"PATH", "/usr/bin:/bin"}});
    EXPECT_TRUE(std::any_of(r.dumps.begin(), r.dumps.end(), [&](const test::ScreenDump& d) { return d.contains(c.text); }))
        << r.error_output;
  }
}

TEST(MainMenuRun, StartsAProgramThatGoesOnWithTheSameScriptAndComesBack) {
  TempDir dir;
  RunResult r = test::run_headless(test::built_program("qta"), {}, dir, "1<dump><Esc><dump><Esc>",
                                   {{"PATH", "/usr/bin:/bin"}});
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0].contains("NONLINEAR ESTIMATION"));
  // The child's own dumps come first (the one asked for, the one at its end).
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_TRUE(r.dumps[2].contains("qta_nln ended normally"));
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "8");
}

}  // namespace
}  // namespace qta
