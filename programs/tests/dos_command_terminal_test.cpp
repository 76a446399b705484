// The DOS command of the utility panel in a real terminal (a tmux pane of
// 80 x 25): what the command printed stays on the terminal, with
// " press any key " below it, until a key brings the screen back. Skipped
// where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/tmux_pane.h"

namespace qta {
namespace {

namespace fs = std::filesystem;
using test::eventually;
using test::shell_quoted;
using test::TmuxPane;

class DosCommandTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/qta-doscommand-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The frame probe in the directory, its exit status written to a file
  // (leak checks off: the curses library keeps its memory to the end).
  std::string command() const {
    const std::string probe = std::string(QTA_BIN_DIR) + "/qta_frame_probe";
    return "cd " + shell_quoted(dir_.string()) + " && env -u QTA_KEYS -u QTA_DISPLAY TERM=tmux-256color " +
           "LANG=C.UTF-8 LC_ALL=C.UTF-8 COMSPEC=/bin/sh ASAN_OPTIONS=detect_leaks=0 " + shell_quoted(probe) +
           " 8; echo $? > status.tmp; mv status.tmp status";
  }
  std::string exit_status() const {
    std::ifstream in(dir_ / "status");
    std::string s;
    in >> s;
    return s;
  }
  fs::path dir_;
};

TEST_F(DosCommandTerminal, OutputStaysUntilTheKeyThenTheScreenComesBack) {
  TmuxPane pane(dir_);
  ASSERT_TRUE(pane.start(80, 25, command()));
  ASSERT_TRUE(eventually([&] { return pane.shows("frame probe"); }));
  pane.send("F9");
  ASSERT_TRUE(eventually([&] { return pane.shows("F8  - DOS commands"); }));
  pane.send("F8");
  ASSERT_TRUE(eventually([&] { return pane.shows("Type DOS command"); }));
  // Typed while the command runs: not the key that ends the wait.
  pane.type("echo first-line; echo second-line; sleep 1");
  pane.send("Enter");
  ASSERT_TRUE(eventually([&] { return pane.shows("second-line"); }));
  pane.type("q");
  ASSERT_TRUE(eventually([&] { return pane.shows(" press any key"); }));
  EXPECT_TRUE(pane.shows("first-line"));
  EXPECT_FALSE(pane.shows("F8  - DOS commands"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(pane.shows(" press any key")) << "a key typed during the command ended the wait";

  pane.send("x");
  ASSERT_TRUE(eventually([&] { return pane.shows("F8  - DOS commands"); })) << "the panel is back";
  EXPECT_FALSE(pane.shows("second-line"));
  EXPECT_FALSE(pane.shows("press any key"));
  pane.send("Escape");
  pane.send("Escape");
  ASSERT_TRUE(eventually([&] { return !exit_status().empty(); })) << "the probe did not end";
  EXPECT_EQ(exit_status(), "211");
}

// The main menu starts a module, whose utility panel runs a command. Once the
// menu is left, the terminal's own screen is as the shell left it: neither
// the command's output nor any screen of ours stays on it. (The pane is kept
// alive after: a dead pane's notice scrolls it.)
TEST_F(DosCommandTerminal, LeavingTheMenuGivesBackTheTerminalAsItWas) {
  TmuxPane pane(dir_);
  const std::string qta = std::string(QTA_BIN_DIR) + "/qta";
  ASSERT_TRUE(pane.start(80, 25,
                         "cd " + shell_quoted(dir_.string()) + " && echo earlier-line-1 && echo earlier-line-2 && " +
                             "env -u QTA_KEYS -u QTA_DISPLAY TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                             "COMSPEC=/bin/sh ASAN_OPTIONS=detect_leaks=0 " + shell_quoted(qta) +
                             "; echo $? > status.tmp; mv status.tmp status; exec sleep 60"));
  ASSERT_TRUE(eventually([&] { return pane.shows("QTA  main menu"); }));
  pane.send("2");
  ASSERT_TRUE(eventually([&] { return pane.shows("START-UP PANEL"); }));
  pane.send("F9");
  ASSERT_TRUE(eventually([&] { return pane.shows("F8  - DOS commands"); }));
  pane.send("F8");
  ASSERT_TRUE(eventually([&] { return pane.shows("Type DOS command"); }));
  pane.type("echo dos-command-output");
  pane.send("Enter");
  ASSERT_TRUE(eventually([&] { return pane.shows(" press any key"); }));
  // The output stands on a screen of its own, not below the shell's lines.
  EXPECT_EQ(pane.row(1), "dos-command-output");
  EXPECT_FALSE(pane.shows("earlier-line-1"));
  pane.send("x");
  ASSERT_TRUE(eventually([&] { return pane.shows("F8  - DOS commands"); }));
  pane.send("Escape");
  pane.send("Escape");
  ASSERT_TRUE(eventually([&] { return pane.shows("qta_reg ended normally"); }));
  pane.send("Escape");
  ASSERT_TRUE(eventually([&] { return !exit_status().empty(); })) << "qta did not end";
  EXPECT_EQ(exit_status(), "0");

  auto rows = pane.capture();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "earlier-line-1");
  EXPECT_EQ(rows[1], "earlier-line-2");
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("dos-command-output"), std::string::npos) << row;
    EXPECT_EQ(row.find("press any key"), std::string::npos) << row;
    EXPECT_EQ(row.find("main menu"), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace qta
