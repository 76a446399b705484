// The terminal back end end to end: the console probe runs in a tmux pane
// of 80 x 25 under TERM=tmux-256color, keys go in with send-keys, and the
// pane's text must be the screen that the headless back end dumps for the
// same keys. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/screen_dumps.h"
#include "tests/tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qta::test::eventually;
using qta::test::have_tmux;
using qta::test::output_of;
using qta::test::shell_quoted;
using qta::test::TmuxPane;
using qta::test::without_trailing_blanks;

const std::string kProbe = std::string(QTA_BIN_DIR) + "/console_probe";

class TerminalConsole : public testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/qta-terminal-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The probe as the terminal runs it (no key script; leak checks off, as
  // the curses library keeps its memory to the end). The pane's shell
  // writes the probe's exit status to a file: tmux may be slow to reap it.
  std::string terminal_command(const std::string& term = "tmux-256color") const {
    return "env -u QTA_KEYS -u QTA_DISPLAY TERM=" + term + " LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
           "ASAN_OPTIONS=detect_leaks=0 " + shell_quoted(kProbe) + "; echo $? > " +
           shell_quoted((dir_ / "status.tmp").string()) + "; mv " + shell_quoted((dir_ / "status.tmp").string()) +
           " " + shell_quoted((dir_ / "status").string());
  }
  // The probe's exit status once it has ended, else "".
  std::string exit_status() const {
    std::ifstream in(dir_ / "status");
    std::string s;
    in >> s;
    return s;
  }

  fs::path dir_;
};

// One key (or F12 and a key) as tmux names it and as a key script writes it.
// In the terminal, Ctrl+Z makes the probe hand the terminal to a child
// program that clears it, and take it back.
struct Step {
  const char* tmux;
  const char* script;
};

const Step kSteps[] = {
    {"a", "a"},           {"C-z", "<Ctrl-z>"},   {"Z", "Z"},            {"7", "7"},
    {"Space", " "},       {"Enter", "<Enter>"},  {"C-j", "<Ctrl-Enter>"},
    {"Tab", "<Tab>"},     {"BTab", "<S-Tab>"},   {"BSpace", "<BS>"},
    {"C-h", "<Ctrl-BS>"}, {"C-c", "<Ctrl-c>"},   {"C-s", "<Ctrl-s>"},
    {"C-q", "<Ctrl-q>"},  {"M-a", "<Alt-a>"},    {"M-1", "<Alt-1>"},
    {"F1", "<F1>"},       {"F10", "<F10>"},      {"S-F1", "<S-F1>"},
    {"C-F2", "<Ctrl-F2>"}, {"M-F1", "<Alt-F1>"}, {"M-F10", "<Alt-F10>"},
    {"Up", "<Up>"},       {"Down", "<Down>"},    {"Left", "<Left>"},
    {"Right", "<Right>"}, {"Home", "<Home>"},    {"End", "<End>"},
    {"PPage", "<PgUp>"},  {"NPage", "<PgDn>"},   {"IC", "<Ins>"},
    {"DC", "<Del>"},      {"C-Left", "<Ctrl-Left>"}, {"C-Right", "<Ctrl-Right>"},
    {"C-Home", "<Ctrl-Home>"}, {"C-End", "<Ctrl-End>"}, {"C-PPage", "<Ctrl-PgUp>"},
    {"C-NPage", "<Ctrl-PgDn>"}, {"F12 b", "<ScrollLock>b"},
};

std::string count_text(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "keys: %-3d ", n);
  return buf;
}

// Under tmux's own entry the Ctrl and Alt keys are terminfo caps; the
// "screen" entry lacks them, so they come as the CSI sequences the decoder
// reads itself.
class TerminalKeys : public TerminalConsole, public testing::WithParamInterface<const char*> {};

TEST_P(TerminalKeys, ShowTheSameScreenAsTheScriptForTheSameKeys) {
  // The headless run.
  std::string script;
  for (const Step& s : kSteps) script += s.script;
  script += "<dump><Esc>";
  std::ofstream(dir_ / "keys") << script;
  std::string headless = "env QTA_KEYS=" + shell_quoted((dir_ / "keys").string()) +
                         " QTA_SCREEN=" + shell_quoted((dir_ / "screen").string()) + " " + shell_quoted(kProbe);
  ASSERT_EQ(std::system(headless.c_str()), 0);
  auto dumps = qta::test::read_screen_dumps((dir_ / "screen").string());
  ASSERT_GE(dumps.size(), 1u);  // the dump asked for, then the one at the end of the run
  const auto& want = dumps[0];
  ASSERT_EQ(want.rows.size(), 25u);

  // The same keys in the terminal.
  TmuxPane pane(dir_);
  ASSERT_TRUE(pane.start(80, 25, terminal_command(GetParam())));
  ASSERT_TRUE(eventually([&] { return pane.shows(count_text(0)); })) << pane.row(5);
  int count = 0;
  for (const Step& s : kSteps) {
    pane.send(s.tmux);
    ++count;
    ASSERT_TRUE(eventually([&] { return pane.shows(count_text(count)); }))
        << "after " << s.tmux << ": " << pane.row(5);
  }

  std::vector<std::string> got = pane.capture();
  ASSERT_GE(got.size(), 25u);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(without_trailing_blanks(got[r - 1]), without_trailing_blanks(want.row(r))) << "row " << r;
  // tmux counts the cursor from 0.
  EXPECT_EQ(pane.format("#{cursor_x} #{cursor_y} #{cursor_flag}"),
            std::to_string(want.cursor_column - 1) + " " + std::to_string(want.cursor_row - 1) + " " +
                (want.cursor_visible ? "1" : "0"));

  // The end key: the probe ends well and gives the terminal back.
  pane.send("Escape");
  ASSERT_TRUE(eventually([&] { return !exit_status().empty(); })) << "the probe did not end";
  EXPECT_EQ(exit_status(), "0");
  EXPECT_TRUE(eventually([&] { return !pane.shows("console probe"); })) << "the program's screen is still up";
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalKeys, testing::Values("tmux-256color", "screen"));

TEST_F(TerminalConsole, TooSmallTerminalShowsANoticeUntilResized) {
  TmuxPane pane(dir_);
  ASSERT_TRUE(pane.start(80, 24, terminal_command()));
  ASSERT_TRUE(eventually([&] { return pane.shows("too small"); })) << pane.row(1);
  EXPECT_FALSE(pane.shows("console probe"));
  pane.resize(80, 25);
  ASSERT_TRUE(eventually([&] { return pane.shows(count_text(0)); })) << pane.row(1);
  EXPECT_FALSE(pane.shows("too small"));
  pane.send("a");
  ASSERT_TRUE(eventually([&] { return pane.shows(count_text(1)); }));
  EXPECT_NE(pane.row(6).find(" 1 1E61h"), std::string::npos) << pane.row(6);
  pane.send("Escape");
  ASSERT_TRUE(eventually([&] { return !exit_status().empty(); })) << "the probe did not end";
  EXPECT_EQ(exit_status(), "0");
}

TEST_F(TerminalConsole, TerminationSignalRestoresTheTerminalFirst) {
  // The probe installs no terminate routine: SIGTERM ends it, but only after
  // the back end has given the terminal back.
  TmuxPane pane(dir_);
  ASSERT_TRUE(pane.start(80, 25, terminal_command()));
  ASSERT_TRUE(eventually([&] { return pane.shows(count_text(0)); }));
  std::string probe = without_trailing_blanks(output_of("ps -o pid= --ppid " + pane.format("#{pane_pid}")));
  ASSERT_FALSE(probe.empty());
  ASSERT_EQ(::kill(std::stoi(probe), SIGTERM), 0);
  ASSERT_TRUE(eventually([&] { return !exit_status().empty(); })) << "the probe did not end";
  EXPECT_EQ(exit_status(), std::to_string(128 + SIGTERM));
  EXPECT_TRUE(eventually([&] { return !pane.shows("console probe"); })) << "the program's screen is still up";
}

}  // namespace
